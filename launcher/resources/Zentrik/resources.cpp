// Resources of the Zentrik launcher: its title (also the key of the single-instance test), message
// texts, icons and version.
#include "launcher/resources/icons.h"
#include "system/host/resource.h"

namespace {

const char kVersion[] = "4";

}  // namespace

LQ_RESOURCES(LQ_STRING(500, "Generic: Sample Application"), LQ_STRING(501, "Display Changed"),
             LQ_STRING(503, "Error %lu"), LQ_STRING(504, "Unable to activate help"),
             LQ_DATA(LqResIcon, 1, kGeneric, sizeof kGeneric),  // "Generic"
             LQ_DATA(LqResIcon, 2, kSmall, sizeof kSmall),      // "SMALL"
             LQ_DATA(16, 1, kVersion, sizeof kVersion - 1));

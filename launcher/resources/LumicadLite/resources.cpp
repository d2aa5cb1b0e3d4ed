// Resources of the LumicadLite launcher: its title (also the key of the single-instance test),
// message texts, icons and version.
#include "launcher/resources/icons.h"
#include "system/host/resource.h"

namespace {

const char kVersion[] = "4.04";

}  // namespace

LQ_RESOURCES(LQ_STRING(500, "Lumicad Zuvu 4"), LQ_STRING(503, "Error %lu"),
             LQ_DATA(LqResIcon, 1, kGeneric, sizeof kGeneric),  // "Generic"
             LQ_DATA(LqResIcon, 2, kSmall, sizeof kSmall),      // "SMALL"
             LQ_DATA(16, 1, kVersion, sizeof kVersion - 1));

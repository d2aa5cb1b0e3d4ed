// An entry point that constructs a module but reports no connection: the host must delete it before
// it unloads the library.
#include "common.h"

namespace {
class Silent : public LoggingModule {
 public:
  explicit Silent(eTskKovaModule& status) : LoggingModule(status, "silent", false) {}
};
}  // namespace

TSK_KOVA_MAIN(status, module) {
  new Silent(status);  // joins the list, but is not handed back
  status = eTskKovaNotConnected;
  *module = nullptr;
}

// Beta: refuses to quit while the file "beta_refuses" exists; fails its second phase while
// "beta_fails" exists. Not awake.
#include <cstring>

#include "common.h"

namespace {

class Beta : public LoggingModule {
 public:
  explicit Beta(eTskKovaModule& status) : LoggingModule(status, "beta", false) {}

 protected:
  bool Phase(const char* phase) override {
    LoggingModule::Phase(phase);
    return !(std::strcmp(phase, "init2") == 0 && Switch("beta_fails"));
  }
  bool Refuses() override { return Switch("beta_refuses"); }
};

}  // namespace

TSK_KOVA_MAIN(status, module) {
  *module = new Beta(status);
}

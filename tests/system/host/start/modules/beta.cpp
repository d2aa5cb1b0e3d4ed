// Beta: refuses to quit while the file "beta_refuses" exists; fails its second phase while
// "beta_fails" exists. Not awake.
#include <cstring>

#include "common.h"
#include "system/host/mainframe.h"
#include "system/host/resource.h"

namespace {

class Beta : public LoggingModule {
 public:
  explicit Beta(eTskKovaModule& status) : LoggingModule(status, "beta", false) {}

 protected:
  bool Phase(const char* phase) override {
    LoggingModule::Phase(phase);
    if (std::strcmp(phase, "init4") == 0) {
      Log("beta", TskAddDialogBar(CDialogBar::GetThisClass(), 300, 180) ? "dialog bar added"
                                                                        : "dialog bar failed");
      // Only dialog 300 is in the resource table below, so the expected outcome for 301 is a
      // refusal.
      Log("beta", TskAddDialogBar(CDialogBar::GetThisClass(), 301, 180) ? "dialog bar 301 added"
                                                                        : "dialog bar 301 refused");
      Log("beta", TskAddControlBar(CControlBar::GetThisClass(), 60) ? "control bar added"
                                                                    : "control bar failed");
    }
    // The phase is logged before it fails, so "beta init2" appears in the log even when the result
    // is false. Every other phase succeeds.
    return !(std::strcmp(phase, "init2") == 0 && Switch("beta_fails"));
  }
  // The file is looked up at each request, so deleting it between two closes turns a refusal into
  // consent.
  bool Refuses() override { return Switch("beta_refuses"); }
};

}  // namespace

LQ_RESOURCES(LQ_DATA(LqResDialog, 300, "Beta", 5));

TSK_KOVA_MAIN(status, module) {
  *module = new Beta(status);
}

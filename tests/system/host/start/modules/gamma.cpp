// Gamma: awake; looks other modules up while the host walks the list.
#include "common.h"
#include "system/core/trace.h"

namespace {

class Gamma : public LoggingModule {
 public:
  explicit Gamma(eTskKovaModule& status) : LoggingModule(status, "gamma", true) {}

 protected:
  bool Phase(const char* phase) override {
    LoggingModule::Phase(phase);
    // Both walk the module list with its one cursor.
    Log("gamma", TskKovaHandleGet("alpha") ? "found alpha" : "no alpha");
    // The name differs from the one above only in case; the test expects this lookup to find
    // nothing.
    Log("gamma", TskKovaHandleGet("ALPHA") ? "found ALPHA" : "no ALPHA");
    TskKovaModule* m = nullptr;
    int n = 0;
    while (TskLayer(&m)) ++n;
    // The count includes gamma itself, so it is 3 only when two other modules are loaded. The walk
    // is repeated in all four phases.
    Log("gamma", n == 3 ? "three modules" : "module count wrong");
    return true;
  }
  void TskWakeUp() override {
    LoggingModule::TskWakeUp();
    if (Switch("gamma_connect")) {
      void* alpha = TskKovaHandleGet("alpha");
      int (*answer)() = TskKovaConnect(alpha, "alpha", "AlphaAnswer");
      // The pointer is tested before the call, so a failed connection is logged instead of
      // crashing.
      Log("gamma", answer && answer() == 42 ? "alpha answered" : "alpha did not answer");
      Log("gamma", TskKovaConnect(alpha, "alpha", "Nope") ? "found Nope" : "no Nope");
      Log("gamma", TskKovaConnect(TskKovaHandleGet("zeta"), "zeta", "AlphaAnswer") ? "found zeta"
                                                                                   : "no zeta");
    }
    // Raised during wake-up, but the test expects its alert just once, at the next idle call.
    if (Switch("gamma_err")) ERR(eErrorLevelLow, 1, 2, 3, nullptr, 0);
  }
};

}  // namespace

TSK_KOVA_MAIN(status, module) {
  *module = new Gamma(status);
}

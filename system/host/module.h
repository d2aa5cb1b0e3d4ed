#pragma once
// The module host: loadable modules (shared objects with the extension "lqx" in the tools folder),
// their base object and the host's start-up, close query and exit.

#include <cstdint>

#include "system/core/export.h"
#include "system/core/list.h"
#include "system/core/types.h"

class FilePath;

using HINSTANCE = void*;

// What a module's entry point writes back: the host presets "not connected", the base
// constructor writes "connected".
enum eTskKovaModule : int { eTskKovaConnected = 0, eTskKovaNotConnected = 1 };

// One connected module. Created by the module's entry point, owned by the module list: it joins the
// list's tail when constructed and leaves it when destroyed.
class LQ_API TskKovaModule : public DoubleListElement {
 public:
  TskKovaModule(eTskKovaModule& status, const char* name, bool awaken, bool userVisible);
  ~TskKovaModule() override;
  TskKovaModule(const TskKovaModule&) = delete;
  TskKovaModule& operator=(const TskKovaModule&) = delete;

  // The module library's handle (set by the host once it connected).
  virtual std::uintptr_t TskHandleGet();
  virtual void TskHandleSet(std::uintptr_t handle);
  // The four start-up phases; a false result takes the module out of everything that follows.
  virtual bool TskInit1();
  virtual bool TskInit2();
  virtual bool TskInit3();
  virtual bool TskInit4();
  // Not called by the library; for modules among themselves.
  virtual void TskInitFile(FilePath* file);
  virtual void TskKovaSuspend();
  virtual void TskKovaResume();
  // The application was switched away from and back to.
  virtual void TskSuspend();
  virtual void TskResume();
  // May the program end? Then: it ends.
  virtual bool TskQuitRequest();
  virtual void TskQuitDo();
  // At the end of start-up when TskAwaken is true, and on TskKovaWakeUpByName.
  virtual void TskWakeUp();
  // The pending error is the module's: true when it showed it itself.
  virtual bool TskErrHandler();
  virtual const char* TskKovaName();
  virtual const char* TskFileName();
  virtual bool TskInitSuccessful();
  virtual bool TskUserVisible();
  virtual bool TskAwaken();

 protected:
  // The module may name its file.
  const char* fileName = nullptr;

 private:
  friend struct TskHostAccess;
  char* name_;
  bool initialised_ = false;
  bool userVisible_;
  bool awaken_;
  std::uintptr_t handle_ = 0;
};

// The entry point every module exports: it creates the module's object (whose constructor sets
// status to connected) and stores it in *module. The float carries nothing; the host passes 0.
using TskKovaMainFunction = void (*)(eTskKovaModule& status, TskKovaModule** module, float);
// The names the host looks the entry point up by, in this order: the decorated name the modules'
// original compiler gives it, and the plain name, because an ELF symbol cannot carry that
// decoration (its "@@" marks a symbol version).
inline constexpr const char kTskKovaMainDecorated[] =
    "?TskKovaMain@@YAXAAW4eTskKovaModule@@PAPAVTskKovaModule@@M@Z";
inline constexpr const char kTskKovaMainPlain[] = "TskKovaMain";

// Defines a module's entry point:  TSK_KOVA_MAIN(status, module) { *module = new Mine(status); }
#define TSK_KOVA_MAIN(status, module)                                 \
  extern "C" __attribute__((visibility("default"))) void TskKovaMain( \
      eTskKovaModule& status, TskKovaModule** module, float)

// The whole start-up of the modules: managers, module list, loading of every module file of the
// tools folder, the four phases and the wake-up.
LQ_API void TskInit(HINSTANCE instance);
// Asks every initialised module whether the program may end; the first refusal answers false.
LQ_API bool TskExitKovaQuery();
// After a successful query: the modules' quit, the module list and the managers' exits.
LQ_API void TskExit();
LQ_API HINSTANCE TskGetOurInstance();

// Walks all modules (initialised or not): a null *module starts at the first. True while one was
// returned.
LQ_API bool TskLayer(TskKovaModule** module);
// The handle of the first initialised module with exactly this name, or null.
LQ_API void* TskKovaHandleGet(const char* name);
// Wakes the first initialised module with exactly this name.
LQ_API void TskKovaWakeUpByName(const char* name);
// An exported function of a module's library; null (after an alert) when the module or the function
// is missing.
LQ_API int (*TskKovaConnect(void* handle, const char* moduleName, const char* functionName))();

/*
 * Loads the module libraries of the tools folder, takes their objects through four start-up phases
 * and later asks them whether the program may end before shutting them down. An object enters the
 * global list through its own constructor and leaves it through its destructor, so the list must
 * exist before the first library is loaded and until the last object is gone. TskInit comes first,
 * then TskExitKovaQuery, and TskExit acts only after that query succeeded. Walks over the list
 * share its one cursor, which is why code that calls into a module in mid-walk puts the cursor
 * back afterwards.
 */
#include "system/host/module.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/win/dynlib.h"
#include "system/core/dirpath.h"
#include "system/core/filepath.h"
#include "system/core/str.h"
#include "system/core/trace.h"
#include "system/host/app.h"
#include "system/host/host.h"
#include "system/host/services.h"
#include "system/ui/clipboard.h"
#include "system/ui/printer.h"
#include "system/ui/winwindow.h"

namespace {

// Null until TskInit creates it and again after TskExit, so the lookups below test it before use.
DoubleList* gModules = nullptr;
HINSTANCE gInstance = nullptr;
// True only between a query that all asked modules agreed to and the TskExit that uses it up.
bool gLastQuitQuery = false;

// Gives the module its own copy, so the caller's string need not outlive the constructor. A null
// name becomes an empty string, and the destructor frees the copy with delete[].
char* CopyName(const char* name) {
  const std::size_t n = name ? std::strlen(name) : 0;
  char* copy = new char[n + 1];
  if (n) std::memcpy(copy, name, n);
  copy[n] = '\0';
  return copy;
}

}  // namespace

// ---- The module object ----

TskKovaModule::TskKovaModule(eTskKovaModule& status, const char* name, bool awaken,
                             bool userVisible)
    : name_(CopyName(name)), userVisible_(userVisible), awaken_(awaken) {
  // Without a list the object still reports itself connected but belongs to no list, and its
  // creator has to delete it.
  if (gModules) gModules->AttachAtTail(this);
  status = eTskKovaConnected;
}

TskKovaModule::~TskKovaModule() {
  // The clean-up loop in HostLoadModule depends on this: deleting the last element must shorten
  // the list, or the loop would meet the same element again.
  if (gModules) gModules->Detach(this);
  delete[] name_;
}

std::uintptr_t TskKovaModule::TskHandleGet() {
  return handle_;
}
void TskKovaModule::TskHandleSet(std::uintptr_t handle) {
  handle_ = handle;
}
// The phases succeed by default, so a module overrides just those it needs.
bool TskKovaModule::TskInit1() {
  return true;
}
bool TskKovaModule::TskInit2() {
  return true;
}
bool TskKovaModule::TskInit3() {
  return true;
}
bool TskKovaModule::TskInit4() {
  return true;
}
void TskKovaModule::TskInitFile(FilePath*) {}
void TskKovaModule::TskKovaSuspend() {}
void TskKovaModule::TskKovaResume() {}
void TskKovaModule::TskSuspend() {}
void TskKovaModule::TskResume() {}
bool TskKovaModule::TskQuitRequest() {
  return true;
}
void TskKovaModule::TskQuitDo() {}
void TskKovaModule::TskWakeUp() {}
bool TskKovaModule::TskErrHandler() {
  return false;
}
const char* TskKovaModule::TskKovaName() {
  return name_;
}
const char* TskKovaModule::TskFileName() {
  return fileName;
}
// Stays false until TskInit marks the connected module, and becomes false again when a phase
// fails. The close query and the lookups by name skip such modules, although TskLayer still
// returns them.
bool TskKovaModule::TskInitSuccessful() {
  return initialised_;
}
bool TskKovaModule::TskUserVisible() {
  return userVisible_;
}
bool TskKovaModule::TskAwaken() {
  return awaken_;
}

DoubleList* HostModules() {
  return gModules;
}

// ---- Loading ----

std::string HostLoadErrorText(std::uint32_t code) {
  // Codes without a text of their own keep their number: 126 gives "(126): Unknown Error".
  switch (code) {
    case 0:
      return "(0): System was out of memory, executable file was corrupt, or relocations were "
             "invalid.";
    case 2:
      return "(2): File was not found.";
    case 3:
      return "(3): Path was not found.";
    case 5:
      return "(5): There was a sharing or network-protection error.";
    case 6:
      return "(6): Library required separate data segments for each task.";
    case 8:
      return "(8): There was insufficient memory to start the application.";
    case 10:
      return "(10): Windows version was incorrect";
    case 11:
      return "(11): Executable file was invalid. Either it was not a Windows application or there "
             "was an error in the .EXE image";
    case 12:
      return "(12): Application was designed for a different operating system";
    case 16:
      return "(16): Attempt was made to load a second instance of an executable file containing "
             "multiple data segments that were not marked read-only";
    case 19:
      return "(19): Attempt was made to load a compressed executable file. The file must be "
             "decompressed before it can be loaded";
    case 20:
      return "(20): Dynamic-link library (DLL) file was invalid. One of the DLLs required to run "
             "this application was corrupt";
    case 21:
      return "(21): Application requires Microsoft Windows 32-bit extensions";
    case 127:
      return "(127): Dynamically Linked Library missing or incompatible";
    default: {
      char text[64];
      Strsprintf(text, "(%d): Unknown Error", static_cast<int>(code));
      return text;
    }
  }
}

bool HostLoadModule(const std::string& path, const std::string& fileName, TskKovaModule** out) {
  *out = nullptr;
  win::HMODULE library = win::LoadLibrary(path);
  if (!library) {
    const std::string reason = HostLoadErrorText(win::LastLoadError());
    char text[1024];
    Strsprintf(text, "Error \"%s\" loading module %s", reason.c_str(), path.c_str());
    TraceDump(text);
    TraceNote("Loader: ", win::LastLoadErrorText().c_str());
    TskError("%s", text);
    return false;
  }
  // Registered before any of the library's code is called; both failure paths below undo this
  // before they free the library.
  HostExtensionAdd(library);
  auto entry =
      reinterpret_cast<TskKovaMainFunction>(win::GetProcAddress(library, kTskKovaMainDecorated));
  if (!entry)
    entry = reinterpret_cast<TskKovaMainFunction>(win::GetProcAddress(library, kTskKovaMainPlain));
  if (!entry) {
    TskError("Module %s is not compatible with this version.", fileName.c_str());
    HostExtensionRemove(library);
    win::FreeLibrary(library);
    return false;
  }

  // Whatever the entry point constructs joins the list's tail; on failure all of it goes before the
  // library (which holds its code) is unloaded.
  DoubleListElement* before = gModules->Last();
  // Preset to failure, so an entry point that returns without constructing a module is rejected.
  eTskKovaModule status = eTskKovaNotConnected;
  TskKovaModule* module = nullptr;
  bool threw = false;
  try {
    entry(status, &module, 0.0f);
  } catch (...) {
    // An exception from the module is treated like a failed connection, so one bad module does not
    // stop the loading of the rest.
    threw = true;
  }
  if (threw || status == eTskKovaNotConnected || !module) {
    TskError("The Kova Module %s did not connect to System Services", fileName.c_str());
    // Tells whether the loop already deleted the object in module, which must not be deleted
    // twice. If the list ended at B and the entry point added C and D, then D and C are deleted
    // and the loop stops at B. With a list that was empty, before is null and the loop runs until
    // nothing is left.
    bool found = false;
    for (;;) {
      DoubleListElement* last = gModules->Last();
      if (!last || last == before) break;
      if (last == module) found = true;
      delete static_cast<TskKovaModule*>(last);
    }
    if (module && !found) delete module;  // an object that never joined the list
    HostExtensionRemove(library);
    win::FreeLibrary(library);
    return false;
  }
  // TskKovaHandleGet later returns this handle, and TskKovaConnect looks up functions in it.
  module->TskHandleSet(reinterpret_cast<std::uintptr_t>(library));
  *out = module;
  return true;  // connected libraries stay loaded until the process ends
}

// ---- The tools folder ----

std::string HostToolsFolder() {
  DirPath tools;
  tools.DirInitExecutable();
  tools.DirStringSet("Tools");
  if (!tools.DirExists()) {
    // Read-only resources may also lie beside the program.
    DirPath beside(theApp().ExecutableFolder().c_str());
    if (beside.DirStringSet("Tools") && beside.DirExists()) tools = beside;
  }
  char value[1024] = {};
  if (HostReadToolFolderSetting(value, sizeof value)) {
    // The setting may be written with backslashes, while paths here use '/'.
    std::replace(value, value + std::strlen(value), '\\', '/');
    DirPath chosen = tools;
    // The setting is tried on a copy, so a value that is refused leaves the default folder in
    // force. Whether the chosen folder exists is not tested here but in TskInit.
    if (chosen.DirStringSet(value)) tools = chosen;
  }
  const char* text = tools.DirStringGet();
  return text ? text : "";
}

std::vector<std::string> HostModuleFiles(const std::string& folder) {
  std::vector<std::string> names;
  DirPath dir;
  if (!dir.DirStringSet(folder.c_str())) return names;
  for (FilePath* f = dir.DirFileFirst("*", "lqx"); f; f = dir.DirFileNext()) {
    // Each FilePath from the search belongs to the caller; the wrapper frees it at the end of
    // every round.
    std::unique_ptr<FilePath> file(f);
    if (file->FileExists()) names.emplace_back(file->FileFullNameGet());
  }
  // Sorting makes the load order, and with it the order of the module list, independent of how the
  // directory lists its files. The comparison is by byte, so "Zed.lqx" comes before "alpha.lqx".
  std::sort(names.begin(), names.end());
  return names;
}

// ---- Start-up, close query, exit ----

void TskInit(HINSTANCE instance) {
  gInstance = instance;
  HostManagersInit();

  delete gModules;
  // Must precede the loading loop, because a module constructed without a list would not be
  // attached to one.
  gModules = new DoubleList;
  WinLayerInit();
  HostBarMapLoad();

  const std::string folder = HostToolsFolder();
  DirPath tools;
  // With a bad folder start-up ends here, but the managers are running and the list exists, though
  // empty, so the query and TskExit still work.
  if (!tools.DirStringSet(folder.c_str()) || !tools.DirExists()) {
    const char* display =
        tools.DirStringSet(folder.c_str()) ? tools.DirDisplayGet() : folder.c_str();
    HostAlert(  // "Bad Directory"
        2, 11,
        ("There is no such tools directory '" + std::string(display ? display : "") + "'").c_str());
    HostProgressText("");
    return;
  }
  const std::vector<std::string> files = HostModuleFiles(folder);
  for (const std::string& name : files) {
    FilePath file;
    file.FileSet(tools, name.c_str());
    char text[1024];
    Strsprintf(text, "Loading %s", file.FileDisplayGet(eFileDisplayPath));
    HostProgressText(text);
    TskKovaModule* module = nullptr;
    // A file that fails to load is skipped and the next one is tried. Connected modules count as
    // initialised from here on, which lets them into the phases.
    if (HostLoadModule(folder + "/" + name, name, &module))
      TskHostAccess::Initialised(module) = true;
  }
  if (files.empty()) {
    HostAlert(2, 11,  // "No Kova Modules"
              ("There are no Modules in the specified tools directory '" + folder + "'").c_str());
    HostProgressText("");
    return;
  }

  static const char* const kPhase[] = {
      "Phase 1 initialization of %s", "Phase 2 initialization of %s",
      "Phase 3 initialization of %s", "Phase 4 initialization of %s"};
  // The phase is the outer loop: every remaining module finishes one phase before the first enters
  // the next, so code in phase 2 can rely on the phase 1 work of the others.
  for (int phase = 0; phase < 4; ++phase) {
    HostWalkInitialised([phase](TskKovaModule* m) {
      char text[1024];
      Strsprintf(text, kPhase[phase], m->TskKovaName());
      HostProgressText(text);
      bool ok = false;
      switch (phase) {
        case 0:
          ok = m->TskInit1();
          break;
        case 1:
          ok = m->TskInit2();
          break;
        case 2:
          ok = m->TskInit3();
          break;
        default:
          ok = m->TskInit4();
          break;
      }
      // The flag can only fall: once a phase has failed, a later success cannot bring the module
      // back.
      TskHostAccess::Initialised(m) = TskHostAccess::Initialised(m) && ok;
    });
  }
  HostProgressText("Loading Files ...");
  HostProgressText("");
  HostWalkInitialised([](TskKovaModule* m) {
    if (m->TskAwaken()) m->TskWakeUp();
  });
}

bool TskExitKovaQuery() {
  // Cleared first, so a refusal now also cancels an agreement from an earlier query.
  gLastQuitQuery = false;
  bool agreed = true;
  DoubleList* list = gModules;
  if (list) {
    list->Reset();
    while (auto* m = static_cast<TskKovaModule*>(list->Next())) {
      if (!m->TskInitSuccessful()) continue;
      const bool ok = m->TskQuitRequest();
      // TskQuitRequest may itself walk the list, for example through TskLayer, and move the shared
      // cursor. Without this step the next round could skip modules or ask them again.
      list->GoTo(m);
      if (!ok) {
        agreed = false;
        break;
      }
    }
  }
  if (!agreed) return false;
  gLastQuitQuery = true;
  return true;
}

void TskExit() {
  // Does nothing without a successful query, and clearing the flag makes a second call do nothing
  // as well.
  if (!gLastQuitQuery) return;
  gLastQuitQuery = false;
  HostWalkInitialised([](TskKovaModule* m) { m->TskQuitDo(); });
  HostBarMapSave();
  WinLayerExit();
  // Each module leaves the list as it is destroyed; the list object goes last.
  if (gModules) {
    // The global pointer must still be set here, because each destructor detaches itself through
    // it. The managers stop afterwards, so module destructors run while they are still up.
    gModules->DestroyAll();
    delete gModules;
    gModules = nullptr;
  }
  HostManagersExit();
}

HINSTANCE TskGetOurInstance() {
  return gInstance;
}

// ---- Lookups ----

bool TskLayer(TskKovaModule** module) {
  if (!module || !gModules) return false;
  if (!*module) {
    gModules->Reset();
  } else {
    // Placing the cursor anew on each call lets the caller use other lookups between calls. With
    // modules A and B the calls give A, then B, then null and false; a further call with that null
    // starts at A again.
    gModules->GoTo(*module);
  }
  *module = static_cast<TskKovaModule*>(gModules->Next());
  return *module != nullptr;
}

namespace {

// Compares names exactly, including case, and takes the first match in list order. It moves the
// shared cursor, so a caller in the middle of a walk has to restore it.
TskKovaModule* FindInitialised(const char* name) {
  if (!name || !gModules) return nullptr;
  TskKovaModule* found = nullptr;
  gModules->Reset();
  while (auto* m = static_cast<TskKovaModule*>(gModules->Next())) {
    if (!m->TskInitSuccessful()) continue;
    const char* n = m->TskKovaName();
    if (n && std::strcmp(n, name) == 0) {
      found = m;
      break;
    }
  }
  return found;
}

}  // namespace

void* TskKovaHandleGet(const char* name) {
  TskKovaModule* m = FindInitialised(name);
  return m ? reinterpret_cast<void*>(m->TskHandleGet()) : nullptr;
}

void TskKovaWakeUpByName(const char* name) {
  if (TskKovaModule* m = FindInitialised(name)) {
    m->TskWakeUp();
    // The module may have moved the cursor or the list may be gone after its wake-up, hence the
    // second test of gModules.
    if (gModules) gModules->GoTo(m);
  }
}

int (*TskKovaConnect(void* handle, const char* moduleName, const char* functionName))() {
  if (!handle) {
    TskError("DLL Failure: Couldn't find Kova Module '%s'", moduleName ? moduleName : "");
    return nullptr;
  }
  // A longer name is refused rather than cut: a cut name could find another function.
  const std::size_t n = functionName ? std::strlen(functionName) : 0;
  void* f = (n > 0 && n <= 127) ? win::GetProcAddress(handle, functionName) : nullptr;
  if (!f) {
    TskError("DLL Failure: Couldn't find function '%s' in Kova Module '%s'",
             functionName ? functionName : "", moduleName ? moduleName : "");
    return nullptr;
  }
  // The cast names a function without parameters; a caller must convert the pointer back to the
  // function's real type before calling it.
  return reinterpret_cast<int (*)()>(f);
}

// ---- Application switches ----

void HostSuspend() {
  HostWalkInitialised([](TskKovaModule* m) { m->TskSuspend(); });
  ClpAppSwitchConvert();  // other programs get renderings of a private picture
  HostSuspended() = true;
}

void HostResume() {
  // Ignores a resume without a suspend before it, such as the first activation of the program.
  if (!HostSuspended()) return;
  HostSuspended() = false;
  PrtDefaultsStale();  // the default printer may have changed meanwhile
  HostWalkInitialised([](TskKovaModule* m) { m->TskResume(); });
}

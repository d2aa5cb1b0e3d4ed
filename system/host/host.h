#pragma once
// The host's internals shared by its files; nothing here is exported.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "system/host/module.h"

// What the host may change in a module that a module may not.
struct TskHostAccess {
  static bool& Initialised(TskKovaModule* m) { return m->initialised_; }
};

// The module list (null before TskInit and after TskExit).
DoubleList* HostModules();

// Calls f for every module whose TskInitSuccessful is true, in list order, putting the list's
// cursor back on the module after each call (the services a module calls walk the same list).
template <typename F>
void HostWalkInitialised(F f) {
  DoubleList* list = HostModules();
  if (!list) return;
  list->Reset();
  while (auto* m = static_cast<TskKovaModule*>(list->Next())) {
    if (!m->TskInitSuccessful()) continue;
    f(m);
    list->GoTo(m);
  }
}

// Suspend and resume of the modules when the application is switched away from and back to.
void HostSuspend();
void HostResume();

// The loader of one module file (absolute path; the name with extension for the alerts). True when
// the module connected; *module is then the new module.
bool HostLoadModule(const std::string& path, const std::string& fileName, TskKovaModule** module);
// The text for a load error number.
std::string HostLoadErrorText(std::uint32_t code);
// The tools folder: "Tools" in the program folder (or beside the program when the program folder
// has none), or the settings value "ToolFolder" of section "System", relative to that default.
std::string HostToolsFolder();
// The module files of a folder, "*.lqx" in any letter case, in name order (the enumeration's own
// order is the file system's, which differs between machines).
std::vector<std::string> HostModuleFiles(const std::string& folder);

// The tool-bar visibility map: bar control identifier -> 0xFFFFFFFF shown, 0 hidden.
std::map<std::uint32_t, std::uint32_t>& HostBarMap();
// The "ToolBars" value: read fills the map from the bytes (as the rules for the stored value say);
// write gives the bytes, or nothing when the map is empty.
void HostBarMapRead(const std::vector<std::uint8_t>& value);
std::vector<std::uint8_t> HostBarMapWrite();
// Loads and saves "ToolBars" in the per-user store.
void HostBarMapLoad();
void HostBarMapSave();

// Per-user store in the registry (RegStorePath): binary options under the product key, the
// program's profile under "Software\Brantock\<program>\<section>".
std::vector<std::uint8_t> HostStoreReadBinary(const char* key);
void HostStoreWriteBinary(const char* key, const std::vector<std::uint8_t>& value);
void HostStoreWriteString(const char* section, const char* key, const std::string& value);
std::string HostStoreReadString(const char* section, const char* key);

// Manager initialisations and exits, in their fixed orders. Each step's name is appended to the
// log that HostManagerLog gives (start-up and exit order checks).
void HostManagersInit();
void HostManagersExit();
const std::vector<std::string>& HostManagerLog();

// Progress texts of the start-up (shown in the main frame's status bar); empty closes.
void HostProgressText(const char* text);

// Installs the host's services for the core (alerts, module names, error handlers, resources).
void HostInstallSeams();

// The library's message box (MsgAlert) with an icon and button set of its values and a text shown
// as it is; its caption is the application's title. Returns the answer.
int HostAlert(int icon, int buttons, const char* text);

// The class library's chain of extension libraries: module libraries whose resources take part
// in the library-wide resource look-ups, newest first.
void HostExtensionAdd(void* library);
void HostExtensionRemove(void* library);
const std::vector<void*>& HostExtensions();

// The settings value "ToolFolder" of section "System" into buf; false when there is none.
bool HostReadToolFolderSetting(char* buf, std::size_t size);

// The suspended and idle-enabled flags.
bool& HostSuspended();
bool& HostIdleEnabled();

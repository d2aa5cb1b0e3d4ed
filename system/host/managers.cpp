// The managers of the library's subsystems, started and stopped by the module host in a fixed
// order. A subsystem that is not part of the library has no step here.
#include "system/core/dialogs.h"
#include "system/core/dirpath.h"
#include "system/core/ini.h"
#include "system/core/notify.h"
#include "system/core/profiler.h"
#include "system/core/str.h"
#include "system/core/timer.h"
#include "system/core/trace.h"
#include "system/host/host.h"
#include "system/host/menustate.h"
#include "system/host/services.h"
#include "system/ui/clipboard.h"
#include "system/ui/menu.h"
#include "system/ui/picture.h"
#include "system/ui/printer.h"
#include "system/ui/winfont.h"

namespace {
// Step names in the order they began, start-up and exit alike. Nothing here clears the log, so a
// second start adds its names after those of the first run.
std::vector<std::string> gLog;

// Pictures take their module resources (type 1000) through the host.
bool PictureResource(TskKovaModule* module, int id, std::vector<std::uint8_t>& out) {
  std::size_t size = 0;
  // The array returned here must be freed with delete[], which happens once its bytes are copied
  // into out. A null result leaves out as it was.
  std::uint8_t* data = static_cast<std::uint8_t*>(TskResPicture(module, unsigned(id), &size));
  if (!data) return false;
  out.assign(data, data + size);
  delete[] data;
  return true;
}

template <typename F>
void Step(const char* name, F f) {
  // The name is logged before the step runs, so a step that throws is still the last entry.
  gLog.push_back(name);
  f();
}
}  // namespace

const std::vector<std::string>& HostManagerLog() {
  return gLog;
}

void HostManagersInit() {
  Step("DirModuleInit", [] { DirModuleInit(); });
  Step("IniModuleInit", [] { IniModuleInit(); });
  Step("StrInit", [] { StrInit(); });
  Step("MenModuleInit", [] {
    MenModuleInit();
    MenCommandStateSet(HostMenuCommandState);
  });
  Step("PrtModuleInit", [] { PrtModuleInit(); });
  Step("WinModuleInit", [] {
    WinModuleInit();
    PicResourceLoaderSet(PictureResource);
  });
  Step("DlgModuleInit", [] { DlgModuleInit(); });
  Step("NotModuleInit", [] { NotModuleInit(); });
  Step("TmrModuleInit", [] { TmrModuleInit(); });
  Step("PrfModuleInit", [] { PrfModuleInit(); });
  Step("ClpModuleInit", [] {
    ClpModuleInit();
    PicClipboardRenderersInstall();
  });
}

// Runs in the reverse order of HostManagersInit, so a manager outlives those started after it;
// StrInit alone has no exit step. The menu callback is cleared before the menu manager goes, so it
// is no longer set while that manager shuts down.
void HostManagersExit() {
  Step("ClpModuleExit", [] { ClpModuleExit(); });
  Step("PrfModuleExit", [] { PrfModuleExit(); });
  Step("TmrModuleExit", [] { TmrModuleExit(); });
  Step("NotModuleExit", [] { NotModuleExit(); });
  Step("DlgModuleExit", [] { DlgModuleExit(); });
  Step("WinModuleExit", [] { WinModuleExit(); });
  Step("PrtModuleExit", [] { PrtModuleExit(); });
  Step("MenModuleExit", [] {
    MenCommandStateSet(nullptr);
    MenModuleExit();
  });
  Step("IniModuleExit", [] { IniModuleExit(); });
  Step("DirModuleExit", [] { DirModuleExit(); });
}

bool HostReadToolFolderSetting(char* buf, std::size_t size) {
  if (!buf || size == 0) return false;
  buf[0] = '\0';
  // The size is passed as a SHORT, so it is capped at 32767: a buffer of 40000 bytes would
  // otherwise arrive as a negative length. An empty result counts as no setting.
  IniGetString(eIniSettings, "System", "ToolFolder", "", buf,
               static_cast<SHORT>(size > 0x7FFF ? 0x7FFF : size));
  return buf[0] != '\0';
}

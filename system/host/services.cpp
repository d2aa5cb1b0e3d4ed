/*
 * Holds the host's shared state (extension chain, toolbar map, suspend and idle flags) and
 * implements the calls through which modules reach messages, menus, keys, threads, the per-user
 * store and resources. HostInstallSeams gives the core an object whose methods forward to the same
 * flags, to the module passed in or to the main frame, so both routes act on one state. The
 * toolbar map travels as a byte block between HostBarMapRead or HostBarMapWrite and the store.
 * Resource calls pick one table by module and hand out new objects that the caller owns.
 */
#include "system/host/services.h"

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/gdi/dib.h"
#include "platform/win/modal.h"
#include "platform/win/msgloop.h"
#include "system/core/browser.h"
#include "system/core/registry.h"
#include "system/core/seams.h"
#include "system/core/str_bounded.h"
#include "system/core/trace.h"
#include "system/host/app.h"
#include "system/host/host.h"
#include "system/host/mainframe.h"
#include "system/host/resources.h"
#include "system/ui/msg.h"

namespace {

// In the order of adding; HostFindResource relies on this to search the newest first.
std::vector<void*> gExtensions;
std::map<std::uint32_t, std::uint32_t> gBarMap;
bool gSuspended = false;
// A plain flag, not a counter: one enable undoes any number of disables.
bool gIdleEnabled = true;

// A stored toolbar block starts with these two numbers, followed by pairs of id and visible value,
// 4 bytes each with the low byte first.
constexpr std::uint32_t kBarSignature = 0x55555555;
constexpr std::uint32_t kBarVersion = 1;

// The caller makes sure that four bytes exist from `at`. Each byte is widened before the shift,
// since a byte of 0x80 or more shifted by 24 would not fit a signed int.
std::uint32_t Get32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The host's services for the core; the message box is the framework's.
class HostSeams : public WinSeams {
 public:
  void ModuleTrace(const char* tag, const char* text) override {
    TraceNote(tag ? tag : "", text ? text : "");
  }
  // The leading :: is needed: without it the name would find this method and call itself without
  // end.
  char* TskResStr(TskKovaModule* module, SHORT id) override { return ::TskResStr(module, id); }
  bool TskErrHandler(TskKovaModule* module) override { return module && module->TskErrHandler(); }
  const char* TskKovaName(TskKovaModule* module) override {
    const char* n = module ? module->TskKovaName() : nullptr;
    return n ? n : "";
  }
  void TskIdleEnable() override { gIdleEnabled = true; }
  void TskIdleDisable() override { gIdleEnabled = false; }
  // The result tells the core whether there was a main frame to take the text.
  bool ProgressText(const char* text) override {
    CMainFrame* f = WinMainFrameGet();
    if (f) f->MainFrameProgressText(text);
    return f != nullptr;
  }
  void ProgressPercent(LONG done, LONG total) override {
    if (CMainFrame* f = WinMainFrameGet()) f->MainFrameProgress(done, total);
  }
};

// A module without a table of its own gets null; there is no fallback to the library's table,
// unlike in HostFindResource.
const LqResource* ModuleResource(TskKovaModule* module, std::uint16_t type, std::uint32_t id) {
  const LqResourceTable* table =
      module ? HostResourcesOf(reinterpret_cast<void*>(module->TskHandleGet()))
             : HostLibraryResources();
  return LqResourceFind(table, type, id);
}

}  // namespace

// ---- Flags, extension chain, map ----

bool& HostSuspended() {
  return gSuspended;
}
bool& HostIdleEnabled() {
  return gIdleEnabled;
}

void HostExtensionAdd(void* library) {
  gExtensions.push_back(library);
}
void HostExtensionRemove(void* library) {
  // Removes every occurrence of the handle; an unknown handle changes nothing.
  std::erase(gExtensions, library);
}
const std::vector<void*>& HostExtensions() {
  return gExtensions;
}

std::map<std::uint32_t, std::uint32_t>& HostBarMap() {
  return gBarMap;
}

void HostBarMapRead(const std::vector<std::uint8_t>& value) {
  // A block of the wrong length leaves the current map as it was, whereas one with a wrong
  // signature or version leaves it empty. Passing this test also means at least 8 bytes, which the
  // two header reads below need.
  if (value.empty() || value.size() % 8 != 0) return;
  gBarMap.clear();
  if (Get32(value, 0) != kBarSignature || Get32(value, 4) != kBarVersion) return;
  // Starts behind the header: 24 bytes hold two pairs, at 8 and 16. If an id occurs twice, the
  // later pair counts.
  for (std::size_t at = 8; at + 8 <= value.size(); at += 8)
    gBarMap[Get32(value, at)] = Get32(value, at + 4);
}

std::vector<std::uint8_t> HostBarMapWrite() {
  std::vector<std::uint8_t> out;
  // An empty map gives no bytes at all, not a bare header, and HostBarMapSave then leaves the
  // stored value untouched.
  if (gBarMap.empty()) return out;
  Put32(out, kBarSignature);
  Put32(out, kBarVersion);
  for (const auto& [id, visible] : gBarMap) {
    Put32(out, id);
    Put32(out, visible);
  }
  return out;
}

void HostBarMapLoad() {
  HostBarMapRead(HostStoreReadBinary("ToolBars"));
}

void HostBarMapSave() {
  const std::vector<std::uint8_t> value = HostBarMapWrite();
  if (!value.empty()) HostStoreWriteBinary("ToolBars", value);
}

// ---- Per-user store ----

std::vector<std::uint8_t> HostStoreReadBinary(const char* key) {
  // The store bounds what a value may hold, so the length read back is safe to allocate.
  const int size = GetRegOptionLen(nullptr, key);
  std::vector<std::uint8_t> value(size > 0 ? static_cast<std::size_t>(size) : 0);
  // A missing, an empty and an unreadable value all come back as an empty vector, so callers
  // cannot tell them apart.
  if (value.empty() || !GetRegOption(nullptr, key, value.data(), size)) return {};
  return value;
}

void HostStoreWriteBinary(const char* key, const std::vector<std::uint8_t>& value) {
  SetRegOption(nullptr, key, value.data(), static_cast<int>(value.size()));
}

// The class library's profile: a key per program, so the two launchers keep their own.
static RegKey ProfileKey(const char* section) {
  return RegKey(RegRoot::CurrentUser, "Software\\Brantock\\" + theApp().ExecutableName() + "\\" +
                                          (section ? section : ""));
}

void HostStoreWriteString(const char* section, const char* key, const std::string& value) {
  // The terminating zero is stored too: "abc" takes 4 bytes, and HostStoreReadString cuts it off
  // again.
  ProfileKey(section).Set(key, REG_SZ, value.c_str(), value.size() + 1);
}

std::string HostStoreReadString(const char* section, const char* key) {
  RegValue value;
  if (!ProfileKey(section).Query(key, value) || value.type != REG_SZ) return std::string();
  // Ends at the first zero, or at the end of the data when there is none, so a value stored
  // without a terminator is read whole.
  const auto end = std::find(value.data.begin(), value.data.end(), std::uint8_t{0});
  return std::string(value.data.begin(), end);
}

// ---- Alerts ----

int HostAlert(int icon, int buttons, const char* text) {
  return MsgAlertText(icon, buttons, text ? text : "");
}

void HostInstallSeams() {
  // Static, so the address handed to the core stays valid after this function returns; a second
  // call installs the same object.
  static HostSeams seams;
  SeamsSet(&seams);
}

void HostProgressText(const char* text) {
  if (CMainFrame* f = WinMainFrameGet()) f->MainFrameProgressText(text);
}

void TskNavigate(CString url) {
  NavOpenByValue(std::move(url), 0);
}

void TskError(const char* format, ...) {
  char text[1024];
  va_list ap;
  va_start(ap, format);
  StrFormatBounded(text, sizeof text, nullptr, format ? format : "", ap);
  va_end(ap);
  HostAlert(2, 11, text);  // "System Error": the box shows the application's title
}

void TskFatal(const char* format, ...) {
  char text[1024];
  va_list ap;
  va_start(ap, format);
  StrFormatBounded(text, sizeof text, nullptr, format ? format : "", ap);
  va_end(ap);
  TraceNote("Fatal: ", text);  // not shown; kept in the error log
}

// ---- Application services ----

bool TskAddDocTemplate(void* docTemplate, bool isDefault) {
  return theApp().QueueDocTemplate(docTemplate, isDefault);
}

void TskDoWindowUpdates() {
  theApp().DoWindowUpdates();
}

bool TskCreateThread(void (*function)(void*), void* parameter, unsigned) {
  if (!function) return false;
  try {
    // Detached, so nobody waits for the thread: whatever `parameter` points to must live as long
    // as the function uses it. The catch covers only a failed start; an exception leaving the
    // function itself would end the program.
    std::thread(function, parameter).detach();
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

bool TskIsSuspended() {
  return gSuspended;
}

bool TskGetKeyDown(SHORT key) {
  int vk;
  // The codes 0 to 4 hide the virtual keys of the same numbers: 1 asks for Control, not for the
  // left mouse button.
  switch (key) {
    case 0:
      vk = win::VK_SHIFT;
      break;
    case 1:
      vk = win::VK_CONTROL;
      break;
    case 2:
      vk = win::VK_TAB;
      break;
    case 3:
      vk = win::VK_PAUSE;
      break;
    case 4:
      vk = win::VK_ESCAPE;
      break;
    default:
      vk = key;
      break;
  }
  return win::KeyIsDown(vk);
}

void TskIdleEnable() {
  gIdleEnabled = true;
}

void TskIdleDisable() {
  gIdleEnabled = false;
}

void TskDisableMenus(const int* keepEnabled) {
  CSystemApp& app = theApp();
  app.menusDisabled = true;
  // Appends to the list, so the commands of repeated calls add up until TskEnableMenus empties it.
  for (const int* p = keepEnabled; p && *p; ++p) app.enabledCommands.push_back(*p);
}

void TskEnableMenus() {
  CSystemApp& app = theApp();
  app.menusDisabled = false;
  app.enabledCommands.clear();
}

// ---- Resources ----

char* TskResStr(TskKovaModule* module, SHORT id) {
  // The cast to 16 bits undoes the sign of SHORT: number 40000 arrives as -25536 and would
  // otherwise widen to a huge id that matches nothing.
  const LqResource* r = ModuleResource(module, LqResString, static_cast<std::uint16_t>(id));
  if (!r || r->size == 0) return nullptr;
  // Takes at most 511 bytes and stops at an embedded zero, so the copy never exceeds 512 bytes
  // with its terminator.
  const std::size_t n =
      strnlen(static_cast<const char*>(r->data), std::min<std::size_t>(r->size, 511));
  if (n == 0) return nullptr;
  char* copy = new (std::nothrow) char[n + 1];
  if (!copy) return nullptr;
  std::memcpy(copy, r->data, n);
  copy[n] = '\0';
  return copy;
}

void* TskResPicture(TskKovaModule* module, unsigned id, std::size_t* size) {
  if (size) *size = 0;
  const LqResource* r = ModuleResource(module, LqResPicture, id);
  if (!r) return nullptr;
  // An empty resource still gets one byte, so that a non-null result with size 0 differs from a
  // missing resource.
  auto* copy = new (std::nothrow) std::uint8_t[r->size ? r->size : 1];
  if (!copy) return nullptr;
  std::memcpy(copy, r->data, r->size);
  if (size) *size = r->size;
  return copy;
}

gdi::Dib* TskResBitmap(TskKovaModule* module, USHORT id, LRCT* rectangle) {
  const LqResource* r = ModuleResource(module, LqResBitmap, id);
  if (!r) return nullptr;
  try {
    auto* dib =
        new gdi::Dib(gdi::Dib::ReadBmpFile({static_cast<const std::uint8_t*>(r->data), r->size}));
    // Written only once the bitmap has been read; on failure the caller's rectangle keeps its old
    // contents.
    if (rectangle) *rectangle = {0, 0, dib->Height(), dib->Width()};
    return dib;
  } catch (const gdi::EBitmapError&) {
    return nullptr;
  }
}

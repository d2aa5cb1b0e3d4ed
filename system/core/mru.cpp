/*
 * Keeps recent entries in a list ordered from newest to oldest and carries them between runs
 * through the state ini file. Construction loads the section and destruction saves it, so changes
 * made in between reach the file only when the object goes. Adding moves a matching entry to the
 * front or inserts a new one and trims the tail to the depth.
 */
#include "system/core/mru.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "system/core/ini.h"
#include "system/core/str.h"

namespace {

constexpr short kMaxDepth = 999;  // the keys carry three digits

// An unsigned decimal as the file holds it; anything else (or nothing) is 0. Wraps to the
// field's width as reading into it would.
ULONG Unsigned(const CString& text) {
  // The digit check also turns away a sign, which strtoull would accept: "-1" gives 0, not a huge
  // number.
  if (text.empty() || text.find_first_not_of("0123456789") != CString::npos) return 0;
  return static_cast<ULONG>(std::strtoull(text.c_str(), nullptr, 10));
}

}  // namespace

Mru::Mru(const char* section, short depth) : depth_(depth) {
  if (section) {
    // The array starts zeroed and its last byte is never written, so a cut name still ends in a
    // null.
    std::strncpy(section_, section, sizeof section_ - 1);
  }
  if (section_[0]) Load();
}

Mru::~Mru() {
  if (section_[0]) Save();
  entries_.DestroyAll();
}

short Mru::MruDepthGet() {
  return depth_;
}

short Mru::MruItemCountGet() {
  return static_cast<short>(entries_.NumberOfElements());
}

bool Mru::MruAdd(const char* text, USHORT shortValue, ULONG longValue) {
  if (!text || depth_ < 1) return false;
  entries_.Reset();
  for (auto* e = entries_.Next(); e; e = entries_.Next()) {
    auto* item = static_cast<MruItem*>(e);
    if (item->text == text && item->shortValue == shortValue && item->longValue == longValue) {
      entries_.Detach(item);
      // Detach has cleared the cursor and the links, so the item can be attached again, but the
      // walk cannot go on and the method returns.
      entries_.AttachAtHead(item);
      return true;
    }
  }
  auto* item = new (std::nothrow) MruItem(text, shortValue, longValue);
  if (!item) return false;
  entries_.AttachAtHead(item);
  while (entries_.NumberOfElements() > depth_) {
    DoubleListElement* last = entries_.Last();
    // Unlink before deleting, since an element's destructor leaves the list's links alone.
    entries_.Detach(last);
    delete last;
  }
  return true;
}

bool Mru::MruGet(short index, char** text, USHORT* shortValue, ULONG* longValue) {
  if (index < 0 || index >= entries_.NumberOfElements()) return false;
  auto* item = static_cast<MruItem*>(entries_.GoToIndex(index));
  if (!item) return false;
  // The pointer leads into the entry itself, so it lasts only until that entry is dropped or the
  // list is destroyed.
  if (text) *text = item->text.data();
  if (shortValue) *shortValue = item->shortValue;
  if (longValue) *longValue = item->longValue;
  return true;
}

void Mru::Load() {
  CString text;
  if (IniGetString(eIniState, section_, "MruDepth", "", text)) {
    // A number the file holds out of range is kept within what the keys can carry.
    char* end = nullptr;
    const long n = std::strtol(text.c_str(), &end, 10);
    // The whole text must be a number: "12x" keeps the constructor's depth, while "0" becomes 1
    // and "5000" becomes 999.
    if (!text.empty() && end && *end == '\0')
      depth_ = static_cast<short>(n < 1 ? 1 : n > kMaxDepth ? kMaxDepth : n);
  }
  char key[32];
  for (short i = 0; i < depth_; ++i) {
    Strsprintf(key, "MruString%3.3d", static_cast<int>(i));
    // A gap is skipped, not taken as the end: strings at 000 and 002 load as entries 0 and 1.
    if (!IniGetString(eIniState, section_, key, "", text) || text.empty()) continue;
    CString number;
    Strsprintf(key, "MruShort%3.3d", static_cast<int>(i));
    IniGetString(eIniState, section_, key, "", number);
    const auto shortValue = static_cast<USHORT>(Unsigned(number));
    Strsprintf(key, "MruLong%3.3d", static_cast<int>(i));
    IniGetString(eIniState, section_, key, "", number);
    auto* item = new (std::nothrow) MruItem(text.c_str(), shortValue, Unsigned(number));
    // Index 000 is the newest, so attaching at the tail keeps the saved order.
    if (item) entries_.AttachAtTail(item);
  }
}

void Mru::Save() {
  char key[32];
  char value[32];
  Strsprintf(value, "%d", static_cast<int>(depth_));
  IniSetString(eIniState, section_, "MruDepth", value);
  short i = 0;
  entries_.Reset();
  // Walking from the head numbers the newest entry 000. Each entry takes three ini writes, and
  // each of those replaces the whole file.
  for (auto* e = entries_.Next(); e && i < depth_; e = entries_.Next(), ++i) {
    auto* item = static_cast<MruItem*>(e);
    Strsprintf(key, "MruString%3.3d", static_cast<int>(i));
    IniSetString(eIniState, section_, key, item->text.c_str());
    Strsprintf(key, "MruShort%3.3d", static_cast<int>(i));
    Strsprintf(value, "%u", static_cast<unsigned>(item->shortValue));
    IniSetString(eIniState, section_, key, value);
    Strsprintf(key, "MruLong%3.3d", static_cast<int>(i));
    Strsprintf(value, "%lu", static_cast<unsigned long>(item->longValue));
    IniSetString(eIniState, section_, key, value);
  }
}

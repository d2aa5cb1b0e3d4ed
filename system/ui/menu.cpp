/*
 * Keeps a menu as a tree of items that callers find by identifier and then flag, insert, delete or
 * copy. Edits by identifier usually start with MenItemFind, which restarts the tree's walk and
 * leaves it on the match; Attach and MenDeleteSeparatorAfter go on from that current node, so
 * nothing may move the walk in between. A deletion takes the walk off the item before freeing it.
 * Enable flags are stored with the items, but MenIsEnabled asks a callback shared by all menus and
 * set through MenCommandStateSet.
 */
#include "system/ui/menu.h"

#include <algorithm>
#include <vector>

#include "system/core/trace.h"

namespace {

LONG gSerial = 0;
MenCommandStateFn gCommandState = nullptr;

enum { kClear = 0, kSet = 1, kToggle = 2 };

// The cast is unchecked, so only MenMenuItem objects may be put into a MenMenu.
MenMenuItem* AsItem(TreeElement* e) {
  return static_cast<MenMenuItem*>(e);
}

}  // namespace

// Identifier 0 is replaced here, so an item made with 0 is later found under 20. A plain enabled
// item ends with flags 0x4 | 0x1 = 0x5, an enabled separator with 0xD.
MenMenuItem::MenMenuItem(int id, const char*, SHORT value, bool enabled, bool checked,
                         bool separator)
    : id_(id == 0 ? kMenDefaultId : id), value_(value), flags_(kMenItem) {
  FlagSet(kMenEnabled, enabled);
  FlagSet(kMenChecked, checked);
  FlagSet(kMenSeparator, separator);
}

void MenMenuItem::MenMenuItemGet(int* id, char** text, SHORT* value, bool* enabled, bool* checked,
                                 bool* separator) {
  if (id) *id = id_;
  if (text) *text = nullptr;
  if (value) *value = value_;
  if (enabled) *enabled = flags_ & kMenEnabled;
  if (checked) *checked = flags_ & kMenChecked;
  if (separator) *separator = flags_ & kMenSeparator;
}

MenMenu::MenMenu(TskKovaModule* module) : serial_(++gSerial), module_(module) {}

MenMenu::~MenMenu() = default;

// Starts from the top each time and returns with the walk still on the match. With duplicate
// identifiers the first in the walk wins, which matters for separators attached here, as they
// share kMenDefaultId.
MenMenuItem* MenMenu::MenItemFind(int id) {
  SetCurrentNode(nullptr);
  while (TreeElement* e = DepthFirst())
    if (AsItem(e)->Id() == id) return AsItem(e);
  return nullptr;
}

eMenMenu MenMenu::MenCreateRes(SHORT) {
  return eMenMenuOk;
}

bool MenMenu::MenPopUp(LPNT, int*) {
  return false;
}

bool MenMenu::Flag(int id, std::uint8_t flag, int how) {
  MenMenuItem* item = MenItemFind(id);
  if (!item) return false;
  // Toggling writes the opposite of the current bit: with flags 0x5, kMenChecked (0x2) is clear
  // and the result is 0x7; a second toggle gives 0x5 again.
  item->FlagSet(flag, how == kToggle ? !(item->Flags() & flag) : how == kSet);
  return true;
}

bool MenMenu::MenEnable(int id) {
  return Flag(id, kMenEnabled, kSet);
}
bool MenMenu::MenDisable(int id) {
  return Flag(id, kMenEnabled, kClear);
}

bool MenMenu::MenIsEnabled(int id) {
  // Starting from false keeps the answer false when the callback returns true without setting it.
  // The identifier need not be in this menu.
  bool enabled = false;
  return gCommandState && gCommandState(id, &enabled) && enabled;
}

bool MenMenu::MenCheckSet(int id) {
  return Flag(id, kMenChecked, kSet);
}
bool MenMenu::MenCheckClear(int id) {
  return Flag(id, kMenChecked, kClear);
}
bool MenMenu::MenCheckToggle(int id) {
  return Flag(id, kMenChecked, kToggle);
}
bool MenMenu::MenIsChecked(int id) {
  MenMenuItem* item = MenItemFind(id);
  return item && (item->Flags() & kMenChecked);
}

// Takes the item over; deletes it when refId is not there.
MenMenuItem* MenMenu::Attach(int refId, Where where, MenMenuItem* item) {
  // The lookup also sets the current node that the before and after cases attach to; the child
  // case names its parent directly.
  MenMenuItem* ref = MenItemFind(refId);
  bool ok = false;
  if (ref) {
    switch (where) {
      case Where::Before:
        ok = AttachBeforeCurrent(item);
        break;
      case Where::After:
        ok = AttachAfterCurrent(item);
        break;
      case Where::Child:
        ok = AttachChildAtTail(ref, item);
        break;
    }
  }
  if (!ok) {
    delete item;
    return nullptr;
  }
  return item;
}

bool MenMenu::MenAttachBefore(int refId, int id, SHORT value, const char*, ...) {
  // The returned pointer becomes the bool result; null means Attach has already deleted the new
  // item.
  return Attach(refId, Where::Before, new MenMenuItem(id, nullptr, value, true, false, false));
}
bool MenMenu::MenAttachAfter(int refId, int id, SHORT value, const char*, ...) {
  return Attach(refId, Where::After, new MenMenuItem(id, nullptr, value, true, false, false));
}
bool MenMenu::MenAttachChild(int refId, int id, SHORT value, const char*, ...) {
  return Attach(refId, Where::Child, new MenMenuItem(id, nullptr, value, true, false, false));
}

bool MenMenu::MenAttachSeparatorBefore(int refId) {
  return Attach(refId, Where::Before, new MenMenuItem(0, nullptr, 0, true, false, true));
}
bool MenMenu::MenAttachSeparatorAfter(int refId) {
  return Attach(refId, Where::After, new MenMenuItem(0, nullptr, 0, true, false, true));
}
bool MenMenu::MenAttachSeparatorChild(int refId) {
  return Attach(refId, Where::Child, new MenMenuItem(0, nullptr, 0, true, false, true));
}

bool MenMenu::MenDelete(int id) {
  MenMenuItem* item = MenItemFind(id);
  if (!item) return false;
  DetachChild(item);
  SetCurrentNode(nullptr);  // the walk must not stay on the deleted item
  delete item;
  return true;
}

bool MenMenu::MenDeleteChildren(int id) {
  MenMenuItem* item = MenItemFind(id);
  if (!item) return false;
  SetCurrentNode(nullptr);
  item->DeleteChildren();
  return true;
}

// Needs the item before the match, so it runs its own walk and carries the last item along. The
// result tells whether id was found, not whether a separator was removed.
bool MenMenu::MenDeleteSeparatorBefore(int id) {
  MenMenuItem* before = nullptr;
  SetCurrentNode(nullptr);
  while (TreeElement* e = DepthFirst()) {
    MenMenuItem* item = AsItem(e);
    if (item->Id() == id) {
      if (before && (before->Flags() & kMenSeparator) && before->Parent() == item->Parent()) {
        DetachChild(before);
        SetCurrentNode(nullptr);
        delete before;
      }
      return true;
    }
    before = item;
  }
  return false;
}

bool MenMenu::MenDeleteSeparatorAfter(int id) {
  MenMenuItem* item = MenItemFind(id);
  if (!item) return false;
  // MenItemFind left the walk on the item, so one more step gives its successor, or null at the
  // end.
  MenMenuItem* after = AsItem(DepthFirst());
  if (after && (after->Flags() & kMenSeparator) && after->Parent() == item->Parent()) {
    DetachChild(after);
    SetCurrentNode(nullptr);
    delete after;
  }
  return true;
}

bool MenMenu::MenItemTextGet(int id, char* buffer, SHORT length) {
  if (!MenItemFind(id)) return false;
  // With length 1 both writes hit the same byte. A null buffer or a length of 0 or less writes
  // nothing, and the result is still true for a known identifier.
  if (buffer && length > 0) {
    buffer[0] = '\0';
    buffer[length - 1] = '\0';
  }
  return true;
}

bool MenMenu::MenItemTextSet(int id, const char*, ...) {
  return MenItemFind(id) != nullptr;
}

void MenMenu::MenWindowUpdate() {}

bool MenMenu::CopyTo(int id, MenMenu* other, SHORT offset, bool before) {
  if (!other || other == this || !other->MenItemFind(id)) return false;
  std::vector<MenMenuItem*> tops;
  RootReset();
  while (TreeElement* e = RootNext()) tops.push_back(AsItem(e));
  // Each copy is attached right after the same item, so the last one attached ends up nearest to
  // it. Attaching C, B, A leaves id, A, B, C.
  if (!before) std::reverse(tops.begin(), tops.end());

  // Each copy with its flags; the children of a copied item go under its copy.
  auto copyOf = [offset](MenMenuItem* from) {
    int itemId = 0;
    SHORT value = 0;
    bool enabled = false, checked = false;
    from->MenMenuItemGet(&itemId, nullptr, &value, &enabled, &checked, nullptr);
    // The offset moves separators too: with offset 100 a separator numbered 20 is copied as 120. A
    // sum of 0 becomes kMenDefaultId in the constructor.
    auto* item = new MenMenuItem(itemId + offset, nullptr, value, true, false,
                                 from->Flags() & kMenSeparator);
    item->FlagSet(kMenEnabled, enabled);
    item->FlagSet(kMenChecked, checked);
    return item;
  };
  struct Pending {
    MenMenuItem* from;
    MenMenuItem* to;
  };
  // Source items paired with their copies, whose children are still to be copied. The order of the
  // stack does not matter, since each pair appends only to its own copy, in source order.
  std::vector<Pending> work;
  for (MenMenuItem* top : tops) {
    MenMenuItem* copy = other->Attach(id, before ? Where::Before : Where::After, copyOf(top));
    if (copy) work.push_back({top, copy});
  }
  // Deeper levels without recursion: a menu may be nested however deep.
  while (!work.empty()) {
    const Pending p = work.back();
    work.pop_back();
    p.from->ChildReset();
    while (TreeElement* child = p.from->ChildNext()) {
      MenMenuItem* copy = copyOf(AsItem(child));
      other->AttachChildAtTail(p.to, copy);
      work.push_back({AsItem(child), copy});
    }
  }
  return true;
}

bool MenMenu::MenCopyToMenuBefore(int id, MenMenu* other, SHORT offset) {
  return CopyTo(id, other, offset, true);
}
bool MenMenu::MenCopyToMenuAfter(int id, MenMenu* other, SHORT offset) {
  return CopyTo(id, other, offset, false);
}

void MenMenu::MenWindowAttach(void* menuHandle) {
  window_ = menuHandle;
}
void MenMenu::MenWindowDetach() {
  window_ = nullptr;
}
void* MenMenu::MenWindowGet() {
  return window_;
}

void MenCommandStateSet(MenCommandStateFn fn) {
  gCommandState = fn;
}

bool MenModuleInit() {
  TraceNote("MenModuleInit");
  return true;
}

void MenModuleExit() {
  TraceNote("MenModuleExit");
}

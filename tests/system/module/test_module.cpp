// A loadable module that uses the library only through its exported interface.

#include "system/core/list.h"
#include "system/core/str.h"

namespace {

// A module's own list element, deriving from the library's.
class Part : public DoubleListElement {
 public:
  Part(const char* name, int* alive) : alive_(alive) {
    StrAssign(name, 8, name_, sizeof name_);
    ++*alive_;
  }
  ~Part() override { --*alive_; }
  const char* Name() const { return name_; }

 private:
  char name_[8];
  int* alive_;
};

}  // namespace

#define MODULE_EXPORT extern "C" __attribute__((visibility("default")))

// Strings: a numbered name incremented and formatted with a length-byte string. Returns the
// natural order of R2 against the new name.
MODULE_EXPORT int LqTestModuleStrings(char* out, int capacity) {
  char name[8];
  StrAssign("R9", 2, name, sizeof name);
  StrIncName(name, sizeof name, 1, false);
  unsigned char pas[16];
  StrMod2Pas("module", 16, pas, sizeof pas);
  char text[64];
  int n = Strsprintf(text, "%s|%-4p|%#06x|%c", name, pas, 255, '!');
  if (n < 0 || n > capacity) return -1;
  StrAssign(text, sizeof text, out, static_cast<SHORT>(capacity));
  return StrCompareName("R2", 2, name, sizeof name, false);
}

// A list of the module's own elements: built, walked, one detached and freed, the rest destroyed
// by the list. Returns how many elements are still alive afterwards (0).
MODULE_EXPORT int LqTestModuleList(char* out, int capacity) {
  int alive = 0;
  {
    DoubleList list;
    char name[8] = "C1";
    for (int i = 0; i < 3; ++i) {
      list.AttachAtTail(new Part(name, &alive));
      StrIncName(name, sizeof name, 1, false);
    }
    list.AttachAtHead(new Part("C0", &alive));
    Part* second = static_cast<Part*>(list.GoToIndex(1));
    list.Detach(second);
    delete second;

    CString text;
    list.Reset();
    while (auto* p = static_cast<Part*>(list.Next())) {
      StrAppend(p->Name(), 8, text);
      StrAppend(" ", 1, text);
    }
    char count[8];
    StrBin2Dec(list.NumberOfElements(), false, count, sizeof count);
    StrAppend(count, sizeof count, text);
    StrAssign(text, out, static_cast<SHORT>(capacity));
  }
  return alive;
}

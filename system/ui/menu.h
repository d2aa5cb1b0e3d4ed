#pragma once
// A menu model that modules build and edit by command identifier: a tree of items with enable,
// check and separator state. The state the user sees comes from the main frame's command
// updates; the model does not load resource menus, pop up or mirror itself into a native menu.

#include <cstdint>

#include "system/core/export.h"
#include "system/core/tree.h"
#include "system/core/types.h"

enum eMenMenu : int {
  eMenMenuOk = 0,
};

// Flags of an item.
inline constexpr std::uint8_t kMenEnabled = 0x1;
inline constexpr std::uint8_t kMenChecked = 0x2;
inline constexpr std::uint8_t kMenItem = 0x4;  // set on every item
inline constexpr std::uint8_t kMenSeparator = 0x8;
// The identifier an item given 0 gets, and every separator.
inline constexpr int kMenDefaultId = 20;

class LQ_API MenMenuItem : public TreeElement {
 public:
  // The text is not kept.
  MenMenuItem(int id, const char* text, SHORT value, bool enabled, bool checked, bool separator);

  // Any pointer may be null; the text is always null.
  virtual void MenMenuItemGet(int* id, char** text, SHORT* value, bool* enabled, bool* checked,
                              bool* separator);

  int Id() const { return id_; }
  std::uint8_t Flags() const { return flags_; }
  void FlagSet(std::uint8_t flag, bool on) { flags_ = on ? (flags_ | flag) : (flags_ & ~flag); }
  // Deletes every child.
  void DeleteChildren() { children.DestroyAll(); }

 private:
  int id_;
  SHORT value_;
  std::uint8_t flags_;
};

class TskKovaModule;

class LQ_API MenMenu : public Tree {
 public:
  explicit MenMenu(TskKovaModule* module);
  ~MenMenu() override;

  // No resource menus here: nothing is loaded, and the result is 0.
  virtual eMenMenu MenCreateRes(SHORT id);
  // Not shown: false.
  virtual bool MenPopUp(LPNT where, int* chosen);
  virtual bool MenEnable(int id);
  virtual bool MenDisable(int id);
  // The main frame's command state for the identifier (not the item's flag); false without a
  // main frame.
  virtual bool MenIsEnabled(int id);
  virtual bool MenCheckSet(int id);
  virtual bool MenCheckClear(int id);
  virtual bool MenCheckToggle(int id);
  virtual bool MenIsChecked(int id);
  // A new enabled item before, after or as the last child of the item refId; the text is not
  // kept. False (and nothing made) when refId is not there.
  virtual bool MenAttachBefore(int refId, int id, SHORT value, const char* format, ...);
  virtual bool MenAttachAfter(int refId, int id, SHORT value, const char* format, ...);
  virtual bool MenAttachChild(int refId, int id, SHORT value, const char* format, ...);
  // The item and its children.
  virtual bool MenDelete(int id);
  virtual bool MenDeleteChildren(int id);
  virtual bool MenAttachSeparatorBefore(int refId);
  virtual bool MenAttachSeparatorAfter(int refId);
  virtual bool MenAttachSeparatorChild(int refId);
  // The separator met just before / after the item in the walk, when it has the same parent.
  virtual bool MenDeleteSeparatorBefore(int id);
  virtual bool MenDeleteSeparatorAfter(int id);
  // Items keep no text: the buffer becomes an empty text.
  virtual bool MenItemTextGet(int id, char* buffer, SHORT length);
  virtual bool MenItemTextSet(int id, const char* format, ...);
  // Nothing to mirror into the attached native menu.
  virtual void MenWindowUpdate();
  // The whole menu into other, before or after its item id, identifiers moved by offset. False
  // when other lacks that item (nothing is copied) or is this menu.
  virtual bool MenCopyToMenuBefore(int id, MenMenu* other, SHORT offset);
  virtual bool MenCopyToMenuAfter(int id, MenMenu* other, SHORT offset);
  virtual void MenWindowAttach(void* menuHandle);
  virtual void MenWindowDetach();
  virtual void* MenWindowGet();

  LONG MenSerialGet() const { return serial_; }
  TskKovaModule* MenModuleGet() const { return module_; }
  // The first item with the identifier in the walk, or null.
  MenMenuItem* MenItemFind(int id);

 private:
  enum class Where { Before, After, Child };
  LQ_HIDDEN MenMenuItem* Attach(int refId, Where where, MenMenuItem* item);
  LQ_HIDDEN bool Flag(int id, std::uint8_t flag, int how);
  LQ_HIDDEN bool CopyTo(int id, MenMenu* other, SHORT offset, bool before);

  LONG serial_;
  TskKovaModule* module_;
  void* window_ = nullptr;
};

// The main frame's command state, installed by the host: true with *enabled set when there is a
// main frame to ask.
using MenCommandStateFn = bool (*)(int id, bool* enabled);
void MenCommandStateSet(MenCommandStateFn fn);

bool MenModuleInit();
void MenModuleExit();

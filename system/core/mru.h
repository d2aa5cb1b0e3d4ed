#pragma once
// A most-recently-used list a module keeps for its own recent files or choices: each entry is a
// text with a 16-bit and a 32-bit number free for the module. The list loads itself from a section
// of the state ini file when it is made and saves itself there when it goes; an empty section name
// keeps it in memory only.
//
// Stored keys: "MruDepth" ("%d"), then per index nnn from 000 "MruString%3.3d", "MruShort%3.3d"
// ("%u") and "MruLong%3.3d" ("%lu"). Keys of indexes beyond the entries are left as they were.

#include <string>

#include "system/core/export.h"
#include "system/core/list.h"
#include "system/core/types.h"

class LQ_API MruItem : public DoubleListElement {
 public:
  MruItem(const char* text, USHORT shortValue, ULONG longValue)
      : text(text ? text : ""), shortValue(shortValue), longValue(longValue) {}

  std::string text;
  USHORT shortValue;
  ULONG longValue;
};

class LQ_API Mru {
 public:
  // The depth read from the file ("MruDepth") replaces `depth`; it is kept within 1 to 999, the
  // indexes the keys can carry. The section name is cut to 63 characters.
  Mru(const char* section, short depth);
  Mru(const Mru&) = delete;
  Mru& operator=(const Mru&) = delete;
  virtual ~Mru();

  virtual short MruDepthGet();
  virtual short MruItemCountGet();
  // False for a null text or a depth below 1. The same text (exact), short and long move to the
  // front; anything else is a new entry in front, and entries beyond the depth are dropped.
  virtual bool MruAdd(const char* text, USHORT shortValue, ULONG longValue);
  // The entry at `index` (0 = most recent); the text stays the list's. Number pointers may be
  // null. False when there is no such entry.
  virtual bool MruGet(short index, char** text, USHORT* shortValue, ULONG* longValue);

 private:
  LQ_HIDDEN void Load();
  LQ_HIDDEN void Save();

  char section_[64] = {};
  short depth_;
  DoubleList entries_;
};

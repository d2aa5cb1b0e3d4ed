#pragma once
// Maps 32-bit or text keys to untyped values the caller owns. Two lists: one of long-key entries,
// one of text-key entries; a new entry goes to the head of its list without a check for an existing
// key, so the newest entry of a key is the one found.

#include <unordered_map>

#include "system/core/export.h"
#include "system/core/list.h"
#include "system/core/types.h"

class LQ_API Dictionary {
 public:
  Dictionary() = default;
  Dictionary(const Dictionary&) = delete;
  Dictionary& operator=(const Dictionary&) = delete;
  // Frees the entries and their key copies; the values are the caller's.
  virtual ~Dictionary();

  // The text key is copied (a null key is kept as null). False when memory runs out (nothing is
  // inserted).
  virtual bool Insert(const char* key, void* value);
  virtual bool Insert(LONG key, void* value);
  // The value of the newest entry with the key, or null. A hit leaves the list's cursor on the
  // entry, so looking up the same key (or, for long keys, a neighbour) again is quick. Text keys
  // compare byte by byte; a null key matches only an entry with a null key.
  virtual void* Find(const char* key);
  virtual void* Find(LONG key);
  // Find, then unlink and free the entry and return its value. An entry whose value is null stays
  // (null is returned either way).
  virtual void* Detach(const char* key);
  virtual void* Detach(LONG key);

 private:
  LQ_HIDDEN bool Unique(LONG key) const;

  DoubleList longs_;
  DoubleList texts_;
  // Entries per long key: a neighbour of the cursor is taken at once only when its key is unique,
  // since with duplicates a newer entry may lie elsewhere.
  std::unordered_map<LONG, ULONG> longCounts_;
};

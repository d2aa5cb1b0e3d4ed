#include "system/core/dictionary.h"

#include <cstring>
#include <new>

namespace {

struct LongEntry : DoubleListElement {
  LONG key;
  void* value;
  LongEntry(LONG k, void* v) : key(k), value(v) {}
};

struct TextEntry : DoubleListElement {
  char* key;  // heap copy, or null
  void* value;
  TextEntry(char* k, void* v) : key(k), value(v) {}
  ~TextEntry() override { delete[] key; }
  bool Matches(const char* other) const {
    if (key == nullptr || other == nullptr) return key == other;
    return std::strcmp(key, other) == 0;
  }
};

LongEntry* AsLong(DoubleListElement* e) {
  return static_cast<LongEntry*>(e);
}
TextEntry* AsText(DoubleListElement* e) {
  return static_cast<TextEntry*>(e);
}

// The entry of the key, left as the list's current one; null (cursor before first) on a miss.
// The cursor only ever rests on the newest entry of its key (a scan hit; an insert resets it), so
// the current entry is always a valid answer; a neighbour is one when its key is unique.
LongEntry* FindLong(DoubleList& list, LONG key, bool unique) {
  if (LongEntry* current = AsLong(list.Current())) {
    if (current->key == key) return current;
    if (unique) {
      LongEntry* next = AsLong(list.PeekNext());
      if (next != nullptr && next->key == key) return AsLong(list.GoTo(next));
      LongEntry* prev = AsLong(list.PeekPrev());
      if (prev != nullptr && prev->key == key) return AsLong(list.GoTo(prev));
    }
  }
  list.Reset();
  while (LongEntry* e = AsLong(list.Next())) {
    if (e->key == key) return e;
  }
  return nullptr;
}

TextEntry* FindText(DoubleList& list, const char* key) {
  if (TextEntry* current = AsText(list.Current())) {
    if (current->Matches(key)) return current;
  }
  list.Reset();
  while (TextEntry* e = AsText(list.Next())) {
    if (e->Matches(key)) return e;
  }
  return nullptr;
}

}  // namespace

Dictionary::~Dictionary() = default;  // the lists destroy their entries

bool Dictionary::Insert(const char* key, void* value) {
  char* copy = nullptr;
  if (key != nullptr) {
    const std::size_t length = std::strlen(key);
    copy = new (std::nothrow) char[length + 1];
    if (copy == nullptr) return false;
    std::memcpy(copy, key, length + 1);
  }
  auto* entry = new (std::nothrow) TextEntry(copy, value);
  if (entry == nullptr) {
    delete[] copy;
    return false;
  }
  texts_.AttachAtHead(entry);
  // A cursor left on an older entry of the same key would be found before the new one.
  texts_.Reset();
  return true;
}

bool Dictionary::Insert(LONG key, void* value) {
  auto* entry = new (std::nothrow) LongEntry(key, value);
  if (entry == nullptr) return false;
  try {
    ++longCounts_[key];
  } catch (const std::bad_alloc&) {
    delete entry;
    return false;
  }
  longs_.AttachAtHead(entry);
  longs_.Reset();
  return true;
}

void* Dictionary::Find(const char* key) {
  TextEntry* e = FindText(texts_, key);
  return e ? e->value : nullptr;
}

bool Dictionary::Unique(LONG key) const {
  auto it = longCounts_.find(key);
  return it != longCounts_.end() && it->second == 1;
}

void* Dictionary::Find(LONG key) {
  LongEntry* e = FindLong(longs_, key, Unique(key));
  return e ? e->value : nullptr;
}

void* Dictionary::Detach(const char* key) {
  TextEntry* e = FindText(texts_, key);
  if (e == nullptr || e->value == nullptr) return nullptr;
  void* value = e->value;
  texts_.Detach(e);
  delete e;
  return value;
}

void* Dictionary::Detach(LONG key) {
  LongEntry* e = FindLong(longs_, key, Unique(key));
  if (e == nullptr || e->value == nullptr) return nullptr;
  void* value = e->value;
  longs_.Detach(e);
  auto it = longCounts_.find(key);
  if (it != longCounts_.end() && --it->second == 0) longCounts_.erase(it);
  delete e;
  return value;
}

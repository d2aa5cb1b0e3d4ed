#pragma once
// The library's one collection: an intrusive circular doubly linked list with a built-in cursor.
// Everything kept in a list derives from DoubleListElement; the list owns its elements.

#include <cstdint>

#include "system/core/export.h"

class DoubleList;
class SortTree;

class LQ_API DoubleListElement {
 public:
  DoubleListElement() = default;
  // A copy is a new element: it is in no list, whatever the original is in.
  DoubleListElement(const DoubleListElement&) {}
  DoubleListElement& operator=(const DoubleListElement&) { return *this; }
  // Does nothing to any list: detach an element before destroying it (its own list's DestroyAll
  // does that itself).
  virtual ~DoubleListElement();

 protected:
  // Both null while the element is in no list. A SortTree uses them as its right (next) and left
  // (prev) branches.
  DoubleListElement* next = nullptr;
  DoubleListElement* prev = nullptr;

  friend class DoubleList;
  friend class SortTree;
};

class LQ_API DoubleList {
 public:
  using Element = DoubleListElement;

  DoubleList() = default;
  // The element becomes the only one.
  explicit DoubleList(Element* only);
  DoubleList(const DoubleList&) = delete;
  DoubleList& operator=(const DoubleList&) = delete;
  // Destroys the elements still in the list.
  virtual ~DoubleList();

  virtual std::int32_t NumberOfElements();
  // The cursor goes before the first element.
  virtual void Reset();
  // No membership check.
  virtual Element* GoTo(Element* e);
  // Element n counted from 0 (the cursor stays on it), or null past the end (cursor before first).
  virtual Element* GoToIndex(short n);
  virtual Element* Current();
  virtual Element* First();
  virtual Element* Last();
  // One step; at the end null with the cursor before first, so the next call starts over.
  virtual Element* Next();
  virtual Element* Prev();
  // What Next / Prev would give, with the cursor left where it is.
  virtual Element* PeekNext();
  virtual Element* PeekPrev();
  virtual bool IsFirst(Element* e);
  virtual bool IsLast(Element* e);
  virtual bool AtFirst();
  // True for an empty list as well.
  virtual bool AtLast();
  // Unlinks what Next / Prev would give and returns it; the cursor stays, so repeated calls take
  // successive elements.
  virtual Element* DetachNext();
  virtual Element* DetachPrev();
  // Unlinks a member. Returns true when nothing was done (the list is empty or the element is in
  // no list), false after unlinking.
  virtual bool Detach(Element* e);
  // Destroys every element, first to last; each is unlinked before it is deleted, so destructors
  // that detach themselves (or others) are harmless.
  virtual void DestroyAll();
  virtual void AttachAtHead(Element* e);
  virtual void AttachAtTail(Element* e);
  // Before the cursor; before first means at the head.
  virtual void AttachBeforeCurrent(Element* e);
  // After the cursor; before first or on the last element means at the tail.
  virtual void AttachAfterCurrent(Element* e);
  // Moves every element of the other list, in order, to this list's tail and resets the cursor.
  virtual void AttachListAtTail(DoubleList& other);

 private:
  Element* tail = nullptr;
  Element* cursor = nullptr;  // null: before the first element
  std::int32_t count = 0;
};

/*
 * Keeps the elements in a ring and stores just the last one; the first is its successor, so both
 * ends are reached without walking. A null cursor stands before the first element, and Next and
 * Prev pass through that state when they run off an end. Attaching and detaching keep the links,
 * the tail and the count in step, and null links mark an element as free to attach.
 */
#include "system/core/list.h"

#include <cassert>

#include "system/core/trace.h"
#include "system/core/trace_files.h"

namespace {
constexpr std::uint32_t kTraceDeleteBegin =
    TracePackedCode(0, kTraceModuleSystem, kTraceFileList, 0x010);
constexpr std::uint32_t kTraceDeleteEnd =
    TracePackedCode(0, kTraceModuleSystem, kTraceFileList, 0x01F);
}  // namespace

DoubleListElement::~DoubleListElement() = default;

DoubleList::DoubleList(Element* only) {
  if (only) AttachAtHead(only);
}

DoubleList::~DoubleList() {
  DestroyAll();
}

std::int32_t DoubleList::NumberOfElements() {
  return count;
}

void DoubleList::Reset() {
  cursor = nullptr;
}

DoubleList::Element* DoubleList::GoTo(Element* e) {
  cursor = e;
  return cursor;
}

// Index 2 takes three steps from before the first element; a negative n takes none and gives null.
DoubleList::Element* DoubleList::GoToIndex(short n) {
  Reset();
  for (int i = 0; i <= n; ++i) {
    if (!Next()) break;
  }
  return cursor;
}

DoubleList::Element* DoubleList::Current() {
  return cursor;
}

DoubleList::Element* DoubleList::First() {
  return tail ? tail->next : nullptr;
}

DoubleList::Element* DoubleList::Last() {
  return tail;
}

DoubleList::Element* DoubleList::Next() {
  if (!tail) return nullptr;
  if (cursor == tail) {
    cursor = nullptr;
    return nullptr;
  }
  cursor = cursor ? cursor->next : tail->next;
  return cursor;
}

DoubleList::Element* DoubleList::Prev() {
  if (!tail) return nullptr;
  if (cursor == tail->next) {
    cursor = nullptr;
    return nullptr;
  }
  cursor = cursor ? cursor->prev : tail;
  return cursor;
}

// Next and Prev undo each other even at the ends: from the last element Next clears the cursor,
// and Prev then puts it back on the tail.
DoubleList::Element* DoubleList::PeekNext() {
  Element* e = Next();
  Prev();
  return e;
}

DoubleList::Element* DoubleList::PeekPrev() {
  Element* e = Prev();
  Next();
  return e;
}

bool DoubleList::IsFirst(Element* e) {
  return tail && tail->next == e;
}

bool DoubleList::IsLast(Element* e) {
  return tail && tail == e;
}

bool DoubleList::AtFirst() {
  return tail && cursor == tail->next;
}

bool DoubleList::AtLast() {
  return cursor == tail;
}

DoubleList::Element* DoubleList::DetachNext() {
  if (!tail) return nullptr;
  if (cursor == tail) {
    cursor = nullptr;
    return nullptr;
  }
  // This is never the cursor's own element, because the tail case has returned above, so Detach
  // leaves the cursor alone.
  Element* e = cursor ? cursor->next : tail->next;
  Detach(e);
  return e;
}

DoubleList::Element* DoubleList::DetachPrev() {
  if (!tail) return nullptr;
  if (cursor == tail->next) {
    cursor = nullptr;
    return nullptr;
  }
  Element* e = cursor ? cursor->prev : tail;
  Detach(e);
  return e;
}

bool DoubleList::Detach(Element* e) {
  // An element in no list has null links; unlinking it again would corrupt this list.
  if (!tail || !e || !e->next) return true;
  if (e == cursor) cursor = nullptr;
  // Must run while e's links are intact: a sole element is its own prev and leaves the list empty,
  // otherwise its predecessor becomes the last.
  if (e == tail) tail = e->prev == e ? nullptr : e->prev;
  e->prev->next = e->next;
  e->next->prev = e->prev;
  e->next = nullptr;
  e->prev = nullptr;
  --count;
  return false;
}

void DoubleList::DestroyAll() {
  // Take the first element afresh each time: a destructor may detach other elements too.
  while (Element* e = First()) {
    Detach(e);
    TraceCode(kTraceDeleteBegin);
    delete e;
    TraceCode(kTraceDeleteEnd);
  }
  tail = nullptr;
  cursor = nullptr;
  count = 0;
}

void DoubleList::AttachAtHead(Element* e) {
  if (!e) return;
  assert(!e->next && "element is already in a list");
  if (!tail) {
    e->next = e;
    e->prev = e;
    tail = e;
  } else {
    Element* first = tail->next;
    e->next = first;
    e->prev = tail;
    first->prev = e;
    tail->next = e;
  }
  ++count;
}

void DoubleList::AttachAtTail(Element* e) {
  if (!e) return;
  AttachAtHead(e);
  // In the ring the place before the first is also the place after the last: with A, B and tail B,
  // C goes between B and A, and moving the tail to it gives A, B, C.
  tail = e;
}

void DoubleList::AttachBeforeCurrent(Element* e) {
  if (!e) return;
  if (!cursor) {
    AttachAtHead(e);
    return;
  }
  assert(!e->next && "element is already in a list");
  e->next = cursor;
  e->prev = cursor->prev;
  // With the cursor on the first element, its prev is the tail, so this also makes e the new
  // first.
  cursor->prev->next = e;
  cursor->prev = e;
  ++count;
}

void DoubleList::AttachAfterCurrent(Element* e) {
  if (!e) return;
  // Inserting after the last element has to move the tail, which the linking below does not do.
  if (!cursor || cursor == tail) {
    AttachAtTail(e);
    return;
  }
  assert(!e->next && "element is already in a list");
  e->prev = cursor;
  e->next = cursor->next;
  cursor->next->prev = e;
  cursor->next = e;
  ++count;
}

void DoubleList::AttachListAtTail(DoubleList& other) {
  // Moving a filled list onto itself would detach and reattach its elements without end.
  if (&other == this) return;
  other.Reset();
  while (Element* e = other.DetachNext()) AttachAtTail(e);
  Reset();
}

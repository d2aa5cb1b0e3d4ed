#pragma once
// Sorts list elements by a subclass's comparison: a binary search tree built from the elements' own
// links (next = the side that sorts after, prev = the other), poured back into a DoubleList.

#include "system/core/export.h"
#include "system/core/list.h"

class LQ_API SortTree {
 public:
  using Element = DoubleListElement;

  SortTree() = default;
  SortTree(const SortTree&) = delete;
  SortTree& operator=(const SortTree&) = delete;
  // Destroys the elements still in the tree.
  // Destroys the elements still in the tree, in their sorted order (the order Flatten gives),
  // without recursion or a stack however deep the tree is; the order is seen only by element
  // destructors that look outside themselves.
  virtual ~SortTree();

  // The element must be in no list. Elements that compare equal go before the ones already there,
  // so they come out newest first.
  virtual void Insert(Element* e);
  // Appends every element in order to the list's tail and empties the tree.
  virtual void Flatten(DoubleList& list);
  // 1 when a sorts after b.
  virtual int Compare(Element* a, Element* b) = 0;

 private:
  // Takes the elements out in order, each with its links cleared.
  template <typename Take>
  void Drain(Take take);

  Element* root = nullptr;
};

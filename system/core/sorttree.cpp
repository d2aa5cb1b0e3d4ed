#include "system/core/sorttree.h"

// Sorted input makes the tree one long branch, so every walk here is a loop, never recursion.

template <typename Take>
void SortTree::Drain(Take take) {
  // Rotate the smaller side up until the root has none, then take the root: each element is
  // handed over in order, unlinked, with no stack.
  while (Element* node = root) {
    if (Element* before = node->prev) {
      node->prev = before->next;
      before->next = node;
      root = before;
      continue;
    }
    root = node->next;
    node->next = nullptr;
    take(node);
  }
}

SortTree::~SortTree() {
  Drain([](Element* e) { delete e; });
}

void SortTree::Insert(Element* e) {
  if (!e) return;
  e->next = nullptr;
  e->prev = nullptr;
  if (!root) {
    root = e;
    return;
  }
  Element* node = root;
  for (;;) {
    Element*& branch = Compare(e, node) == 1 ? node->next : node->prev;
    if (!branch) {
      branch = e;
      return;
    }
    node = branch;
  }
}

void SortTree::Flatten(DoubleList& list) {
  Drain([&list](Element* e) { list.AttachAtTail(e); });
}

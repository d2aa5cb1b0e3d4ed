#include "system/core/tree.h"

namespace {

// While a subtree is being destroyed, the children of every node destroyed inside it wait here and
// the outermost destruction deletes them in turn, so that depth never becomes recursion depth.
thread_local DoubleList* pendingChildren = nullptr;

}  // namespace

TreeElement::~TreeElement() {
  if (children.NumberOfElements() == 0) return;
  auto move_children = [](DoubleList& from, DoubleList& to) {
    while (DoubleListElement* e = from.First()) {
      from.Detach(e);
      // Its parent is about to go; the child must not find it later.
      static_cast<TreeElement*>(e)->parent = nullptr;
      to.AttachAtTail(e);
    }
  };
  if (pendingChildren) {
    move_children(children, *pendingChildren);
    return;
  }
  DoubleList queue;
  pendingChildren = &queue;
  move_children(children, queue);
  // DestroyAll takes the first element afresh each time, so it also deletes what the nested
  // destructors append meanwhile.
  queue.DestroyAll();
  pendingChildren = nullptr;
}

TreeElement* TreeElement::Parent() {
  return parent;
}

std::int32_t TreeElement::ChildCount() {
  return children.NumberOfElements();
}

void TreeElement::ChildReset() {
  children.Reset();
}

TreeElement* TreeElement::ChildNext() {
  return static_cast<TreeElement*>(children.Next());
}

Tree::~Tree() = default;

DoubleList& Tree::SiblingsOf(TreeElement* node) {
  return node->parent ? node->parent->children : roots;
}

bool Tree::AttachChildAtTail(TreeElement* parent, TreeElement* node) {
  if (!node) return false;
  node->parent = parent;
  SiblingsOf(node).AttachAtTail(node);
  return true;
}

void Tree::DetachChild(TreeElement* node) {
  if (!node || roots.NumberOfElements() == 0) return;
  SiblingsOf(node).Detach(node);
}

void Tree::SetCurrentNode(TreeElement*) {
  current = nullptr;
}

TreeElement* Tree::DepthFirst() {
  TreeElement* node;
  if (!current) {
    roots.Reset();
    node = static_cast<TreeElement*>(roots.Next());
  } else {
    node = static_cast<TreeElement*>(SiblingsOf(current).Next());
  }
  if (!node) {
    // The sibling list has ended: the parent comes after its children.
    current = current ? current->parent : nullptr;
    return current;
  }
  // Go down to the first leaf, leaving each children cursor on the node taken.
  while (node->children.NumberOfElements() > 0) {
    node->children.Reset();
    node = static_cast<TreeElement*>(node->children.Next());
  }
  current = node;
  return current;
}

bool Tree::AttachBeforeCurrent(TreeElement* node) {
  if (!current || !node) return false;
  node->parent = current->parent;
  DoubleList& siblings = SiblingsOf(current);
  siblings.GoTo(current);
  siblings.AttachBeforeCurrent(node);
  return true;
}

bool Tree::AttachAfterCurrent(TreeElement* node) {
  if (!current || !node) return false;
  node->parent = current->parent;
  DoubleList& siblings = SiblingsOf(current);
  siblings.GoTo(current);
  siblings.AttachAfterCurrent(node);
  return true;
}

std::int32_t Tree::RootCount() {
  return roots.NumberOfElements();
}

void Tree::RootReset() {
  roots.Reset();
}

TreeElement* Tree::RootNext() {
  return static_cast<TreeElement*>(roots.Next());
}

TreeElement* Tree::RootPrev() {
  return static_cast<TreeElement*>(roots.Prev());
}

#pragma once
// An n-ary tree built on DoubleList (the window layers use it). Each node owns its children, the
// tree owns its roots.

#include <cstdint>

#include "system/core/export.h"
#include "system/core/list.h"

class Tree;

class LQ_API TreeElement : public DoubleListElement {
 public:
  TreeElement() = default;
  // A copy starts as a lone node: no parent, no children.
  TreeElement(const TreeElement& other) : DoubleListElement(other) {}
  TreeElement& operator=(const TreeElement&) { return *this; }
  // Destroys the whole subtree, without recursion however deep it is. As with every C++ base that
  // owns parts, a subclass's own destructor has run when the children go; the children are
  // destroyed level by level (each node's children before their children's), not subtree by
  // subtree. Nothing of the interface depends on that order.
  ~TreeElement() override;

  virtual TreeElement* Parent();
  virtual std::int32_t ChildCount();
  virtual void ChildReset();
  virtual TreeElement* ChildNext();

 protected:
  DoubleList children;  // of TreeElement, owned
  TreeElement* parent = nullptr;

  friend class Tree;
};

class LQ_API Tree {
 public:
  Tree() = default;
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;
  virtual ~Tree();

  // The node goes to the tail of the parent's children, or of the roots for a null parent.
  virtual bool AttachChildAtTail(TreeElement* parent, TreeElement* node);
  // Unlinks the node from its siblings; it keeps its parent pointer and its subtree. A node that is
  // in no list is left alone.
  virtual void DetachChild(TreeElement* node);
  // Restarts the walk; the node passed has no effect.
  virtual void SetCurrentNode(TreeElement* node);
  // The next node of a post-order walk (every node after its descendants), null at the end. The
  // walk keeps its place in the lists' cursors: nothing else may move them meanwhile.
  virtual TreeElement* DepthFirst();
  // A new sibling just before / after the walk's current node; false when there is none.
  virtual bool AttachBeforeCurrent(TreeElement* node);
  virtual bool AttachAfterCurrent(TreeElement* node);
  virtual std::int32_t RootCount();
  virtual void RootReset();
  virtual TreeElement* RootNext();
  virtual TreeElement* RootPrev();

 private:
  LQ_HIDDEN DoubleList& SiblingsOf(TreeElement* node);

  DoubleList roots;  // of TreeElement, owned
  TreeElement* current = nullptr;
};

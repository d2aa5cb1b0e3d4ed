/*
 * Checks the order in which Tree walks its nodes, how nodes are attached and detached around a
 * walk, and who destroys them, then does the same for SortTree, which sorts elements into a
 * DoubleList. Nodes and keys share the counter live: constructors raise it, destructors lower it,
 * and the fixture expects it back at 0 after each test, so a leaked or doubly destroyed element
 * fails the test. Trees and lists are locals of the test bodies and are gone before that check
 * runs.
 */
#include "system/core/tree.h"

#include <gtest/gtest.h>

#include <string>

#include "system/core/sorttree.h"

namespace {

int live = 0;

struct Node : TreeElement {
  explicit Node(char n) : name(n) { ++live; }
  ~Node() override { --live; }
  char name;
};

// The cast is unchecked, so the trees in these tests may hold nothing but Node or types derived
// from it.
char Name(TreeElement* n) {
  return n ? static_cast<Node*>(n)->name : '-';
}

// The tree owns the node from here on and deletes it in its destructor. A null parent makes the
// node a root.
Node* Add(Tree& tree, TreeElement* parent, char name) {
  Node* n = new Node(name);
  tree.AttachChildAtTail(parent, n);
  return n;
}

// The names of one whole walk from its start.
std::string Walk(Tree& tree) {
  std::string out;
  // A null current node sends the walk back to its start, so a half-finished walk does not affect
  // the result.
  tree.SetCurrentNode(nullptr);
  while (TreeElement* n = tree.DepthFirst()) out += Name(n);
  return out;
}

class TreeTest : public ::testing::Test {
 protected:
  void SetUp() override { live = 0; }
  void TearDown() override { EXPECT_EQ(live, 0); }
};

TEST_F(TreeTest, DepthFirstVisitsChildrenBeforeTheirParent) {
  Tree empty;
  EXPECT_EQ(empty.DepthFirst(), nullptr);

  Tree tree;
  Node* a = Add(tree, nullptr, 'A');
  Node* b = Add(tree, a, 'B');
  Add(tree, b, 'E');
  Add(tree, a, 'C');
  Add(tree, nullptr, 'D');
  EXPECT_EQ(Walk(tree), "EBCAD");
  // After the end the walk starts again.
  EXPECT_EQ(Name(tree.DepthFirst()), 'E');
  EXPECT_EQ(tree.RootCount(), 2);
  EXPECT_EQ(a->ChildCount(), 2);
  EXPECT_EQ(b->Parent(), a);
  EXPECT_EQ(a->Parent(), nullptr);
  a->ChildReset();
  EXPECT_EQ(Name(a->ChildNext()), 'B');
  EXPECT_EQ(Name(a->ChildNext()), 'C');
  EXPECT_EQ(a->ChildNext(), nullptr);
  tree.RootReset();
  // After a reset RootPrev starts from the last root. Both directions move the same position, so
  // RootNext after A gives D again.
  EXPECT_EQ(Name(tree.RootPrev()), 'D');
  EXPECT_EQ(Name(tree.RootPrev()), 'A');
  EXPECT_EQ(Name(tree.RootNext()), 'D');
}

TEST_F(TreeTest, SiblingsAttachAroundTheWalksNode) {
  Tree tree;
  // A node on the stack is possible here because both calls refuse it. If one were attached, the
  // tree would later delete an object that was never allocated.
  Node loose('x');
  EXPECT_FALSE(tree.AttachBeforeCurrent(&loose));  // no walk yet
  EXPECT_FALSE(tree.AttachAfterCurrent(&loose));

  Node* a = Add(tree, nullptr, 'A');
  Add(tree, a, 'B');
  Add(tree, a, 'C');
  tree.SetCurrentNode(nullptr);
  EXPECT_EQ(Name(tree.DepthFirst()), 'B');
  Node* before = new Node('b');
  // With the walk at B, A's children become b B c C. b lies behind the walk and turns up only when
  // a new walk starts.
  EXPECT_TRUE(tree.AttachBeforeCurrent(before));
  EXPECT_EQ(before->Parent(), a);
  EXPECT_TRUE(tree.AttachAfterCurrent(new Node('c')));
  // The walk goes on from B: the sibling after it comes next.
  std::string rest;
  while (TreeElement* n = tree.DepthFirst()) rest += Name(n);
  EXPECT_EQ(rest, "cCA");
  EXPECT_EQ(Walk(tree), "bBcCA");
  // Around a root: the new node is a root too.
  tree.SetCurrentNode(nullptr);
  while (tree.DepthFirst() != a) {
  }
  EXPECT_TRUE(tree.AttachAfterCurrent(new Node('D')));
  EXPECT_EQ(Walk(tree), "bBcCAD");
}

TEST_F(TreeTest, DetachChildKeepsParentAndSubtreeAndIsSafeTwice) {
  Tree tree;
  tree.DetachChild(nullptr);
  Node* a = Add(tree, nullptr, 'A');
  Node* b = Add(tree, a, 'B');
  Add(tree, b, 'E');
  Add(tree, a, 'C');
  tree.DetachChild(b);
  // B still points to its parent A after the first call, so the parent pointer alone does not show
  // that it is out. A second removal must not lower A's child count or disturb C.
  tree.DetachChild(b);  // already out: nothing happens to A's children
  EXPECT_EQ(b->Parent(), a);
  EXPECT_EQ(b->ChildCount(), 1);
  EXPECT_EQ(a->ChildCount(), 1);
  EXPECT_EQ(Walk(tree), "CA");
  // A detached node belongs to the caller. Deleting B takes E with it, which leaves A and C of the
  // four.
  delete b;  // with its subtree
  EXPECT_EQ(live, 2);
}

// Detaches itself in its destructor, as windows do.
struct SelfDetachingNode : Node {
  SelfDetachingNode(Tree& t, char n) : Node(n), tree(t) {}
  // Runs while the tree is deleting this very node, so the tree must cope with DetachChild being
  // called in the middle of its own destruction, and must outlive the node.
  ~SelfDetachingNode() override { tree.DetachChild(this); }
  Tree& tree;
};

TEST_F(TreeTest, DestroyingANodeDestroysItsSubtree) {
  {
    Tree tree;
    auto* a = new SelfDetachingNode(tree, 'A');
    tree.AttachChildAtTail(nullptr, a);
    for (char c : std::string("BCD")) {
      auto* n = new SelfDetachingNode(tree, c);
      tree.AttachChildAtTail(a, n);
      // Adding 32 turns an ASCII capital into its small letter. A, three children, three
      // grandchildren and Z make the eight.
      tree.AttachChildAtTail(n, new SelfDetachingNode(tree, static_cast<char>(c + 32)));
    }
    Add(tree, nullptr, 'Z');
    EXPECT_EQ(live, 8);
  }
  EXPECT_EQ(live, 0);
}

TEST_F(TreeTest, AVeryDeepTreeIsDestroyedWithoutRecursion) {
  auto* top = new Node('t');
  {
    Tree tree;
    tree.AttachChildAtTail(nullptr, top);
    TreeElement* parent = top;
    // Each node is the only child of the one before. Destruction that called itself once per level
    // would need 200001 nested calls and could exhaust the stack.
    for (int i = 0; i < 200000; ++i) parent = Add(tree, parent, 'n');
    EXPECT_EQ(live, 200001);
  }
  EXPECT_EQ(live, 0);
}

// Sorts by name; equal names stay told apart by their tag.
struct Key : DoubleListElement {
  Key(int k, char t = ' ') : key(k), tag(t) { ++live; }
  ~Key() override { --live; }
  int key;
  char tag;
};

struct KeySort : SortTree {
  int Compare(Element* a, Element* b) override {
    // 1 is returned only for a greater key, so equal and smaller both give 0. Which of two equal
    // keys comes first is therefore the tree's decision.
    return static_cast<Key*>(a)->key > static_cast<Key*>(b)->key ? 1 : 0;
  }
};

std::string Keys(DoubleList& list) {
  std::string out;
  list.Reset();
  while (auto* k = static_cast<Key*>(list.Next())) {
    out += std::to_string(k->key);
    if (k->tag != ' ') out += k->tag;
    out += ' ';
  }
  return out;
}

TEST_F(TreeTest, SortTreeOrdersAndPutsEqualsNewestFirst) {
  DoubleList list;
  list.AttachAtTail(new Key(0));  // Flatten appends behind what is there
  KeySort sort;
  for (auto [k, t] : {std::pair{3, ' '}, {1, 'a'}, {2, ' '}, {1, 'b'}, {1, 'c'}}) {
    sort.Insert(new Key(k, t));
  }
  sort.Flatten(list);
  EXPECT_EQ(Keys(list), "0 1c 1b 1a 2 3 ");
  EXPECT_EQ(list.NumberOfElements(), 6);
  // The tree is empty again and can be used once more.
  sort.Flatten(list);
  EXPECT_EQ(list.NumberOfElements(), 6);
}

TEST_F(TreeTest, SortTreeHandlesSortedInputAndDestroysWhatIsLeft) {
  constexpr int n = 2000;
  {
    KeySort sort;
    for (int i = 0; i < n; ++i) sort.Insert(new Key(i));  // one long branch
    EXPECT_EQ(live, n);
  }
  EXPECT_EQ(live, 0);
  {
    KeySort sort;
    for (int i = n; i > 0; --i) sort.Insert(new Key(i));
    DoubleList list;
    sort.Flatten(list);
    int expected = 1;
    // One flag collects the result, so a wrong order is reported once and not for thousands of
    // keys.
    bool ordered = true;
    list.Reset();
    while (auto* k = static_cast<Key*>(list.Next())) ordered = ordered && k->key == expected++;
    EXPECT_TRUE(ordered);
    EXPECT_EQ(list.NumberOfElements(), n);
  }
  EXPECT_EQ(live, 0);
}

}  // namespace

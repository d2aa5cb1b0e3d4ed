#include "system/core/list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A list element that names itself, counts the live instances and can expose its links.
struct Item : DoubleListElement {
  explicit Item(char n, int* live = nullptr) : name(n), live(live) {
    if (live) ++*live;
  }
  Item(const Item& o) : DoubleListElement(o), name(o.name), live(o.live) {
    if (live) ++*live;
  }
  Item& operator=(const Item&) = default;
  ~Item() override {
    if (live) --*live;
  }
  DoubleListElement* NextLink() const { return next; }
  DoubleListElement* PrevLink() const { return prev; }
  char name;
  int* live;
};

char Name(DoubleListElement* e) {
  return e ? static_cast<Item*>(e)->name : '-';
}

// The names from first to last, checking the circular links both ways and the count on the way.
std::string Contents(DoubleList& list) {
  std::string forward;
  Item* first = static_cast<Item*>(list.First());
  if (!first) {
    EXPECT_EQ(list.NumberOfElements(), 0);
    EXPECT_EQ(list.Last(), nullptr);
    return forward;
  }
  Item* e = first;
  do {
    Item* n = static_cast<Item*>(e->NextLink());
    EXPECT_EQ(n->PrevLink(), e) << "broken back link after " << e->name;
    forward += e->name;
    e = n;
  } while (e != first && forward.size() <= 1000);
  EXPECT_EQ(static_cast<Item*>(first->PrevLink()), list.Last());
  EXPECT_EQ(static_cast<int>(forward.size()), list.NumberOfElements());
  return forward;
}

// Owns the items of a list under test by name.
struct Letters {
  explicit Letters(DoubleList& list, const char* names) : names(names) {
    for (const char* p = names; *p; ++p) {
      items.push_back(new Item(*p, &live));
      list.AttachAtTail(items.back());
    }
  }
  // By name without touching the items, some of which a test may have deleted.
  Item* operator[](char n) const { return items.at(names.find(n)); }
  std::string names;
  int live = 0;
  std::vector<Item*> items;
};

TEST(DoubleList, CursorScript) {
  DoubleList list;
  Letters abc(list, "ABC");
  // Each step: an operation, the element it returns, then the current element.
  struct Step {
    const char* op;
    char result, current;
  };
  const Step steps[] = {
      {"Next", 'A', 'A'},       {"Next", 'B', 'B'},       {"PeekNext", 'C', 'B'},
      {"PeekPrev", 'A', 'B'},   {"Next", 'C', 'C'},       {"PeekNext", '-', 'C'},
      {"Next", '-', '-'},       {"Next", 'A', 'A'},       {"Prev", '-', '-'},
      {"Prev", 'C', 'C'},       {"PeekPrev", 'B', 'C'},   {"Reset", '-', '-'},
      {"PeekNext", 'A', '-'},   {"PeekPrev", 'C', '-'},   {"GoToIndex0", 'A', 'A'},
      {"GoToIndex2", 'C', 'C'}, {"GoToIndex3", '-', '-'}, {"GoToIndex-1", '-', '-'},
  };
  for (const Step& s : steps) {
    const std::string op = s.op;
    DoubleListElement* r = nullptr;
    if (op == "Next")
      r = list.Next();
    else if (op == "Prev")
      r = list.Prev();
    else if (op == "PeekNext")
      r = list.PeekNext();
    else if (op == "PeekPrev")
      r = list.PeekPrev();
    else if (op == "Reset")
      list.Reset();
    else
      r = list.GoToIndex(static_cast<short>(std::stoi(op.substr(9))));
    EXPECT_EQ(Name(r), s.result) << op;
    EXPECT_EQ(Name(list.Current()), s.current) << op;
  }
  EXPECT_EQ(Contents(list), "ABC");
}

TEST(DoubleList, PositionQueries) {
  DoubleList empty;
  EXPECT_TRUE(empty.AtLast());
  EXPECT_FALSE(empty.AtFirst());
  EXPECT_FALSE(empty.IsFirst(nullptr));
  EXPECT_FALSE(empty.IsLast(nullptr));
  EXPECT_EQ(empty.Next(), nullptr);
  EXPECT_EQ(empty.Prev(), nullptr);
  EXPECT_EQ(empty.GoToIndex(0), nullptr);

  DoubleList list;
  Letters abc(list, "ABC");
  EXPECT_TRUE(list.IsFirst(abc['A']));
  EXPECT_TRUE(list.IsLast(abc['C']));
  EXPECT_FALSE(list.IsLast(abc['B']));
  EXPECT_FALSE(list.AtFirst());
  EXPECT_FALSE(list.AtLast());
  list.Next();
  EXPECT_TRUE(list.AtFirst());
  EXPECT_EQ(list.GoTo(abc['C']), abc['C']);
  EXPECT_TRUE(list.AtLast());
}

TEST(DoubleList, OneElementWraps) {
  int live = 0;
  Item* a = new Item('A', &live);
  DoubleList list(a);
  EXPECT_EQ(Contents(list), "A");
  EXPECT_EQ(list.Next(), a);
  EXPECT_EQ(list.Next(), nullptr);
  EXPECT_EQ(list.Next(), a);
  list.Reset();
  EXPECT_EQ(list.Prev(), a);
  EXPECT_EQ(list.Prev(), nullptr);
  EXPECT_EQ(list.Prev(), a);
}

TEST(DoubleList, AttachAtTheCursor) {
  DoubleList list;
  int live = 0;
  list.AttachBeforeCurrent(new Item('B', &live));  // before first: at the head
  list.AttachAfterCurrent(new Item('D', &live));   // before first: at the tail
  list.AttachAtHead(new Item('A', &live));
  list.GoToIndex(1);  // on B
  list.AttachAfterCurrent(new Item('C', &live));
  list.AttachBeforeCurrent(new Item('b', &live));
  EXPECT_EQ(Name(list.Current()), 'B');
  list.GoToIndex(0);  // on the first
  list.AttachBeforeCurrent(new Item('0', &live));
  list.GoTo(list.Last());  // on the last
  list.AttachAfterCurrent(new Item('E', &live));
  EXPECT_EQ(Contents(list), "0AbBCDE");
  EXPECT_EQ(Name(list.Last()), 'E');
  EXPECT_EQ(Name(list.Current()), 'D');
}

TEST(DoubleList, DetachKeepsTheLinksSound) {
  DoubleList empty;
  int live = 0;
  Item loose('x', &live);
  EXPECT_TRUE(empty.Detach(&loose));
  EXPECT_EQ(empty.NumberOfElements(), 0);

  DoubleList list;
  Letters l(list, "ABCDE");
  list.GoTo(l['C']);
  EXPECT_FALSE(list.Detach(l['C']));  // the cursor element: cursor goes before first
  EXPECT_EQ(list.Current(), nullptr);
  EXPECT_EQ(l['C']->NextLink(), nullptr);
  EXPECT_EQ(l['C']->PrevLink(), nullptr);
  // Detaching it again, or an element that was never in, changes nothing.
  EXPECT_TRUE(list.Detach(l['C']));
  EXPECT_TRUE(list.Detach(&loose));
  EXPECT_EQ(Contents(list), "ABDE");
  EXPECT_FALSE(list.Detach(l['E']));  // the tail
  EXPECT_EQ(Name(list.Last()), 'D');
  EXPECT_FALSE(list.Detach(l['A']));  // the head
  EXPECT_EQ(Contents(list), "BD");
  delete l['A'];
  delete l['C'];
  delete l['E'];
  list.Detach(l['B']);
  list.Detach(l['D']);
  EXPECT_EQ(Contents(list), "");
  EXPECT_TRUE(list.AtLast());
  delete l['B'];
  delete l['D'];
  EXPECT_EQ(l.live, 0);
}

TEST(DoubleList, DetachNextAndPrevTakeSuccessiveElements) {
  DoubleList list;
  Letters l(list, "ABCDE");
  list.GoTo(l['B']);
  std::string taken;
  while (DoubleListElement* e = list.DetachNext()) {
    taken += Name(e);
    EXPECT_EQ(Name(list.Current()), 'B');
    delete e;
  }
  EXPECT_EQ(taken, "CDE");
  EXPECT_EQ(list.Current(), nullptr);  // the end: before first
  EXPECT_EQ(Contents(list), "AB");
  EXPECT_EQ(Name(list.DetachPrev()), 'B');  // before first: the last element
  delete l['B'];
  list.GoTo(l['A']);
  EXPECT_EQ(list.DetachPrev(), nullptr);  // on the first: nothing before it
  EXPECT_EQ(list.Current(), nullptr);
  EXPECT_EQ(Contents(list), "A");
}

TEST(DoubleList, AttachListAtTailMovesEverythingInOrder) {
  DoubleList a, b;
  Letters la(a, "AB");
  Letters lb(b, "CDE");
  a.AttachListAtTail(a);
  EXPECT_EQ(Contents(a), "AB");
  a.Next();
  b.Next();
  a.AttachListAtTail(b);
  EXPECT_EQ(Contents(a), "ABCDE");
  EXPECT_EQ(Contents(b), "");
  EXPECT_EQ(a.Current(), nullptr);
  EXPECT_EQ(b.Current(), nullptr);
}

// Detaches itself from its list in its destructor, as timers and windows do, and logs its name.
struct SelfDetaching : DoubleListElement {
  SelfDetaching(DoubleList& l, char n, std::string& log) : list(l), name(n), log(log) {}
  ~SelfDetaching() override {
    list.Detach(this);
    log += name;
  }
  DoubleList& list;
  char name;
  std::string& log;
};

TEST(DoubleList, DestroyAllSurvivesSelfDetachingDestructors) {
  std::string log;
  {
    DoubleList list;
    for (char c : std::string("ABCD")) list.AttachAtTail(new SelfDetaching(list, c, log));
    list.Next();
    list.DestroyAll();
    EXPECT_EQ(log, "ABCD");
    EXPECT_EQ(list.NumberOfElements(), 0);
    EXPECT_EQ(list.First(), nullptr);
    EXPECT_EQ(list.Current(), nullptr);
    // The list's destructor destroys what is left, the same way.
    for (char c : std::string("EF")) list.AttachAtTail(new SelfDetaching(list, c, log));
  }
  EXPECT_EQ(log, "ABCDEF");
}

// Destroys its neighbour too: the walk must not touch an element that is gone.
struct TakesNeighbour : DoubleListElement {
  TakesNeighbour(DoubleList& l, std::string& log, char n) : list(l), log(log), name(n) {}
  ~TakesNeighbour() override {
    log += name;
    if (neighbour) {
      list.Detach(neighbour);
      delete neighbour;
    }
  }
  DoubleList& list;
  std::string& log;
  char name;
  TakesNeighbour* neighbour = nullptr;
};

TEST(DoubleList, DestroyAllSurvivesDestructorsThatRemoveOthers) {
  std::string log;
  DoubleList list;
  auto* a = new TakesNeighbour(list, log, 'A');
  auto* b = new TakesNeighbour(list, log, 'B');
  auto* c = new TakesNeighbour(list, log, 'C');
  a->neighbour = b;
  list.AttachAtTail(a);
  list.AttachAtTail(b);
  list.AttachAtTail(c);
  list.DestroyAll();
  EXPECT_EQ(log, "ABC");
  EXPECT_EQ(list.NumberOfElements(), 0);
}

TEST(DoubleListElement, ACopyIsInNoList) {
  DoubleList list;
  Letters l(list, "AB");
  Item copy(*l['A']);
  EXPECT_EQ(copy.NextLink(), nullptr);
  EXPECT_EQ(copy.PrevLink(), nullptr);
  *l['B'] = copy;  // assignment keeps B's place
  EXPECT_EQ(Contents(list), "AA");
}

}  // namespace

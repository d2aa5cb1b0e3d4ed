#include "system/core/dictionary.h"

#include <gtest/gtest.h>

#include <string>

namespace {

int one = 1, two = 2, three = 3;

TEST(Dictionary, LongKeysNewestWinsAndCursorPathAgreesWithScan) {
  Dictionary d;
  ASSERT_TRUE(d.Insert(LONG{7}, &one));
  ASSERT_TRUE(d.Insert(LONG{8}, &two));
  EXPECT_EQ(d.Find(LONG{7}), &one);  // the cursor stays on 7
  ASSERT_TRUE(d.Insert(LONG{7}, &three));
  EXPECT_EQ(d.Find(LONG{7}), &three);  // newer than the entry under the cursor
  EXPECT_EQ(d.Find(LONG{8}), &two);    // a neighbour of the cursor
  EXPECT_EQ(d.Find(LONG{9}), nullptr);
  EXPECT_EQ(d.Detach(LONG{7}), &three);
  EXPECT_EQ(d.Find(LONG{7}), &one);
}

TEST(Dictionary, ANeighbourOfTheCursorIsNotAnOlderDuplicate) {
  Dictionary d;
  d.Insert(LONG{1}, &one);  // older
  d.Insert(LONG{2}, &two);
  d.Insert(LONG{1}, &three);  // newer: the list is 1 (three), 2, 1 (one)
  EXPECT_EQ(d.Find(LONG{2}), &two);
  EXPECT_EQ(d.Find(LONG{1}), &three);
  EXPECT_EQ(d.Find(LONG{2}), &two);  // a unique neighbour is found at once
  EXPECT_EQ(d.Detach(LONG{1}), &three);
  EXPECT_EQ(d.Find(LONG{2}), &two);
  EXPECT_EQ(d.Find(LONG{1}), &one);  // now unique: the neighbour path
}

TEST(Dictionary, TextKeysAreCopiedAndNullMatchesOnlyNull) {
  Dictionary d;
  std::string key = "abc";
  ASSERT_TRUE(d.Insert(key.c_str(), &one));
  ASSERT_TRUE(d.Insert(static_cast<const char*>(nullptr), &two));
  key = "xyz";  // the dictionary kept its own copy
  EXPECT_EQ(d.Find("abc"), &one);
  EXPECT_EQ(d.Find("ab"), nullptr);
  EXPECT_EQ(d.Find("abcd"), nullptr);
  EXPECT_EQ(d.Find(static_cast<const char*>(nullptr)), &two);
  EXPECT_EQ(d.Detach(static_cast<const char*>(nullptr)), &two);
  EXPECT_EQ(d.Find(static_cast<const char*>(nullptr)), nullptr);
  EXPECT_EQ(d.Find("abc"), &one);
}

TEST(Dictionary, DetachOfANullValueKeepsTheEntry) {
  Dictionary d;
  d.Insert(LONG{1}, &one);
  d.Insert(LONG{1}, nullptr);  // newest: hides the other
  EXPECT_EQ(d.Detach(LONG{1}), nullptr);
  EXPECT_EQ(d.Find(LONG{1}), nullptr);  // still there, still first
  d.Insert("k", nullptr);
  EXPECT_EQ(d.Detach("k"), nullptr);
  EXPECT_EQ(d.Detach("k"), nullptr);
}

}  // namespace

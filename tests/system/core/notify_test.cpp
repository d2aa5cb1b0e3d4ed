/*
 * Exercises a registry of callbacks, each attached under two keys with a user value and a bit
 * mask; a perform calls the matching ones whose mask shares a bit with the one passed. Record
 * appends what it receives to g_calls and returns g_answer, so a test sets the answer, performs,
 * then reads the recorded calls. The fixture resets this shared state before each test.
 */
#include "system/core/notify.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Call {
  LONG k1, k2;
  std::uintptr_t user;
  ULONG bits;
  std::uintptr_t data;
};
std::vector<Call> g_calls;
bool g_answer = true;
NotNotify* g_registry = nullptr;

bool Record(LONG k1, LONG k2, std::uintptr_t user, ULONG bits, std::uintptr_t data) {
  g_calls.push_back({k1, k2, user, bits, data});
  return g_answer;
}
// Shifts the user value by 100 so that its calls can be told apart from Record's.
bool Other(LONG k1, LONG k2, std::uintptr_t user, ULONG bits, std::uintptr_t data) {
  return Record(k1, k2, user + 100, bits, data);
}

class NotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    g_answer = true;
    // Callbacks get no registry pointer, so Meddle reaches the one under test through this global,
    // valid only while the fixture lives.
    g_registry = &n;
  }
  NotNotify n;
};

TEST_F(NotTest, MasksMergeAndDetachClearsBits) {
  EXPECT_FALSE(n.NotAttach(1, 2, Record, 9, 0));
  EXPECT_FALSE(n.NotAttach(1, 2, nullptr, 9, 1));
  ASSERT_TRUE(n.NotAttach(1, 2, Record, 9, 1));
  ASSERT_TRUE(n.NotAttach(1, 2, Record, 9, 2));
  EXPECT_TRUE(n.NotExists(1, 2, Record, 9, 3));
  EXPECT_FALSE(n.NotExists(1, 2, Record, 9, 4));
  n.NotPerform(1, 2, 0xFF, 77);
  ASSERT_EQ(g_calls.size(), 1u);  // one subscriber with mask 3
  EXPECT_EQ(g_calls[0].bits, 3u);
  EXPECT_EQ(g_calls[0].data, 77u);
  // Clearing bit 1 turns mask 3 into 2; the subscriber stays until the second detach takes its
  // last bit.
  n.NotDetach(1, 2, Record, 9, 1);
  EXPECT_FALSE(n.NotExists(1, 2, Record, 9, 1));
  EXPECT_TRUE(n.NotExists(1, 2, Record, 9, 2));
  n.NotDetach(1, 2, nullptr, 0, 2);  // wildcard subscriber
  EXPECT_FALSE(n.NotExists(0, 0, nullptr, 0, 0xFFFFFFFFu));
}

TEST_F(NotTest, WildcardTopicsAndKeys) {
  n.NotAttach(5, 7, Record, 1, 1);
  n.NotAttach(5, 0, Record, 2, 1);
  n.NotAttach(6, 7, Record, 3, 1);
  n.NotAttach(5, 7, Other, 4, 2);  // other bits
  // Here key 0 matches both (5, 7) and (5, 0). (6, 7) fails on the first key, and mask 2 of Other
  // shares no bit with 1.
  n.NotPerform(5, 0, 1, 0);
  ASSERT_EQ(g_calls.size(), 2u);
  EXPECT_EQ(g_calls[0].user, 1u);
  EXPECT_EQ(g_calls[0].k2, 7);  // the topic's key
  EXPECT_EQ(g_calls[1].user, 2u);
  EXPECT_EQ(g_calls[1].k2, 0);
  g_calls.clear();
  n.NotPerform(5, 9, 1, 0);
  ASSERT_EQ(g_calls.size(), 1u);  // only (5, 0), with the caller's key
  EXPECT_EQ(g_calls[0].k2, 9);
  EXPECT_TRUE(n.NotExists(0, 7, nullptr, 3, 1));
  EXPECT_FALSE(n.NotExists(0, 7, Other, 3, 1));
  n.NotDetach(5, 0, Record, 0, 1);  // exact topic only
  EXPECT_TRUE(n.NotExists(5, 7, Record, 1, 1));
  EXPECT_FALSE(n.NotExists(5, 9, Record, 2, 1));
}

TEST_F(NotTest, FalseAnswerRemovesTheSubscriber) {
  n.NotAttach(1, 1, Record, 1, 1);
  n.NotAttach(1, 1, Other, 1, 1);
  g_answer = false;
  n.NotPerform(1, 1, 1, 0);
  EXPECT_EQ(g_calls.size(), 2u);
  g_calls.clear();
  n.NotPerform(1, 1, 1, 0);
  EXPECT_TRUE(g_calls.empty());
  EXPECT_FALSE(n.NotExists(0, 0, nullptr, 0, 1));
}

// A callback that changes the registry while it is being performed.
bool Meddle(LONG, LONG, std::uintptr_t user, ULONG, std::uintptr_t) {
  g_calls.push_back({0, 0, user, 0, 0});
  if (user == 1) {
    g_registry->NotDetach(1, 1, Record, 0, 0xFFFFFFFFu);  // removes the next subscriber
    g_registry->NotAttach(1, 1, Record, 50, 1);           // called from the next perform on
    g_registry->NotAttach(2, 2, Record, 60, 1);
    g_registry->NotPerform(2, 2, 1, 0);  // nested: the new one is not yet due
  }
  return true;
}

TEST_F(NotTest, ChangesDuringAPerformAreSafe) {
  n.NotAttach(1, 1, Meddle, 1, 1);
  n.NotAttach(1, 1, Record, 2, 1);
  n.NotPerform(1, 1, 1, 0);
  // User 2 was detached before its turn, while 50 and 60 were attached during a perform and so
  // wait for the next outer one.
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].user, 1u);
  g_calls.clear();
  n.NotDetach(1, 1, Meddle, 1, 1);
  n.NotPerform(0, 0, 1, 0);
  ASSERT_EQ(g_calls.size(), 2u);
  EXPECT_EQ(g_calls[0].user, 50u);
  EXPECT_EQ(g_calls[1].user, 60u);
}

}  // namespace

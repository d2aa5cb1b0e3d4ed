/*
 * Checks how a designator is split into a leading number, letters and a trailing number, with 0 or
 * an empty string for a missing piece, and how lists are ordered by those pieces.
 */
#include "drawing/model/designator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tarvo {
namespace {

TEST(Designator, ParsesLeadingNumberLettersAndTrailingNumber) {
  struct Case {
    const char* text;
    std::int32_t leading;
    const char* letters;
    std::int32_t trailing;
  };
  const Case cases[] = {
      {"R12", 0, "R", 12},
      {"12R3", 12, "R", 3},
      {"IC1A2", 0, "IC", 1},  // the scan stops after the first trailing run
      {"", 0, "", 0},
      {"42", 42, "", 0},
      {"X-1 y", 0, "X-", 1},
      {"99999999999999R99999999999", 2147483647, "R", 2147483647},  // saturates
  };
  for (const Case& c : cases) {
    // Start values that no case expects, so an output left unwritten shows up even where 0 or an
    // empty text is due.
    std::string letters = "junk";
    std::int32_t leading = -1, trailing = -1;
    ParseDesignator(c.text, letters, leading, trailing);
    EXPECT_EQ(leading, c.leading) << c.text;
    EXPECT_EQ(letters, c.letters) << c.text;
    EXPECT_EQ(trailing, c.trailing) << c.text;
  }
}

TEST(Designator, SortsByLettersIgnoringCaseThenTrailingThenLeadingNumber) {
  std::vector<std::string> list = {"R10", "2R1", "r2", "C1", "1R1", "R99999999999", "c1"};
  std::vector<int> order(list.size());
  for (int i = 0; i < int(order.size()); ++i) order[i] = i;
  // Orders indices rather than strings. The sort has to be stable because C1 and c1 compare equal
  // and a plain sort could swap them.
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return CompareDesignators(list, a, b) < 0; });
  std::vector<std::string> sorted;
  for (int i : order) sorted.push_back(list[i]);
  // C1 and c1 compare equal and keep their order; 1R1 and 2R1 sort before r2 by trailing 1.
  EXPECT_EQ(sorted,
            (std::vector<std::string>{"C1", "c1", "1R1", "2R1", "r2", "R10", "R99999999999"}));
  // Indices 3 and 6 are C1 and c1 in the unsorted list.
  EXPECT_EQ(CompareDesignators(list, 3, 6), 0);
  EXPECT_LT(CompareDesignators("C1", "r2"), 0);
  EXPECT_GT(CompareDesignators("R10", "r2"), 0);
  EXPECT_LT(CompareDesignators("1R1", "2R1"), 0);
}

}  // namespace
}  // namespace tarvo

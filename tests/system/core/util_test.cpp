/*
 * Checks the general helpers: integer root, date and time texts, rectangle and point geometry,
 * version strings, progress reports and the station name. The geometry tests are tables of inputs
 * and exact results; records are written as top, left, bottom, right and as v, h, with bottom and
 * right just outside the rectangle. The other helpers read state of the whole process, such as
 * environment variables, date settings and the installed seams, so those tests set it up
 * themselves and put back the environment and settings they change.
 */
#include "system/core/util.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "system/core/seams.h"

// Found by argument lookup: the records live in the global namespace.
static bool operator==(const LRCT& a, const LRCT& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}
static bool operator==(const LPNT& a, const LPNT& b) {
  return a.v == b.v && a.h == b.h;
}

namespace {

TEST(UtlSqrtFloor, Table) {
  // Negative input gives 0. 32767 is the largest SHORT: 181 * 181 = 32761 still fits below it, 182
  // * 182 = 33124 does not.
  const std::pair<SHORT, SHORT> cases[] = {{-5, 0}, {0, 0},  {1, 1},    {3, 1},
                                           {4, 2},  {99, 9}, {100, 10}, {32767, 181}};
  for (auto [n, r] : cases) EXPECT_EQ(UtlSqrtFloor(n), r) << n;
}

class UtlDateTime : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    hadTz_ = tz != nullptr;
    // Copied at once, because the setenv below may invalidate the pointer that getenv returned.
    if (hadTz_) oldTz_ = tz;
    setenv("TZ", "UTC0", 1);
    // The C library takes over a changed TZ for certain only after tzset, so each change here and
    // in TearDown is followed by one.
    tzset();
    saved_ = UtlDateTimeSettingsGet();
    UtlDateTimeSettingsSet(UtlDateTimeSettings{});
  }
  void TearDown() override {
    UtlDateTimeSettingsSet(saved_);
    if (hadTz_) {
      setenv("TZ", oldTz_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  static std::int64_t At(int y, int mo, int d, int h, int mi, int s) {
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    t.tm_sec = s;
    // timegm reads the fields as UTC, which matches the zone set in SetUp, so the formatted hour
    // is the hour given.
    return timegm(&t);
  }
  static std::string Date(bool shortForm, std::int64_t time, SHORT capacity = 100) {
    // The preset text makes it visible when UtlDate writes nothing at all, not even a terminator.
    char buffer[100] = "unchanged";
    UtlDate(shortForm, time, buffer, capacity);
    return buffer;
  }
  static std::string Time(std::int64_t time) {
    char buffer[100] = "";
    UtlTime(time, buffer, 100);
    return buffer;
  }

  UtlDateTimeSettings saved_;
  bool hadTz_ = false;
  std::string oldTz_;
};

TEST_F(UtlDateTime, DefaultPatterns) {
  const std::int64_t jan5 = At(2004, 1, 5, 10, 0, 0);
  EXPECT_EQ(Date(true, jan5), "04/01/05");
  EXPECT_EQ(Date(false, jan5), "Monday, January 5, 2004");
  // The capacity counts the terminating zero: 6 leaves room for the five characters 04/01. Zero
  // writes nothing, while a negative capacity sets no limit.
  EXPECT_EQ(Date(true, jan5, 6), "04/01");
  EXPECT_EQ(Date(true, jan5, 0), "unchanged");
  EXPECT_EQ(Date(true, jan5, -1), "04/01/05");
}

TEST_F(UtlDateTime, PatternTokens) {
  struct Case {
    const char* pattern;
    const char* text;
  };
  // Token letters may be capitals. Quoted text is copied as it is, and an unclosed quote just
  // disappears. A single y is no token and stays a letter. Of five m, four give the month's name
  // and the fifth starts a new token, its number: November11.
  const Case cases[] = {
      {"YYYY-MM-DD", "2009-11-03"}, {"mmm d", "Nov 3"}, {"ddd, dd.m.yy", "Tue, 03.11.09"},
      {"'dd mm' d", "dd mm 3"},     {"y x'", "y x"},    {"mmmmm", "November11"},
  };
  for (const Case& c : cases) {
    UtlDateTimeSettings s;
    s.shortDate = c.pattern;
    UtlDateTimeSettingsSet(s);
    EXPECT_EQ(Date(true, At(2009, 11, 3, 0, 0, 0)), c.text) << c.pattern;
  }
}

TEST_F(UtlDateTime, Clock) {
  EXPECT_EQ(Time(At(2004, 1, 5, 13, 5, 9)), "1:05:09pm");
  // The 12-hour clock has no hour 0, so half past midnight is 12:30 am and noon is 12 pm.
  EXPECT_EQ(Time(At(2004, 1, 5, 0, 30, 0)), "12:30:00am");
  EXPECT_EQ(Time(At(2004, 1, 5, 12, 0, 0)), "12:00:00pm");
  UtlDateTimeSettings s;
  s.clock24 = true;
  s.separator = ".";
  // Only the pm text is emptied, yet 00:30 shows no suffix either. The hour has no leading zero,
  // while minutes and seconds keep theirs.
  s.pm = "";
  UtlDateTimeSettingsSet(s);
  EXPECT_EQ(Time(At(2004, 1, 5, 0, 30, 0)), "0.30.00");
  EXPECT_EQ(Time(At(2040, 1, 5, 23, 5, 9)), "23.05.09");  // past 2038
}

TEST(UtlRect, UnionIntersectEqual) {
  // One zero side is enough to be empty: here top and bottom are both 3 while the width is 6.
  const LRCT a{0, 0, 10, 10}, b{5, 5, 20, 30}, empty{3, 3, 3, 9};
  LRCT out;
  UtlRectUnion(&out, &a, &b);
  EXPECT_EQ(out, (LRCT{0, 0, 20, 30}));
  // An empty rectangle adds nothing to a union, so its corner at 3, 3 does not pull the result
  // outwards. Two empty ones give all zeros.
  UtlRectUnion(&out, &empty, &b);
  EXPECT_EQ(out, b);
  UtlRectUnion(&out, &empty, &empty);
  EXPECT_EQ(out, LRCT{});
  UtlRectUnionEmpties(&out, &empty, &a);
  EXPECT_EQ(out, (LRCT{0, 0, 10, 10}));
  EXPECT_TRUE(UtlRectIntersect(&out, &a, &b));
  EXPECT_EQ(out, (LRCT{5, 5, 10, 10}));
  // It begins at row 10, which is already outside a, so a shared edge is no intersection.
  const LRCT touching{10, 0, 20, 10};
  EXPECT_FALSE(UtlRectIntersect(&out, &a, &touching));
  // Empty rectangles count as equal whatever their coordinates, even with the sides reversed as
  // here.
  const LRCT otherEmpty{9, 9, 0, 0};
  EXPECT_TRUE(UtlRectIsEqual(&empty, &otherEmpty));
  EXPECT_FALSE(UtlRectIsEqual(&a, &b));
}

TEST(UtlRect, IntersectInvert) {
  // Each rectangle can leave up to four strips around the common part, so the caller provides room
  // for eight. Strips of the first rectangle come before those of the second.
  LRCT out[8];
  const LRCT a{0, 0, 10, 10}, far{20, 20, 30, 30}, inner{2, 3, 8, 7};
  ASSERT_EQ(UtlRectIntersectInvert(out, &a, &far), 2);
  EXPECT_EQ(out[0], a);
  EXPECT_EQ(out[1], far);
  ASSERT_EQ(UtlRectIntersectInvert(out, &a, &inner), 4);
  // The strips come in the order left, right, top, bottom. Each runs along the full side of its
  // rectangle, so they overlap at the corners: rows 0 to 1 of columns 0 to 2 are in both the left
  // and the top strip.
  EXPECT_EQ(out[0], (LRCT{0, 0, 10, 3}));
  EXPECT_EQ(out[1], (LRCT{0, 7, 10, 10}));
  EXPECT_EQ(out[2], (LRCT{0, 0, 2, 10}));
  EXPECT_EQ(out[3], (LRCT{8, 0, 10, 10}));
  const LRCT corner{5, 5, 15, 15};  // overlapping corners: two strips each
  ASSERT_EQ(UtlRectIntersectInvert(out, &a, &corner), 4);
  EXPECT_EQ(out[0], (LRCT{0, 0, 10, 5}));
  EXPECT_EQ(out[1], (LRCT{0, 0, 5, 10}));
  EXPECT_EQ(out[2], (LRCT{5, 10, 15, 15}));
  EXPECT_EQ(out[3], (LRCT{10, 5, 15, 15}));
}

TEST(UtlRect, IntersectLine) {
  struct Case {
    LRCT rect;
    LPNT p1, p2;
    bool crosses;
    LPNT e1, e2;
  };
  const LONG big = 2000000000;
  // The points define an endless line, not a segment, and are replaced by the first and last point
  // inside the rectangle. For example 0,-10 to 10,10 is h = 2v - 10, which enters at v = 5, h = 0
  // and leaves at 10,10. In the last case the sides span 4000000000, too much for 32 signed bits,
  // and a product of two such spans is too much for 64.
  const Case cases[] = {
      {{0, 0, 11, 21}, {-5, 4}, {50, 4}, true, {0, 4}, {10, 4}},     // vertical
      {{0, 0, 11, 21}, {3, -9}, {3, 90}, true, {3, 0}, {3, 20}},     // horizontal
      {{0, 0, 11, 21}, {30, 4}, {31, 4}, true, {0, 4}, {10, 4}},     // outside the segment
      {{0, 0, 11, 21}, {3, 21}, {9, 21}, false, {}, {}},             // right is exclusive
      {{0, 0, 11, 11}, {-1, -1}, {20, 20}, true, {0, 0}, {10, 10}},  // diagonal
      {{0, 0, 11, 11}, {0, -10}, {10, 10}, true, {5, 0}, {10, 10}},
      {{0, 0, 11, 11}, {0, 20}, {1, 21}, false, {}, {}},
      // through the top-left corner and on to the bottom edge: two distinct ends
      {{0, 0, 11, 11}, {0, 0}, {10, 5}, true, {0, 0}, {10, 5}},
      // touching the corner only
      {{0, 0, 11, 11}, {0, 10}, {1, 11}, true, {0, 10}, {0, 10}},
      // far coordinates: the arithmetic must not overflow
      {{-big, -big, big, big},
       {-big, -big},
       {big - 1, big - 1},
       true,
       {-big, -big},
       {big - 1, big - 1}},
  };
  for (const Case& c : cases) {
    // The function writes its answer over the points, so it gets copies and the table stays
    // constant.
    LPNT p1 = c.p1, p2 = c.p2;
    EXPECT_EQ(UtlRectIntersectLine(&c.rect, &p1, &p2), c.crosses) << c.p1.v << "," << c.p1.h;
    if (c.crosses) {
      EXPECT_EQ(p1, c.e1) << p1.v << "," << p1.h;
      EXPECT_EQ(p2, c.e2) << p2.v << "," << p2.h;
    }
  }
}

TEST(UtlRotate, PointsRectanglesAndAnchors) {
  const LPNT c{10, 20}, p{12, 25};  // dv 2, dh 5
  LPNT out;
  UtlPntRotate(&out, p, c, 90);
  // A quarter turn makes v = 10 - dh = 5 and h = 20 + dv = 22. With v growing downwards this is
  // counter-clockwise on screen.
  EXPECT_EQ(out, (LPNT{5, 22}));
  UtlPntRotate(&out, p, c, 180);
  EXPECT_EQ(out, (LPNT{8, 15}));
  UtlPntRotate(&out, p, c, 270);
  EXPECT_EQ(out, (LPNT{15, 18}));
  // Angles other than the quarter turns leave the point as it was.
  UtlPntRotate(&out, p, c, 45);
  EXPECT_EQ(out, p);
  LRCT r;
  const LRCT in{12, 25, 14, 30};
  UtlRectRotate(&r, &in, c, 90);
  // The corners 12,25 and 14,30 turn to 5,22 and 0,24. The result is put in order again, so that
  // top and left are the smaller values.
  EXPECT_EQ(r, (LRCT{0, 22, 5, 24}));

  // One row per anchor, one column each for 90, 180 and 270 degrees. The anchors are numbered
  // centre, left, top, right, bottom, then the corners clockwise from top left, so a quarter turn
  // takes left (1) to bottom (4).
  const int after[9][3] = {{0, 0, 0}, {4, 3, 2}, {1, 4, 3}, {2, 1, 4}, {3, 2, 1},
                           {8, 7, 6}, {5, 8, 7}, {6, 5, 8}, {7, 6, 5}};
  const short angles[] = {90, 180, 270};
  for (int a = 0; a < 9; ++a) {
    for (int k = 0; k < 3; ++k) {
      eUtlAnchor turned;
      UtlAnchorRotate(&turned, static_cast<eUtlAnchor>(a), angles[k]);
      EXPECT_EQ(turned, after[a][k]) << a << " " << angles[k];
    }
    eUtlAnchor same;
    UtlAnchorRotate(&same, static_cast<eUtlAnchor>(a), 30);
    EXPECT_EQ(same, a);
  }
}

TEST(UtlAnchor, PointsAndChange) {
  const LRCT r{10, 20, 15, 29};
  // Middles are rounded down: (10 + 15) / 2 gives 12 and (20 + 29) / 2 gives 24.
  const LPNT expected[9] = {{12, 24}, {12, 20}, {10, 24}, {12, 29}, {15, 24},
                            {10, 20}, {10, 29}, {15, 29}, {15, 20}};
  for (int a = 0; a < 9; ++a) {
    LPNT p;
    UtlRectAnchorToPnt(&p, &r, static_cast<eUtlAnchor>(a));
    EXPECT_EQ(p, expected[a]) << a;
  }
  LRCT moved;
  UtlRectAnchorChange(&moved, &r, eUtlAnchorTopLeft, eUtlAnchorBottomRight);
  // The point 10,20 was the top left corner and becomes the bottom right one. The size of 5 by 9
  // is kept, so top is 10 - 5 and left is 20 - 9.
  EXPECT_EQ(moved, (LRCT{5, 11, 10, 20}));
}

TEST(UtlSubRect, Grid) {
  const LRCT area{0, 0, 50, 100};
  LRCT cell{0, 0, 20, 40};
  SHORT across = 0, down = 0;
  UtlRectSubRectCount(&area, &cell, &across, &down);
  // Partly covered cells count: 100 / 40 and 50 / 20 are both 2.5 and give 3.
  EXPECT_EQ(across, 3);
  EXPECT_EQ(down, 3);
  EXPECT_TRUE(UtlRectSubRectGet(&area, &cell, 4));
  // Cells are numbered down each column first. With 3 down, index 4 is column 1, row 1, and index
  // 2 is the last row of column 0. The call takes the size from the cell and overwrites its
  // position, so the same record can be used again.
  EXPECT_EQ(cell, (LRCT{20, 40, 40, 80}));
  EXPECT_TRUE(UtlRectSubRectGet(&area, &cell, 2));
  EXPECT_EQ(cell, (LRCT{40, 0, 60, 40}));
  EXPECT_FALSE(UtlRectSubRectGet(&area, &cell, 9));
  // An index out of range is refused, but the cell is still moved to the first place of the grid.
  EXPECT_EQ(cell, (LRCT{0, 0, 20, 40}));
  EXPECT_FALSE(UtlRectSubRectGet(&area, &cell, -1));
  LRCT empty{0, 0, 0, 40};
  UtlRectSubRectCount(&area, &empty, &across, &down);
  EXPECT_EQ(across, 0);
  EXPECT_FALSE(UtlRectSubRectGet(&area, &empty, 0));  // no division by an empty cell
  EXPECT_EQ(empty, (LRCT{0, 0, 0, 40}));
}

TEST(UtlVersion, FromTheLibrarysStrings) {
  SeamsRecorder seams;
  EXPECT_EQ(UtlGetProductVersionInt(), 0u);
  seams.resources[{nullptr, 114}] = "40400";
  seams.resources[{nullptr, 113}] = "LQL4.04";
  seams.resources[{nullptr, 112}] = "Lumicad Zuvu Version 4.04";
  // The string's digits are read as hex, so 40400 becomes 0x40400. Without the string the number
  // is 0.
  EXPECT_EQ(UtlGetProductVersionInt(), 0x40400u);
  EXPECT_EQ(UtlGetProductVersionShort(), "LQL4.04");
  EXPECT_EQ(UtlGetProductVersionLong(), "Lumicad Zuvu Version 4.04");
}

TEST(UtlSystem, Answers) {
  EXPECT_GT(UtlMemoryFree(), 0u);
  EXPECT_EQ(UtlAttrGet(static_cast<eUtlAttr>(3)), 0);
  EXPECT_FALSE(UtlSplashOpen("x"));
  EXPECT_FALSE(UtlSoundPlay(""));
  EXPECT_FALSE(UtlSoundPlay(nullptr));
  EXPECT_LE(std::string(UtlNetworkStationName()).size(), 31u);
}

}  // namespace

namespace {

// A main frame's progress as the core sees it.
class ProgressSeams : public SeamsRecorder {
 public:
  bool frame = true;
  std::vector<std::string> texts;
  std::vector<std::pair<LONG, LONG>> steps;
  bool ProgressText(const char* text) override {
    if (frame) texts.emplace_back(text);
    // False stands for having no main frame, and UtlProgressOpen passes this answer on to its
    // caller.
    return frame;
  }
  void ProgressPercent(LONG done, LONG total) override { steps.emplace_back(done, total); }
};

TEST(UtlProgress, ThroughTheMainFrame) {
  ProgressSeams seams;
  ASSERT_TRUE(UtlProgressOpen("Loading %s (%d)", "a.lqx", 3));
  UtlProgressPercent(1, 4);
  UtlSplashPercent(2, 4);
  UtlSplashClose();
  ASSERT_EQ(seams.texts.size(), 2u);
  EXPECT_EQ(seams.texts[0], "Loading a.lqx (3)");
  // Closing the splash sends an empty text, and its percentages take the same way as those of the
  // progress display.
  EXPECT_EQ(seams.texts[1], "");
  EXPECT_EQ(seams.steps, (std::vector<std::pair<LONG, LONG>>{{1, 4}, {2, 4}}));
  const std::string path(5000, 'p');
  ASSERT_TRUE(UtlProgressOpen("%s", path.c_str()));
  EXPECT_EQ(seams.texts[2].size(), 999u);  // cut, not overrun
  seams.frame = false;
  EXPECT_FALSE(UtlProgressOpen("x"));
}

}  // namespace

namespace {

TEST(UtlStation, SystemIniThenEnvironmentThenUnknown) {
  char name[] = "/tmp/lqstationXXXXXX";
  const std::string config = mkdtemp(name);
  const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
  const std::string savedConfig = oldConfig ? oldConfig : "";
  const char* oldStation = std::getenv("LQSTATION");
  const std::string savedStation = oldStation ? oldStation : "";
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  auto station = [](const char* env) {
    if (env) {
      setenv("LQSTATION", env, 1);
    } else {
      unsetenv("LQSTATION");
    }
    // The name is remembered after the first request, so it must be forgotten before a changed
    // environment or file can show.
    UtlNetworkStationNameForget();
    return std::string(UtlNetworkStationName());
  };
  EXPECT_EQ(station(nullptr), "unknown");
  EXPECT_EQ(station("desk-7"), "desk-7");
  EXPECT_EQ(station(std::string(40, 's').c_str()), std::string(31, 's'));
  auto ini = [&](const std::string& text) {
    std::FILE* f = std::fopen((config + "/SYSTEM.INI").c_str(), "wb");
    std::fputs(text.c_str(), f);
    std::fclose(f);
  };
  // The same key in another section is ignored. Section and key match in any letter case, blanks
  // and the carriage return around them are dropped, and the blank inside the value stays.
  ini("[boot]\nComputerName=wrong\n[ Network ]\r\n computername = bench 3 \r\n");
  EXPECT_EQ(station("desk-7"), "bench 3");
  ini("[network]\nComputerName=x\n");  // too short
  EXPECT_EQ(station("desk-7"), "desk-7");
  // rmdir removes only an empty folder, so the file has to go first.
  std::remove((config + "/SYSTEM.INI").c_str());
  rmdir(config.c_str());
  if (oldConfig) {
    setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
  } else {
    unsetenv("XDG_CONFIG_HOME");
  }
  if (oldStation) {
    setenv("LQSTATION", savedStation.c_str(), 1);
  } else {
    unsetenv("LQSTATION");
  }
  UtlNetworkStationNameForget();
}

}  // namespace

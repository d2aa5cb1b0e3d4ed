/*
 * Checks the DXF output at two levels: a CTurboDXF opened with an empty file name and read back
 * through Text(), and a WinWindow whose drawing calls are captured into a file between
 * WinDXFCaptureStart and WinDXFCaptureStop. Drawing coordinates run downwards at 1008 units to the
 * inch, while the output is in inches with Y up, measured from the lower left corner of the
 * extents given at the opening. Expected text is built with Lines, and the entity tests use
 * Entities to compare only what follows the header and tables.
 */
#include "system/ui/dxf.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

#include "system/core/trace.h"
#include "system/ui/winwindow.h"

namespace {

// Group-code and value lines, each ended with CR LF.
std::string Lines(std::initializer_list<const char*> items) {
  // The items alternate between a group code and its value; nothing checks the pairing, so a
  // forgotten item shifts all that follow.
  std::string s;
  for (const char* item : items) {
    s += item;
    s += "\r\n";
  }
  return s;
}

// What follows the opening of the entities section.
std::string Entities(const CTurboDXF& d) {
  const std::string& t = d.Text();
  const std::string mark = "ENTITIES\r\n";
  const auto at = t.find(mark);
  // Without an entities section the result is empty. The entity tests do not call Close, so no
  // ENDSEC or EOF trails the entities they compare.
  return at == std::string::npos ? std::string() : t.substr(at + mark.size());
}

std::string ReadAll(const std::string& path) {
  // Binary mode keeps the CR LF pairs as written. A file that cannot be opened reads as an empty
  // string.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class TempDir {
 public:
  TempDir() {
    // mkdtemp replaces the X characters in place, so the template has to be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/dxf_testXXXXXX";
    path = mkdtemp(tmpl);
  }
  // Removes the folder with whatever the test left in it; a failure to do so is ignored. An object
  // declared before a window outlives it, so a file finished by the window's destructor still has
  // its folder.
  ~TempDir() {
    std::string cmd = "rm -rf '" + path + "'";
    if (std::system(cmd.c_str()) != 0) {
    }
  }
  std::string path;
};

// The defaults give a pen that draws: width 1 and pattern 0. Width 0, pattern 1 and pattern 2 are
// the cases in which rectangles write nothing.
WinTool Pen(LONG color = kWinColorBlack, SHORT width = 1, LONG pattern = 0) {
  WinTool t;
  t.pattern = pattern;
  t.penWidth = width;
  t.penColor = color;
  return t;
}

// One inch in each direction, so a coordinate of 1008 becomes 1 in the file and 504 becomes 0.5.
const LRCT kInch{0, 0, 1008, 1008};

}  // namespace

TEST(DxfNumber, FormatsAsSinglePrecisionWithoutTrailingZeros) {
  struct Case {
    float value;
    const char* text;
  } cases[] = {{1.5f, "1.5"},
               {2.0f, "2"},
               {0.0f, "0"},
               {-0.25f, "-0.25"},
               {1.0f / 1008, "0.000992"},
               {6.283185f, "6.283185"},
               {1234567.0f, "1234567"},
               {0.1f, "0.1"},
               {100.0f, "100"},
               {16777217.0f, "16777216"},
               {-0.0000001f, "0"}};
  // Six decimals are kept, so 1/1008 = 0.00099206 becomes 0.000992. 16777217 has no exact float
  // and arrives as 16777216. A tiny negative value rounds to zero and must lose its sign too. Only
  // zeros behind the point are dropped: 100 stays 100.
  for (const Case& c : cases) EXPECT_EQ(CTurboDXF::Number(c.value), c.text) << c.text;
}

TEST(DxfNumber, UsesAPointUnderACommaLocale) {
  const char* keep = std::setlocale(LC_NUMERIC, nullptr);
  // The returned pointer may be overwritten by the next setlocale call, hence the copy.
  const std::string saved = keep ? keep : "C";
  // A failed setlocale leaves the locale unchanged, so the skip has nothing to restore.
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE"))
    GTEST_SKIP() << "no German locale installed";
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 1.5);
  const std::string got = CTurboDXF::Number(1.5f);
  CTurboDXF d(false);
  // 1512 / 1008 = 1.5, a value that needs a decimal separator in the header.
  d.Open("", LRCT{0, 0, 1512, 1512});
  // The locale goes back before the first check, so the rest of the test and those after it run
  // under the saved one.
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_STREQ(probe, "1,5");  // the locale really is in force
  EXPECT_EQ(got, "1.5");
  EXPECT_NE(d.Text().find("$EXTMAX\r\n10\r\n1.5\r\n20\r\n1.5\r\n"), std::string::npos);
}

TEST(DxfColor, MapsWindowIndexesAndMonochrome) {
  CTurboDXF d(false), mono(true);
  // The position is the window colour index, the value the DXF colour. Index 11 alone gives 0, and
  // 4 and 13 share the colour 4. In monochrome each of these indexes becomes 7.
  const LONG expect[] = {7, 1, 3, 5, 4, 6, 2, 7, 7, 7, 7, 0, 7, 4, 7};
  for (LONG i = 0; i < LONG(std::size(expect)); ++i) {
    EXPECT_EQ(d.ColorNumber(i), expect[i]) << i;
    EXPECT_EQ(mono.ColorNumber(i), 7) << i;
  }
  EXPECT_EQ(d.ColorNumber(kWinColorForeground), 7);
}

// A whole capture through the window, byte for byte: header with the extents, the four tables,
// one line in the entities section, EOF; written through a temporary file renamed into place.
TEST(DxfCapture, WritesTheWholeFileExactly) {
  TempDir dir;
  const std::string file = dir.path + "/out.dxf";
  {
    // Content that is already there makes it visible when the target gets replaced. The inner
    // scope closes the stream before the capture begins.
    std::ofstream old(file);
    old << "old";
  }
  WinWindow w(nullptr, nullptr, eWinLayer2, eWinStyleHint0, eWinNavigateOff, nullptr);
  LRCT extents = kInch;
  ASSERT_TRUE(w.WinDXFCaptureStart(&extents, file.c_str(), false));
  EXPECT_FALSE(w.WinDXFCaptureStart(&extents, file.c_str(), false));  // one at a time
  std::uint32_t code, extra;
  // Drops what the refused second start may have left, so that the check after the stop speaks for
  // the drawing and the stop alone.
  TraceDeferredClear();
  WinTool red = Pen(kWinColorRed);
  w.WinToolSet(&red);
  // The window takes the horizontal value first: (0, 1008) is the lower left corner and becomes 0,
  // 0 in the file; (1008, 0) is the upper right and becomes 1, 1.
  w.WinMoveTo(0, 1008);
  w.WinDrawLine(1008, 0);
  EXPECT_EQ(ReadAll(file), "old");  // nothing replaced before the capture ends
  ASSERT_TRUE(w.WinDXFCaptureStop());
  EXPECT_FALSE(TraceDeferredGet(code, extra));
  // A second stop has no capture to end and says so.
  EXPECT_FALSE(w.WinDXFCaptureStop());

  // In the line types, code 73 counts the code 49 entries that follow and code 40 is the sum of
  // their lengths without sign. DASHDOT has four, 0.5 + 0.2 + 0.1 + 0.2 = 1, and CENTER has 0.8 +
  // 0.1 + 0.1 + 0.1 = 1.1. Values such as "0.0" and "1.0" are not in the form Number gives, which
  // would drop the trailing zero.
  const std::string expected = Lines({"0",   "SECTION",
                                      "2",   "HEADER",
                                      "9",   "$EXTMIN",
                                      "10",  "0",
                                      "20",  "0",
                                      "9",   "$EXTMAX",
                                      "10",  "1",
                                      "20",  "1",
                                      "0",   "ENDSEC",
                                      "0",   "SECTION",
                                      "2",   "TABLES",
                                      "0",   "TABLE",
                                      "2",   "LTYPE",
                                      "70",  "4",
                                      "0",   "LTYPE",
                                      "2",   "CONTINUOUS",
                                      "70",  "64",
                                      "3",   "Solid line",
                                      "72",  "65",
                                      "73",  "0",
                                      "40",  "0.0",
                                      "0",   "LTYPE",
                                      "2",   "DASHED",
                                      "70",  "64",
                                      "3",   "Dashed line",
                                      "72",  "65",
                                      "73",  "2",
                                      "40",  "0.8",
                                      "49",  "0.5",
                                      "49",  "-0.3",
                                      "0",   "LTYPE",
                                      "2",   "DOT",
                                      "70",  "64",
                                      "3",   "Dotted line",
                                      "72",  "65",
                                      "73",  "2",
                                      "40",  "0.2",
                                      "49",  "0.1",
                                      "49",  "-0.1",
                                      "0",   "LTYPE",
                                      "2",   "DASHDOT",
                                      "70",  "64",
                                      "3",   "Dotted line",
                                      "72",  "65",
                                      "73",  "4",
                                      "40",  "1",
                                      "49",  "0.5",
                                      "49",  "-0.2",
                                      "49",  "0.1",
                                      "49",  "-0.2",
                                      "0",   "LTYPE",
                                      "2",   "SMALLDOT",
                                      "70",  "64",
                                      "3",   "Small dotted",
                                      "72",  "65",
                                      "73",  "2",
                                      "40",  "0.1",
                                      "49",  "0",
                                      "49",  "-0.1",
                                      "0",   "LTYPE",
                                      "2",   "CENTER",
                                      "70",  "64",
                                      "3",   "Centerline",
                                      "72",  "65",
                                      "73",  "4",
                                      "40",  "1.1",
                                      "49",  "0.8",
                                      "49",  "-0.1",
                                      "49",  "0.1",
                                      "49",  "-0.1",
                                      "0",   "ENDTAB",
                                      "0",   "TABLE",
                                      "2",   "LAYER",
                                      "70",  "1",
                                      "0",   "LAYER",
                                      "2",   "LAYER1",
                                      "70",  "0",
                                      "62",  "7",
                                      "6",   "CONTINUOUS",
                                      "0",   "ENDTAB",
                                      "0",   "TABLE",
                                      "2",   "STYLE",
                                      "100", "AcDbSymbolTable",
                                      "70",  "2",
                                      "0",   "STYLE",
                                      "2",   "Standard",
                                      "3",   "txt",
                                      "70",  "0",
                                      "40",  "0.0",
                                      "41",  "0",
                                      "50",  "0",
                                      "71",  "0",
                                      "42",  "1.0",
                                      "0",   "STYLE",
                                      "2",   "Style1",
                                      "3",   "romanc.shx",
                                      "70",  "0",
                                      "40",  "0.0",
                                      "41",  "0",
                                      "50",  "0",
                                      "71",  "0",
                                      "42",  "1.0",
                                      "0",   "ENDTAB",
                                      "0",   "TABLE",
                                      "2",   "VIEW",
                                      "70",  "0",
                                      "0",   "ENDTAB",
                                      "0",   "ENDSEC",
                                      "0",   "SECTION",
                                      "2",   "ENTITIES",
                                      "0",   "LINE",
                                      "8",   "LAYER1",
                                      "10",  "0",
                                      "20",  "0",
                                      "30",  "0",
                                      "11",  "1",
                                      "21",  "1",
                                      "31",  "0",
                                      "62",  "1",
                                      "0",   "ENDSEC",
                                      "0",   "EOF"});
  EXPECT_EQ(ReadAll(file), expected);
  struct stat st;
  EXPECT_EQ(stat(file.c_str(), &st), 0);
  // Only the target is left in the folder: the temporary file was renamed.
  const std::string listing = dir.path + "/out.dxf.*";
  // The shell passes the pattern on unchanged when nothing matches, and ls then fails; a non-zero
  // result therefore means that no file with a suffix after the target's name is left.
  EXPECT_NE(std::system(("ls " + listing + " >/dev/null 2>&1").c_str()), 0);
}

TEST(DxfCapture, EmptyCaptureStillHasAnEntitiesSection) {
  CTurboDXF d(false);
  d.Open("", kInch);
  // Although it returns false, Close completes the text in memory: it ends the tables, opens and
  // ends an empty entities section and adds EOF.
  EXPECT_FALSE(d.Close());  // no file name: nothing to write to
  const std::string& t = d.Text();
  const std::string tail =
      Lines({"0", "ENDSEC", "0", "SECTION", "2", "ENTITIES", "0", "ENDSEC", "0", "EOF"});
  // The sizes are unsigned, so a shorter text would make the subtraction below wrap around.
  ASSERT_GE(t.size(), tail.size());
  EXPECT_EQ(t.substr(t.size() - tail.size()), tail);
}

TEST(DxfCapture, AnUnwritableFileFailsAndLeavesNothing) {
  TempDir dir;
  const std::string file = dir.path + "/missing/out.dxf";
  WinWindow w(nullptr, nullptr, eWinLayer2, eWinStyleHint0, eWinNavigateOff, nullptr);
  LRCT extents = kInch;
  std::uint32_t code, extra;
  TraceDeferredClear();
  // The start succeeds although the folder does not exist. The failure shows only at the stop,
  // which returns false and leaves a deferred error.
  ASSERT_TRUE(w.WinDXFCaptureStart(&extents, file.c_str(), false));
  w.WinDrawLine(10, 10);
  EXPECT_FALSE(w.WinDXFCaptureStop());
  EXPECT_TRUE(TraceDeferredGet(code, extra));
  TraceDeferredClear();
  // Null extents are refused at once.
  EXPECT_FALSE(w.WinDXFCaptureStart(nullptr, file.c_str(), false));
  TraceDeferredClear();
}

TEST(DxfCapture, DestroyingTheWindowFinishesTheFile) {
  TempDir dir;
  const std::string file = dir.path + "/d.dxf";
  {
    WinWindow w(nullptr, nullptr, eWinLayer2, eWinStyleHint0, eWinNavigateOff, nullptr);
    LRCT extents = kInch;
    ASSERT_TRUE(w.WinDXFCaptureStart(&extents, file.c_str(), false));
    LRCT r{100, 100, 200, 200};
    // Rounded rectangles have no counterpart in the capture. The file has to be complete at the
    // closing brace, where the window's destructor ends the capture.
    w.WinDrawRoundrect(&r, 10, 10);  // not written
  }
  const std::string t = ReadAll(file);
  // Keeps the subtraction below from wrapping on an empty file; "EOF" with CR LF is five
  // characters.
  ASSERT_GE(t.size(), 5u);
  EXPECT_EQ(t.substr(t.size() - 5), "EOF\r\n");
  EXPECT_EQ(t.find("POLYLINE"), std::string::npos);
}

TEST(DxfBlocks, OpenOnlyBeforeTheFirstEntity) {
  CTurboDXF d(false);
  d.Open("", kInch);
  // Ending needs a start before it, and a second start inside the section is refused too.
  EXPECT_FALSE(d.EndBlocks());
  ASSERT_TRUE(d.StartBlocks());
  EXPECT_FALSE(d.StartBlocks());
  // Outside a picture nothing drawn in the block section is written.
  d.Line(10, 10, Pen());
  EXPECT_TRUE(d.EndBlocks());
  // Refused even though no entity has been written yet: once the block section is ended it cannot
  // be opened again.
  EXPECT_FALSE(d.StartBlocks());
  d.Line(20, 20, Pen());
  const std::string& t = d.Text();
  EXPECT_NE(t.find(Lines({"0", "SECTION", "2", "BLOCKS", "0", "ENDSEC", "0", "SECTION", "2",
                          "ENTITIES", "0", "LINE"})),
            std::string::npos);
  // The first and the last match coincide, so there is a single LINE, the one drawn after the
  // blocks. The search is case-sensitive, so the descriptions in the line type table do not match.
  EXPECT_EQ(t.find("LINE"), t.rfind("LINE"));

  WinWindow w(nullptr, nullptr, eWinLayer2, eWinStyleHint0, eWinNavigateOff, nullptr);
  // Without a running capture the window has nothing to pass the calls to, and both return false.
  EXPECT_FALSE(w.WinDXFStartBlocks());
  EXPECT_FALSE(w.WinDXFEndBlocks());
}

TEST(DxfEntities, LineMapsLogicalUnitsToInchesWithYUp) {
  CTurboDXF d(false);
  // Top 1008, left 504, bottom 3024, right 2520: two inches each way, with the origin at
  // horizontal 504 and vertical 3024. The line ends at (1512 - 504) / 1008 = 1 and (3024 - 2016) /
  // 1008 = 1.
  d.Open("", LRCT{1008, 504, 3024, 2520});
  d.MoveTo(504, 3024);
  d.Line(1512, 2016, Pen(kWinColorGreen));
  EXPECT_EQ(Entities(d), Lines({"0", "LINE", "8", "LAYER1", "10", "0", "20", "0", "30", "0", "11",
                                "1", "21", "1", "31", "0", "62", "3"}));
  EXPECT_NE(
      d.Text().find(Lines({"$EXTMIN", "10", "0", "20", "0", "9", "$EXTMAX", "10", "2", "20", "2"})),
      std::string::npos);
}

TEST(DxfEntities, RectangleAndItsRepeatsAreOnePolyline) {
  // Five vertices for four corners, the first one repeated to close the outline. Y is 1 at the top
  // edge and 0.5 at the bottom one, since 504 is half of the inch. The pen width 2 does not
  // appear: the vertex widths stay 1.
  const std::string poly =
      Lines({"0",  "POLYLINE", "8",  "LAYER1", "40", "0",      "70", "0",      "41", "0",
             "66", "1",        "62", "5",      "0",  "VERTEX", "8",  "LAYER1", "10", "0",
             "20", "1",        "30", "0",      "40", "1",      "41", "1",      "62", "5",
             "0",  "VERTEX",   "8",  "LAYER1", "10", "0",      "20", "0.5",    "30", "0",
             "40", "1",        "41", "1",      "62", "5",      "0",  "VERTEX", "8",  "LAYER1",
             "10", "1",        "20", "0.5",    "30", "0",      "40", "1",      "41", "1",
             "62", "5",        "0",  "VERTEX", "8",  "LAYER1", "10", "1",      "20", "1",
             "30", "0",        "40", "1",      "41", "1",      "62", "5",      "0",  "VERTEX",
             "8",  "LAYER1",   "10", "0",      "20", "1",      "30", "0",      "40", "1",
             "41", "1",        "62", "5",      "0",  "SEQEND"});
  CTurboDXF d(false);
  d.Open("", kInch);
  const LRCT r{0, 0, 504, 1008};
  const WinTool blue = Pen(kWinColorBlue, 2);
  d.Rect(r, blue);
  d.Rect(r, blue);                             // the same again
  d.Rect(LRCT{-28, -28, 532, 1036}, blue);     // one pen width (2 x 14) outside it
  // Top and right are 28 outside the written outline, left and bottom equal to it. Each edge is
  // judged by itself, and against the outline written rather than the rectangle skipped before.
  d.Rect(LRCT{-28, 0, 504, 1036}, blue);       // mixed: each edge equal or outside
  d.Rect(LRCT{50, 50, 60, 60}, Pen(7, 0));     // no pen
  d.Rect(LRCT{50, 50, 60, 60}, Pen(7, 1, 1));  // pen in the fill colour
  d.Rect(LRCT{50, 50, 60, 60}, Pen(7, 1, 2));  // no pen
  EXPECT_EQ(Entities(d), poly);
  d.Rect(LRCT{-14, -14, 518, 1022}, blue);  // half a pen width outside: a new outline
  const std::string all = Entities(d);
  // The second outline follows the first directly: the 3 is the length of "0" with CR LF, the
  // group code in front of the word.
  EXPECT_EQ(all.find("POLYLINE", poly.size()), poly.size() + 3);
}

TEST(DxfEntities, PolygonIsClosedWhateverThePen) {
  CTurboDXF d(false);
  d.Open("", kInch);
  // Vertical first: the points become (0, 0), (0.5, 1) and (1, 0), and the first is written once
  // more as a fourth vertex.
  const LPNT pts[] = {{1008, 0}, {0, 504}, {1008, 1008}};
  // Width 0 and pattern 2 would each suppress a rectangle, but a polygon is written all the same.
  // A count of 0 writes nothing.
  d.Polygon(pts, 3, Pen(kWinColorYellow, 0, 2));
  d.Polygon(pts, 0, Pen());
  const char* v = "VERTEX";
  EXPECT_EQ(
      Entities(d),
      Lines({"0",  "POLYLINE", "8",  "LAYER1", "40", "0",      "70", "0",      "41", "0",
             "66", "1",        "62", "2",      "0",  v,        "8",  "LAYER1", "10", "0",
             "20", "0",        "30", "0",      "40", "1",      "41", "1",      "62", "2",
             "0",  v,          "8",  "LAYER1", "10", "0.5",    "20", "1",      "30", "0",
             "40", "1",        "41", "1",      "62", "2",      "0",  v,        "8",  "LAYER1",
             "10", "1",        "20", "0",      "30", "0",      "40", "1",      "41", "1",
             "62", "2",        "0",  v,        "8",  "LAYER1", "10", "0",      "20", "0",
             "30", "0",        "40", "1",      "41", "1",      "62", "2",      "0",  "SEQEND"}));
}

TEST(DxfEntities, OvalsAreCirclesOrEllipsesAndRepeatsAreSkipped) {
  CTurboDXF d(false);
  d.Open("", LRCT{0, 0, 1008, 2016});
  // Two inches wide and one high: the centre is 1, 0.5, codes 11 and 21 hold the longer half axis
  // as the vector 1, 0, and code 40 is the ratio of the short to the long one. The upright oval
  // further down gets the vector 0, 1 instead, and equal sides give a CIRCLE with radius 0.5.
  d.Oval(LRCT{0, 0, 1008, 2016}, Pen(kWinColorCyan));
  d.Oval(LRCT{0, 0, 1008, 2016}, Pen(kWinColorCyan));
  d.Oval(LRCT{0, 0, 2016, 1008}, Pen(kWinColorLightBlue));
  d.Oval(LRCT{0, 0, 1008, 1008}, Pen(kWinColorWhite));
  EXPECT_EQ(Entities(d),
            Lines({"0",  "ELLIPSE", "8",  "LAYER1", "10", "1",   "20", "0.5",      "11", "1",
                   "21", "0",       "40", "0.5",    "41", "0",   "42", "6.283185", "62", "4",
                   "0",  "ELLIPSE", "8",  "LAYER1", "10", "0.5", "20", "0",        "11", "0",
                   "21", "1",       "40", "0.5",    "41", "0",   "42", "6.283185", "62", "4",
                   "0",  "CIRCLE",  "8",  "LAYER1", "10", "0.5", "20", "0.5",      "30", "0",
                   "40", "0.5",     "39", "0",      "62", "0"}));
}

// Arc parameters run counter-clockwise from the major axis, as the ellipse entity measures them,
// in [0, 2 pi).
TEST(DxfEntities, ArcParametersFollowTheEllipse) {
  // The points a and b are the start and end directions as seen from the centre; axis is the
  // longer half axis and ratio the short one over it. An end may be smaller than the start: from
  // 0.785398 to 0 the arc runs on through a full turn.
  struct Case {
    LRCT rect;
    LPNT a, b;
    const char* axis[2];
    const char* ratio;
    const char* start;
    const char* end;
  } cases[] = {
      // Wide: from the right at the centre's height to straight above: a quarter.
      {{0, 0, 1008, 2016}, {504, 2016}, {0, 1008}, {"1", "0"}, "0.5", "0", "1.570796"},
      // Wide: from the top to the left, then on to the bottom.
      {{0, 0, 1008, 2016}, {0, 1008}, {504, 0}, {"1", "0"}, "0.5", "1.570796", "3.141593"},
      {{0, 0, 1008, 2016}, {504, 0}, {1008, 1008}, {"1", "0"}, "0.5", "3.141593", "4.712389"},
      // The corner of a wide rectangle is on the ray at 45 degrees of the scaled circle.
      {{0, 0, 1008, 2016}, {0, 2016}, {504, 2016}, {"1", "0"}, "0.5", "0.785398", "0"},
      // Square and tall: the major axis points up, so the top is 0 and the left a quarter.
      {{0, 0, 1008, 1008}, {0, 504}, {504, 0}, {"0", "0.5"}, "1", "0", "1.570796"},
      {{0, 0, 2016, 1008}, {2016, 504}, {1008, 1008}, {"0", "1"}, "0.5", "3.141593", "4.712389"},
  };
  for (const Case& c : cases) {
    CTurboDXF d(false);
    d.Open("", c.rect);
    // Arc takes the horizontal value first while LPNT stores the vertical one first, hence h
    // before v.
    d.Arc(c.rect, c.a.h, c.a.v, c.b.h, c.b.v, Pen());
    // The extents are the rectangle itself, so its lower left corner is the origin. For the wide
    // one this gives 2016 / 2 / 1008 = 1, and the height below is (1008 - 504) / 1008 = 0.5.
    const std::string cx = CTurboDXF::Number(float((c.rect.left + c.rect.right) / 2 / 1008.0));
    const std::string cy =
        CTurboDXF::Number(float((c.rect.bottom - (c.rect.top + c.rect.bottom) / 2) / 1008.0));
    EXPECT_EQ(
        Entities(d),
        Lines({"0",  "ELLIPSE", "8",  "LAYER1", "10", cx.c_str(), "20", cy.c_str(), "11", c.axis[0],
               "21", c.axis[1], "40", c.ratio,  "41", c.start,    "42", c.end,      "62", "7"}))
        << c.start << " " << c.end;
  }
}

TEST(DxfEntities, TextIsEscapedAndUsesTheFontColour) {
  CTurboDXF d(false);
  d.Open("", kInch);
  WinFont f;
  f.size = 9;
  f.rotation = 90;
  f.textColor = kWinColorMagenta;
  const char text[] = "A\r\nB^2\tC and more";
  // The count of 8 ends the text after the C. CR, LF and tab each become a space, and the caret
  // gets a space behind it, so "B^2" turns into "B^ 2". Size 9 gives the height 0.1 in code 40,
  // and the rotation goes to code 50 as it is.
  d.Text(LPNT{1008, 504}, text, SHORT(8), f);
  // An empty text leaves no entity behind.
  d.Text(LPNT{0, 0}, "", 0, f);
  EXPECT_EQ(Entities(d), Lines({"0", "TEXT", "8", "LAYER1", "10", "0.5", "20", "0", "30", "0", "40",
                                "0.1", "1", "A  B^ 2 C", "50", "90", "62", "6"}));
}

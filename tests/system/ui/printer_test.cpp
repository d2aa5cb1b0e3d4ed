// A document's printer settings: defaults with and without a printer, the scale's range, the
// stored record's bytes (written, read back, skipped, corrupt, old), the printable rectangle and
// the application's printer kept in step.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "platform/win/archive.h"
#include "platform/win/printdev.h"
#include "system/core/dirpath.h"
#include "system/core/ini.h"
#include "system/core/trace.h"
#include "system/ui/printer.h"

namespace {

// Takes the pending deferred trace code and clears it, so a second call in a row gives -1. The six
// bits above the low twelve must equal 25 for the location to count: 0x19212 has 0x19 = 25 there
// and gives 0x212 = 530. A pending code with other bits there also gives -1 and is dropped.
int ErrLocation() {
  std::uint32_t code = 0, extra = 0;
  const bool pending = TraceDeferredGet(code, extra);
  TraceDeferredClear();
  if (!pending || ((code >> 12) & 0x3F) != 25) return -1;
  return int(code & 0xFFF);
}

// A printer at 600 dots per inch on a 5100 by 6600 dot sheet with a printable 4800 by 6300 area
// 150 dots in from the top-left corner: 8 by 10.5 inches.
class FakePrinters : public win::PrinterSystem {
 public:
  // These values differ from what a control holds without a printer (orientation 1, paper size 1,
  // scale 100, 300 dots per inch), so a test can tell which source was used.
  FakePrinters() {
    devMode = win::DevModeMake("Office", 2, 9, 80);
    devNames = win::DevNamesMake("cups", "Office", "Office");
    caps = {4800, 6300, 5100, 6600, 150, 150, 600, 600};
  }
  // A failed fetch is counted too, and leaves both blocks untouched.
  bool Defaults(QByteArray& m, QByteArray& n) override {
    ++fetched;
    if (!present) return false;
    m = devMode;
    n = devNames;
    return true;
  }
  // Keeps the block it was asked about, so a test can see that a changed scale reached the query.
  bool Caps(const QByteArray& m, const QByteArray&, win::PrinterCaps& c) override {
    lastDevMode = m;
    c = caps;
    return true;
  }
  // The block is captured before the choice is written into it. Accepting changes orientation and
  // paper size but not the scale, so the caller's scale has to survive the dialog. Cancelling
  // leaves the block as it came.
  bool SetupDialog(QByteArray& m, QByteArray&) override {
    shownDevMode = m;
    if (!accept) return false;
    win::BlockSetU16(m, win::kDmOffsetOrientation, 1);
    win::BlockSetU16(m, win::kDmOffsetPaperSize, 5);
    return true;
  }
  // Records the job as it came in, before the answers overwrite it. The answer is 3 copies without
  // collating, which a control reports as page copies rather than document copies.
  bool JobDialog(const QByteArray&, const QByteArray&, win::PrintJob& job) override {
    shownJob = job;
    if (!accept) return false;
    job.copies = 3;
    job.collate = false;
    job.allPages = false;
    job.fromPage = 2;
    job.toPage = 4;
    job.toFile = true;
    return true;
  }
  bool present = true, accept = true;
  int fetched = 0;
  QByteArray devMode, devNames, lastDevMode, shownDevMode;
  win::PrinterCaps caps;
  win::PrintJob shownJob;
};

class Printer : public ::testing::Test {
 protected:
  void SetUp() override {
    PrtModuleInit();
    // Drops a code left pending by earlier work, which would otherwise be taken for this test's
    // own.
    ErrLocation();
  }
  void TearDown() override {
    PrtModuleExit();
    ErrLocation();
  }
  FakePrinters printers;
  // Declared after the fake it refers to: members are built in order and destroyed in reverse, so
  // the fake outlives this scope.
  win::ScopedPrinterSystem scoped{printers};
};

// The conversion to char keeps the low eight bits, so 0x83 is stored as that byte even where char
// is signed.
QByteArray Bytes(std::initializer_list<int> b) {
  QByteArray out;
  for (int v : b) out.append(char(v));
  return out;
}

// An archive built without bytes is written to, and one built from bytes is read. Serialize
// handles both directions, so the tests below use the same call to load.
QByteArray Store(PrtControl& c) {
  CArchive ar;
  c.Serialize(ar);
  return ar.Bytes();
}

}  // namespace

TEST_F(Printer, WithoutAPrinterTheDefaultsAreALetterPage) {
  printers.present = false;
  PrtControl c;
  EXPECT_FALSE(c.PrtIsAvailable());
  // Page sizes are in 1/1008 inch: 8 inches give 8 * 1008 = 8064 and 10.5 inches give 10584.
  EXPECT_EQ(c.PrtPageWidthGet(), 8064);
  EXPECT_EQ(c.PrtPageHeightGet(), 10584);
  EXPECT_EQ(c.PrtResolutionWidthGet(), 300);
  EXPECT_EQ(c.PrtResolutionHeightGet(), 300);
  bool all = false;
  SHORT from = 0, to = 0, min = 0, max = 0;
  c.PrtPageGet(&all, &from, &to, &min, &max);
  EXPECT_TRUE(all);
  EXPECT_EQ(from, -1);
  EXPECT_EQ(to, -1);
  EXPECT_EQ(min, 1);
  EXPECT_EQ(max, 1);
  EXPECT_TRUE(c.PrtCollateGet());
  EXPECT_EQ(c.PrtDocCopiesGet(), 1);
  EXPECT_EQ(c.PrtScaleGet(), 100);
  // The record is a separate object that the caller must delete, hence the unique_ptr here and in
  // the other tests.
  std::unique_ptr<PrtRecord> r(c.PrtRecordGet());
  EXPECT_EQ(r->orientation, 1);
  EXPECT_EQ(r->paperSize, 1);
  EXPECT_EQ(r->setupInJob, 1);
  EXPECT_EQ(r->printToFile, 0);
  EXPECT_EQ(c.PrtRecordSize(), LONG(sizeof(PrtRecord)));
  EXPECT_EQ(ErrLocation(), -1);  // no printer is no fault
}

TEST_F(Printer, APrinterGivesItsFieldsAndItsPage) {
  PrtControl c;
  EXPECT_TRUE(c.PrtIsAvailable());
  std::unique_ptr<PrtRecord> r(c.PrtRecordGet());
  EXPECT_EQ(r->orientation, 2);
  EXPECT_EQ(r->paperSize, 9);
  // The device mode's 80 replaces the default of 100.
  EXPECT_EQ(c.PrtScaleGet(), 80);
  // Centred on the paper: margins of 150 dots all round, 4800 by 6300 dots at 600 per inch.
  EXPECT_EQ(c.PrtPageWidthGet(), 8064);
  EXPECT_EQ(c.PrtPageHeightGet(), 10584);
  // The page comes out the same as without a printer (4800 * 1008 / 600 = 8064), so the resolution
  // is what shows that the printer's metrics were used.
  EXPECT_EQ(c.PrtResolutionWidthGet(), 600);

  // Fields the block does not flag, or a block too short to hold them, are not taken.
  printers.devMode = win::DevModeMake("Office", 2, 9, 80);
  // Leaves the paper size as the sole flagged field. The block still holds orientation 2 and scale
  // 80, but they must be ignored in favour of 1 and 100.
  win::BlockSetU32(printers.devMode, win::kDmOffsetFields, win::DM_PAPERSIZE);
  // Without this the control would be built from the block fetched earlier and the edit above
  // would go unseen.
  PrtDefaultsStale();
  // The temporary control is gone at the end of this statement, while the record lives on because
  // it is the caller's own.
  std::unique_ptr<PrtRecord> unflagged(PrtControl().PrtRecordGet());
  EXPECT_EQ(unflagged->orientation, 1);
  EXPECT_EQ(unflagged->paperSize, 9);
  EXPECT_EQ(unflagged->scale, 100);
  // The flags survive the cut at 53 bytes, yet both fields fall back to 1: a flag does not count
  // when the block is too short for its field.
  printers.devMode = win::DevModeMake("Office", 2, 9, 80).left(53);
  PrtDefaultsStale();
  std::unique_ptr<PrtRecord> shortBlock(PrtControl().PrtRecordGet());
  EXPECT_EQ(shortBlock->orientation, 1);
  EXPECT_EQ(shortBlock->paperSize, 1);
}

TEST_F(Printer, TheScaleStaysInRangeAndReachesTheApplicationsPrinter) {
  PrtControl c;
  struct Case {
    SHORT set, got;
  } cases[] = {{5, 20}, {20, 20}, {21, 21}, {400, 400}, {1000, 400}, {-3, 20}};
  // Setting clamps to the nearer limit: 5 and -3 become 20, and 1000 becomes 400. The value that
  // reaches the application's device mode and the metrics query is the clamped one, not the one
  // asked for.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.set);
    c.PrtScaleSet(k.set);
    EXPECT_EQ(c.PrtScaleGet(), k.got);
    QByteArray devMode;
    ASSERT_TRUE(PrtAppDefaultsGet(&devMode, nullptr));
    EXPECT_EQ(win::BlockU16(devMode, win::kDmOffsetScale), k.got);
    EXPECT_EQ(win::BlockU16(printers.lastDevMode, win::kDmOffsetScale), k.got);
  }
  EXPECT_EQ(c.PrtScaleMinGet(), 20);
  EXPECT_EQ(c.PrtScaleMaxGet(), 400);

  std::unique_ptr<PrtRecord> r(c.PrtRecordGet());
  // A record is treated differently from the setter. PrtRecordSet accepts 401, but the scale then
  // reads as 100 instead of being clamped to 400, both from the getter and in a fresh copy of the
  // record.
  for (SHORT bad : {SHORT(19), SHORT(401)}) {
    r->scale = bad;
    // The control does not take the record over: the test changes and passes the same one again,
    // and frees it at the end.
    EXPECT_TRUE(c.PrtRecordSet(r.get()));
    EXPECT_EQ(c.PrtScaleGet(), 100);
    EXPECT_EQ(std::unique_ptr<PrtRecord>(c.PrtRecordGet())->scale, 100);
  }
  EXPECT_FALSE(c.PrtRecordSet(nullptr));

  // Switched back to: the defaults are fetched again at the next use.
  const int before = printers.fetched;
  // The first use after this fetches once and the second relies on that result, so the count rises
  // by one over both calls.
  PrtDefaultsStale();
  c.PrtScaleSet(50);
  EXPECT_EQ(printers.fetched, before + 1);
  c.PrtScaleSet(60);
  EXPECT_EQ(printers.fetched, before + 1);
}

TEST_F(Printer, CopiesPagesAndFile) {
  PrtControl c;
  // One copy count is reported in two ways. While collating, 4 copies are 4 of the document and 1
  // of each page; without collating the two numbers swap.
  c.PrtCopiesSet(4);
  EXPECT_EQ(c.PrtDocCopiesGet(), 4);
  EXPECT_EQ(c.PrtPageCopiesGet(), 1);
  c.PrtCollateSet(false);
  EXPECT_EQ(c.PrtDocCopiesGet(), 1);
  EXPECT_EQ(c.PrtPageCopiesGet(), 4);
  c.PrtPageSet(false, 2, 3, 1, 9);
  bool all = true;
  SHORT to = 0;
  // Null may be passed for the values that are not wanted.
  c.PrtPageGet(&all, nullptr, &to, nullptr, nullptr);
  EXPECT_FALSE(all);
  EXPECT_EQ(to, 3);
  // Both start as the opposite of what is expected, so a getter that writes nothing would fail.
  bool enabled = false, toFile = true;
  c.PrtFileSet(false, true);
  c.PrtFileGet(&enabled, &toFile);
  EXPECT_TRUE(enabled);  // always reported
  EXPECT_FALSE(toFile);  // not stored while disabled
  c.PrtFileSet(true, true);
  c.PrtFileGet(nullptr, &toFile);
  EXPECT_TRUE(toFile);
}

TEST_F(Printer, TheStoredRecordHasItsExactBytesAndReadsBackUnchanged) {
  printers.present = false;
  PrtControl c;
  c.PrtScaleSet(21);
  const QByteArray plain = Store(c);
  EXPECT_EQ(plain, Bytes({0x55, 0x55, 0x01, 0x00, 0x01, 0x80, 0x03, 0x83, 21,   0,
                          0x04, 0x83, 1,    0,    0x05, 0x83, 1,    0,    0x02, 0x81}));

  // The scale of 21 set above stays in this record, so the first 18 stored bytes match the plain
  // form and the blocks begin where the end tag stood.
  std::unique_ptr<PrtRecord> r(c.PrtRecordGet());
  r->devMode = Bytes({1, 2, 3});
  // Empty but not null, a difference QByteArray keeps. It is stored with a length of zero, while
  // the plain record has no entry for it.
  r->devNames = QByteArray("", 0);
  c.PrtRecordSet(r.get());
  const QByteArray blocks = Store(c);
  EXPECT_EQ(blocks.mid(18),
            Bytes({0x06, 0x85, 3, 0, 0, 0, 1, 2, 3, 0x07, 0x85, 0, 0, 0, 0, 0x02, 0x81}));

  // A stored scale out of range is kept as stored and counts as 100 where it is used.
  QByteArray odd = plain;
  // The scale is at offset 8, low byte first: 0xF4 + 0x01 * 256 = 500.
  odd[8] = char(0xF4);  // 500
  odd[9] = char(0x01);
  // Reading and storing again must give identical bytes, which also shows that the odd scale is
  // not corrected on the way in.
  for (const QByteArray& stored : {plain, blocks, odd}) {
    PrtControl d;
    CArchive in(stored);
    d.Serialize(in);
    EXPECT_FALSE(in.Failed());
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(Store(d), stored);
  }
  PrtControl d;
  CArchive in(odd);
  d.Serialize(in);
  EXPECT_EQ(d.PrtScaleGet(), 100);
}

TEST_F(Printer, AReaderSkipsUnknownTagsByTheirSize) {
  printers.present = false;
  const QByteArray head = Bytes({0x55, 0x55, 0x01, 0x00, 0x01, 0x80});
  // The scale of 77 comes after the skipped tag, so it is found only if the skip ended on the
  // right byte. The last byte lies past the end tag and must stay unread, since other data may
  // follow in the same archive.
  const QByteArray tail = Bytes({0x03, 0x83, 77, 0, 0x02, 0x81, 0xEE});
  struct Case {
    const char* name;
    QByteArray tag;
  } cases[] = {
      {"one byte", Bytes({0x01, 0x82, 0xAA})},
      {"four bytes", Bytes({0x06, 0x84, 1, 2, 3, 4})},
      {"sixteen bytes", Bytes({0x00, 0x86}) + QByteArray(16, 'x')},
      {"a length and bytes", Bytes({0x10, 0x85, 2, 0, 0, 0, 9, 9})},
      {"a negative length", Bytes({0x10, 0x85, 0xFF, 0xFF, 0xFF, 0xFF})},
      {"no data", Bytes({0x09, 0x87})},
  };
  // The negative length counts as no data: the reader goes on directly behind the four length
  // bytes and does not fail.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    PrtControl c;
    CArchive in(head + k.tag + tail);
    c.Serialize(in);
    EXPECT_FALSE(in.Failed());
    EXPECT_EQ(c.PrtScaleGet(), 77);
    EXPECT_EQ(in.Remaining(), 1u);  // stops after the end tag
  }
}

TEST_F(Printer, ACorruptRecordChangesNothing) {
  printers.present = false;
  PrtControl source;
  std::unique_ptr<PrtRecord> r(source.PrtRecordGet());
  r->devMode = QByteArray(200, 'm');
  source.PrtRecordSet(r.get());
  source.PrtScaleSet(33);
  const QByteArray good = Store(source);
  QByteArray huge = good;
  // With the block's tag at 18, its length is at 20 to 23. Byte 23 stays 0, so the length is
  // positive, 0x7FFFFF = 8388607, and has to be checked against what is left in the archive.
  huge[20] = char(0xFF);  // the device mode's length: far beyond the bytes left
  huge[21] = char(0xFF);
  huge[22] = char(0x7F);
  // The cut at 40 leaves 16 of the block's 200 bytes.
  struct Case {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"cut in a block", good.left(40)},
      {"cut before the end tag", good.left(good.size() - 2)},
      {"a huge length", huge},
      {"no start tag", Bytes({0x55, 0x55, 0x01, 0x00, 0x03, 0x83, 50, 0})},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    PrtControl c;
    CArchive in(k.bytes);
    c.Serialize(in);
    EXPECT_TRUE(in.Failed());
    // Three of the inputs hold a readable scale of 33 ahead of the damage. Getting 100 shows that
    // nothing is applied until the whole record has been read.
    EXPECT_EQ(c.PrtScaleGet(), 100);
    EXPECT_FALSE(c.PrtIsAvailable());
  }
}

TEST_F(Printer, AnOldRecordRescalesToTheCurrentPage) {
  // Metrics out of range: the current page is 8064 by 10080.
  printers.caps = {1, 1, 1, 1, 0, 0, 600, 600};
  // The larger stored side sets the divisor: 10080 * 100 / 20000 gives 50, and 10080 * 100 /
  // 100000 gives 10, raised to 20. Orientation is 1 when the height is greater than the width and
  // 2 otherwise, so equal sides, as in the zero case, give 2.
  struct Case {
    LONG height, width;
    SHORT orientation, scale;
  } cases[] = {
      {10584, 8064, 1, 95},                      // 10080 * 100 / 10584
      {8064, 10584, 2, 95}, {0, 0, 2, 100},      // no divisor: the scale stays
      {100, 20000, 2, 50},  {100000, 2, 1, 20},  // brought into range
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.height);
    PrtControl c;
    ASSERT_EQ(c.PrtPageHeightGet(), 10080);
    // The fake's scale is 80, so 100 is set first; the case without a divisor must come back with
    // it.
    c.PrtScaleSet(100);
    // The old form is just the two sizes, height first, without the leading bytes and tags of the
    // current one.
    CArchive old;
    old.WriteU32(std::uint32_t(k.height));
    old.WriteU32(std::uint32_t(k.width));
    CArchive in(old.Bytes());
    c.Serialize(in);
    std::unique_ptr<PrtRecord> r(c.PrtRecordGet());
    EXPECT_EQ(r->orientation, k.orientation);
    EXPECT_EQ(c.PrtScaleGet(), k.scale);
  }
}

TEST_F(Printer, ThePrintableRectangleIsCentredOnThePaper) {
  // LRCT is initialised in the order top, left, bottom, right: in the second case 40 is the left
  // edge and 4840 the right one. Caps run printable size, paper size, offset, resolution.
  struct Case {
    const char* name;
    win::PrinterCaps caps;
    LRCT rect;
    int err;
  } cases[] = {
      // left offset 100, right unprintable 60: margins of 100 on both sides.
      {"uneven margins", {4840, 3000, 5000, 3000, 100, 0, 300, 300}, {0, 0, 3000, 4800}, -1},
      {"right margin larger", {4840, 3000, 5000, 3000, 60, 0, 300, 300}, {0, 40, 3000, 4840}, -1},
      {"margin of half the paper", {0, 100, 200, 100, 100, 0, 300, 300}, {0, 0, 100, 0}, 1},
      {"negative margin", {300, 100, 200, 100, -200, 0, 300, 300}, {0, 0, 100, 300}, 1},
  };
  // The larger side margin is applied to both sides, measured from the printable area's own
  // corner. With offset 60 the right margin is 5000 - 60 - 4840 = 100, so left is 100 - 60 = 40
  // and the width 5000 - 2 * 100 = 4800. In the last two cases the full printable area is kept and
  // location 1 is reported, though the call still returns true.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    LRCT r;
    ASSERT_TRUE(PrtPrintableRectGet(k.caps, &r));
    EXPECT_EQ(r.left, k.rect.left);
    EXPECT_EQ(r.top, k.rect.top);
    EXPECT_EQ(r.right, k.rect.right);
    EXPECT_EQ(r.bottom, k.rect.bottom);
    EXPECT_EQ(ErrLocation(), k.err);
  }
  EXPECT_FALSE(PrtPrintableRectGet(cases[0].caps, nullptr));

  // Metrics: a sane page in 1/1008 inch; nonsense or no resolution falls back to 8 by 10 inches.
  PrtRecord rec;
  PrtMetricsRefresh(rec, {2400, 3000, 2400, 3000, 0, 0, 300, 300});
  EXPECT_EQ(rec.pageWidth, 8064);
  EXPECT_EQ(rec.pageHeight, 10080);
  // Each direction uses its own resolution and is rounded to the nearest unit, not cut off.
  PrtMetricsRefresh(rec, {2401, 3001, 2401, 3001, 0, 0, 200, 600});
  EXPECT_EQ(rec.pageWidth, 12101);  // 2401 * 1008 / 200 = 12101.04
  EXPECT_EQ(rec.pageHeight, 5042);  // 3001 * 1008 / 600 = 5041.68
  EXPECT_EQ(rec.resolutionWidth, 200);
  // The first has no resolution to divide by. The second is 10 dots wide, about 34 units, and that
  // one bad side replaces both sides and the resolution.
  for (win::PrinterCaps bad : {win::PrinterCaps{2400, 3000, 2400, 3000, 0, 0, 0, 0},
                               win::PrinterCaps{10, 3000, 10, 3000, 0, 0, 300, 300}}) {
    PrtMetricsRefresh(rec, bad);
    EXPECT_EQ(rec.pageWidth, 8064);
    EXPECT_EQ(rec.pageHeight, 10080);
    EXPECT_EQ(rec.resolutionWidth, 300);
    EXPECT_EQ(rec.resolutionHeight, 300);
  }
}

TEST(PrinterCentring, TheSettingTurnsItOff) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Saved before it is overwritten, so that it can be put back for the tests that follow.
  const QByteArray oldHome = qgetenv("LQ_HOME");
  qputenv("LQ_HOME", dir.path().toLocal8Bit());
  // The modules are closed in the reverse of the order they are started in, and started again
  // after LQ_HOME is set so that they work from the temporary directory.
  IniModuleExit();
  DirModuleExit();
  DirModuleInit();
  IniModuleInit();
  const win::PrinterCaps caps{4840, 3000, 5000, 3000, 60, 0, 300, 300};
  // The right margin is 100 against 60 on the left, so centring shifts the left edge to 40 and
  // narrows 4840 to 4800. The value "yes" does not turn it on.
  struct Case {
    const char* ini;
    LONG left;
  } cases[] = {{"[System]\nPrinterCenterImage = on\n", 40},
               {"[System]\nPrinterCenterImage = Off\n", 0},
               {"[System]\nPrinterCenterImage = yes\n", 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.ini);
    QFile f(dir.filePath("lq.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(k.ini);
    // Closing flushes the text to disk before the module starts and takes the setting from it.
    f.close();
    PrtModuleInit();
    LRCT r;
    PrtPrintableRectGet(caps, &r);
    EXPECT_EQ(r.left, k.left);
    EXPECT_EQ(r.right - r.left, k.left ? 4800 : 4840);
  }
  IniModuleExit();
  DirModuleExit();
  // An empty value and an unset variable look the same here, and both end up unset.
  if (oldHome.isEmpty())
    qunsetenv("LQ_HOME");
  else
    qputenv("LQ_HOME", oldHome);
  // The last case left centring off; the module is started again now that LQ_HOME is back.
  PrtModuleInit();
}

TEST_F(Printer, TheDialogsWorkOnTheRecord) {
  PrtControl c;
  c.PrtScaleSet(150);
  // The setup dialog is shown with the record's fields and its choice comes back.
  printers.accept = false;
  EXPECT_FALSE(c.PrtDlgSetup());
  // The 150 comes from this document, although the printer's own block started with 80.
  EXPECT_EQ(win::BlockU16(printers.shownDevMode, win::kDmOffsetScale), 150);
  EXPECT_EQ(win::BlockU16(printers.shownDevMode, win::kDmOffsetOrientation), 2);
  printers.accept = true;
  EXPECT_TRUE(c.PrtDlgSetup());
  std::unique_ptr<PrtRecord> r(c.PrtRecordGet());
  EXPECT_EQ(r->orientation, 1);
  EXPECT_EQ(r->paperSize, 5);
  EXPECT_EQ(c.PrtScaleGet(), 150);

  // The job dialog.
  c.PrtFileSet(true, false);
  printers.accept = false;
  EXPECT_FALSE(c.PrtDlgJob());
  // The cancelled dialog leaves the copies at 1, and the accepted one below brings in all of the
  // fake's answers.
  EXPECT_EQ(c.PrtDocCopiesGet(), 1);
  EXPECT_TRUE(printers.shownJob.toFileEnabled);
  printers.accept = true;
  EXPECT_TRUE(c.PrtDlgJob());
  EXPECT_EQ(c.PrtPageCopiesGet(), 3);
  bool all = true, toFile = false;
  SHORT from = 0;
  c.PrtPageGet(&all, &from, nullptr, nullptr, nullptr);
  EXPECT_FALSE(all);
  EXPECT_EQ(from, 2);
  c.PrtFileGet(nullptr, &toFile);
  EXPECT_TRUE(toFile);

  // A device mode too small for a print dialog is dropped; the application's is used instead.
  r.reset(c.PrtRecordGet());
  r->devMode = QByteArray(100, '\0');
  c.PrtRecordSet(r.get());
  PrtPrintDialog dialog;
  EXPECT_TRUE(c.PrtSetToPrintDialog(dialog));
  EXPECT_EQ(dialog.devMode.size(), win::kDevModeSize);
  // Filling the dialog from the application's printer does not give the document a printer of its
  // own.
  EXPECT_FALSE(c.PrtIsAvailable());
  // With the document's block dropped and no application printer to replace it, the call fails and
  // leaves location 530 pending.
  printers.present = false;
  PrtDefaultsStale();
  EXPECT_FALSE(c.PrtSetToPrintDialog(dialog));
  EXPECT_EQ(ErrLocation(), 530);
}

TEST_F(Printer, TheApplicationsSetupDialogChangesItsPrinter) {
  QByteArray devMode;
  printers.accept = false;
  EXPECT_FALSE(PrtAppSetupDialog());
  // The cancelled dialog must not touch the application's block, so paper size 9 is still there.
  ASSERT_TRUE(PrtAppDefaultsGet(&devMode, nullptr));
  EXPECT_EQ(win::BlockU16(devMode, win::kDmOffsetPaperSize), 9);
  printers.accept = true;
  EXPECT_TRUE(PrtAppSetupDialog());
  ASSERT_TRUE(PrtAppDefaultsGet(&devMode, nullptr));
  EXPECT_EQ(win::BlockU16(devMode, win::kDmOffsetPaperSize), 5);
  // A new document starts from it.
  std::unique_ptr<PrtRecord> r(PrtControl().PrtRecordGet());
  EXPECT_EQ(r->paperSize, 5);
  EXPECT_EQ(r->orientation, 1);
  printers.present = false;
  PrtDefaultsStale();
  // The fake would still accept, so the refusal comes from there being no printer.
  EXPECT_FALSE(PrtAppSetupDialog());
}

TEST(PrinterBlocks, DeviceNamesAreCheckedAgainstTheirBlock) {
  std::string driver, device, output;
  const QByteArray good = win::DevNamesMake("cups", "Office", "");
  ASSERT_TRUE(win::DevNamesParse(good, driver, device, output));
  EXPECT_EQ(device, "Office");
  QByteArray outside = good;
  outside[2] = char(0x40);  // the device's offset beyond the block
  // The output name is empty, so the block's last byte is its terminating zero. Without it a
  // search for the end would run past the block. The cut to 7 bytes does not even leave the four
  // 16-bit words at the start.
  QByteArray unterminated = good.left(good.size() - 1);
  for (const QByteArray& bad : {outside, unterminated, good.left(7)})
    EXPECT_FALSE(win::DevNamesParse(bad, driver, device, output));
  // A 16-bit read that does not fit in the block gives 0 instead of reading beyond it.
  EXPECT_EQ(win::BlockU16(QByteArray(1, 'x'), 0), 0);
}

/*
 * Builds parts lists from small sets of components and follows them through grouping, the rich
 * text writer and reader, the file dialogs and PDF output. A list is made by TEditor from
 * components and page names and ends up as paragraphs in the window that SListForm() returns. That
 * window is shared by the tests, so its options are put back before each fixture test. Options
 * have to be set before a build to take effect in it. The reader tests need no window and feed
 * ReadRtf with literal text.
 */
#include "drawing/editor/components_list.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrinter>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "drawing/editor/editor.h"
#include "drawing/model/component.h"
#include "drawing/model/globals.h"
#include "platform/gdi/printer.h"
#include "platform/win/modal.h"

namespace tarvo {
namespace {

// Takes the place of the editor's text event: DisplayText becomes the plain Text with nothing
// expanded. The cast is unchecked, so install it only on text elements such as the two labels.
void ShowAsEntered(TElement* e) {
  auto* t = static_cast<TText*>(e);
  t->DisplayText = t->Text;
}

// Holds the input of a list build. The components belong to owned, while comps has plain pointers
// to the same objects in the order they were added, which also decides ties between groups.
class ComponentsList : public ::testing::Test {
 protected:
  void SetUp() override {
    Language = 1;
    // A fixed clock makes the header's time predictable; TearDown removes it again so that no
    // other test sees it.
    ComponentsListClock = [] { return QDateTime(QDate(2026, 3, 4), QTime(9, 5, 7)); };
    Options(false, false, false);
  }
  void TearDown() override {
    Language = 0;
    ComponentsListClock = {};
  }

  // Only the wanted one of the two order buttons is checked, relying on the pair being exclusive
  // to clear the other. Tests call this before Built, which then builds with the new setting.
  static void Options(bool fileData, bool collect, bool byQuantity) {
    TSListForm& f = SListForm();
    f.RB_Dateidaten->setChecked(fileData);
    f.RB_Werte->setChecked(collect);
    (byQuantity ? f.RB_Anzahl : f.RB_Alphabet)->setChecked(true);
  }

  TBauteil* Add(const std::string& prefix, int number, const std::string& value, bool listed = true,
                const std::string& remark = "") {
    auto c = std::make_unique<TBauteil>();
    // The handlers go in before SetNumber and SetText, so that the display texts follow these
    // changes. Prefix and AutoNumber are likewise set before the number, which gives names such as
    // C1.
    c->NameLabel->OnTextChanged = ShowAsEntered;
    c->ValueLabel->OnTextChanged = ShowAsEntered;
    c->Prefix = prefix;
    c->AutoNumber = true;
    c->SetNumber(number);
    c->ValueLabel->SetText(value);
    c->InPartsList = listed;
    c->ListText = remark;
    owned.push_back(std::move(c));
    comps.push_back(owned.back().get());
    return comps.back();
  }

  // The texts of the paragraphs after the title.
  std::vector<std::string> Built() {
    ed.BuildComponentsList(comps, pages);
    std::vector<std::string> out;
    const auto& ps = SListForm().Text.Paragraphs;
    // Starting at 1 leaves out the title, so entry i of the result is Paragraphs[i + 1]. Tests
    // that look at indents or tabs have to allow for this shift.
    for (std::size_t i = 1; i < ps.size(); ++i) out.push_back(ps[i].Text);
    return out;
  }

  TEditor ed;
  std::vector<std::unique_ptr<TBauteil>> owned;
  std::vector<TBauteil*> comps;
  std::vector<std::string> pages;
};

using Texts = std::vector<std::string>;

TEST_F(ComponentsList, PerComponentAndCollectedLines) {
  Add("C", 1, "100n", true, "foil");
  Add("C", 2, "100n");
  Add("C", 3, "10n");
  Add("C", 4, "1u", false);  // not listed
  EXPECT_EQ(Built(), (Texts{" ", "C1\t= 100n (foil)", "C2\t= 100n", "C3\t= 10n"}));
  // Collecting goes by value: C1 and C2 share a line although only C1 has a remark, and the remark
  // is dropped. The unlisted C4 appears in neither form.
  Options(false, true, false);
  EXPECT_EQ(Built(), (Texts{" ", "C1,C2\t= 2 x 100n", "C3\t= 1 x 10n"}));
  const auto& ps = SListForm().Text.Paragraphs;
  // Paragraph 0 is the title and 1 the blank line, so 2 is the first line with components.
  EXPECT_EQ(ps[2].Indent, 80);
  EXPECT_EQ(ps[2].Tabs, (std::vector<int>{70}));
}

TEST_F(ComponentsList, CollectedNamesBreakPastTenCharacters) {
  for (int i = 1; i <= 8; ++i) Add("R", i, "10k");
  Options(false, true, false);
  // After R3 the names are 8 characters long, so R4 still joins and makes it 11. That is past ten,
  // and R5 starts a new paragraph. Tab, count and value stand only on the last paragraph, and the
  // 8 counts the names of both.
  EXPECT_EQ(Built(), (Texts{" ", "R1,R2,R3,R4", "R5,R6,R7,R8\t= 8 x 10k"}));
}

TEST_F(ComponentsList, GroupOrders) {
  Add("R", 1, "1k");
  Add("C", 1, "1n");
  Add("C", 2, "1n");
  // With an empty prefix the name is the bare number, "0". This component tells the two orders
  // apart: by quantity it is left out, alphabetically it comes first.
  Add("", 0, "x");
  Add("IC", 1, "74HC00");
  Add("D", 1, "1N4148");
  Add("D", 2, "1N4148");
  // Quantity: C and D tie at two, C met first; R before IC likewise; no empty prefix.
  Options(false, false, true);
  EXPECT_EQ(Built(), (Texts{" ", "C1\t= 1n", "C2\t= 1n", " ", "D1\t= 1N4148", "D2\t= 1N4148", " ",
                            "R1\t= 1k", " ", "IC1\t= 74HC00"}));
  // Alphabetical: the empty prefix too, letters case-insensitive.
  Options(false, false, false);
  EXPECT_EQ(Built(), (Texts{" ", "0\t= x", " ", "C1\t= 1n", "C2\t= 1n", " ", "D1\t= 1N4148",
                            "D2\t= 1N4148", " ", "IC1\t= 74HC00", " ", "R1\t= 1k"}));
}

TEST_F(ComponentsList, HeaderNamesEveryChosenPage) {
  Add("R", 1, "1k");
  std::string file = "/home/a/amp.tarvo";
  // The editor keeps the address of this local string, so the string must stay alive and in place
  // while lists are built.
  ed.FileNameRef = &file;
  pages = {"Power", "A very long page name of thirty c"};
  Options(true, false, false);
  const Texts lines = Built();
  // Guards the fixed indexes below, which would otherwise read past the end of a short list.
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], " ");
  // Only the label and the time are pinned down; the form of the date is left open.
  EXPECT_EQ(lines[1].substr(0, 6), "Date:\t");
  EXPECT_NE(lines[1].find(" Time: 09:05:07"), std::string::npos);
  EXPECT_EQ(lines[2], "File:\t/home/a/amp.tarvo");
  EXPECT_EQ(lines[3], "Page:\t\"Power\"");
  // The label, the tab and the opening quote take 7 of the 37 characters, which leaves 30 for the
  // name. The closing quote is added after the cut.
  EXPECT_EQ(lines[4], "Page:\t\"A very long page name of thirt\"");  // cut at 37
  // Paragraph 2 is the date line and 5 the second page line, one higher than in lines because of
  // the title.
  EXPECT_EQ(SListForm().Text.Paragraphs[2].Indent, 30);
  EXPECT_EQ(SListForm().Text.Paragraphs[5].Indent, 30);
}

TEST_F(ComponentsList, RichTextBytes) {
  // The literal is split because the hex escape would otherwise take in the 7 as a further digit.
  Add("R", 1,
      "4\xB5"
      "7",
      true, "{1%}");
  ed.BuildComponentsList(comps, pages);
  // Sizes in rich text are half points, so fs28 is the 14 point title and fs16 the 8 point lines.
  // The byte B5 is written as an escape, and the braces of the remark get a backslash so that they
  // do not open or close a group.
  const std::string expected =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Arial;}}"
      "{\\colortbl ;\\red0\\green0\\blue0;}\n"
      "\\pard\\li0\\plain\\f0\\fs28\\b\\i\\ul\\cf1 Components list\\par\n"
      "\\pard\\li1000\\tx800\\plain\\f0\\fs16\\cf1  \\par\n"
      "\\pard\\li1000\\tx800\\plain\\f0\\fs16\\cf1 R1\\tab = 4\\'b57 (\\{1%\\})\\par\n"
      "}\n";
  EXPECT_EQ(WriteRtf(SListForm().Text.Paragraphs), expected);
  // What the window shows is what is saved, through a temporary file renamed into place.
  EXPECT_EQ(SListForm().List(), SListForm().Text.Paragraphs);
  QTemporaryDir dir;
  const std::string path = QDir(dir.path()).filePath("list.rtf").toStdString();
  ASSERT_TRUE(SListForm().SaveToFile(path));
  QFile f(QString::fromStdString(path));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll().toStdString(), expected);
  // Exactly one file shows that the temporary one was renamed and not left beside the list.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
  // In a folder that does not exist, saving has to report failure through its return value.
  EXPECT_FALSE(SListForm().SaveToFile(QDir(dir.path()).filePath("no/such/list.rtf").toStdString()));
}

TEST_F(ComponentsList, OptionsRebuildWhileShownOnly) {
  Add("C", 1, "1n");
  Add("C", 2, "1n");
  TSListForm& f = SListForm();
  std::vector<std::string> shown;
  {
    // The click must come from inside the handler, because only while ShowComponentsList runs does
    // the editor have a source to rebuild from.
    win::ScopedModalHandler h([&](QDialog&) {
      f.RB_Werte->click();  // collect values: rebuilt at once
      for (const auto& p : f.List()) shown.push_back(p.Text);
      return int(QDialog::Rejected);
    });
    ed.ShowComponentsList(comps, pages);
  }
  EXPECT_EQ(shown, (Texts{"Components list", " ", "C1,C2\t= 2 x 1n"}));
  // The source has to be cleared on return: comps and pages belong to the caller and may be gone
  // by the next refresh.
  EXPECT_EQ(ed.ComponentsListSource, nullptr);
  f.RB_Werte->click();  // the window is closed: nothing rebuilds, nothing dangles
  ed.RefreshComponentsList();
  EXPECT_EQ(f.List().back().Text, "C1,C2\t= 2 x 1n");
  // Title, blank line and one collected line make three, so the status bar still matches the list
  // built while the window was open.
  EXPECT_EQ(f.StatusBar1->currentMessage().toStdString(), " Lines: 3");
}

}  // namespace
}  // namespace tarvo

// ---- Reading rich text back, printing ----

namespace tarvo {
namespace {

// A file that cannot be opened gives an empty string, which then fails the check for the PDF
// header.
std::string PdfBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

// The pages of a PDF file as its page objects count them.
int PdfPages(const std::string& pdf) {
  // The search text also matches the page tree's "/Type /Pages". Comparing 12 characters, the
  // length of that longer name, leaves those hits out, so a tree node adds 0 and a page adds 1.
  // The page objects must stand uncompressed in the file for this to work.
  int n = 0;
  for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos;
       at = pdf.find("/Type /Page", at + 1))
    n += pdf.compare(at, 12, "/Type /Pages") != 0;
  return n;
}

TEST_F(ComponentsList, RichTextReadsBackWhatWasWritten) {
  Add("R", 1,
      "4\xB5"
      "7 \xE4\xF6\xFC\xDF",
      true, "{a\\b}");
  Add("C", 1, "1n");
  Options(true, false, false);  // per component, with the remark
  ed.BuildComponentsList(comps, pages);
  std::vector<TListParagraph> list = SListForm().Text.Paragraphs;
  ASSERT_NE(list.back().Text.find("({a\\b})"), std::string::npos);
  // The built paragraphs do not vary enough, so this one brings its own face, size, colour, indent
  // and two tab stops. The round trip then depends on table lookups. The colour keeps red in its
  // lowest byte.
  list.push_back({"red", {"Times New Roman", 11, false, false, false, 0x0000FF}, 5, {10, 20}});
  const std::string rtf = WriteRtf(list);
  // Bytes above 7F become two-digit hex escapes, and backslash and braces are escaped by a
  // backslash, so the text cannot be taken for control words.
  EXPECT_NE(rtf.find("4\\'b57 \\'e4\\'f6\\'fc\\'df (\\{a\\\\b\\})"), std::string::npos);
  const auto back = ReadRtf(rtf);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, list);
}

TEST(RichTextReader, ForeignAndBrokenFiles) {
  struct Case {
    const char* name;
    std::string rtf;
    bool ok;
    std::vector<std::string> texts;
  };
  // The first case packs in what other programs write. The generator, style and info groups add no
  // text, the Unicode word 8364 becomes the byte 80 and swallows the question mark after it, and
  // two raw bytes are skipped after bin2. The line word starts a new paragraph just as par does,
  // which makes "end" an entry of its own. A missing closing brace or a binary length beyond the
  // end is tolerated, but 300 nested groups are refused.
  const Case table[] = {
      {"word processor",
       "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1 Courier;}}"
       "{\\*\\generator Writer;}{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}}"
       "\\pard\\plain\\f1\\fs20 a\\'e4\\u8364?b\\~c\\par\n{\\pict\\bin2 \x01\x02}{x}\\par\r\n"
       "\\ul under\\ul0 line\\line end}",
       true,
       {"a\xE4\x80"
        "b\xA0"
        "c",
        "x",
        "under"
        "line",
        "end"}},
      {"no closing brace", "{\\rtf1 one\\par two", true, {"one", "two"}},
      {"huge binary", "{\\rtf1 a\\bin99999999 xyz}", true, {"a"}},
      {"unknown words", "{\\rtf1\\foo12\\bar-3 x\\*\\baz y\\par}", true, {"xy"}},
      {"symbols",
       "{\\rtf1 \\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote x\\par}",
       true,
       {"\x97\x96\x95\x91\x92\x93\x94"
        "x"}},
      {"plain text", "just text", false, {}},
      {"empty", "", false, {}},
      {"nested too deeply",
       "{\\rtf1 " + std::string(300, '{') + "x" + std::string(300, '}') + "}",
       false,
       {}},
  };
  for (const Case& c : table) {
    std::string error;
    const auto list = ReadRtf(c.rtf, &error);
    ASSERT_EQ(bool(list), c.ok) << c.name;
    if (!list) {
      // A refusal must also give a reason, whereas the texts are compared only for files that were
      // read.
      EXPECT_FALSE(error.empty()) << c.name;
      continue;
    }
    std::vector<std::string> texts;
    for (const auto& p : *list) texts.push_back(p.Text);
    EXPECT_EQ(texts, c.texts) << c.name;
  }
  const auto styled = ReadRtf(table[0].rtf);
  ASSERT_TRUE(styled);
  EXPECT_EQ((*styled)[0].Font.Face, "Courier");
  // The file says fs20, in half points, which makes 10 points.
  EXPECT_EQ((*styled)[0].Font.Size, 10);
  // A paragraph has a single font. Underlining is on for "under" and off for "line", and the start
  // of the paragraph decides.
  EXPECT_TRUE((*styled)[2].Font.Underline);
  EXPECT_EQ((*styled)[0].Font.Bold, false);
}

// A face name with control characters in it (a tab, raw or as a control word) is read without
// them, so that what the writer makes of the face reads back as the same face.
TEST(RichTextReader, FaceNamesKeepNoControlCharacters) {
  // The same tab in three spellings: as a raw byte, as a control word whose following space only
  // ends the word, and as a hex escape. None may leave a trace in the face.
  for (const std::string rtf : {"{\\rtf1{\\fonttbl{\\f0 Cour\tier;}}\\f0 x\\par}",
                                "{\\rtf1{\\fonttbl{\\f0 Cour\\tab ier;}}\\f0 x\\par}",
                                "{\\rtf1{\\fonttbl{\\f0 Cour\\'09ier;}}\\f0 x\\par}"}) {
    const auto list = ReadRtf(rtf);
    ASSERT_TRUE(list) << rtf;
    ASSERT_EQ(list->size(), 1u) << rtf;
    EXPECT_EQ((*list)[0].Font.Face, "Courier") << rtf;
    const auto back = ReadRtf(WriteRtf(*list));
    ASSERT_TRUE(back) << rtf;
    EXPECT_EQ(*back, *list) << rtf;
  }
  // Nothing but a tab: no face, so the list's default.
  const auto tab = ReadRtf(std::string("{\\rtf{\\fonttbl\\f\t}\xA0"));
  ASSERT_TRUE(tab);
  ASSERT_EQ(tab->size(), 1u);
  EXPECT_EQ((*tab)[0].Font.Face, "Arial");
  EXPECT_EQ(ReadRtf(WriteRtf(*tab)), tab);
}

// A font or colour table far beyond any list's is read only up to the reader's bound: each
// paragraph looks its font up, so an unbounded table would cost the whole table per line.
TEST(RichTextReader, FontAndColourTablesAreBounded) {
  std::string rtf = "{\\rtf1{\\fonttbl";
  for (int i = 0; i < 3000; ++i)
    rtf += "{\\f" + std::to_string(i) + " Face" + std::to_string(i) + ";}";
  // The lone semicolon is entry 0, the automatic colour, so the loop's colours start at entry 1.
  // That is why cf2 below means the second of them, red 1, and compares equal to Color(1).
  rtf += "}{\\colortbl ;";
  for (int i = 0; i < 3000; ++i) rtf += "\\red" + std::to_string(i % 256) + ";";
  rtf += "}\\f3\\cf2 near\\par\\f2999\\cf2999 far\\par}";
  const auto list = ReadRtf(rtf);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ((*list)[0].Font.Face, "Face3");
  EXPECT_EQ((*list)[0].Font.Color, gdi::Color(1));
  // Past the bound: the default face and the automatic colour.
  EXPECT_EQ((*list)[1].Font.Face, "Arial");
  // Had the whole table been read, entry 2999 would be red 182 (2998 modulo 256), so black shows
  // that it was left out.
  EXPECT_EQ((*list)[1].Font.Color, gdi::Color(0));
}

TEST_F(ComponentsList, OpenLoadsAFileAndRefusesOneThatIsNoRichText) {
  Add("R", 1, "1k");
  ed.BuildComponentsList(comps, pages);
  TSListForm& f = SListForm();
  const auto built = f.List();
  QTemporaryDir dir;
  const QString good = QDir(dir.path()).filePath("good.rtf");
  const QString bad = QDir(dir.path()).filePath("bad.rtf");
  ASSERT_TRUE(f.SaveToFile(good.toStdString()));
  QFile b(bad);
  ASSERT_TRUE(b.open(QIODevice::WriteOnly));
  const char junk[] = "MZ\x90\x00 not rich text";
  // The size comes from the array, because the junk contains a zero byte at which a string length
  // would stop after 3. The final terminator is left out.
  b.write(junk, sizeof junk - 1);
  b.close();

  // A different list is put in first, so that finding the built one again proves the file was
  // loaded.
  f.SetList({TListParagraph{"something else", TListFont{}, 0, {}}});
  std::vector<std::string> messages;
  auto open = [&](const QString& path) {
    // One click can bring up two dialogs. The file dialog is given the path and accepted; whatever
    // else appears is taken for a message box, and its text is recorded.
    win::ScopedModalHandler h([&](QDialog& d) {
      if (auto* fd = dynamic_cast<QFileDialog*>(&d)) {
        fd->selectFile(path);
        return int(QDialog::Accepted);
      }
      messages.push_back(win::MessageBoxText(d));
      return int(QMessageBox::Ok);
    });
    f.B_OpenClick();
  };
  open(good);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(f.List(), built);
  open(bad);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("could not be read"), std::string::npos);
  EXPECT_EQ(f.List(), built);  // the list shown stays
  // The message names the file as the user chose it, umlauts included.
  const QString named = QDir(dir.path()).filePath(QString::fromUtf8("B\u00FCro.rtf"));
  ASSERT_TRUE(QFile::copy(bad, named));
  open(named);
  ASSERT_EQ(messages.size(), 2u);
  // The path is Unicode on the Qt side, while the message text is Windows-1252, so the umlaut must
  // arrive as the single byte FC.
  EXPECT_NE(messages[1].find("/B\xFCro.rtf could not be read"), std::string::npos) << messages[1];
}

TEST_F(ComponentsList, PrintsIntoPdfPagesWithinTheMargins) {
  for (int i = 1; i <= 150; ++i) Add("R", i, "1k");
  ed.BuildComponentsList(comps, pages);
  TSListForm& f = SListForm();
  QTemporaryDir dir;
  auto print = [&](int top, const QString& name) {
    f.SE_Oben->setValue(top);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QDir(dir.path()).filePath(name));
    printer.setPageSize(QPageSize(QPageSize::A4));
    EXPECT_TRUE(f.PrintTo(printer));
    // The file is read while the printer object still exists, so PrintTo must have finished the
    // document by the time it returns.
    return PdfBytes(QDir(dir.path()).filePath(name));
  };
  const std::string normal = print(10, "a.pdf");
  const std::string low = print(99, "b.pdf");
  // The margin belongs to the shared window and would otherwise carry over into later tests.
  f.SE_Oben->setValue(10);
  ASSERT_EQ(normal.substr(0, 5), "%PDF-");
  // 152 lines of 8 points take several pages; a top margin of 99 mm takes more.
  EXPECT_GE(PdfPages(normal), 2);
  EXPECT_GT(PdfPages(low), PdfPages(normal));

  // Without a printer the print button asks for a PDF file.
  if (gdi::Printer::HasSystemPrinter()) GTEST_SKIP() << "a printer is installed";
  const QString chosen = QDir(dir.path()).filePath("list.pdf");
  {
    win::ScopedModalHandler h([&](QDialog& d) {
      auto* fd = dynamic_cast<QFileDialog*>(&d);
      EXPECT_TRUE(fd);
      // The expectation before this does not stop the handler, so the pointer is tested again
      // before use.
      if (fd) fd->selectFile(chosen);
      return int(QDialog::Accepted);
    });
    f.B_PrintClick();
  }
  EXPECT_EQ(PdfBytes(chosen).substr(0, 5), "%PDF-");
}

}  // namespace
}  // namespace tarvo

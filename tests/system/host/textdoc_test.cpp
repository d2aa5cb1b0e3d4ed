// The text document and the application's documents: open and save keeping the file's bytes,
// files that cannot be opened, the question before a changed document goes, the command line,
// the recent-file list and the text-document settings.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QClipboard>
#include <QFileDialog>
#include <QFontDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/win/modal.h"
#include "platform/win/printdev.h"
#include "system/ui/printer.h"
#include "system/core/registry.h"
#include "system/host/app.h"
#include "system/host/host.h"
#include "system/host/mainframe.h"
#include "system/host/recent.h"
#include "system/host/services.h"
#include "system/host/textdoc.h"

namespace fs = std::filesystem;

namespace {

// A main frame of the application in a fresh registry and folder; its documents go with it.
class TextDoc : public ::testing::Test {
 protected:
  // The configuration folder is switched before the recent files and settings are loaded. Both are
  // process-wide, so loading them from the empty store is what clears the values of the previous
  // test. The frame is known to theApp() before the document commands are installed.
  void SetUp() override {
    home_ = fs::temp_directory_path() /
            ("lq_textdoc_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(home_);
    fs::create_directories(home_);
    if (const char* c = std::getenv("XDG_CONFIG_HOME")) oldConfig_ = c;
    setenv("XDG_CONFIG_HOME", (home_ / "cfg").c_str(), 1);
    frame_ = new CMainFrame;
    // A failure here skips the rest of SetUp and the test body, but TearDown still runs and
    // deletes the frame.
    ASSERT_TRUE(frame_->LoadFrame(5));
    frame_->show();
    theApp().MainFrameSet(frame_);
    HostRecentLoad();
    HostDocumentCommandsInstall(frame_);
    PadSettingsLoad();
    PadInstallCommands(frame_);
  }
  // The documents go first, while the frame that holds their windows still exists. theApp() then
  // gives up its pointer right after the delete, so that it does not keep a dangling one.
  void TearDown() override {
    PadTemplate().CloseAll();
    delete frame_;
    theApp().MainFrameSet(nullptr);
    if (oldConfig_.empty())
      unsetenv("XDG_CONFIG_HOME");
    else
      setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1);
    fs::remove_all(home_);
  }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Binary mode keeps line ends and zero bytes as given. The temporary stream closes at the end of
  // its statement, so the file is complete when the path is returned. A folder within the name
  // must exist already.
  fs::path Write(const std::string& name, const std::string& bytes) {
    std::ofstream(home_ / name, std::ios::binary) << bytes;
    return home_ / name;
  }
  std::size_t Docs() const { return PadTemplate().Documents().size(); }
  // The template keeps ownership, so the pointer is good only until the document closes. A wrong
  // index throws instead of reading past the list.
  CPadDoc* Doc(std::size_t i) const { return PadTemplate().Documents().at(i).get(); }

  fs::path home_;
  std::string oldConfig_;
  CMainFrame* frame_ = nullptr;
};

// Answers message boxes with `answer` and file dialogs with `file` (empty: cancel).
struct Answers {
  // Any dialog that is not a file dialog is taken for a message box and its text is kept. The int
  // casts are needed because all returns of the lambda must have one type.
  Answers(int answer, std::string file = {})
      : handler([this, answer, file](QDialog& d) {
          if (auto* f = qobject_cast<QFileDialog*>(&d)) {
            ++fileDialogs;
            if (file.empty()) return int(QDialog::Rejected);
            f->selectFile(QString::fromStdString(file));
            return int(QDialog::Accepted);
          }
          texts.push_back(win::MessageBoxText(d));
          return answer;
        }) {}
  std::vector<std::string> texts;
  int fileDialogs = 0;
  win::ScopedModalHandler handler;
};

TEST_F(TextDoc, OpenAndSaveKeepTheFileBytesAndItsLineEnds) {
  // Windows-1252 letters, one of the code page's undefined bytes and CR LF line ends.
  const std::string bytes =
      "Gr\xFC\xDF"
      "e\r\n\x81 x\r\nend";
  const fs::path file = Write("a.txt", bytes);
  ASSERT_TRUE(FileOpenDocumentFile(file.c_str()));
  ASSERT_EQ(Docs(), 1u);
  // Line ends become single line feeds in the text, while the undefined byte 0x81 has to survive
  // the way into the editor's Unicode text and back.
  EXPECT_EQ(Doc(0)->Text(),
            "Gr\xFC\xDF"
            "e\n\x81 x\nend");
  EXPECT_FALSE(Doc(0)->IsModified());
  // Opening it again shows the same document.
  ASSERT_TRUE(FileOpenDocumentFile(file.c_str()));
  EXPECT_EQ(Docs(), 1u);

  const fs::path copy = home_ / "copy.txt";
  // Saving under a new name also moves the document to that name: the Save command below writes
  // copy.txt and not a.txt.
  ASSERT_TRUE(Doc(0)->OnSaveDocument(copy.string()));
  EXPECT_EQ(Read(copy), bytes);
  Doc(0)->View()->moveCursor(QTextCursor::End);
  // The inserted line feed must reach the file as CR LF, the line end this file was opened with.
  Doc(0)->View()->insertPlainText("\nmore");
  EXPECT_TRUE(Doc(0)->IsModified());
  ASSERT_TRUE(frame_->OnCmdMsg(57603, CN_COMMAND, nullptr, nullptr));  // Save
  EXPECT_EQ(Read(copy), bytes + "\r\nmore");
  EXPECT_FALSE(Doc(0)->IsModified());

  // Mixed line ends: saved unchanged, the very bytes.
  const fs::path mixed = Write("mixed.txt", "a\r\nb\nc\r");
  ASSERT_TRUE(FileOpenDocumentFile(mixed.c_str()));
  ASSERT_TRUE(PadTemplate().Active()->OnSaveDocument(copy.string()));
  EXPECT_EQ(Read(copy), "a\r\nb\nc\r");
  // Closing the frame removes its document, which is why the next file is at index 1 and the count
  // is 2.
  PadTemplate().Active()->Frame()->close();

  // A file with plain line feeds keeps them.
  const fs::path lf = Write("lf.txt", "one\ntwo\n");
  ASSERT_TRUE(FileOpenDocumentFile(lf.c_str()));
  ASSERT_EQ(Docs(), 2u);
  Doc(1)->View()->moveCursor(QTextCursor::End);
  Doc(1)->View()->insertPlainText("three");
  ASSERT_TRUE(Doc(1)->OnSaveDocument(lf.string()));
  EXPECT_EQ(Read(lf), "one\ntwo\nthree");
}

TEST_F(TextDoc, ModulesOpenFilesAndShowGeneratedText) {
  auto* generated = static_cast<CPadDoc*>(UtlNewTextDocument("line 1\nline 2"));
  ASSERT_NE(generated, nullptr);
  EXPECT_EQ(generated->Text(), "line 1\nline 2");
  // An empty path marks a document that has no file yet.
  EXPECT_EQ(generated->Path(), "");
  const fs::path file = Write("a.txt", "A");
  auto* opened = static_cast<CPadDoc*>(UtlOpenTextDocument(file.c_str()));
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->Text(), "A");
  EXPECT_EQ(UtlOpenTextDocument(file.c_str()), opened);  // the same document again
  Answers ok(QMessageBox::Ok);
  // A failed open shows a message, which the handler has to answer, and then returns null. The
  // count stays at the two documents made above.
  EXPECT_EQ(UtlOpenTextDocument((home_ / "missing.txt").c_str()), nullptr);
  EXPECT_EQ(Docs(), 2u);
}

TEST_F(TextDoc, AFileThatCannotBeOpenedOpensNoWindowAndSaysWhy) {
  const fs::path good = Write("good.txt", "kept");
  ASSERT_TRUE(FileOpenDocumentFile(good.c_str()));
  fs::create_directories(home_ / "folder.txt");
  const fs::path huge = Write("huge.txt", "");
  // Stretches the empty file to one byte over the limit without building that much text in memory.
  fs::resize_file(huge, kPadFileMax + 1);
  struct Case {
    fs::path path;
    const char* says;
  };
  // The explicit length 5 keeps the zero byte and the letters after it; as a plain C string the
  // file would hold only "ab". The zero byte is what makes it no text file.
  const Case cases[] = {{home_ / "missing.txt", "Cannot open"},
                        {home_ / "folder.txt", "is not a file"},
                        {Write("binary.txt", std::string("ab\0cd", 5)), "is not a text file"},
                        {huge, "is too large"}};
  for (const Case& c : cases) {
    Answers answers(QMessageBox::Ok);
    EXPECT_FALSE(FileOpenDocumentFile(c.path.c_str())) << c.path;
    ASSERT_EQ(answers.texts.size(), 1u) << c.path;
    EXPECT_NE(answers.texts[0].find(c.says), std::string::npos) << answers.texts[0];
    EXPECT_EQ(Docs(), 1u);
  }
  EXPECT_EQ(Doc(0)->Text(), "kept");
  // Refused files must not enter the recent list either, so four failed attempts leave good.txt
  // alone in it.
  EXPECT_EQ(HostRecentFiles(), std::vector<std::string>{good.string()});
}

TEST_F(TextDoc, AChangedDocumentAsksBeforeItGoes) {
  const fs::path file = Write("a.txt", "old");
  ASSERT_TRUE(FileOpenDocumentFile(file.c_str()));
  // A freshly opened document has its caret at the start, so the insertion turns "old" into "new
  // old".
  Doc(0)->View()->insertPlainText("new ");
  {
    Answers cancel(QMessageBox::Cancel);
    frame_->OnCmdMsg(57602, CN_COMMAND, nullptr, nullptr);  // Close
    EXPECT_EQ(cancel.texts, std::vector<std::string>{"Save changes to " + file.string() + "?"});
    EXPECT_EQ(Docs(), 1u);
    // The frame's close is refused the same way and window updates go on.
    frame_->OnClose();
    EXPECT_FALSE(frame_->Closing());
    EXPECT_EQ(Docs(), 1u);
  }
  {
    Answers no(QMessageBox::No);
    frame_->OnCmdMsg(57602, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(Docs(), 0u);
    EXPECT_EQ(Read(file), "old");
  }
  ASSERT_TRUE(FileOpenDocumentFile(file.c_str()));
  Doc(0)->View()->insertPlainText("new ");
  {
    Answers yes(QMessageBox::Yes);
    frame_->OnCmdMsg(57602, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(Docs(), 0u);
    EXPECT_EQ(Read(file), "new old");
  }

  // An untitled one asks for a name; cancelling that keeps it open, a name saves it.
  HostFileNew();
  ASSERT_EQ(Docs(), 1u);
  Doc(0)->View()->insertPlainText("fresh");
  {
    // Without a file name the handler cancels the file dialog. Yes followed by a cancelled name
    // counts as a cancelled close, so the text is not lost.
    Answers yes(QMessageBox::Yes);
    frame_->OnCmdMsg(57602, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(yes.fileDialogs, 1);
    EXPECT_EQ(Docs(), 1u);
  }
  const fs::path named = home_ / "named.txt";
  Answers yes(QMessageBox::Yes, named.string());
  frame_->OnCmdMsg(57602, CN_COMMAND, nullptr, nullptr);
  EXPECT_EQ(Docs(), 0u);
  EXPECT_EQ(Read(named), "fresh");
  // Saving under a new name puts the file at the front of the recent list, just as opening does.
  EXPECT_EQ(HostRecentFiles().front(), named.string());
}

// A save first writes a temporary file beside the target, named after it with .tmp and the process
// id. Blocking that name makes the save fail before the old file is touched, and it works for a
// root user too, whom file permissions would not stop.
TEST_F(TextDoc, AFailedSaveKeepsTheOldFileAndTheDocumentChanged) {
  const fs::path file = Write("a.txt", "old");
  ASSERT_TRUE(FileOpenDocumentFile(file.c_str()));
  Doc(0)->View()->insertPlainText("new ");
  // The temporary file cannot be made: a folder has its name.
  fs::create_directories(file.string() + ".tmp" + std::to_string(::getpid()));
  Answers ok(QMessageBox::Ok);
  EXPECT_FALSE(Doc(0)->DoSave(false));
  ASSERT_EQ(ok.texts.size(), 1u);
  EXPECT_EQ(ok.texts[0], "Cannot save " + file.string() + ".");
  EXPECT_EQ(Read(file), "old");
  // The document stays changed and keeps its path, so the user can try again and is still asked
  // before it closes.
  EXPECT_TRUE(Doc(0)->IsModified());
  EXPECT_EQ(Doc(0)->Path(), file.string());
}

TEST_F(TextDoc, TheCommandLineOpensTheFilesItNamesOrANewDocument) {
  fs::create_directories(home_ / "sub");
  Write("sub/a.txt", "A");
  Write("b c.txt", "B");
  {
    Answers ok(QMessageBox::Ok);
    // The first word is the program and is skipped, as is the option. The quotes hold "b c.txt"
    // together, and relative names are looked up in the given folder.
    HostOpenCommandLine("prog sub/a.txt -flag \"b c.txt\" gone.txt", home_.string(), true);
    EXPECT_EQ(ok.texts.size(), 1u);  // the missing one
  }
  ASSERT_EQ(Docs(), 2u);
  EXPECT_EQ(Doc(0)->Text(), "A");
  EXPECT_EQ(Doc(1)->Path(), (home_ / "b c.txt").string());
  // The files are opened in the order of the command line, so the last one is the most recent.
  EXPECT_EQ(HostRecentFiles(), (std::vector<std::string>{(home_ / "b c.txt").string(),
                                                         (home_ / "sub/a.txt").string()}));
  PadTemplate().CloseAll();
  // With true as the last argument, a command line without files opens an untitled document. With
  // false, as below, nothing is opened and the count stays at 1.
  HostOpenCommandLine("prog", home_.string(), true);
  ASSERT_EQ(Docs(), 1u);
  EXPECT_EQ(Doc(0)->Path(), "");
  HostOpenCommandLine("prog -x", home_.string(), false);  // a hand-over without files
  EXPECT_EQ(Docs(), 1u);
}

TEST_F(TextDoc, TheRecentFileListKeepsEightMostRecentFirstAndOpensThem) {
  std::vector<std::string> files;
  for (int i = 0; i < 9; ++i)
    files.push_back(Write("f" + std::to_string(i) + ".txt", "x").string());
  // Nine files compete for eight places, so adding f8 pushes f0 out. Adding f3 a second time moves
  // it to the front instead of listing it twice, which leaves f3, f8, f7, f6, f5, f4, f2, f1.
  for (const auto& f : files) FileAddToMRUList(f.c_str());
  FileAddToMRUList(files[3].c_str());
  const std::vector<std::string> expected = {files[3], files[8], files[7], files[6],
                                             files[5], files[4], files[2], files[1]};
  std::vector<CString> list;
  FileGetMRUList(list);
  EXPECT_EQ(list, expected);
  // Loading replaces the list in memory, so equality afterwards shows that the additions were also
  // stored.
  HostRecentLoad();  // from the profile
  EXPECT_EQ(HostRecentFiles(), expected);

  // The File menu shows them; the third entry opens its file.
  QMenu* file = nullptr;
  for (QAction* a : frame_->menuBar()->actions())
    if (a->text() == "&File") file = a->menu();
  ASSERT_NE(file, nullptr);
  // The entries are brought up to date as the menu opens, so the test sends that signal itself.
  emit file->aboutToShow();
  QStringList shown;
  for (QAction* a : file->actions())
    if (a->data().toUInt() >= kIdFileMru1 && a->data().toUInt() < kIdFileMru1 + 8)
      shown << a->text();
  ASSERT_EQ(shown.size(), 8);
  // Labels count from 1 and mark the digit as the access key; index 2 of the expected list is f7.
  EXPECT_EQ(shown[2].toStdString(), "&3 " + files[7]);
  ASSERT_TRUE(frame_->OnCmdMsg(kIdFileMru1 + 2, CN_COMMAND, nullptr, nullptr));
  ASSERT_EQ(Docs(), 1u);
  EXPECT_EQ(Doc(0)->Path(), files[7]);
  EXPECT_EQ(HostRecentFiles().front(), files[7]);
  // An entry whose file is gone leaves the list.
  fs::remove(files[6]);
  Answers ok(QMessageBox::Ok);
  // Opening f7 moved it to the front, so the list now starts f7, f3, f8, f6 and the file just
  // deleted is at index 3.
  ASSERT_EQ(HostRecentFiles().at(3), files[6]);
  ASSERT_TRUE(frame_->OnCmdMsg(kIdFileMru1 + 3, CN_COMMAND, nullptr, nullptr));
  EXPECT_EQ(ok.texts.size(), 1u);
  EXPECT_EQ(HostRecentFiles().size(), 7u);
}

// A document type of a module: counts what it was asked to do.
class CountingTemplate : public CDocTemplate {
 public:
  std::string TypeName() const override { return "Schematic"; }
  std::string Extension() const override { return ".lqd"; }
  // A null path asks for a new document and is recorded as "(new)", since a std::string cannot be
  // made from null. No text document is created here, so Docs() goes on counting those of the text
  // type alone.
  bool OpenDocumentFile(const char* path) override {
    opened.push_back(path ? path : "(new)");
    return true;
  }
  void EnableDocuments(bool enable) override { enabled = enable; }
  std::vector<std::string> opened;
  bool enabled = true;
};

TEST_F(TextDoc, FileNewOpensTheDefaultTypeFirstThenOffersAChoice) {
  CountingTemplate schematic;
  // The application forgets the module's type when the test ends, however it ends.
  struct Forget {
    // This object is declared after the template, so it is destroyed first, while the template
    // still exists. Queueing null makes the application drop its pointer to that local object.
    // InitDocuments may open a new document of its own, so CloseAll has to come last.
    ~Forget() {
      theApp().QueueDocTemplate(nullptr, true);
      theApp().InitDocuments();
      PadTemplate().CloseAll();
    }
  } forget;
  // The flag lets the next new document take the default type without a question. theApp()
  // outlives each test, so it is set again here.
  theApp().firstNew = true;
  theApp().QueueDocTemplate(&schematic, true);
  theApp().InitDocuments();  // also acts on this program's command line: no files, a new document
  ASSERT_EQ(schematic.opened, std::vector<std::string>{"(new)"});
  EXPECT_EQ(Docs(), 0u);
  int chosen = 0;
  win::ScopedModalHandler choose([&chosen](QDialog& d) {
    auto* list = d.findChild<QListWidget*>("1000");
    // If the list does not hold exactly the two types, the dialog is cancelled, and chosen staying
    // 0 makes the check below fail.
    if (!list || list->count() != 2) return int(QDialog::Rejected);
    list->setCurrentRow(1);  // "Text", after the module's type
    ++chosen;
    return int(QDialog::Accepted);
  });
  frame_->OnCmdMsg(57600, CN_COMMAND, nullptr, nullptr);
  EXPECT_EQ(chosen, 1);
  EXPECT_EQ(Docs(), 1u);
  EXPECT_EQ(schematic.opened.size(), 1u);
  // A file of the module's type goes to it.
  Write("x.LQD", "");
  // Extensions are matched without regard to case: .LQD finds the template for .lqd, and the path
  // is passed on as written.
  EXPECT_TRUE(FileOpenDocumentFile((home_ / "x.LQD").c_str()));
  EXPECT_EQ(schematic.opened.back(), (home_ / "x.LQD").string());
  // The switch has to reach both kinds of documents: the module's through its template, and the
  // text documents through their views.
  TskEnableAllDocuments(false);
  EXPECT_FALSE(schematic.enabled);
  EXPECT_FALSE(Doc(0)->View()->isEnabled());
  TskEnableAllDocuments(true);
  EXPECT_TRUE(Doc(0)->View()->isEnabled());
}

TEST_F(TextDoc, SettingsTabStopsWordWrapAndPageSetupAreKeptWhenChanged) {
  HostFileNew();
  ASSERT_EQ(Docs(), 1u);
  // Tab stops: the dialog shows characters, refuses 0 and 17, stores four dialog units each.
  std::vector<std::string> boxes;
  win::ScopedModalHandler tabs([&boxes](QDialog& d) {
    // A refused value raises a message box while the tab dialog is still open, so this handler is
    // entered again from within its own click. The object name tells the two dialogs apart.
    if (d.objectName() != "1010") {
      boxes.push_back(win::MessageBoxText(d));
      return int(QMessageBox::Ok);
    }
    auto* edit = d.findChild<QLineEdit*>("1004");
    auto* ok = d.findChild<QPushButton*>("1");
    EXPECT_EQ(edit->text(), "8");
    for (const char* bad : {"0", "17", "x"}) {
      edit->setText(bad);
      ok->click();
      // A result of 0 means that Ok did not accept the dialog. Each of the three bad values raises
      // one box, hence the three counted below.
      EXPECT_EQ(d.result(), 0) << bad;
    }
    // Four characters of four units each give the 16 found in the settings and later in the store.
    edit->setText("4");
    ok->click();
    return d.result();
  });
  frame_->OnCmdMsg(1005, CN_COMMAND, nullptr, nullptr);
  EXPECT_EQ(boxes.size(), 3u);
  EXPECT_EQ(PadSettingsGet().tabStops, 16);
  frame_->OnCmdMsg(1006, CN_COMMAND, nullptr, nullptr);
  EXPECT_TRUE(Doc(0)->View()->WordWrap());
  PadSettingsSave();
  EXPECT_EQ(HostStoreReadString("Settings", "TabStops"), "16");
  EXPECT_EQ(HostStoreReadString("Settings", "WordWrap"), "1");
  // Unchanged settings are not written: a value put there meanwhile stays.
  HostStoreWriteString("Settings", "TabStops", "20");
  PadSettingsSave();
  EXPECT_EQ(HostStoreReadString("Settings", "TabStops"), "20");
  PadSettingsLoad();
  EXPECT_EQ(PadSettingsGet().tabStops, 20);
  EXPECT_EQ(PadSettingsGet().header, "File: &f");
  EXPECT_EQ(PadSettingsGet().footer, "Page: &p");
  // An empty header is a setting of its own.
  PadSettingsGet().header = "";
  PadSettingsSave();
  // A header missing from the store loads as "File: &f", as seen above. A stored empty one must
  // stay empty, so loading has to tell the two apart.
  PadSettingsLoad();
  EXPECT_EQ(PadSettingsGet().header, "");
}

TEST(PadText, APrintedPageLeavesRoomForHeaderAndFooterByQuarterHeights) {
  struct Case {
    bool header, footer;
    PadPageLayout expected;
  };
  // Page area 0 to 1000, text height 40 (a quarter is 10).
  const Case cases[] = {
      {false, false, {0, -1, 0, 1000, -1, -1}},
      {true, false, {0, 50, 60, 1000, -1, -1}},
      {false, true, {0, -1, 0, 940, 960, 950}},
      {true, true, {0, 50, 60, 940, 960, 950}},
  };
  for (const Case& c : cases) {
    // With a header, its text takes 0 to 40, the rule comes a quarter lower at 50 and the body
    // another quarter lower at 60. The footer mirrors this: text from 960, rule at 950, body
    // ending at 940. A part that is absent has -1.
    const PadPageLayout l = PadLayoutPage(0, 1000, 40, c.header, c.footer);
    EXPECT_EQ(l.headerRule, c.expected.headerRule) << c.header << c.footer;
    EXPECT_EQ(l.textTop, c.expected.textTop) << c.header << c.footer;
    EXPECT_EQ(l.textBottom, c.expected.textBottom) << c.header << c.footer;
    EXPECT_EQ(l.footerTop, c.expected.footerTop) << c.header << c.footer;
    EXPECT_EQ(l.footerRule, c.expected.footerRule) << c.header << c.footer;
  }
}

TEST_F(TextDoc, PrintingPutsTheHeaderAndFooterOnEveryPage) {
  std::string text;
  for (int i = 0; i < 150; ++i) text += "line " + std::to_string(i) + "\tend\r\n";
  const fs::path file = Write("a.txt", text);
  ASSERT_TRUE(FileOpenDocumentFile(file.c_str()));
  const fs::path pdf = home_ / "out.pdf";
  std::vector<std::string> lines;
  {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    printer.setResolution(300);
    int pages = 0;
    ASSERT_TRUE(Doc(0)->PrintTo(printer, &pages, &lines));
    // The text must fill at least two pages, or the repetition would go untested. Each page adds
    // its header and then its footer, so entry 3 is the footer of page 2.
    ASSERT_GE(pages, 2);
    ASSERT_EQ(lines.size(), 2u * pages);
  }
  EXPECT_EQ(lines[0], "File: " + file.string());
  EXPECT_EQ(lines[1], "Page: 1");
  EXPECT_EQ(lines[3], "Page: 2");
  EXPECT_EQ(Read(pdf).rfind("%PDF", 0), 0u);

  // Without header the pages carry footers alone; the print command goes through its dialog.
  PadSettingsGet().header = "";
  int dialogs = 0;
  win::ScopedModalHandler print([&](QDialog& d) {
    auto* dialog = qobject_cast<QPrintDialog*>(&d);
    if (!dialog) return int(QDialog::Rejected);
    ++dialogs;
    // Sending the job to a PDF file lets the command run to its end without a real printer.
    dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
    dialog->printer()->setOutputFileName(QString::fromStdString((home_ / "cmd.pdf").string()));
    return int(QDialog::Accepted);
  });
  ASSERT_TRUE(frame_->OnCmdMsg(57607, CN_COMMAND, nullptr, nullptr));
  EXPECT_EQ(dialogs, 1);
  EXPECT_GT(fs::file_size(home_ / "cmd.pdf"), 0u);
  lines.clear();
  QPrinter again(QPrinter::HighResolution);
  again.setOutputFormat(QPrinter::PdfFormat);
  again.setOutputFileName(QString::fromStdString((home_ / "again.pdf").string()));
  int pages = 0;
  ASSERT_TRUE(Doc(0)->PrintTo(again, &pages, &lines));
  // With the header gone each page adds one line, its footer, so the last line carries the page
  // count.
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(pages));
  EXPECT_EQ(lines.back(), "Page: " + std::to_string(pages));
  PadSettingsGet().header = "File: &f";
}

TEST_F(TextDoc, ThePreviewOpensAtTheCaretsPageAndMovesTheCaretToThePageLeftOn) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += "line " + std::to_string(i) + "\n";
  ASSERT_TRUE(FileOpenDocumentFile(Write("a.txt", text).c_str()));
  CPadView* view = Doc(0)->View();
  QTextCursor c = view->textCursor();
  c.movePosition(QTextCursor::End);
  view->setTextCursor(c);
  QPrinter probe(QPrinter::HighResolution);
  // The caret is at the end of the text, so its page is the last one, counted from 1. PageStarts()
  // is read after this call, and its index 1 is the text position where page 2 begins.
  const int last = Doc(0)->CaretPage(probe);
  ASSERT_GE(last, 2);
  const int secondStart = Doc(0)->PageStarts().at(1);
  EXPECT_GT(secondStart, 0);

  int opened = -1;
  int leaveOn = last;
  // leaveOn is captured by reference, so each print preview command below can turn to a different
  // page before the dialog closes.
  win::ScopedModalHandler preview([&](QDialog& d) {
    auto* widget = d.findChild<QPrintPreviewWidget*>();
    if (!widget) return int(QDialog::Rejected);
    opened = widget->currentPage();
    widget->setCurrentPage(leaveOn);
    return int(QDialog::Accepted);
  });
  ASSERT_TRUE(frame_->OnCmdMsg(57609, CN_COMMAND, nullptr, nullptr));
  EXPECT_EQ(opened, last);
  // Leaving on the page where the preview opened keeps the caret where it was; it does not jump to
  // the start of that page.
  EXPECT_EQ(view->textCursor().position(), static_cast<int>(view->toPlainText().size()));
  leaveOn = 2;
  frame_->OnCmdMsg(57609, CN_COMMAND, nullptr, nullptr);
  EXPECT_EQ(view->textCursor().position(), secondStart);
  // Opened again: at the second page, where the caret now is.
  leaveOn = 2;
  frame_->OnCmdMsg(57609, CN_COMMAND, nullptr, nullptr);
  EXPECT_EQ(opened, 2);
}

TEST_F(TextDoc, FontsCopyAndTheFrameShowStateAreKept) {
  // Height 0: Courier New of height 12, for the screen and, while no printer font is set, print.
  HostFileNew();
  ASSERT_EQ(Docs(), 1u);
  EXPECT_EQ(Doc(0)->View()->font().family(), "Courier New");
  EXPECT_EQ(Doc(0)->View()->font().pixelSize(), 12);

  QFont chosen("Liberation Serif");
  chosen.setPixelSize(20);
  chosen.setBold(true);
  win::ScopedModalHandler fonts([&chosen](QDialog& d) {
    auto* dialog = qobject_cast<QFontDialog*>(&d);
    // The printer font command may put up a message box instead of a font dialog, for which Ok is
    // a fitting answer.
    if (!dialog) return int(QMessageBox::Ok);
    dialog->setCurrentFont(chosen);
    return int(QDialog::Accepted);
  });
  frame_->OnCmdMsg(1004, CN_COMMAND, nullptr, nullptr);
  const PadFont f = PadSettingsGet().font;
  // Windows gives a character height as a negative number, so 20 pixels become -20, and bold is
  // the weight 700.
  EXPECT_EQ(f.height, -20);
  EXPECT_EQ(f.weight, 700);
  EXPECT_EQ(f.faceName, QFont(chosen).family().toStdString());
  EXPECT_EQ(Doc(0)->View()->font().pixelSize(), 20);
  EXPECT_TRUE(Doc(0)->View()->font().bold());

  // A printer font only with a printer; "Mirror Display Font" removes it.
  frame_->OnCmdMsg(32770, CN_COMMAND, nullptr, nullptr);
  if (QPrinterInfo::availablePrinters().isEmpty()) {
    EXPECT_EQ(PadSettingsGet().printFont.height, 0);
  }
  // Set directly because the font dialog for printing depends on a printer. This way the command
  // below has a font to remove on any machine.
  PadSettingsGet().printFont = f;
  frame_->OnCmdMsg(104, CN_COMMAND, nullptr, nullptr);
  EXPECT_EQ(PadSettingsGet().printFont.height, 0);

  PadSettingsSave();
  EXPECT_EQ(HostStoreReadString("Font", "Height"), "-20");
  EXPECT_EQ(HostStoreReadString("Font", "Weight"), "700");
  EXPECT_EQ(HostStoreReadString("PrintFont", "Height"), "");  // never changed: never written
  // The settings in memory are wiped first, so the font compared afterwards can only come from the
  // store.
  PadSettingsGet() = PadSettings{};
  PadSettingsLoad();
  EXPECT_EQ(PadSettingsGet().font, f);
  EXPECT_EQ(PadSettingsGet().printFont.height, 0);

  // Copy and cut take the selection.
  Doc(0)->View()->setPlainText("hello");
  QTextCursor c = Doc(0)->View()->textCursor();
  c.setPosition(1);
  // Moving the caret with KeepAnchor selects positions 1 to 4, the "ell" of "hello", so the cut
  // below leaves "ho".
  c.setPosition(4, QTextCursor::KeepAnchor);
  Doc(0)->View()->setTextCursor(c);
  frame_->OnCmdMsg(57634, CN_COMMAND, nullptr, nullptr);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "ell");
  EXPECT_EQ(Doc(0)->Text(), "hello");
  frame_->OnCmdMsg(57635, CN_COMMAND, nullptr, nullptr);
  EXPECT_EQ(Doc(0)->Text(), "ho");

  // A frame made maximised is remembered; the next text frame opens so.
  Doc(0)->Frame()->showMaximized();
  // The state is taken over as the window changes, without closing the frame: 3 for maximised, and
  // 1 once it is normal again.
  EXPECT_EQ(PadSettingsGet().showCmd, 3);
  PadSettingsSave();
  EXPECT_EQ(HostStoreReadString("Settings", "ShowCmd"), "3");
  PadSettingsLoad();
  HostFileNew();
  ASSERT_EQ(Docs(), 2u);
  EXPECT_TRUE(Doc(1)->Frame()->isMaximized());
  Doc(1)->Frame()->showNormal();
  EXPECT_EQ(PadSettingsGet().showCmd, 1);
}

TEST(PadText, HeaderAndFooterReplaceTheFirstPageAndFileMarks) {
  struct Case {
    const char* text;
    int page;
    const char* path;
    const char* expected;
  };
  // Only the first mark is replaced, so "&p of &p" on page 3 becomes "3 of &p". A document without
  // a path gets the name passed last, and an empty text stays empty.
  const Case cases[] = {
      {"File: &f", 2, "c:\\a.txt", "File: c:\\a.txt"},
      {"Page: &p", 2, "c:\\a.txt", "Page: 2"},
      {"&p of &p", 3, "", "3 of &p"},
      {"&f", 1, "", "Untitled"},
      {"", 1, "x", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PadHeaderFooterText(c.text, c.page, c.path, "Untitled"), c.expected) << c.text;
  // The range is 1 to 16 characters with both ends included; the settings dialog refuses 0 and 17
  // in the same way.
  for (int n : {0, 17, -1}) EXPECT_FALSE(PadTabStopsValid(n)) << n;
  for (int n : {1, 4, 16}) EXPECT_TRUE(PadTabStopsValid(n)) << n;
}

}  // namespace

TEST_F(TextDoc, ASaveKeepsTheFilesPermissions) {
  struct Case {
    const char* name;
    fs::perms perms;
  } cases[] = {
      {"private.txt", fs::perms::owner_read | fs::perms::owner_write},
      {"shared.txt", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                         fs::perms::group_write | fs::perms::others_read}};
  for (const Case& c : cases) {
    const fs::path file = Write(c.name, "old");
    // Set after writing, because the mode of a new file depends on the process's umask.
    fs::permissions(file, c.perms);
    ASSERT_TRUE(FileOpenDocumentFile(file.c_str()));
    PadTemplate().Active()->View()->insertPlainText("new ");
    ASSERT_TRUE(PadTemplate().Active()->DoSave(false)) << c.name;
    EXPECT_EQ(Read(file), "new old") << c.name;
    // A file put in the old one's place would get the process's default mode. The two cases
    // differ, so at least one of them is not that default and would show the loss. The mask drops
    // the file system's marker values.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, c.perms) << c.name;
  }
}

// A text file holds one byte a character: characters it has no byte for are asked about before
// they are saved as question marks.
TEST_F(TextDoc, CharactersAFileCannotHoldAreAskedAboutBeforeTheSave) {
  const fs::path file = Write("a.txt", "old");
  ASSERT_TRUE(FileOpenDocumentFile(file.c_str()));
  Doc(0)->View()->insertPlainText(QString::fromUtf8("\xE2\x86\x92 "));  // an arrow
  {
    Answers cancel(QMessageBox::Cancel);
    // Cancel stops the save before anything is written, so the file and the changed state both
    // stay.
    EXPECT_FALSE(Doc(0)->DoSave(false));
    ASSERT_EQ(cancel.texts.size(), 1u);
    EXPECT_EQ(cancel.texts[0], "Some characters of " + file.string() +
                                   " cannot be stored in a text file. Save them as question "
                                   "marks?");
    EXPECT_EQ(Read(file), "old");
    EXPECT_TRUE(Doc(0)->IsModified());
  }
  Answers ok(QMessageBox::Ok);
  EXPECT_TRUE(Doc(0)->DoSave(false));
  EXPECT_EQ(ok.texts.size(), 1u);
  // The arrow is three bytes in UTF-8 but one character, so it becomes one question mark.
  EXPECT_EQ(Read(file), "? old");
  // Text it can hold is saved without a question.
  const fs::path other = Write("b.txt", "old");
  ASSERT_TRUE(FileOpenDocumentFile(other.c_str()));
  PadTemplate().Active()->View()->insertPlainText(QString::fromUtf8("\xC3\xBC"));  // u umlaut
  EXPECT_TRUE(PadTemplate().Active()->DoSave(false));
  // The same handler is still counting, so 1 means that no second question came: the u umlaut has
  // a byte of its own, 0xFC.
  EXPECT_EQ(ok.texts.size(), 1u);
  EXPECT_EQ(Read(other), "\xFCold");
}

namespace {
// A printer system with one printer whose set-up dialog picks landscape.
struct SetupPrinters : win::PrinterSystem {
  int setups = 0;
  bool Defaults(QByteArray& devMode, QByteArray& devNames) override {
    devMode = QByteArray(148, '\0');
    // The explicit length keeps the zero bytes, at which a plain C string would end. Fourteen is
    // the thirteen bytes written out and the literal's own closing zero.
    devNames = QByteArray("\x08\x00\x09\x00\x0a\x00\x00\x00\0p\0q\0", 14);
    return true;
  }
  bool SetupDialog(QByteArray& devMode, QByteArray&) override {
    ++setups;
    // The defaults above are all zeros here, so a 2 found later can only have come from this
    // dialog.
    devMode[44] = 2;
    return true;
  }
};
}  // namespace

TEST_F(TextDoc, PrintSetupChoosesTheApplicationsPrinter) {
  SetupPrinters printers;
  win::ScopedPrinterSystem use(printers);
  // Earlier tests may have left remembered defaults; without this the application could go on
  // using those instead of asking the printer system installed here.
  PrtDefaultsStale();
  ASSERT_TRUE(frame_->OnCmdMsg(57606, CN_COMMAND, nullptr, nullptr));
  EXPECT_EQ(printers.setups, 1);
  QByteArray devMode, devNames;
  // Asks the application and not the fake, so it shows that the dialog's choice was kept as the
  // application's own default.
  ASSERT_TRUE(PrtAppDefaultsGet(&devMode, &devNames));
  EXPECT_EQ(devMode[44], 2);
}

#pragma once
// Document types of the application and the library's own one, the plain-text document: a text
// in a child window of the main frame, opened, edited and saved as its raw bytes.

#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "system/core/export.h"

class CMainFrame;

// A document type that File New and File Open can make. The templates modules hand to
// TskAddDocTemplate are of this class; each keeps its own documents.
class LQ_API CDocTemplate {
 public:
  virtual ~CDocTemplate() = default;
  // The name File New offers when there is a choice, and the extension of its files (".txt").
  virtual std::string TypeName() const = 0;
  virtual std::string Extension() const = 0;
  // Opens the file, or a new untitled document for null. False when it could not (the reason has
  // been shown).
  virtual bool OpenDocumentFile(const char* path) = 0;
  // Asks about every modified document whether to save it; false when the user cancelled or a
  // save failed, and the program must go on.
  virtual bool SaveAllModified() { return true; }
  // Enables or disables the input of every open document.
  virtual void EnableDocuments(bool) {}
};

class CPadDoc;
class QPrinter;

// The text view: the text shown with the text-document settings.
class CPadView : public QPlainTextEdit {
 public:
  explicit CPadView(QWidget* parent);
  // Word wrap on or off (the setting "WordWrap").
  void SetWordWrap(bool on);
  bool WordWrap() const;
  // Tab stops in dialog units, 4 per character (the setting "TabStops").
  void SetTabStops(int dialogUnits);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};

// Where a printed page puts its parts (device units from the page area's top, text height h): a
// header at the top with a rule one height and a quarter below it and the text a further quarter
// below; a footer one height above the bottom with its rule a quarter above it and the text ending
// one height and two quarters above the bottom.
struct PadPageLayout {
  int headerTop = 0, headerRule = -1;  // -1: no header
  int textTop = 0, textBottom = 0;
  int footerTop = -1, footerRule = -1;  // -1: no footer
};
PadPageLayout PadLayoutPage(int top, int bottom, int textHeight, bool header, bool footer);

// One text document: its file's path (empty while untitled) and the bytes it was read from.
class CPadDoc {
 public:
  CPadDoc();
  ~CPadDoc();
  CPadDoc(const CPadDoc&) = delete;
  CPadDoc& operator=(const CPadDoc&) = delete;

  // Reads the file. False with the reason when it cannot be read or holds no text: a folder, a
  // file above kPadFileMax bytes, one with zero bytes. The document is then unchanged.
  bool OnOpenDocument(const std::string& path, std::string* reason);
  // Writes the text to a temporary file renamed over `path`: the bytes read when nothing was
  // changed, else the text with the file's line ends. False (the old file kept) when that fails.
  bool OnSaveDocument(const std::string& path);
  // Saves under its path, or asks for one when untitled or `saveAs`. False when cancelled or failed
  // (reported).
  bool DoSave(bool saveAs);
  // Before the document goes: when modified, asks whether to save ("Save changes to ...?"). False
  // when the user cancelled or the save failed.
  bool SaveModified();
  // Prints the text with the page setup's header and footer, its lines wrapped to the page width;
  // false when nothing could be printed. `pages` gets the number of pages, `lines` (when given)
  // every header and footer line drawn, in order.
  bool PrintTo(QPrinter& printer, int* pages, std::vector<std::string>* lines = nullptr);
  // The print dialog, then the pages.
  bool Print();
  // The pages in a preview, opened at the page of the caret; left on another page, the caret goes
  // to that page's start.
  bool PrintPreview();
  // The page holding the caret on that printer (1 the first), from a new pagination.
  int CaretPage(QPrinter& printer);
  // Where each page of the last pagination begins in the text.
  const std::vector<int>& PageStarts() const { return pageStarts_; }
  // Puts a text into the document (generated text: modified, untitled).
  void SetDocumentText(const std::string& text);
  std::string Text() const;
  bool IsModified() const;

  const std::string& Path() const { return path_; }
  std::string Title() const;
  CPadView* View() const { return view_; }
  QMdiSubWindow* Frame() const { return frame_; }
  // Inside the library: the child window and view, made by the template.
  void Attach(QMdiSubWindow* frame, CPadView* view);

 private:
  void ShowTitle();
  struct Pagination {
    QFont font;
    int h = 1;
    QRect area;
    PadPageLayout layout;
    std::vector<QString> lines;
    std::vector<int> starts;  // each line's offset in the text
    int perPage = 1, pages = 1;
  };
  Pagination Paginate(QPrinter& printer) const;
  static std::vector<int> PageStarts(const Pagination& p);
  std::vector<int> pageStarts_;

  std::string path_;
  std::string original_;  // the bytes read, written back when nothing changed
  bool crlf_ = false;     // the file's lines end in CR LF
  // The window goes with the main frame, which may be before the document.
  QPointer<QMdiSubWindow> frame_;
  QPointer<CPadView> view_;
};

inline constexpr std::size_t kPadFileMax = 32u << 20;

// The library's text-document type: documents in child windows of the main frame.
class CPadDocTemplate : public CDocTemplate {
 public:
  std::string TypeName() const override { return "Text"; }
  std::string Extension() const override { return ".txt"; }
  bool OpenDocumentFile(const char* path) override;
  bool SaveAllModified() override;
  void EnableDocuments(bool enable) override;

  // A new visible document holding the text (modules' generated text), or null.
  CPadDoc* NewWithText(const std::string& text);
  const std::vector<std::unique_ptr<CPadDoc>>& Documents() const { return docs_; }
  // The document of the main frame's active child, or null.
  CPadDoc* Active() const;
  // Closes every document without asking (the frame goes).
  void CloseAll();

 private:
  CPadDoc* Create();
  void Show(CPadDoc* doc);
  void Forget(CPadDoc* doc);
  std::vector<std::unique_ptr<CPadDoc>> docs_;
};

CPadDocTemplate& PadTemplate();

// The text-document settings of the application profile: read at start, written at exit when
// they changed.
// A font as the settings keep it: height 0 means the default, Courier New of height 12 (the other
// fields then mean nothing); a height is in pixels, negative for the character height.
struct PadFont {
  int height = 0, weight = 0, italic = 0, underline = 0, pitchAndFamily = 0;
  std::string faceName = "System";
  bool operator==(const PadFont& o) const {
    return height == o.height &&
           (height == 0 || (weight == o.weight && italic == o.italic && underline == o.underline &&
                            pitchAndFamily == o.pitchAndFamily && faceName == o.faceName));
  }
  bool operator!=(const PadFont& o) const { return !(*this == o); }
};
QFont PadFontToQFont(const PadFont& font);
PadFont PadFontFromQFont(const QFont& font);

struct PadSettings {
  bool wordWrap = false;
  int tabStops = 32;
  int showCmd = 0;          // 1 normal, 3 maximised; 0 while nothing is remembered
  PadFont font, printFont;  // a print font of height 0: printing uses the screen font
  std::string header = "File: &f", footer = "Page: &p";
  int headerTime = 0, footerTime = 0;
};
PadSettings& PadSettingsGet();
void PadSettingsLoad();
void PadSettingsSave();

// A header or footer line: the first "&p" becomes the page number, the first "&f" the path (the
// title when there is none).
std::string PadHeaderFooterText(const std::string& text, int page, const std::string& path,
                                const std::string& title);

// The tab-stops dialog's number: 1 to 16 characters; false otherwise.
bool PadTabStopsValid(int characters);

// Gives the frame the text document's commands (save, close, word wrap, tab stops, page setup)
// and their menu items.
void PadInstallCommands(CMainFrame* frame);

// Opens a new visible text document (null when there is no main frame).
LQ_API void* UtlNewTextDocument(const char* text);
LQ_API void* UtlOpenTextDocument(const char* path);

#pragma once
#include <QDateTime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/editor/dialog.h"
#include "platform/gdi/canvas.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStatusBar;
class QPrinter;
class QTextDocument;
class QTextEdit;

namespace tarvo {

// The character format of a paragraph of the components list. Sizes are points.
struct TListFont {
  std::string Face = "Arial";
  int Size = 8;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  gdi::Color Color = 0;  // $00BBGGRR
  friend bool operator==(const TListFont&, const TListFont&) = default;
};

// One paragraph: its text (Windows-1252, tabs as '\t'), font, left indent and tab stops in points.
struct TListParagraph {
  std::string Text;
  TListFont Font;
  int Indent = 0;
  std::vector<int> Tabs;
  friend bool operator==(const TListParagraph&, const TListParagraph&) = default;
};

// The rich text the list is built into: paragraphs added with the current font, indent and tabs.
class TListText {
 public:
  TListFont Font;
  int Indent = 0;
  std::vector<int> Tabs;
  std::vector<TListParagraph> Paragraphs;

  // Empties the text and puts the paragraph attributes back to none, so a rebuild starts clean.
  void Clear();
  void Add(std::string text);
};

// The rich-text file of a list: Arial in the font table, black in the colour table, sizes in half
// points, indents and tabs in twips, texts Windows-1252 with bytes above 127 as \'hh.
std::string WriteRtf(const std::vector<TListParagraph>& paragraphs);

// The paragraphs of a rich-text file: text, the font of each paragraph's first character, left
// indent and tab stops. Unknown control words and destinations without text are passed over;
// nothing when the bytes are no rich text or exceed the reader's bounds (error says why).
std::optional<std::vector<TListParagraph>> ReadRtf(std::string_view bytes,
                                                   std::string* error = nullptr);

// Puts the paragraphs into doc, replacing what it held, with pixelsPerPoint device pixels to a
// point for indents and tab stops.
void FillListDocument(QTextDocument& doc, const std::vector<TListParagraph>& paragraphs,
                      double pixelsPerPoint);

// The clock the header reads; tests set a fixed one. Empty means the system clock.
inline std::function<QDateTime()> ComponentsListClock;

// The components list window, made once and shown modally by the page editor.
class TSListForm : public TTarvoDialog {
 public:
  explicit TSListForm(QWidget* parent = nullptr);

  QTextEdit* RichEdit;
  QPushButton* B_Open;
  QPushButton* B_Save;
  QPushButton* B_Print;
  QPushButton* B_Kopieren;
  QPushButton* BitBtn4;
  QGroupBox* GroupBox1;
  QLabel* Label1;
  QSpinBox* SE_Oben;
  QLabel* Label2;
  QSpinBox* SE_Links;
  QGroupBox* GroupBox2;
  QCheckBox* RB_Dateidaten;
  QCheckBox* RB_Werte;
  QGroupBox* GroupBox3;
  QRadioButton* RB_Anzahl;
  QRadioButton* RB_Alphabet;
  QStatusBar* StatusBar1;

  // The list as built; RichEdit shows it.
  TListText Text;

  // Fired when an option changes; the editor showing the list rebuilds it.
  std::function<void()> OnListRefresh;

  void SetSprache() override;

  // Shows the paragraphs in RichEdit, replacing what it held.
  void SetList(const std::vector<TListParagraph>& paragraphs);
  // What RichEdit holds now, the user's edits included.
  std::vector<TListParagraph> List() const;

  void RB_WerteClick();
  // Writes the list as rich text to the chosen file; a failed write says so and keeps the file
  // that was there.
  void B_SaveClick();
  // Loads a rich-text file into RichEdit; a file that cannot be read says so and keeps the list.
  void B_OpenClick();
  // Prints the list on the chosen printer, or into a PDF file where the system has no printer.
  void B_PrintClick();
  void B_KopierenClick();
  void RichEditChange();
  // Saves to path without a dialog; false when it could not be written.
  bool SaveToFile(const std::string& path);
  // Loads path without a dialog; false (RichEdit unchanged) when it is no readable rich text,
  // with the reason in error.
  bool LoadFromFile(const std::string& path, std::string* error = nullptr);
  // Prints what RichEdit holds, pages as needed, within the margins of SE_Oben and SE_Links;
  // false when the printer could not be started.
  bool PrintTo(QPrinter& printer);
};

// The one components list window; made on first use.
TSListForm& SListForm();

}  // namespace tarvo

/*
 * Works out the text a drawing shows by replacing the keywords in a text element with current
 * values. The main window's method collects the time, page count and file name and hands them with
 * its pages to the free function of the same name. That one replaces the page-independent keywords
 * first, searches the pages for the element only if the result needs a page, and stores the
 * shortened string in DisplayText. The two click handlers at the end switch page numbers on
 * components and refresh the page tabs.
 */
#include "drawing/app/textvariables.h"

#include <QString>
#include <cstddef>
#include <string_view>

#include "drawing/app/filecommands.h"
#include "drawing/app/globals.h"
#include "drawing/app/language.h"
#include "drawing/app/mainwindow.h"
#include "drawing/editor/editor.h"
#include "drawing/editor/text_variables.h"
#include "drawing/model/component.h"
#include "drawing/model/globals.h"
#include "drawing/model/group.h"
#include "drawing/model/text.h"
#include "platform/gdi/cp1252.h"

namespace tarvo {
namespace {

constexpr std::size_t kMaxTextLength = 255;

// Does not depend on the locale and, unlike std::toupper, may be given a negative char, which
// bytes above 127 can be.
char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}
char AsciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

std::string AsciiLowerCase(std::string s) {
  for (char& c : s) c = AsciiLower(c);
  return s;
}

// Position of keyword in s at or after from, ignoring the case of ASCII letters (the keywords are
// ASCII; the bytes of other Windows-1252 letters are left as they are).
std::size_t FindNoCase(const std::string& s, std::string_view keyword, std::size_t from) {
  // An empty keyword would match at every position, and with an empty value ReplaceAllNoCase would
  // then never finish.
  if (keyword.empty() || s.size() < keyword.size()) return std::string::npos;
  for (std::size_t i = from; i + keyword.size() <= s.size(); ++i) {
    std::size_t k = 0;
    while (k < keyword.size() && AsciiUpper(s[i + k]) == AsciiUpper(keyword[k])) ++k;
    if (k == keyword.size()) return i;
  }
  return std::string::npos;
}

// Replaces every occurrence; the search goes on after the replacement, so a value that holds a
// keyword is not expanded again.
void ReplaceAllNoCase(std::string& s, std::string_view keyword, const std::string& value) {
  std::size_t at = 0;
  while ((at = FindNoCase(s, keyword, at)) != std::string::npos) {
    s.replace(at, keyword.size(), value);
    // With keyword "K" and value "aKb", "K-K" becomes "aKb-K", the search resumes at 3, finds the
    // K at 4 and ends with "aKb-aKb".
    at += value.size();
  }
}

// File system bytes (UTF-8) as the texts' Windows-1252.
std::string PathAsText(const std::string& path) {
  return gdi::QStringToCp1252(QString::fromUtf8(path.data(), qsizetype(path.size())));
}

}  // namespace

// 14:05:09 reads "2:05:09 PM" in English and "14:05:09" otherwise.
std::string TextVariableTime(const QTime& t) {
  return t.toString(English() ? "h:mm:ss AP" : "HH:mm:ss").toStdString();
}

std::string TextVariableDate(const QDate& d) {
  return d.toString(English() ? "M/d/yyyy" : "dd.MM.yyyy").toStdString();
}

// Compares addresses, not contents. Null is turned away first, since it would otherwise equal the
// empty label pointer of a component without that label. Entries and a component's Graphics are
// used unchecked and must exist.
bool ListHoldsElement(const TElement* element, const TElementList& list) {
  if (!element) return false;
  for (const auto& entry : list) {
    if (entry.get() == element) return true;
    if (entry->Kind == ekBauteil) {
      const auto* c = static_cast<const TBauteil*>(entry.get());
      if (c->NameLabel.get() == element || c->ValueLabel.get() == element) return true;
      if (c->Graphics.get() == element || ListHoldsElement(element, c->Graphics->Members))
        return true;
    } else if (entry->Kind == ekGruppe) {
      if (ListHoldsElement(element, static_cast<const TGruppe*>(entry.get())->Members)) return true;
    }
  }
  return false;
}

int PageOfElement(const TElement* element, const std::vector<TEditor*>& pages) {
  // Null pages are skipped but still counted, so the result remains an index into pages.
  for (std::size_t i = 0; i < pages.size(); ++i)
    if (pages[i] && ListHoldsElement(element, pages[i]->Elements)) return int(i);
  return -1;
}

// The steps work on one string in turn, so text put in by an earlier step is still searched by the
// later ones.
std::string ExpandPageIndependentVariables(std::string s, const TTextVariableValues& values) {
  // Each value is formatted only when its keyword is there: the texts are expanded at every paint.
  if (FindNoCase(s, kwTime, 0) != std::string::npos)
    ReplaceAllNoCase(s, kwTime, TextVariableTime(values.Now.time()));
  if (FindNoCase(s, kwDate, 0) != std::string::npos)
    ReplaceAllNoCase(s, kwDate, TextVariableDate(values.Now.date()));
  ReplaceAllNoCase(s, kwPageCount, std::to_string(values.PageCount));
  if (FindNoCase(s, kwFileName, 0) != std::string::npos)
    ReplaceAllNoCase(s, kwFileName,
                     values.FileName.empty()
                         ? std::string()
                         : AsciiLowerCase(PathAsText(FilePartOf(values.FileName))));
  if (FindNoCase(s, kwFilePath, 0) != std::string::npos)
    ReplaceAllNoCase(s, kwFilePath,
                     values.FileName.empty()
                         ? std::string()
                         : AsciiLowerCase(PathAsText(FolderOf(values.FileName))));
  ReplaceAllNoCase(s, kwVersion, kProductTitle);
  return s;
}

std::string ExpandPageVariables(std::string s, int pageIndex, const std::string& pageName) {
  // Page numbers count from 1, so index 0 shows "1". The number goes in before the name, so a page
  // name that contains the number keyword keeps it as plain text.
  ReplaceAllNoCase(s, kwPageNo, std::to_string(pageIndex + 1));
  ReplaceAllNoCase(s, kwPageName, pageName);
  return s;
}

void ExpandTextVariables(TElement* element, const std::vector<TEditor*>& pages,
                         const TTextVariableValues& values, bool componentPageNumbers) {
  // A null element or one that is not a text gives null here and is left alone.
  auto* text = dynamic_cast<TText*>(element);
  if (!text) return;
  // Starts from Text, which stays unchanged, so the keywords are still there for the next
  // expansion.
  std::string s = ExpandPageIndependentVariables(text->Text, values);
  const bool pageKeyword = FindNoCase(s, kwPageNo, 0) != std::string::npos ||
                           FindNoCase(s, kwPageName, 0) != std::string::npos;
  const bool prefix = componentPageNumbers && text->IsNameLabel;
  if (pageKeyword || prefix) {
    // The search walks through the elements of the pages, so it is made only when a page keyword
    // or the prefix needs it. If no page holds the element, page keywords stay as written and no
    // number is put in front.
    const int p = PageOfElement(element, pages);
    if (p >= 0) {
      if (pageKeyword) s = ExpandPageVariables(std::move(s), p, pages[std::size_t(p)]->PageName);
      // On the page with index 2, "R5" becomes "3R5". The prefix is added before the cut and so
      // counts towards the 255 bytes.
      if (prefix) s = std::to_string(p + 1) + s;
    }
  }
  if (s.size() > kMaxTextLength) s.resize(kMaxTextLength);
  if (text->DisplayText != s) text->DisplayText = std::move(s);
}

// ---- The main window's side ----

void TForm1::ExpandTextVariables(TElement* element) {
  TTextVariableValues values;
  // Taken once, so time and date in a text belong to the same moment.
  values.Now = QDateTime::currentDateTime();
  values.PageCount = int(Pages.size());
  values.FileName = FileName;
  // The tarvo:: is needed because the method's own name hides the free function.
  tarvo::ExpandTextVariables(element, Pages, values, ComponentPageNumbers);
}

void TForm1::PageNoBauteileClick() {
  ComponentPageNumbers = !ComponentPageNumbers;
  PageNoBauteile->setChecked(ComponentPageNumbers);
  // The repaint expands the texts again, which makes the changed flag visible.
  if (CurrentPage) CurrentPage->update();
}

void TForm1::BlaetterNumerierenClick() {
  // The item's own check state already flipped when it was triggered.
  RefreshPageTabs();
}

}  // namespace tarvo

#pragma once
#include <QDateTime>
#include <string>
#include <vector>

#include "drawing/model/block.h"
#include "drawing/model/element.h"

namespace tarvo {

class TEditor;
class TText;

// What the variables of a text stand for at the moment it is shown.
struct TTextVariableValues {
  QDateTime Now;
  int PageCount = 0;
  std::string FileName;  // the drawing's path in file system bytes; empty while untitled
};

// The time and the date as texts show them, in fixed formats of the language (a time-zone name or
// a two-digit year would make a printed drawing ambiguous).
std::string TextVariableTime(const QTime& t);
std::string TextVariableDate(const QDate& d);

// Whether the list holds the element: as an entry, as a label of a component entry, or as a
// member (at any depth) of a group or component entry.
bool ListHoldsElement(const TElement* element, const TElementList& list);
// The index of the first page that holds the element; -1 when none does (the library view's and
// the component editor's elements).
int PageOfElement(const TElement* element, const std::vector<TEditor*>& pages);

// The text with its page-independent variables replaced, each keyword in any letter case.
std::string ExpandPageIndependentVariables(std::string s, const TTextVariableValues& values);
// The text with its page number and page name replaced (any letter case).
std::string ExpandPageVariables(std::string s, int pageIndex, const std::string& pageName);

// Sets the text's DisplayText from its Text: every variable replaced, page variables only for an
// element on one of the pages, a component's identifier preceded by its page number when
// componentPageNumbers is on, cut to 255 bytes. DisplayText is set directly: SetText would ask
// for the expansion again.
void ExpandTextVariables(TElement* element, const std::vector<TEditor*>& pages,
                         const TTextVariableValues& values, bool componentPageNumbers);

}  // namespace tarvo

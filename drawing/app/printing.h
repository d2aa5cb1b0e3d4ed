#pragma once
// Printing pages of the drawing without the preview, for commands that print a list of pages.

#include <string>
#include <vector>

class QTextDocument;
class QWidget;

namespace tarvo {

class TEditor;
class TPrintDevice;
class TSystemPrintDevice;

// Prints the pages in order, each with its own print settings (offset, scale, orientation): one
// job per page, or one page each of one file when printing to a file. False when the printer
// could not be opened; that has been said to the user.
// The main window's printer (TForm1::Preview().PrintDevice()) keeps the user's choice of printer.
bool PrintPages(TPrintDevice& device, const std::vector<TEditor*>& pages, QWidget* owner);

// Prints a text as one job of as many pages as it needs, its page rectangle starting left and
// top printer dots into the printable area. False when the printer could not be opened.
bool PrintTextDocument(TSystemPrintDevice& device, const QTextDocument& text, int leftDots,
                       int topDots, const std::string& title);

}  // namespace tarvo

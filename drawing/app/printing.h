#pragma once
// Printing pages of the drawing without the preview, for commands that print a list of pages.

#include <vector>

class QWidget;

namespace tarvo {

class TEditor;
class TPrintDevice;

// Prints the pages in order, each with its own print settings (offset, scale, orientation): one
// job per page, or one page each of one file when printing to a file. False when the printer
// could not be opened; that has been said to the user.
bool PrintPages(TPrintDevice& device, const std::vector<TEditor*>& pages, QWidget* owner);

}  // namespace tarvo

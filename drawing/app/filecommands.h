#pragma once
// The window side of drawing files: the file dialogs, the save question, the caption and the
// messages of the file commands. The main window's commands (document.cpp) call these; each
// dialog and message box goes through the modal seam.
#include <functional>
#include <string>

class QFileDialog;
class QWidget;

namespace tarvo {

// The three kinds of files the file commands choose.
enum class TFileKind { Drawing, Page, Form };

// A file dialog of the kind: a filter with two entries of the same pattern, the first described
// in German and the second in English (chosen at start when Language is 1), the extension added
// to a name typed without one; an open dialog takes an existing file only, a save dialog asks
// before it replaces one. It starts in `folder` when that folder exists.
void SetUpFileDialog(QFileDialog& dialog, TFileKind kind, bool save, const std::string& folder);
// Shows the dialog; the chosen path (file system bytes), or empty when it was cancelled.
std::string ChooseFile(TFileKind kind, bool save, const std::string& folder, QWidget* parent);

// The folder of a path with its trailing '/', as LoadDir and SaveDir keep it.
std::string FolderOf(const std::string& path);
// The part of a path after its last '/'.
std::string FilePartOf(const std::string& path);
// Whether the folder exists.
bool FolderExists(const std::string& folder);
bool FileExists(const std::string& path);

// A name as the caption and the recent-files list show it: lower case (ASCII letters). The
// file system gets the name as it was typed.
std::string DisplayName(const std::string& path);
// "Tarvo 5.0", then " - [" name "]" with a file name.
std::string CaptionFor(const std::string& fileName);

// The save question before a drawing is replaced or the window closes. Returns false for Cancel,
// and for Yes when `save` (the Save command) did not save: a drawing the user wanted kept is never
// dropped. No question is asked outside the main window, nor for one page without elements.
bool AskToSave(QWidget* owner, bool mainWindow, int pageCount, bool currentPageHasElements,
               const std::string& fileName, const std::function<bool()>& save);
std::string SaveQuestionText(const std::string& fileName);

// The messages of the file commands (caption "Tarvo").
std::string NotADrawingText(const std::string& fileName);
std::string CannotOpenText(const std::string& fileName, const std::string& reason);
std::string CannotSaveText(const std::string& fileName, const std::string& reason);
std::string BackupFailedText(const std::string& fileName, const std::string& reason);
void ShowFileError(QWidget* owner, const std::string& text);

}  // namespace tarvo

#pragma once
// The application's documents: its recent-file list (8 entries, kept in the profile section
// "Recent File List" as "File1" to "File8"), opening a file through the document type that takes
// it, File New and File Open, and the questions before the main frame closes.

#include <string>
#include <vector>

#include "system/core/export.h"
#include "system/core/types.h"

class CMainFrame;
class CDocTemplate;

// Adds the path (made absolute) in front of the recent-file list and saves the list at once.
LQ_API void FileAddToMRUList(const char* path);
// Fills the list with the non-empty entries, most recent first.
LQ_API void FileGetMRUList(std::vector<CString>& list);
// The same as a result.
std::vector<std::string> HostRecentFiles();
// Opens the document through the application (null: the File Open command). False when it was
// not opened.
LQ_API bool FileOpenDocumentFile(const char* path);

// Inside the library.
inline constexpr unsigned kIdFileMru1 = 57616;
void HostRecentLoad();
// The document type for a path: the first template whose extension matches, else the text type.
CDocTemplate* HostTemplateFor(const std::string& path);
// File New: the first time the default template's new document directly, else the one type or
// a choice among them.
void HostFileNew();
void HostFileOpen();
// The parameters of a command line: every file it names is opened; none opens a new document.
// `folder` is where relative names are found (where the program was started).
void HostOpenCommandLine(const std::string& commandLine, const std::string& folder, bool newIfNone);
// Before the frame closes: every document asked; false when one refused. Then all are closed.
bool HostDocumentsSaveModified();
void HostDocumentsCloseAll();
// The File menu's recent entries, and the handlers of New, Open and the entries.
void HostDocumentCommandsInstall(CMainFrame* frame);

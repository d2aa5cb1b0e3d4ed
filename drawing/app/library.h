#pragma once
// Library folders and their page files, without any window: the header of a page file, free
// page file names, the listing of a folder, the check of a page name typed by the user and the
// transfer of page files between folders.
//
// A library is a folder; each of its pages is one "*.LIB" file holding the drawing container in
// library mode. Pages are known by the name stored inside the file; the file names ("LIB" + n +
// ".LIB") are made here and carry no meaning, so a name the user types never becomes a path.
#include <QString>
#include <string>
#include <vector>

namespace tarvo {

// How many bytes of a page file the listing reads: magic, active page, last page, page name.
constexpr std::size_t LibraryHeaderSize = 50;
constexpr std::size_t LibraryPageNameLength = 30;

// One page file of a folder: its stored page name (Windows-1252) and its full path.
struct TLibraryPageFile {
  std::string PageName;
  std::string Path;
  friend bool operator==(const TLibraryPageFile&, const TLibraryPageFile&) = default;
};

// The page name stored in the file's header: a length byte and at most 30 characters at offset
// 19. A file too short to hold the 50 header bytes gives an empty name; a length byte above 30
// gives 30 characters. Raises vcl::EFOpenError when the file cannot be opened.
std::string ReadLibraryHeader(const std::string& fileName);

// folder + "LIB" + n + ".LIB" for the first n = 1, 2, ... for which no file of that name exists
// (in any case of its letters, as the listing would see it).
std::string MakeUniqueLibraryName(const std::string& folder);

// The path with a '/' appended when it is not empty and does not end in one.
std::string WithTrailingSlash(const std::string& path);

// Whether the file name ends in ".LIB" in any case.
bool IsLibraryFileName(const std::string& name);

// The page files of a folder (a path ending in '/'): regular files whose names end in ".LIB" in
// any case, hidden ones (a leading dot) left out, sorted by page name and then by path without
// regard to case. Files that cannot be opened are left out and their paths added to `unreadable`.
// An empty folder path or one that is no folder lists nothing.
std::vector<TLibraryPageFile> ListLibraryFolder(const std::string& folder,
                                                std::vector<std::string>* unreadable = nullptr);

// Orders two texts as the listing does: letters compared without regard to case (ASCII and the
// Latin letters of Windows-1252).
int CompareNoCase(const std::string& a, const std::string& b);

// Why a name typed for a library page cannot be taken, or empty when it can: an empty name,
// characters that a page file cannot store (control characters, characters outside
// Windows-1252), or the name of another page of the folder (compared without regard to case;
// `exceptIndex` is the page being renamed, -1 for a new page). The name is cut to 30 characters
// before it is checked, as it will be stored.
std::string LibraryPageNameProblem(const QString& name, const std::vector<std::string>& pageNames,
                                   int exceptIndex);

// What the management dialog does with the page files chosen on one side.
enum class TLibraryTransfer { Copy, Move, Delete };

// Copies, moves or deletes the files (full paths taken from a listing). A copy or move lands in
// targetFolder under the source's file name, or under the next free "LIB" + n + ".LIB" there when
// that name is taken; a copy never replaces a file, and a move deletes its source only after the
// copy is complete. Returns the sources that could not be transferred.
std::vector<std::string> TransferLibraryFiles(TLibraryTransfer what,
                                              const std::vector<std::string>& sources,
                                              const std::string& targetFolder);

}  // namespace tarvo

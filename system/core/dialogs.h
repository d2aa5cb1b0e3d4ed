#pragma once
// The common dialogs of the library: folder choice, file open (one or several files) and file
// save. Each shows a dialog through the one modal seam and returns true when the user confirmed.
//
// A type list names the file types a dialog offers: triples of description, extension and a kind
// tag (ignored here), all separated by ";", e.g. "Text Files;txt;txt". A null list offers all
// files only. "All Files" is always offered last.
//
// Path buffers hold kDlgPathCapacity bytes, zero included; paths are the file system's bytes.

#include <cstddef>
#include <string>
#include <vector>

#include "system/core/export.h"

inline constexpr std::size_t kDlgPathCapacity = 255;

// Folder choice starting at `path`; on OK `path` is the chosen folder.
LQ_API bool DlgDirOpen(char* path, const char* title);
// Open one existing file, starting at `path` (folder up to the last "/", name after it); on OK
// `path` is the chosen file.
LQ_API bool DlgFileOpen(char* path, const char* title, const char* types);
// Save as: like DlgFileOpen, the file need not exist; the first type's extension is added to a
// name without one, and replacing an existing file asks first.
LQ_API bool DlgFileSaveAs(char* path, const char* title, const char* types);
// Open several existing files. `selection` (of `size` bytes) receives the folder with its
// trailing "/", then each chosen name, each ended by a zero byte, the list ended by a second
// zero. False, and a trace, when the selection does not fit.
LQ_API bool DlgFileOpenMultiple(const char* start, char* selection, std::size_t size,
                                const char* title, const char* types);

LQ_API bool DlgModuleInit();
LQ_API void DlgModuleExit();

// Inside the library and for tests: the filters a type list gives (description, pattern), "All
// Files" last, and the default extension (the first type's, "*" for none).
struct DlgFilter {
  std::string description;
  std::string pattern;  // "*.txt"; "*" for all files
};
std::vector<DlgFilter> DlgFilterList(const char* types, std::string* defaultExtension);
// The folder a dialog starts in (the start path up to its last "/"; empty without one: the
// system's default folder) and its initial name (the text after the last "/" unless empty or
// beginning with "."; else "*." plus the default extension).
void DlgInitialFolderName(const char* start, const std::string& defaultExtension,
                          std::string* folder, std::string* name);

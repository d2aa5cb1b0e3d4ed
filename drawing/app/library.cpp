/*
 * Lists, names, checks, copies, moves and deletes the page files of library folders. Folder and
 * file name are joined without a separator, so a folder has to end in a slash, which
 * WithTrailingSlash adds. CompareNoCase serves the sorting, the suffix test and the search for
 * duplicates, so there names that differ only in case are equal. For a transfer, NameTaken and
 * MakeUniqueLibraryName choose the target name, and CopyNew then creates the file only if it still
 * does not exist.
 */
#include "drawing/app/library.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "drawing/app/filecommands.h"
#include "drawing/app/language.h"
#include "platform/gdi/cp1252.h"
#include "platform/vcl/stream.h"

namespace tarvo {
namespace {

// Works on single bytes, so 0xDC, a capital U with umlaut, becomes 0xFC.
unsigned char FoldCase(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c + ('a' - 'A');
  // The Latin capitals of the code page (but the multiplication sign).
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  return c;
}

bool NameTaken(const std::string& folder, const std::string& name) {
  // The listing finds page files in any case of their letters, so a name taken in another case
  // is taken.
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  // Without a listing only the exact spelling can be tested.
  if (!dir) return FileExists(folder + name);
  bool taken = false;
  while (const dirent* e = ::readdir(dir)) {
    if (CompareNoCase(e->d_name, name) == 0) {
      taken = true;
      break;
    }
  }
  ::closedir(dir);
  return taken;
}

// Copies source to a new file target; never replaces one. A failed copy leaves no target.
bool CopyNew(const std::string& source, const std::string& target) {
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat st;
  // Checks the opened file rather than its path, so the file tested is the one that gets read.
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(in);
    return false;
  }
  // O_EXCL makes the call fail if the name exists, even if it appeared after the caller's check.
  const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (out < 0) {
    ::close(in);
    return false;
  }
  bool ok = true;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    // A write may take fewer bytes than asked: after 40000 of 65536, the next round sends the
    // other 25536.
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(out, buffer + done, std::size_t(n - done));
      if (w < 0) {
        if (errno == EINTR) continue;
        ok = false;
        break;
      }
      done += w;
    }
    if (!ok) break;
  }
  ::close(in);
  // Some write errors are reported only on closing, so this result counts too.
  if (::close(out) != 0) ok = false;
  // The target was created by this call, so removing it cannot hit an older file.
  if (!ok) ::unlink(target.c_str());
  return ok;
}

}  // namespace

int CompareNoCase(const std::string& a, const std::string& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char x = FoldCase(static_cast<unsigned char>(a[i]));
    const unsigned char y = FoldCase(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  // If one name is the start of the other, the shorter comes first.
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::string ReadLibraryHeader(const std::string& fileName) {
  vcl::TFileStream f(fileName, vcl::fmOpenRead);
  unsigned char header[LibraryHeaderSize];
  std::int64_t got = 0;
  // A read may return less than asked, so it repeats until the header is full or the file ends.
  while (got < std::int64_t(LibraryHeaderSize)) {
    const std::int64_t n = f.Read(header + got, std::int64_t(LibraryHeaderSize) - got);
    if (n <= 0) break;
    got += n;
  }
  if (got < std::int64_t(LibraryHeaderSize)) return {};
  // Byte 19 holds the length of the name and the text starts at byte 20. The limit keeps a damaged
  // length from reading past the name field.
  const std::size_t length = std::min<std::size_t>(header[19], LibraryPageNameLength);
  return std::string(reinterpret_cast<const char*>(header + 20), length);
}

// Tries LIB1.LIB, LIB2.LIB and so on; with LIB1.LIB and lib2.lib present it returns LIB3.LIB. The
// file is not created, so the name is free only at the time of the call.
std::string MakeUniqueLibraryName(const std::string& folder) {
  for (unsigned long n = 1;; ++n) {
    const std::string name = "LIB" + std::to_string(n) + ".LIB";
    if (!NameTaken(folder, name)) return folder + name;
  }
}

std::string WithTrailingSlash(const std::string& path) {
  // An empty path stays empty, because a lone slash would mean the root folder.
  if (path.empty() || path.back() == '/') return path;
  return path + '/';
}

bool IsLibraryFileName(const std::string& name) {
  // The length test comes first, since the subtraction would wrap around for shorter names.
  return name.size() >= 4 && CompareNoCase(name.substr(name.size() - 4), ".lib") == 0;
}

std::vector<TLibraryPageFile> ListLibraryFolder(const std::string& folder,
                                                std::vector<std::string>* unreadable) {
  std::vector<TLibraryPageFile> files;
  if (folder.empty() || !FolderExists(folder)) return files;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return files;
  std::vector<std::string> names;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name.empty() || name[0] == '.' || !IsLibraryFileName(name)) continue;
    names.push_back(name);
  }
  ::closedir(dir);
  for (const std::string& name : names) {
    const std::string path = folder + name;
    if (!FileExists(path)) continue;  // folders, devices and sockets
    try {
      files.push_back({ReadLibraryHeader(path), path});
    } catch (const vcl::EStreamError&) {
      if (unreadable) unreadable->push_back(path);
    }
  }
  // Page names can repeat, so the path decides next, and its exact bytes last, which keeps the
  // order the same on every run.
  std::sort(files.begin(), files.end(), [](const TLibraryPageFile& a, const TLibraryPageFile& b) {
    if (const int c = CompareNoCase(a.PageName, b.PageName)) return c < 0;
    if (const int c = CompareNoCase(a.Path, b.Path)) return c < 0;
    return a.Path < b.Path;
  });
  return files;
}

std::string LibraryPageNameProblem(const QString& typed, const std::vector<std::string>& pageNames,
                                   int exceptIndex) {
  // The checks below see only the part of the name that fits the field, so two long names with the
  // same beginning count as duplicates.
  const QString name = typed.left(int(LibraryPageNameLength));
  if (name.trimmed().isEmpty()) {
    return English() ? "Please enter a name for the library page."
                     : "Bitte geben Sie einen Namen f\xFCr die Bibliotheksseite ein.";
  }
  const bool control =
      std::any_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x20; });
  if (control || !gdi::FitsCp1252(name)) {
    return English() ? "The name holds characters that a library page cannot store."
                     : "Der Name enth\xE4lt Zeichen, die eine Bibliotheksseite nicht speichern "
                       "kann.";
  }
  const std::string stored = gdi::QStringToCp1252(name);
  for (std::size_t i = 0; i < pageNames.size(); ++i) {
    // Skips the page at this index, so it may keep its own name; -1 skips none.
    if (int(i) == exceptIndex) continue;
    if (CompareNoCase(pageNames[i], stored) == 0) {
      return English() ? "The library already has a page named \"" + stored + "\"."
                       : "Die Bibliothek hat schon eine Seite namens \"" + stored + "\".";
    }
  }
  return {};
}

// Carries on after a failure and returns the sources that failed. Deleting ignores the target
// folder.
std::vector<std::string> TransferLibraryFiles(TLibraryTransfer what,
                                              const std::vector<std::string>& sources,
                                              const std::string& targetFolder) {
  std::vector<std::string> failed;
  for (const std::string& source : sources) {
    if (what == TLibraryTransfer::Delete) {
      if (::unlink(source.c_str()) != 0) failed.push_back(source);
      continue;
    }
    std::string target = targetFolder + FilePartOf(source);
    if (NameTaken(targetFolder, FilePartOf(source))) target = MakeUniqueLibraryName(targetFolder);
    if (!CopyNew(source, target)) {
      failed.push_back(source);
      continue;
    }
    // A move is a copy followed by deleting the source. If the deletion fails, the copy stays and
    // the source is reported.
    if (what == TLibraryTransfer::Move && ::unlink(source.c_str()) != 0) failed.push_back(source);
  }
  return failed;
}

}  // namespace tarvo

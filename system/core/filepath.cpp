/*
 * Keeps a file's path as separate parts and joins them again for each system call. FileStringSet
 * and FileFullNameSet take a text apart through SplitName, and FileStringGet joins the parts in
 * buffer_, which the other text-building getters also use, so a returned pointer has to be copied
 * before the next such call. Whole-file reading and writing go through FileReadString and
 * FileWriteString, which record their outcome with Keep; the status queries and FileDelete leave
 * that record alone.
 */
#include "system/core/filepath.h"

#include "system/core/dialogs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>

namespace {

constexpr std::size_t kNameMax = static_cast<std::size_t>(kFileNameMax);

// Base name and type of a name; false when either passes the limit.
bool SplitName(const std::string& name, std::string& base, std::string& type) {
  // The last dot decides: "a.tar.gz" gives base "a.tar" and type "gz", and ".profile" gives an
  // empty base and type "profile".
  const std::size_t dot = name.rfind('.');
  // "." and ".." are whole names, and so is a name ending in "." (its type would be lost).
  if (dot == std::string::npos || name == "." || name == ".." || dot + 1 == name.size()) {
    base = name;
    type.clear();
  } else {
    base = name.substr(0, dot);
    type = name.substr(dot + 1);
  }
  return base.size() <= kNameMax && type.size() <= kNameMax;
}

LONG CauseOf(int error) {
  switch (error) {
    case 0:
      return eFileErrorNone;
    case ENOENT:
      return eFileErrorNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return eFileErrorBadPath;
    case EMFILE:
    case ENFILE:
      return eFileErrorTooManyOpen;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
      return eFileErrorAccessDenied;
    case EISDIR:
      return eFileErrorInvalidFile;
    case EIO:
      return eFileErrorHardIO;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return eFileErrorDiskFull;
    default:
      return eFileErrorGeneric;
  }
}

void Keep(LONG& cause, LONG& code, int error) {
  cause = CauseOf(error);
  code = error;
}

// write may take fewer bytes than asked, so the loop goes on from where it stopped, and a call
// interrupted by a signal is repeated. On false, errno still holds the reason for the caller.
bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::string FileOpenMode(eFileAccess access, eFileMode mode) {
  // Indexed by the access value, so the order has to follow eFileAccess: eFileReadUpdate with
  // eFileBinary gives "r+b".
  static const char* const kLetters[] = {"r", "w", "r+", "w+", "a+"};
  if (access < eFileRead || access > eFileAppendUpdate) return std::string();
  std::string text = kLetters[access];
  if (mode == eFileBinary) text += 'b';
  if (mode == eFileText) text += 't';
  return text;
}

FilePath::FilePath() = default;

FilePath::FilePath(const char* path) {
  // The result is dropped: a refused path leaves the default folder and an empty name.
  FileStringSet(path);
}

FilePath::FilePath(const char* folder, const char* base, const char* type, const char* creator) {
  folder_.DirStringSet(folder);
  if (base) FileBaseNameSet(base);
  if (type) FileTypeSet(type);
  if (creator) FileCreatorSet(creator);
}

FilePath::FilePath(DirPath* folder, const char* base, const char* type, const char* creator) {
  if (folder) folder_ = *folder;
  if (base) FileBaseNameSet(base);
  if (type) FileTypeSet(type);
  if (creator) FileCreatorSet(creator);
}

// buffer_ and the error values are left out: a copy starts without them, and assignment keeps the
// target's own.
FilePath::FilePath(const FilePath& other)
    : folder_(other.folder_), base_(other.base_), type_(other.type_), creator_(other.creator_) {}

FilePath& FilePath::operator=(const FilePath& other) {
  if (this != &other) {
    folder_ = other.folder_;
    base_ = other.base_;
    type_ = other.type_;
    creator_ = other.creator_;
  }
  return *this;
}

FilePath::~FilePath() = default;

const char* FilePath::FileStringGet() {
  const char* folder = folder_.DirStringGet();
  buffer_.clear();
  if (folder && *folder) {
    buffer_ = folder;
    if (buffer_.back() != '/') buffer_ += '/';
  }
  buffer_ += base_;
  if (!type_.empty()) {
    buffer_ += '.';
    buffer_ += type_;
  }
  return buffer_.c_str();
}

bool FilePath::FileStringSet(const char* path) {
  if (!path) return false;
  const char* slash = std::strrchr(path, '/');
  const std::string name = slash ? slash + 1 : path;
  if (name.empty()) return false;
  // All parsing works on copies, and the members are assigned after the last check. The copy of
  // folder_ is what keeps the folder for a path without "/".
  DirPath folder = folder_;
  if (slash) {
    // For "/a" the part before the slash is empty, so the root is named outright; "/x/a" gives
    // "/x".
    const std::string part = slash == path ? std::string("/") : std::string(path, slash);
    if (!folder.DirStringSet(part.c_str())) return false;
  }
  std::string base;
  std::string type;
  if (!SplitName(name, base, type)) return false;
  folder_ = folder;
  base_ = std::move(base);
  type_ = std::move(type);
  return true;
}

bool FilePath::FileSet(DirPath& folder, const char* path) {
  FilePath candidate(*this);
  // Set before the parse, so a path without "/" ends up in the given folder, while one with a
  // folder part replaces it.
  candidate.folder_ = folder;
  if (!candidate.FileStringSet(path)) return false;
  folder_ = candidate.folder_;
  base_ = std::move(candidate.base_);
  type_ = std::move(candidate.type_);
  return true;
}

bool FilePath::FileExists() {
  struct stat st {};
  // stat follows links, so a link counts as what it points to, and one whose target is gone counts
  // as missing.
  return stat(FileStringGet(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool FilePath::FileReadOnly() {
  const std::string path = FileStringGet();
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) return access(path.c_str(), R_OK | W_OK) != 0;
  // Exclusive: should the file appear meanwhile, it is not ours to remove.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return true;
  close(fd);
  unlink(path.c_str());
  return false;
}

bool FilePath::FileDelete() {
  return unlink(FileStringGet()) == 0;
}

bool FilePath::FileCompare(FilePath* other) {
  if (!other) return false;
  // Copied because other may be this same object, whose second FileStringGet rewrites the buffer.
  const std::string mine = FileStringGet();
  return mine == other->FileStringGet();
}

std::int64_t FilePath::FileCreationTime() {
  struct statx stx {};
  if (statx(AT_FDCWD, FileStringGet(), 0, STATX_BTIME | STATX_MTIME, &stx) != 0) return 0;
  if (stx.stx_mask & STATX_BTIME) return stx.stx_btime.tv_sec;
  return stx.stx_mtime.tv_sec;
}

std::int64_t FilePath::FileModificationTime() {
  struct stat st {};
  return stat(FileStringGet(), &st) == 0 ? static_cast<std::int64_t>(st.st_mtime) : 0;
}

std::int64_t FilePath::FileSize() {
  struct stat st {};
  return stat(FileStringGet(), &st) == 0 ? static_cast<std::int64_t>(st.st_size) : 0;
}

DirPath* FilePath::FileDirGet() {
  return &folder_;
}

bool FilePath::FileDirSet(DirPath* folder) {
  if (!folder) return false;
  folder_ = *folder;
  return true;
}

void FilePath::FileNullSet() {
  // creator_ stays, and FileNullGet does not look at it, so a null path may still carry a creator.
  base_.clear();
  type_.clear();
  buffer_.clear();
  folder_.DirInitNull();
}

bool FilePath::FileNullGet() {
  return base_.empty() && type_.empty() && folder_.DirIsNull();
}

const char* FilePath::FileFullNameGet() {
  buffer_ = base_;
  if (!type_.empty()) {
    buffer_ += '.';
    buffer_ += type_;
  }
  return buffer_.c_str();
}

bool FilePath::FileFullNameSet(const char* name) {
  std::string base;
  std::string type;
  if (!SplitName(name ? name : "", base, type)) return false;
  base_ = std::move(base);
  type_ = std::move(type);
  return true;
}

const char* FilePath::FileBaseNameGet() {
  return base_.c_str();
}

bool FilePath::FileBaseNameSet(const char* base) {
  const std::string text = base ? base : "";
  if (text.size() > kNameMax) return false;
  base_ = text;
  return true;
}

const char* FilePath::FileTypeGet() {
  return type_.c_str();
}

bool FilePath::FileTypeSet(const char* type) {
  std::string text = type ? type : "";
  if (!text.empty() && text[0] == '.') text.erase(0, 1);
  if (text.size() > kNameMax) return false;
  type_ = std::move(text);
  return true;
}

const char* FilePath::FileCreatorGet() {
  return creator_.c_str();
}

bool FilePath::FileCreatorSet(const char* creator) {
  creator_ = creator ? creator : "";
  if (creator_.size() > static_cast<std::size_t>(kFileCreatorMax)) creator_.resize(kFileCreatorMax);
  return true;
}

const char* FilePath::FileDisplayGet(eFileDisplay display) {
  std::string text = FileStringGet();
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('/', start);
    if (end == std::string::npos) end = text.size();
    // A component is rewritten when it is not empty and none of its characters is a lower-case
    // letter, a blank or ":". "/DATA/My Docs/README.TXT" becomes "/Data/My Docs/Readme.txt": the
    // first character of a rewritten component is skipped, and "My Docs" fails the test.
    bool rewrite = end > start;
    for (std::size_t i = start; i < end && rewrite; ++i) {
      const char c = text[i];
      rewrite = !(c >= 'a' && c <= 'z') && c != ' ' && c != ':';
    }
    if (rewrite) {
      for (std::size_t i = start + 1; i < end; ++i) {
        if (text[i] >= 'A' && text[i] <= 'Z') text[i] = static_cast<char>(text[i] - 'A' + 'a');
      }
    }
    start = end + 1;
  }
  if (display == eFileDisplayName) {
    const std::size_t slash = text.rfind('/');
    if (slash != std::string::npos) text.erase(0, slash + 1);
  }
  buffer_ = std::move(text);
  return buffer_.c_str();
}

// The dialogs start at the stored path (its bytes, not the display form, which may name another
// file on a case-sensitive file system).
static bool RunFileDialog(FilePath& file, const char* title, const char* types, bool save) {
  char path[kDlgPathCapacity] = {};
  // The array is zeroed and one byte is held back, so the text stays ended even when strncpy cuts
  // it.
  if (!file.FileNullGet()) std::strncpy(path, file.FileStringGet(), sizeof path - 1);
  if (!(save ? DlgFileSaveAs(path, title, types) : DlgFileOpen(path, title, types))) return false;
  return file.FileStringSet(path);
}

bool FilePath::FileDialogOpen(const char* title, const char* types) {
  return RunFileDialog(*this, title, types, false);
}

bool FilePath::FileDialogSaveAs(const char* title, const char* types) {
  return RunFileDialog(*this, title, types, true);
}

bool FilePath::FileReadString(CString& text) {
  text.clear();
  std::FILE* f = std::fopen(FileStringGet(), "rb");
  if (!f) {
    Keep(cause_, code_, errno);
    return false;
  }
  bool ok = true;
  try {
    char chunk[65536];
    // A line-end character whose partner may open the next chunk.
    char held = '\0';
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
      for (std::size_t i = 0; i < n; ++i) {
        const char c = chunk[i];
        // A held character stands for a line end not yet written. In "a\r\n\nb" the first "\n"
        // completes the held "\r" as one line end, the second "\n" is held anew and "b" releases
        // it, giving "a\r\n\r\nb". Two equal characters are two line ends.
        if (held) {
          const bool pair = (held == '\r' && c == '\n') || (held == '\n' && c == '\r');
          text += "\r\n";
          held = '\0';
          if (pair) continue;
        }
        if (c == '\r' || c == '\n') {
          held = c;
        } else {
          text += c;
        }
      }
    }
    if (held) text += "\r\n";
    if (std::ferror(f)) {
      // Opening a folder for reading can succeed and then fail at the first read with EISDIR,
      // which is reported here as eFileErrorInvalidFile.
      Keep(cause_, code_, errno ? errno : EIO);
      ok = false;
    }
  } catch (const std::bad_alloc&) {
    Keep(cause_, code_, ENOMEM);
    ok = false;
  }
  std::fclose(f);
  if (!ok) {
    text.clear();
    return false;
  }
  Keep(cause_, code_, 0);
  return true;
}

bool FilePath::FileWriteString(const CString& text) {
  std::string target = FileStringGet();
  // Through a link, the file it names is replaced, not the link.
  if (char* real = realpath(target.c_str(), nullptr)) {
    target = real;
    std::free(real);
  }
  struct stat st {};
  const bool existed = stat(target.c_str(), &st) == 0;
  const std::size_t slash = target.rfind('/');
  // The temporary file goes into the target's own folder because rename cannot move a file across
  // file systems. "/a" gives "/", "a" gives ".".
  const std::string folder = slash == std::string::npos ? std::string(".")
                             : slash == 0               ? std::string("/")
                                                        : target.substr(0, slash);
  static std::minstd_rand random{std::random_device{}()};
  std::string temporary;
  int fd = -1;
  // O_EXCL makes open fail when the name is taken; that alone leads to another try, while errors
  // such as a missing folder end the loop at once.
  for (int i = 0; i < 100 && fd < 0; ++i) {
    temporary = folder + "/.lq" + std::to_string(random() % 1000000000u) + ".tmp";
    fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    Keep(cause_, code_, errno);
    return false;
  }
  bool ok = WriteAll(fd, text.data(), text.size());
  // A new file gets its permissions from the process's mask, so a replaced file's own are put back
  // before the swap.
  if (ok && existed) ok = fchmod(fd, st.st_mode & 07777) == 0;
  // The data has to reach the disk before the rename, or a crash could leave the name on an
  // incomplete file.
  if (ok) ok = fsync(fd) == 0;
  // Saved now, since close and unlink may change errno.
  int error = ok ? 0 : errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && rename(temporary.c_str(), target.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    unlink(temporary.c_str());
    Keep(cause_, code_, error ? error : EIO);
    return false;
  }
  Keep(cause_, code_, 0);
  return true;
}

LONG FilePath::FileGetErrorCause() {
  return cause_;
}

LONG FilePath::FileGetErrorCode() {
  return code_;
}

std::FILE* FileOpen(FilePath* path, eFileAccess access, eFileMode mode) {
  if (!path || path->FileNullGet()) return nullptr;
  const std::string letters = FileOpenMode(access, mode);
  if (letters.empty()) return nullptr;
  // The caller owns the stream and ends it with FileClose; a failed open does not show in
  // FileGetErrorCause.
  return std::fopen(path->FileStringGet(), letters.c_str());
}

void FileClose(std::FILE* stream) {
  if (stream) std::fclose(stream);
}

void FileGetProgramDir(CString& folder) {
  DirPath program;
  program.DirInitExecutable();
  folder = program.DirStringGet();
}

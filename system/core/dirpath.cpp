/*
 * Resolves, stores and tests folder paths for DirPath and computes the four standard folders it
 * can refer to. A DirPath holds a source tag plus text of its own; DirStringGet turns the tag into
 * a pointer, either to that text or to a static buffer filled on demand by MakeStandard. The
 * tests, creation, removal and enumeration all start from that pointer, and a successful
 * DirStringSet switches the object to its own text. Enumeration keeps an open directory stream and
 * a pattern in the object between DirFileFirst and DirFileNext, until DirFileClose or the end of
 * the entries.
 */
#include "system/core/dirpath.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>

#include "system/core/dialogs.h"
#include "system/core/filepath.h"

namespace {

// The standard folders. Fixed buffers: a DirPath that refers to one reads it afresh each time, and
// the texts stay where they are when the module computes them again.
struct Standard {
  char startIn[kDirPathMax + 1] = "";
  char executable[kDirPathMax + 1] = "";
  char osBase[kDirPathMax + 1] = "";
  char temporary[kDirPathMax + 1] = "";
  bool made = false;
};

Standard& Folders() {
  static Standard standard;
  return standard;
}

// A text too long for the limit stands as the empty text, which no relative path resolves against.
void Keep(char* slot, const std::string& text) {
  // A text of exactly 255 bytes still fits, since each slot has one byte more for the terminator
  // that the copy below includes.
  if (text.size() > static_cast<std::size_t>(kDirPathMax)) {
    slot[0] = '\0';
    return;
  }
  std::memcpy(slot, text.c_str(), text.size() + 1);
}

// Overwrites all four slots each time it runs, so DirModuleInit picks up a changed working folder
// or environment even after a first use has already filled them. The flag is set last, once every
// slot has its text.
void MakeStandard() {
  Standard& s = Folders();
  char cwd[4096];
  Keep(s.startIn, getcwd(cwd, sizeof cwd) ? cwd : "");
  Keep(s.executable, DirProgramFolderFind());
  Keep(s.osBase, DirOSBaseFind());
  std::vector<std::string> candidates;
  for (const char* name : {"TEMP", "TMP", "TMPDIR"}) {
    const char* value = std::getenv(name);
    if (value && *value) candidates.emplace_back(value);
  }
  candidates.emplace_back("/tmp");
  Keep(s.temporary, DirTemporaryChoose(candidates));
  s.made = true;
}

Standard& Made() {
  if (!Folders().made) MakeStandard();
  return Folders();
}

// The size test keeps the root: "/a//" becomes "/a", while "/" and "//" both end as "/".
std::string WithoutTrailingSlashes(std::string text) {
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

// A variable that is set but empty counts as unset.
std::string EnvOr(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::string(value) : fallback;
}

std::string Home() {
  return EnvOr("HOME", "/");
}

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Creates the folder and its missing parents.
void CreateAll(const std::string& path) {
  // Starts at 1 to skip the leading slash, then makes one folder per prefix: "/a/b" gives "/a",
  // then "/a/b". Results are ignored because a parent that already exists makes mkdir fail, which
  // is the normal case.
  for (std::size_t i = 1; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') mkdir(path.substr(0, i).c_str(), 0777);
  }
}

// Tests writability by really creating a file, because permission bits alone do not show, for
// example, a full disk. A name that is taken or otherwise fails leads to another random one, up to
// 30 tries. Costs disk writes, so callers put cheaper checks first.
bool Probe(const std::string& folder) {
  if (access(folder.c_str(), R_OK | W_OK | X_OK) != 0) return false;
  static std::minstd_rand random{std::random_device{}()};
  for (int i = 0; i < 30; ++i) {
    const std::string name =
        folder + (folder == "/" ? "" : "/") + std::to_string(random() % 1000000000u) + ".xyz";
    // Exclusive: a file that is already there is someone else's and stays untouched.
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) continue;
    close(fd);
    unlink(name.c_str());
    return true;
  }
  return false;
}

// Folds ASCII letters only, independent of the locale; bytes of multibyte characters pass
// unchanged.
char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool Match(const char* p, const char* n) {
  // Iterative glob with one backtrack point per "*".
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*n) {
    if (*p == '*') {
      star = p++;
      resume = n;
    } else if (*p && (*p == '?' || Lower(*p) == Lower(*n))) {
      ++p;
      ++n;
    } else if (star) {
      // Lets the last "*" swallow one more character and retries behind it. With "*ab" on "aab",
      // the first try fails at the second "a"; resume moves to index 1 and "ab" then matches.
      // Earlier stars need no retry, so one saved position is enough.
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (*p == '*') ++p;
  return *p == '\0';
}

}  // namespace

std::string DirProgramFolderFind() {
  const char* home = std::getenv("LQ_HOME");
  if (home && *home) {
    std::string folder = home;
    if (folder[0] != '/') {
      char cwd[4096];
      if (getcwd(cwd, sizeof cwd)) folder = std::string(cwd) + "/" + folder;
    }
    return WithoutTrailingSlashes(folder);
  }
  char exe[4096];
  // readlink writes no terminator, hence the byte held back in the size and the zero stored below.
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  std::string program = "System";
  if (n > 0) {
    exe[n] = '\0';
    std::string path = exe;
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos) {
      program = path.substr(slash + 1);
      // A program directly under the root, such as "/tool", has its slash at 0; the plain substr
      // would give an empty folder.
      std::string folder = slash == 0 ? "/" : path.substr(0, slash);
      if (Probe(folder)) return folder;
    }
  }
  // For "/opt/app/tool" in a folder that cannot be written, with HOME "/home/u" and XDG_DATA_HOME
  // unset, this gives "/home/u/.local/share/tool". The path is returned even if creating it fails.
  const std::string folder =
      WithoutTrailingSlashes(EnvOr("XDG_DATA_HOME", Home() + "/.local/share")) + "/" + program;
  if (!IsDirectory(folder)) CreateAll(folder);
  return folder;
}

std::string DirOSBaseFind() {
  return WithoutTrailingSlashes(EnvOr("XDG_CONFIG_HOME", Home() + "/.config"));
}

std::string DirTemporaryChoose(const std::vector<std::string>& candidates) {
  for (const std::string& candidate : candidates) {
    if (candidate.empty() || candidate[0] != '/') continue;
    const std::string folder = WithoutTrailingSlashes(candidate);
    // Measured after the slashes are stripped, so a text that is too long only because of them
    // still qualifies.
    if (folder.size() > static_cast<std::size_t>(kDirPathMax)) continue;
    if (IsDirectory(folder) && Probe(folder)) return folder;
  }
  return std::string();
}

bool DirNameMatches(const char* pattern, const char* name) {
  if (!pattern || !name) return false;
  if (Match(pattern, name)) return true;
  // A trailing ".*" also matches no type at all ("lq.ini.*" matches "lq.ini", "*.*" every name),
  // and a name without a dot has an empty type ("*." matches it).
  const std::string p = pattern;
  if (p.size() >= 2 && p.compare(p.size() - 2, 2, ".*") == 0 &&
      Match(p.substr(0, p.size() - 2).c_str(), name)) {
    return true;
  }
  // "makefile" is tried as "makefile.", which "*." matches; a name that has a dot never gets this
  // second chance.
  return !std::strchr(name, '.') && Match(pattern, (std::string(name) + ".").c_str());
}

bool DirModuleInit() {
  MakeStandard();
  return true;
}

void DirModuleExit() {
  Standard& s = Folders();
  s.startIn[0] = s.executable[0] = s.osBase[0] = s.temporary[0] = '\0';
  s.made = false;
}

DirPath::DirPath() = default;

DirPath::DirPath(const char* text) {
  DirStringSet(text);
}

// The enumeration is deliberately not copied: each object closes its own stream in the destructor,
// so a shared one would be closed twice. Assignment likewise leaves the target's running
// enumeration alone.
DirPath::DirPath(const DirPath& other) : source_(other.source_), owned_(other.owned_) {}

DirPath& DirPath::operator=(const DirPath& other) {
  if (this != &other) {
    source_ = other.source_;
    owned_ = other.owned_;
  }
  return *this;
}

DirPath::~DirPath() {
  DirFileClose();
}

// The pointer stays owned by the object or the static slots. For own text it holds until the path
// is next changed; for a standard folder the slot's address is permanent but its content can be
// recomputed.
const char* DirPath::DirStringGet() {
  switch (source_) {
    case Source::Null:
      return nullptr;
    case Source::Owned:
      return owned_.c_str();
    case Source::StartIn:
      return Made().startIn;
    case Source::Executable:
      return Made().executable;
    case Source::OSBase:
      return Made().osBase;
    case Source::Temporary:
      return Made().temporary;
  }
  return nullptr;
}

// Works on a separate string and stores it at the very end, so a failure leaves the path unchanged
// and the text may point into this object's own path. On "/a/b", "../c" first cuts to "/a", then
// appends to give "/a/c".
bool DirPath::DirStringSet(const char* text) {
  if (!text || !*text) return false;
  std::string result;
  if (text[0] == '/') {
    result = WithoutTrailingSlashes(text);
  } else {
    const char* current = DirStringGet();
    if (!current || !*current) return false;
    result = current;
    const char* p = text;
    while (*p) {
      const char* end = std::strchr(p, '/');
      const std::size_t length = end ? static_cast<std::size_t>(end - p) : std::strlen(p);
      const std::string part(p, length);
      if (part == "..") {
        const std::size_t slash = result.rfind('/');
        // Going up from "/a" or from the root stops at "/", so surplus ".." parts are absorbed.
        if (slash == 0 || slash == std::string::npos) {
          result = "/";
        } else {
          result.erase(slash);
        }
      } else if (!part.empty() && part != ".") {
        // The root already ends in a slash; without this test a child of it would become "//c".
        if (result.back() != '/') result += '/';
        result += part;
      }
      // Built within the limit all the way, as in a buffer of that size.
      if (result.size() > static_cast<std::size_t>(kDirPathMax)) return false;
      p += length;
      if (*p == '/') ++p;
    }
  }
  if (result.size() > static_cast<std::size_t>(kDirPathMax)) return false;
  owned_ = std::move(result);
  source_ = Source::Owned;
  return true;
}

const char* DirPath::DirDisplayGet() {
  const char* path = DirStringGet();
  if (!path) return nullptr;
  display_ = path;
  std::size_t start = 0;
  while (start <= display_.size()) {
    std::size_t end = display_.find('/', start);
    if (end == std::string::npos) end = display_.size();
    // An empty component, such as the one before the leading slash, starts as false and is left
    // alone. "/data/lq2/tmp" becomes "/Data/lq2/Tmp", as the digit rules out the middle one.
    bool lowerOnly = end > start;
    for (std::size_t i = start; i < end && lowerOnly; ++i) {
      lowerOnly = display_[i] >= 'a' && display_[i] <= 'z';
    }
    if (lowerOnly) display_[start] = static_cast<char>(display_[start] - 'a' + 'A');
    start = end + 1;
  }
  return display_.c_str();
}

bool DirPath::DirExists() {
  const char* path = DirStringGet();
  return path && *path && IsDirectory(path);
}

// A null, empty or missing folder also counts as read-only.
bool DirPath::DirReadOnly() {
  const char* path = DirStringGet();
  return !path || !*path || !Probe(path);
}

// rmdir refuses a folder that still has entries, so nothing inside is ever lost.
bool DirPath::DirDelete() {
  const char* path = DirStringGet();
  return path && *path && rmdir(path) == 0;
}

bool DirPath::DirCreate() {
  const char* path = DirStringGet();
  return path && *path && mkdir(path, 0777) == 0;
}

bool DirPath::DirCompare(DirPath* other) {
  if (!other) return false;
  const char* a = DirStringGet();
  const char* b = other->DirStringGet();
  // Two null paths are equal; a null path never equals one with text.
  if (!a || !b) return a == b;
  return std::strcmp(a, b) == 0;
}

// This and the next three store just the tag, so the text is looked up at each use and follows a
// recomputation of the module.
void DirPath::DirInitExecutable() {
  owned_.clear();
  source_ = Source::Executable;
}

void DirPath::DirInitStartIn() {
  owned_.clear();
  source_ = Source::StartIn;
}

void DirPath::DirInitOSBase() {
  owned_.clear();
  source_ = Source::OSBase;
}

void DirPath::DirInitTemporary() {
  owned_.clear();
  source_ = Source::Temporary;
}

void DirPath::DirInitNull() {
  owned_.clear();
  source_ = Source::Null;
}

bool DirPath::DirIsNull() {
  return source_ == Source::Null;
}

FilePath* DirPath::DirFileFirst(const char* name, const char* type) {
  // One object runs one enumeration at a time; starting another ends the previous one, even if the
  // new folder cannot be opened.
  DirFileClose();
  const char* path = DirStringGet();
  if (!path || !*path) return nullptr;
  DIR* dir = opendir(path);
  if (!dir) return nullptr;
  find_ = dir;
  pattern_ = std::string(name && *name ? name : "*") + "." + (type && *type ? type : "*");
  return DirFileNext();
}

// The stream stays on the folder it was opened on while each FilePath is given this object, so the
// path should not change until the enumeration ends.
FilePath* DirPath::DirFileNext() {
  DIR* dir = static_cast<DIR*>(find_);
  if (!dir) return nullptr;
  while (dirent* entry = readdir(dir)) {
    if (!DirNameMatches(pattern_.c_str(), entry->d_name)) continue;
    auto* file = new FilePath;
    // An entry whose path would pass the limits cannot be named by a FilePath; it is left out.
    if (file->FileDirSet(this) && file->FileFullNameSet(entry->d_name)) return file;
    delete file;
  }
  DirFileClose();
  return nullptr;
}

// Clearing the handle makes repeated calls harmless; the destructor, a new start and the end of
// the entries all come through here.
void DirPath::DirFileClose() {
  if (find_) closedir(static_cast<DIR*>(find_));
  find_ = nullptr;
  pattern_.clear();
}

bool DirPath::DirDialogOpen(const char* title) {
  char path[kDlgPathCapacity] = {};
  const char* start = DirIsNull() ? "" : DirStringGet();
  std::strncpy(path, start ? start : "", sizeof path - 1);
  if (!DlgDirOpen(path, title)) return false;
  return DirStringSet(path);
}

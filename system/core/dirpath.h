#pragma once
// The library's folder object: an absolute folder path of at most 255 bytes without a trailing
// "/" (the root keeps its form), set from absolute or relative text, tested, created, removed and
// enumerated. Four standard folders are computed once by the Dir module: the start-in folder (the
// working folder at start), the program folder, the OS base folder (the per-user configuration
// folder) and a writable temporary folder.
//
// Paths keep their case for everything that touches the file system: the display form is made in
// a buffer of its own and never rewrites the stored path.

#include <string>
#include <vector>

#include "system/core/export.h"
#include "system/core/types.h"

class FilePath;

// The longest path text a DirPath holds.
inline constexpr int kDirPathMax = 255;

class LQ_API DirPath {
 public:
  // Refers to the start-in folder.
  DirPath();
  // The start-in folder, then DirStringSet(text).
  explicit DirPath(const char* text);
  // The same folder as the other: the same text, or the same standard folder, or null.
  DirPath(const DirPath& other);
  DirPath& operator=(const DirPath& other);
  // Ends an enumeration that still runs.
  virtual ~DirPath();

  // The path with every component made only of lower-case letters capitalised ("data" becomes
  // "Data"), in a buffer of the object that the next call overwrites; null for a null path.
  virtual const char* DirDisplayGet();
  // The path text; null for a null path.
  virtual const char* DirStringGet();
  // An absolute text ("/...") is taken as it is (trailing "/" removed); any other text is relative
  // to the current path: ".." removes the last component, "." and empty components are skipped,
  // anything else is appended. False (path unchanged) for a null or empty text, a relative text on
  // a null or empty path, or a result longer than kDirPathMax.
  virtual bool DirStringSet(const char* text);
  virtual bool DirExists();
  // True when the folder cannot be written: access is denied, or no probe file can be created in
  // it. The probe files are created exclusively and only they are removed.
  virtual bool DirReadOnly();
  // Removes / creates the folder itself (one level).
  virtual bool DirDelete();
  virtual bool DirCreate();
  // Equality of the two texts. Exact: on this file system two texts that differ in case name two
  // folders. False for a null other.
  virtual bool DirCompare(DirPath* other);
  virtual void DirInitExecutable();
  virtual void DirInitStartIn();
  virtual void DirInitOSBase();
  virtual void DirInitTemporary();
  virtual void DirInitNull();
  virtual bool DirIsNull();
  // Starts an enumeration of the entries matching name "." type (each null or empty means "*"),
  // files and folders alike, "." and ".." included; "*" is any run, "?" any one character, the
  // case of letters does not matter, and "x.*" also matches "x". Returns the first entry as a new
  // FilePath (the caller deletes it) or null.
  virtual FilePath* DirFileFirst(const char* name, const char* type);
  // The next entry, or null (the enumeration is then closed).
  virtual FilePath* DirFileNext();
  virtual void DirFileClose();
  // The folder dialog starting at this folder; on OK the folder is the choice.
  virtual bool DirDialogOpen(const char* title);

 private:
  enum class Source : unsigned char { Null, Owned, StartIn, Executable, OSBase, Temporary };

  Source source_ = Source::StartIn;
  std::string owned_;
  std::string display_;
  std::string pattern_;
  void* find_ = nullptr;  // the open directory stream of an enumeration
};

// Not exported: the module host starts and ends the module; what the module computes is for the
// library's own start-up and its tests.
//
// Computes the standard folders (the module also does so on first use); true.
bool DirModuleInit();
void DirModuleExit();
// The program folder: LQ_HOME when set; else the executable's folder when it is writable; else
// $XDG_DATA_HOME/<program> (default ~/.local/share/<program>), created when missing.
std::string DirProgramFolderFind();
// The OS base folder: $XDG_CONFIG_HOME, default ~/.config.
std::string DirOSBaseFind();
// The first candidate that is an absolute, existing, writable folder within the length limit, or
// the empty text. The module's candidates are TEMP, TMP, TMPDIR and /tmp.
std::string DirTemporaryChoose(const std::vector<std::string>& candidates);
// The wildcard match of an enumeration (pattern "name.type").
bool DirNameMatches(const char* pattern, const char* name);

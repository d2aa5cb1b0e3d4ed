#pragma once
// One file, named as a folder (DirPath), a base name, a type (the extension, without ".") and a
// creator (a free tag carried beside the type), with existence and time queries and whole-file
// text reading and writing. FileOpen and FileClose give buffered standard streams.
//
// The text getters that build a text (FileStringGet, FileFullNameGet, FileDisplayGet) return a
// buffer of the object that the next of these calls overwrites.

#include <cstdint>
#include <cstdio>
#include <string>

#include "system/core/dirpath.h"
#include "system/core/export.h"
#include "system/core/types.h"

enum eFileDisplay : int {
  eFileDisplayPath = 0,  // the whole path
  eFileDisplayName = 1,  // the name only
};

enum eFileAccess : int {
  eFileRead = 0,          // r
  eFileWrite = 1,         // w
  eFileReadUpdate = 2,    // r+
  eFileWriteUpdate = 3,   // w+
  eFileAppendUpdate = 4,  // a+
};

enum eFileMode : int {
  eFileBinary = 0,  // adds "b"
  eFileText = 1,    // adds "t"
};

// Why the last whole-file read or write failed (FileGetErrorCause); the error code beside it is
// the system's error number.
enum eFileErrorCause : LONG {
  eFileErrorNone = 0,
  eFileErrorGeneric = 1,
  eFileErrorNotFound = 2,
  eFileErrorBadPath = 3,
  eFileErrorTooManyOpen = 4,
  eFileErrorAccessDenied = 5,
  eFileErrorInvalidFile = 6,
  eFileErrorHardIO = 10,
  eFileErrorDiskFull = 13,
};

// The longest base name and type, and the creator tag (longer creators are cut).
inline constexpr int kFileNameMax = 254;
inline constexpr int kFileCreatorMax = 34;

class LQ_API FilePath {
 public:
  // The start-in folder, no name.
  FilePath();
  explicit FilePath(const char* path);
  // Folder through DirStringSet; the texts are taken when not null.
  FilePath(const char* folder, const char* base, const char* type, const char* creator);
  FilePath(DirPath* folder, const char* base, const char* type, const char* creator);
  // Folder, base name, type and creator.
  FilePath(const FilePath& other);
  FilePath& operator=(const FilePath& other);
  virtual ~FilePath();

  // Every component of the full path without lower-case letters, blanks and ":" in lower case
  // with its first letter in upper case (README.TXT becomes Readme.txt); for eFileDisplayName only
  // the name. For showing only: the stored path keeps its case.
  virtual const char* FileDisplayGet(eFileDisplay display);
  // Folder, "/", base name and "." plus the type when there is one.
  virtual const char* FileStringGet();
  // Splits at the last "/": the part before it sets the folder (DirStringSet, so a relative part
  // resolves against the current folder; without "/" the folder stays), the name after it must not
  // be empty and splits at its last "." into base name and type. False, and nothing changed, for a
  // null text, an empty name or a part beyond the limits.
  virtual bool FileStringSet(const char* path);
  // The folder from the other folder's text, then FileStringSet(path); nothing changes on failure.
  virtual bool FileSet(DirPath& folder, const char* path);
  // The file exists (and is not a folder).
  virtual bool FileExists();
  // An existing file: read or write access is denied. A missing file: it cannot be created (a
  // probe is created exclusively and removed at once).
  virtual bool FileReadOnly();
  virtual bool FileDelete();
  // Equality of the full paths; exact, as the file system compares names. False for null.
  virtual bool FileCompare(FilePath* other);
  // Seconds since 1970 from the file's status (the creation time where the file system keeps
  // one, else the modification time); 0 when the status cannot be read.
  virtual std::int64_t FileCreationTime();
  virtual std::int64_t FileModificationTime();
  virtual std::int64_t FileSize();
  virtual DirPath* FileDirGet();
  // Copies the folder (false for null).
  virtual bool FileDirSet(DirPath* folder);
  // Clears base name, type and buffer and makes the folder null.
  virtual void FileNullSet();
  // Base name and type are empty and the folder is null.
  virtual bool FileNullGet();
  virtual const char* FileFullNameGet();
  // Splits at the last "." (null: the empty name); "." and ".." and a name ending in "." are
  // whole base names. False beyond the limits.
  virtual bool FileFullNameSet(const char* name);
  virtual const char* FileBaseNameGet();
  virtual bool FileBaseNameSet(const char* base);
  virtual const char* FileTypeGet();
  // Drops one leading ".".
  virtual bool FileTypeSet(const char* type);
  virtual const char* FileCreatorGet();
  // Cut to kFileCreatorMax characters.
  virtual bool FileCreatorSet(const char* creator);
  // The open / save-as dialog starting at this path; on OK FileStringSet of the choice.
  virtual bool FileDialogOpen(const char* title, const char* types);
  virtual bool FileDialogSaveAs(const char* title, const char* types);
  // The whole file, every line end ("\n", "\r", "\r\n" or "\n\r") made "\r\n". The text is emptied
  // first; false when the file cannot be read (cause and code kept) or memory runs out.
  virtual bool FileReadString(CString& text);
  // Writes the bytes unchanged in place of the file's content. The text goes to a new file in the
  // same folder that replaces the old one only when complete, so a failure leaves the old file.
  virtual bool FileWriteString(const CString& text);
  virtual LONG FileGetErrorCause();
  virtual LONG FileGetErrorCode();

 private:
  DirPath folder_;
  std::string base_;
  std::string type_;
  std::string creator_;
  std::string buffer_;
  LONG cause_ = eFileErrorNone;
  LONG code_ = 0;
};

// A buffered stream on the full path with the mode built from the access letters and "b" or "t";
// null for a null path or when the open fails.
LQ_API std::FILE* FileOpen(FilePath* path, eFileAccess access, eFileMode mode);
LQ_API void FileClose(std::FILE* stream);
// The program folder.
LQ_API void FileGetProgramDir(CString& folder);

// Not exported: the open mode that FileOpen builds ("" for an unknown access).
std::string FileOpenMode(eFileAccess access, eFileMode mode);

#pragma once
// The files picked in a multiple-selection open dialog, in the order the dialog gave them.

#include <cstddef>

#include "system/core/export.h"
#include "system/core/filepath.h"
#include "system/core/list.h"

// The capacity of the selection a dialog fills.
inline constexpr std::size_t kFileSelectionCapacity = 10000;

class LQ_API FilePathList {
 public:
  FilePathList();
  FilePathList(const FilePathList&) = delete;
  FilePathList& operator=(const FilePathList&) = delete;
  virtual ~FilePathList();

  // The multiple-selection open dialog starting at `start`; on OK the entries are the chosen
  // files. False, and the entries kept, for a null start or a cancel.
  virtual bool FileDialogOpen(FilePath* start, const char* title, const char* types);
  // The first / next entry's path, or null.
  virtual FilePath* FileFirst();
  virtual FilePath* FileNext();

  // Not exported: takes a dialog's selection in place of the entries. The selection is the folder
  // and then each file name, each ended by a zero byte, the list ended by a second zero byte,
  // within `size` bytes. False, and the entries kept, when the selection is not ended within its
  // size or names no file, or a path passes the limits.
  __attribute__((visibility("hidden"))) bool FileSelectionTake(const char* selection,
                                                               std::size_t size);

 private:
  DoubleList entries_;
};

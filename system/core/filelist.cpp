/*
 * Turns the packed text a multiple-selection dialog returns into a list of paths. FileDialogOpen
 * supplies the buffer and the start path, FileSelectionTake parses the result and replaces the
 * entries in one step, and FileFirst and FileNext then walk them. The walk's position is kept in
 * the list, so two walks over one object share it.
 */
#include "system/core/filelist.h"

#include <cstring>
#include <memory>

#include "system/core/dialogs.h"

namespace {

struct Entry : DoubleListElement {
  FilePath path;
};

}  // namespace

FilePathList::FilePathList() = default;

FilePathList::~FilePathList() = default;

bool FilePathList::FileDialogOpen(FilePath* start, const char* title, const char* types) {
  if (!start) return false;
  auto selection = std::make_unique<char[]>(kFileSelectionCapacity);
  const char* from = start->FileNullGet() ? "" : start->FileStringGet();
  if (!DlgFileOpenMultiple(from, selection.get(), kFileSelectionCapacity, title, types))
    return false;
  return FileSelectionTake(selection.get(), kFileSelectionCapacity);
}

FilePath* FilePathList::FileFirst() {
  entries_.Reset();
  return FileNext();
}

FilePath* FilePathList::FileNext() {
  auto* e = static_cast<Entry*>(entries_.Next());
  return e ? &e->path : nullptr;
}

bool FilePathList::FileSelectionTake(const char* selection, std::size_t size) {
  if (!selection || size == 0) return false;
  // Every text must end within the selection, and the list with an empty text.
  const char* end = selection + size;
  const char* folder = selection;
  const char* p = static_cast<const char*>(std::memchr(folder, '\0', size));
  if (!p || p == folder) return false;
  DirPath dir;
  if (!dir.DirStringSet(folder)) return false;
  DoubleList taken;
  // Each round leaves p on the zero byte that ends a name, and ++p steps to the next name or to
  // the empty text that ends the list: "/d", "a", "b", "" gives two entries.
  for (++p; p < end && *p; ++p) {
    const char* name = p;
    p = static_cast<const char*>(std::memchr(name, '\0', static_cast<std::size_t>(end - name)));
    if (!p) return false;
    auto entry = std::make_unique<Entry>();
    if (!entry->path.FileDirSet(&dir) || !entry->path.FileFullNameSet(name)) return false;
    taken.AttachAtTail(entry.release());
  }
  if (p >= end || taken.NumberOfElements() == 0) return false;
  entries_.DestroyAll();
  entries_.AttachListAtTail(taken);
  return true;
}

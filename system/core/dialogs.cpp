/*
 * Shows modal Qt dialogs for choosing a folder or files and returns the choice as bytes in the
 * caller's buffer. Each dialog is set up, run through ShowDialog, checked and copied out only if
 * it fits, so the buffer changes only on success; false covers cancelling as well as failure.
 * Single open and save share FileDialog, and Prepare gives them and the multiple selection the
 * same filters and start name.
 */
#include "system/core/dialogs.h"

#include <sys/stat.h>

#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <cstring>

#include "platform/win/modal.h"
#include "system/core/seams.h"

namespace {

// The kind of the dialog that is up, for whoever looks while it is shown.
enum DlgKind { kDlgNone = -1, kDlgFolder = 0, kDlgOpen = 1, kDlgSave = 2 };
DlgKind g_kind = kDlgNone;

// Paths cross into Qt and back through the file name encoding, not as plain text, so ToBytes must
// stay the counterpart of this.
QString FromBytes(const std::string& bytes) {
  return QFile::decodeName(QByteArray::fromStdString(bytes));
}
std::string ToBytes(const QString& text) {
  return QFile::encodeName(text).toStdString();
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// "/a/b" gives "/a" and "/b" gives "/"; a name without a slash gives an empty string, which
// IsFolder refuses.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return std::string();
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Shows the dialog the way every dialog of this module is shown: idle processing off while it is
// up, centred on the screen.
int ShowDialog(QFileDialog& dialog, DlgKind kind) {
  // Idle processing must be enabled again below, so no return may come between the two calls.
  SeamsGet().TskIdleDisable();
  g_kind = kind;
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    const QSize size = dialog.sizeHint();
    // The area's own left and top count, as a screen need not start at 0. On one 1920 wide, a
    // dialog of 640 is moved 640 from the left edge.
    dialog.move(area.left() + (area.width() - size.width()) / 2,
                area.top() + (area.height() - size.height()) / 2);
  }
  const int result = win::ExecModal(dialog);
  g_kind = kDlgNone;
  SeamsGet().TskIdleEnable();
  return result;
}

QString FilterText(const std::vector<DlgFilter>& filters) {
  QStringList parts;
  for (const DlgFilter& f : filters)
    parts << FromBytes(f.description) + " (" + FromBytes(f.pattern) + ")";
  return parts.join(";;");
}

// `defaultExtension` must not be null: DlgFilterList fills it first, and DlgInitialFolderName then
// needs it for the start name.
void Prepare(QFileDialog& dialog, const char* title, const char* start, const char* types,
             std::string* defaultExtension) {
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // FileDialog asks about overwriting itself, once the extension is added and the final name is
  // known.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setOption(QFileDialog::ReadOnly, false);
  if (title) dialog.setWindowTitle(FromBytes(title));
  const std::vector<DlgFilter> filters = DlgFilterList(types, defaultExtension);
  dialog.setNameFilter(FilterText(filters));
  std::string folder;
  std::string name;
  DlgInitialFolderName(start, *defaultExtension, &folder, &name);
  if (!folder.empty()) dialog.setDirectory(FromBytes(folder));
  // A wildcard name only filters the list; a real name is proposed.
  if (name.find('*') == std::string::npos) dialog.selectFile(FromBytes(name));
}

bool Cancelled(const char* operation) {
  ModuleTracef("Dlg", "%s cancelled", operation);
  return false;
}

bool Failed(const char* operation, const char* error) {
  ModuleTracef("Dlg", "%s Error: %s", operation, error);
  return false;
}

// `capacity` includes the closing zero, so a path of 4 bytes needs 5. When it does not fit,
// nothing is written.
bool CopyOut(const std::string& text, char* buffer, std::size_t capacity, const char* operation) {
  if (text.size() + 1 > capacity) return Failed(operation, "BUFFERTOOSMALL");
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return true;
}

}  // namespace

// `types` is a flat list of triples separated by ";", of which the third item is ignored.
// "Drawing;dwg;0;Text;txt" gives "*.dwg" and "*.txt", then the fixed "All Files", with "dwg" as
// the default extension. Null or empty text leaves only "All Files" and "*".
std::vector<DlgFilter> DlgFilterList(const char* types, std::string* defaultExtension) {
  std::vector<DlgFilter> filters;
  if (defaultExtension) *defaultExtension = "*";
  std::vector<std::string> items;
  if (types && *types) {
    std::string item;
    for (const char* p = types;; ++p) {
      if (*p == ';' || *p == '\0') {
        // The terminating zero closes an item just like ";", so the last one is stored before the
        // loop ends.
        items.push_back(item);
        item.clear();
        if (*p == '\0') break;
      } else {
        item += *p;
      }
    }
  }
  // Description and extension of each triple; a last triple cut short still counts when it has
  // its extension.
  for (std::size_t i = 0; i + 1 < items.size(); i += 3) {
    const std::string& extension = items[i + 1];
    filters.push_back({items[i], extension == "*" ? "*" : "*." + extension});
    if (i == 0 && defaultExtension) *defaultExtension = extension;
  }
  filters.push_back({"All Files", "*"});
  return filters;
}

// With the extension "dwg", "/a/b.dwg" splits into "/a" and "b.dwg", while "/a/" gives "/a" and
// "*.dwg". A last part starting with "." is also replaced by the wildcard.
void DlgInitialFolderName(const char* start, const std::string& defaultExtension,
                          std::string* folder, std::string* name) {
  const std::string path = start ? start : "";
  const std::size_t slash = path.rfind('/');
  std::string tail = path;
  if (slash == std::string::npos) {
    folder->clear();
  } else {
    *folder = slash == 0 ? std::string("/") : path.substr(0, slash);
    tail = path.substr(slash + 1);
  }
  if (!tail.empty() && tail[0] != '.')
    *name = tail;
  else
    *name = "*." + defaultExtension;
}

bool DlgDirOpen(char* path, const char* title) {
  if (!path) return false;
  QFileDialog dialog;
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  dialog.setFileMode(QFileDialog::Directory);
  if (title) dialog.setWindowTitle(FromBytes(title));
  // The buffer is input and output, and must have room for kDlgPathCapacity bytes; the bounded
  // length keeps the read inside it even without a closing zero.
  const std::string start(path, strnlen(path, kDlgPathCapacity - 1));
  // A start that is no folder, such as a file, falls back to the folder holding it; failing that,
  // Qt's own default stays.
  if (IsFolder(start))
    dialog.setDirectory(FromBytes(start));
  else if (IsFolder(FolderOf(start)))
    dialog.setDirectory(FromBytes(FolderOf(start)));
  if (ShowDialog(dialog, kDlgFolder) != QDialog::Accepted) return Cancelled("DlgDirOpen");
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return Cancelled("DlgDirOpen");
  const std::string folder = ToBytes(chosen.front());
  // The folder must exist.
  if (!IsFolder(folder)) return Failed("DlgDirOpen", "INVALIDFILENAME");
  return CopyOut(folder, path, kDlgPathCapacity, "DlgDirOpen");
}

static bool FileDialog(char* path, const char* title, const char* types, bool save) {
  const char* operation = save ? "DlgFileSaveAs" : "DlgFileOpen";
  if (!path) return false;
  // Copied once before the loop, so a refused overwrite reopens the dialog with the caller's
  // proposal, not with the name just chosen.
  const std::string start(path, strnlen(path, kDlgPathCapacity - 1));
  for (;;) {
    QFileDialog dialog;
    std::string extension;
    Prepare(dialog, title, start.c_str(), types, &extension);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (ShowDialog(dialog, save ? kDlgSave : kDlgOpen) != QDialog::Accepted)
      return Cancelled(operation);
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return Cancelled(operation);
    std::string file = ToBytes(chosen.front());
    const std::size_t slash = file.rfind('/');
    const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    // Only the folder has to exist. Whether the file itself does is not tested for opening.
    if (name.empty() || !IsFolder(FolderOf(file))) return Failed(operation, "INVALIDFILENAME");
    if (save) {
      // Uses the extension of the first filter, whichever one was selected. With "dwg", "plan"
      // becomes "plan.dwg", but "plan.v2" already has a dot and stays. This must precede the test
      // for an existing file.
      if (name.find('.') == std::string::npos && extension != "*") file += "." + extension;
      struct stat st {};
      if (::stat(file.c_str(), &st) == 0) {
        const int answer = win::MessageBox(
            nullptr,
            file.substr(file.rfind('/') + 1) + " already exists.\nDo you want to replace it?",
            title ? title : "Save As", win::MB_YESNO | win::MB_ICONWARNING);
        if (answer != win::IDYES) continue;  // back to the dialog, as the platform does
      }
    }
    return CopyOut(file, path, kDlgPathCapacity, operation);
  }
}

bool DlgFileOpen(char* path, const char* title, const char* types) {
  return FileDialog(path, title, types, false);
}

bool DlgFileSaveAs(char* path, const char* title, const char* types) {
  return FileDialog(path, title, types, true);
}

bool DlgFileOpenMultiple(const char* start, char* selection, std::size_t size, const char* title,
                         const char* types) {
  if (!selection || size == 0) return false;
  QFileDialog dialog;
  std::string extension;
  Prepare(dialog, title, start, types, &extension);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  if (ShowDialog(dialog, kDlgOpen) != QDialog::Accepted) return Cancelled("DlgFileOpenMultiple");
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return Cancelled("DlgFileOpenMultiple");
  // Folder with its trailing "/", each name, and the closing zero; every file of one selection
  // is in the folder of the first.
  std::string folder = FolderOf(ToBytes(chosen.front()));
  // The names are cut off by the length of this prefix, so it must end in exactly one "/"; the
  // root folder already does.
  if (folder.empty()) return Failed("DlgFileOpenMultiple", "INVALIDFILENAME");
  if (folder.back() != '/') folder += '/';
  // Choosing "x" and "y" in "/a" gives "/a/", "x" and "y", each with its zero, and one more zero:
  // 4 + 2 + 2 + 1 = 9 bytes.
  std::string out = folder;
  out += '\0';
  for (const QString& entry : chosen) {
    const std::string file = ToBytes(entry);
    // Each entry must start with the folder, have no further "/" and leave a name that is not
    // empty, since an empty name would read as the end of the list.
    if (file.compare(0, folder.size(), folder) != 0 ||
        file.find('/', folder.size()) != std::string::npos || file.size() == folder.size())
      return Failed("DlgFileOpenMultiple", "INVALIDFILENAME");
    out += file.substr(folder.size());
    out += '\0';
  }
  out += '\0';
  // The zeros are already counted in the size, so nothing is added here, unlike in CopyOut.
  if (out.size() > size) return Failed("DlgFileOpenMultiple", "BUFFERTOOSMALL");
  std::memcpy(selection, out.data(), out.size());
  return true;
}

// Neither this nor DlgModuleExit sets up or frees anything; both only leave a trace line.
bool DlgModuleInit() {
  ModuleTracef("Dlg", "DlgModuleInit");
  return true;
}

void DlgModuleExit() {
  ModuleTracef("Dlg", "DlgModuleExit");
}

/*
 * Sets up and runs the file dialogs, splits and tests paths, and builds the texts the file
 * commands show. Paths are handled as file system bytes and become Qt strings only at the dialog,
 * through Path and Bytes. The German texts hold their umlauts as single Windows-1252 bytes, so
 * they must not be taken for UTF-8.
 */
#include "drawing/app/filecommands.h"
#include "platform/vcl/paths.h"

#include <sys/stat.h>

#include <QFile>
#include <QFileDialog>
#include <QStringList>

#include "drawing/app/globals.h"
#include "drawing/model/globals.h"
#include "platform/gdi/cp1252.h"
#include "platform/win/modal.h"

namespace tarvo {

namespace {

// Language is read at each call, so a switch shows in the next text or dialog. Any value but 1
// gives German.
bool English() {
  return Language == 1;
}

QString Path(const std::string& bytes) {
  return vcl::PathToQString(bytes);
}

std::string Bytes(const QString& path) {
  return vcl::QStringToPath(path);
}

}  // namespace

void SetUpFileDialog(QFileDialog& dialog, TFileKind kind, bool save, const std::string& folder) {
  struct Kind {
    const char* ext;
    const char* german;
    const char* english;
  };
  // The rows stand in the order of TFileKind, whose value is the index; a new kind needs its row
  // at the same position.
  static const Kind kinds[] = {{"tvx", "Tarvo-Zeichnung", "Tarvo drawing"},
                               {"blt", "Tarvo-Blatt", "Tarvo page"},
                               {"tbk", "Tarvo-Formular", "Tarvo form"}};
  const Kind& k = kinds[int(kind)];
  // The pattern matches the extension in either case, as the system of the stored files did.
  const QString pattern = QString(" (*.%1 *.%2)").arg(k.ext, QString::fromLatin1(k.ext).toUpper());
  // For a drawing the English entry reads "Tarvo drawing (*.tvx *.TVX)". German must stay first,
  // as the selection below counts on index 0 and 1.
  const QStringList filters = {gdi::Cp1252ToQString(k.german) + pattern,
                               gdi::Cp1252ToQString(k.english) + pattern};
  dialog.setNameFilters(filters);
  dialog.selectNameFilter(filters[English() ? 1 : 0]);
  dialog.setDefaultSuffix(k.ext);
  dialog.setOption(QFileDialog::ReadOnly, false);
  if (save) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
  }
  // A remembered folder may have gone since; the dialog then keeps its own starting folder.
  if (!folder.empty() && FolderExists(folder)) dialog.setDirectory(Path(folder));
}

std::string ChooseFile(TFileKind kind, bool save, const std::string& folder, QWidget* parent) {
  QFileDialog dialog(parent);
  SetUpFileDialog(dialog, kind, save, folder);
  if (win::ExecModal(dialog) != QDialog::Accepted) return {};
  const QStringList files = dialog.selectedFiles();
  return files.isEmpty() ? std::string() : Bytes(files.front());
}

// "/home/a/Plan.tvx" gives "/home/a/", and a bare name gives an empty string. Joined with
// FilePartOf, the result is always the whole path again.
std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string FilePartOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// stat follows symbolic links, so a link to a folder counts as one. Any failure, a missing right
// on the way included, reads as not existing.
bool FolderExists(const std::string& folder) {
  struct stat st;
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string DisplayName(const std::string& path) {
  std::string s = path;
  // Only the bytes A to Z move, by 32 as from 65 to 97; the bytes of other letters stay as they
  // are.
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
  return s;
}

std::string CaptionFor(const std::string& fileName) {
  std::string c = kProductTitle;
  if (!fileName.empty()) c += " - [" + DisplayName(fileName) + "]";
  return c;
}

// An empty name means the drawing has no file yet. Otherwise only the file part is shown, in its
// own letter case, unlike in the caption.
std::string SaveQuestionText(const std::string& fileName) {
  if (fileName.empty()) return English() ? "Save changes?" : "\xC4nderungen speichern?";
  const std::string name = FilePartOf(fileName);
  return English() ? "Save changes to \"" + name + "\" ?"
                   : "\xC4nderungen an \"" + name + "\" speichern?";
}

bool AskToSave(QWidget* owner, bool mainWindow, int pageCount, bool currentPageHasElements,
               const std::string& fileName, const std::function<bool()>& save) {
  if (!mainWindow) return true;
  // Two pages without elements still lead to the question; only a single one is passed over.
  if (pageCount == 1 && !currentPageHasElements) return true;
  const int answer = win::MessageBox(owner, SaveQuestionText(fileName), "Tarvo",
                                     win::MB_YESNOCANCEL | win::MB_ICONQUESTION);
  if (answer == win::IDCANCEL) return false;
  if (answer == win::IDYES) return save();
  // Any answer other than Cancel or Yes counts as No and lets the caller go on without saving.
  return true;
}

std::string NotADrawingText(const std::string& fileName) {
  return FilePartOf(fileName) +
         (English() ? " has not the Tarvo file format." : " ist keine Tarvo Datei");
}

std::string CannotOpenText(const std::string& fileName, const std::string& reason) {
  // The German literal is split after \xF6 because the escape would otherwise take the following
  // letters f as further hex digits.
  return (English() ? "The file \"" + FilePartOf(fileName) + "\" could not be opened."
                    : "Die Datei \"" + FilePartOf(fileName) +
                          "\" konnte nicht ge\xF6"
                          "ffnet werden.") +
         "\n" + reason;
}

std::string CannotSaveText(const std::string& fileName, const std::string& reason) {
  return (English()
              ? "The file \"" + FilePartOf(fileName) + "\" could not be saved."
              : "Die Datei \"" + FilePartOf(fileName) + "\" konnte nicht gespeichert werden.") +
         "\n" + reason;
}

// The name is shown just as given, path included, where the open and save messages cut it to the
// file part.
std::string BackupFailedText(const std::string& fileName, const std::string& reason) {
  return (English() ? "The backup \"" + fileName + "\" could not be written."
                    : "Die Sicherungsdatei \"" + fileName + "\" konnte nicht geschrieben werden.") +
         "\n" + reason;
}

void ShowFileError(QWidget* owner, const std::string& text) {
  win::MessageBox(owner, text, "Tarvo", win::MB_OK | win::MB_ICONERROR);
}

}  // namespace tarvo

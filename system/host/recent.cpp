/*
 * Keeps the recent file list and opens or creates documents for the File menu and the command
 * line. A path is made absolute, its extension selects a document template, and a successful open
 * moves it to the front of the list, which is then stored. The menu entries are rebuilt from that
 * list whenever the File menu is about to show, so code that changes the list need not touch the
 * menu. HostRecentLoad has to run before the first change, since each save overwrites all stored
 * entries.
 */
#include "system/host/recent.h"
#include "system/ui/printer.h"

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <QDialog>
#include <QFile>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>

#include "platform/gdi/cp1252.h"
#include "platform/win/modal.h"
#include "system/core/dialogs.h"
#include "system/host/app.h"
#include "system/host/host.h"
#include "system/host/mainframe.h"
#include "system/host/services.h"
#include "system/host/textdoc.h"

namespace {

constexpr std::size_t kMruSize = 8;
constexpr const char kMruSection[] = "Recent File List";
// Newest first, without duplicates or empty entries, and at most kMruSize long.
std::vector<std::string> gMru;

// Changes ASCII letters only, so the result does not depend on the locale and bytes above 127 stay
// as they are.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return s;
}

std::string Absolute(const std::string& path, const std::string& folder) {
  std::string full = path;
  if (!path.empty() && path[0] != '/' && !folder.empty()) full = folder + "/" + path;
  char real[PATH_MAX];
  // Resolving links and ".." lets one file reached by two spellings share one entry. If the path
  // does not resolve, as for a missing file, the joined text is returned. With an empty folder a
  // relative path counts from the process's current directory.
  return ::realpath(full.c_str(), real) ? std::string(real) : full;
}

void SaveMru() {
  // Writes all eight slots, the unused ones as empty strings, so an entry dropped from a shortened
  // list does not come back at the next load.
  for (std::size_t i = 0; i < kMruSize; ++i)
    HostStoreWriteString(kMruSection, ("File" + std::to_string(i + 1)).c_str(),
                         i < gMru.size() ? gMru[i] : std::string());
}

std::vector<CDocTemplate*> Templates() {
  std::vector<CDocTemplate*> out;
  for (void* t : theApp().Templates())
    if (t) out.push_back(static_cast<CDocTemplate*>(t));
  // The pad template is added unless it is registered already, so the result is never empty and
  // callers may use front().
  if (std::find(out.begin(), out.end(), &PadTemplate()) == out.end()) out.push_back(&PadTemplate());
  return out;
}

// The choice of File New among several document types; null when cancelled.
CDocTemplate* ChooseTemplate(const std::vector<CDocTemplate*>& templates) {
  QDialog dialog(WinMainFrameGet());
  dialog.setWindowTitle("New");
  auto* layout = new QVBoxLayout(&dialog);
  auto* list = new QListWidget(&dialog);
  list->setObjectName("1000");
  for (CDocTemplate* t : templates) list->addItem(gdi::Cp1252ToQString(t->TypeName()));
  list->setCurrentRow(0);
  layout->addWidget(list);
  auto* ok = new QPushButton("OK", &dialog);
  ok->setObjectName("1");
  auto* cancel = new QPushButton("Cancel", &dialog);
  cancel->setObjectName("2");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
  if (win::ExecModal(dialog) != QDialog::Accepted) return nullptr;
  const int row = list->currentRow();
  // Rows were added in template order, so the row is the index; with no row selected it is -1 and
  // the result is null.
  return row >= 0 && row < static_cast<int>(templates.size()) ? templates[row] : nullptr;
}

// The entries of the File menu in place of the "Recent File" item.
void ShowMru(QMenu* file, CMainFrame* frame) {
  // The loop walks a copy of the action list, so removing entries inside it is allowed. The first
  // entry stays, because it marks the place where the others are inserted.
  for (QAction* a : file->actions()) {
    const unsigned id = a->data().toUInt();
    if (id > kIdFileMru1 && id < kIdFileMru1 + kMruSize) {
      file->removeAction(a);
      delete a;
    }
  }
  QAction* first = nullptr;
  for (QAction* a : file->actions())
    if (a->data().toUInt() == kIdFileMru1) first = a;
  if (!first) return;
  const QList<QAction*> all = file->actions();
  // Every new entry goes before this same action, which keeps them in list order. It is null when
  // the first entry ends the menu, and insertAction then appends.
  QAction* after = all.indexOf(first) + 1 < all.size() ? all.at(all.indexOf(first) + 1) : nullptr;
  if (gMru.empty()) {
    first->setText("Recent File");
    return;
  }
  for (std::size_t i = 0; i < gMru.size(); ++i) {
    // A path is the file system's bytes.
    const QString text = QString("&%1 %2").arg(i + 1).arg(QFile::decodeName(gMru[i].c_str()));
    if (i == 0) {
      first->setText(text);
      continue;
    }
    auto* a = new QAction(text, file);
    const unsigned id = kIdFileMru1 + static_cast<unsigned>(i);
    // The stored id is how the next rebuild recognises this entry and removes it.
    a->setData(id);
    QObject::connect(a, &QAction::triggered, frame,
                     [frame, id] { frame->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr); });
    file->insertAction(after, a);
  }
}

}  // namespace

void FileAddToMRUList(const char* path) {
  if (!path || !*path) return;
  const std::string full = Absolute(path, std::string());
  // Removing before inserting turns a repeated open into a move: A, B, C becomes C, A, B when C is
  // opened. A ninth file pushes out the oldest.
  gMru.erase(std::remove(gMru.begin(), gMru.end(), full), gMru.end());
  gMru.insert(gMru.begin(), full);
  if (gMru.size() > kMruSize) gMru.resize(kMruSize);
  SaveMru();
}

void FileGetMRUList(std::vector<CString>& list) {
  list = gMru;
}

std::vector<std::string> HostRecentFiles() {
  return gMru;
}

void HostRecentLoad() {
  gMru.clear();
  for (std::size_t i = 0; i < kMruSize; ++i) {
    std::string entry = HostStoreReadString(kMruSection, ("File" + std::to_string(i + 1)).c_str());
    // Empty slots close up: "/a", "" and "/b" load as two entries.
    if (!entry.empty() && std::find(gMru.begin(), gMru.end(), entry) == gMru.end())
      gMru.push_back(std::move(entry));
  }
}

CDocTemplate* HostTemplateFor(const std::string& path) {
  const std::string name =
      Lower(path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1));
  for (CDocTemplate* t : Templates()) {
    const std::string ext = Lower(t->Extension());
    // The name must be longer than the extension, so a file called just ".txt" does not match
    // ".txt", while "NOTES.TXT" does. The first match in template order wins, and a file without a
    // match goes to the pad template.
    if (!ext.empty() && name.size() > ext.size() &&
        name.compare(name.size() - ext.size(), ext.size(), ext) == 0)
      return t;
  }
  return &PadTemplate();
}

bool FileOpenDocumentFile(const char* path) {
  if (!path) {
    // A null path shows the open dialog and reports true even if the user cancels or the open
    // fails.
    HostFileOpen();
    return true;
  }
  const std::string full = Absolute(path, std::string());
  if (!HostTemplateFor(full)->OpenDocumentFile(full.c_str())) return false;
  FileAddToMRUList(full.c_str());
  return true;
}

void HostFileNew() {
  const bool first = theApp().firstNew;
  // Cleared even without a default template, so only the very first request can bypass the choice
  // of type.
  theApp().firstNew = false;
  if (first && theApp().DefaultTemplate()) {
    static_cast<CDocTemplate*>(theApp().DefaultTemplate())->OpenDocumentFile(nullptr);
    return;
  }
  const std::vector<CDocTemplate*> all = Templates();
  CDocTemplate* chosen = all.size() == 1 ? all.front() : ChooseTemplate(all);
  if (chosen) chosen->OpenDocumentFile(nullptr);
}

void HostFileOpen() {
  std::string types;
  for (CDocTemplate* t : Templates()) {
    std::string ext = t->Extension();
    if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
    if (ext.empty()) continue;
    if (!types.empty()) types += ';';
    // Builds name and extension fields separated by semicolons: type "Text" with ".txt" gives
    // "Text Files;txt;txt".
    types += t->TypeName() + " Files;" + ext + ";" + ext;
  }
  char path[kDlgPathCapacity] = {};
  if (!DlgFileOpen(path, "Open", types.empty() ? nullptr : types.c_str())) return;
  FileOpenDocumentFile(path);
}

void HostOpenCommandLine(const std::string& commandLine, const std::string& folder,
                         bool newIfNone) {
  bool opened = false;
  for (const CommandLineToken& t : ParseCommandLine(commandLine)) {
    // Flags ask for nothing this application does; every parameter names a file to open. Here an
    // absolute path begins with the flag character '/': such a "flag" that names an existing
    // file is that file.
    std::string name = t.text;
    if (t.isFlag) {
      // The flag's text lacks its leading '/', so it is put back for the test: "/tmp/a.txt"
      // arrives as "tmp/a.txt".
      if (t.flagChar != '/' || name.empty() || ::access(("/" + name).c_str(), F_OK) != 0) continue;
      name = "/" + name;
    }
    if (name.empty()) continue;
    // Set before the attempt, so a named file that fails to open does not lead to a new document
    // instead.
    opened = true;
    const std::string full = Absolute(name, folder);
    if (!HostTemplateFor(full)->OpenDocumentFile(full.c_str())) continue;
    FileAddToMRUList(full.c_str());
  }
  if (!opened && newIfNone) HostFileNew();
}

bool HostDocumentsSaveModified() {
  // Stops at the first template that refuses, leaving the later ones unasked.
  for (CDocTemplate* t : Templates())
    if (!t->SaveAllModified()) return false;
  return true;
}

void HostDocumentsCloseAll() {
  PadTemplate().CloseAll();
}

void TskEnableAllDocuments(bool enable) {
  for (CDocTemplate* t : Templates()) t->EnableDocuments(enable);
}

void HostDocumentCommandsInstall(CMainFrame* frame) {
  frame->SetCommandHandler(57600, [] { HostFileNew(); });
  frame->SetCommandHandler(57601, [] { HostFileOpen(); });
  // Print setup chooses the application's printer.
  frame->SetCommandHandler(57606, [] { PrtAppSetupDialog(); });
  for (unsigned i = 0; i < kMruSize; ++i)
    frame->SetCommandHandler(
        kIdFileMru1 + i,
        [i] {
          if (i >= gMru.size()) return;
          // A copy is needed, because a successful open reorders gMru and a reference would then
          // name another file.
          const std::string path = gMru[i];
          if (!FileOpenDocumentFile(path.c_str())) {
            // A file that is gone leaves the list, as it cannot be opened from it again.
            gMru.erase(std::remove(gMru.begin(), gMru.end(), path), gMru.end());
            SaveMru();
          }
        },
        [i] { return i < gMru.size(); });
  for (QAction* a : frame->menuBar()->actions())
    if (a->menu() && a->text() == "&File") {
      QMenu* file = a->menu();
      // The frame is the connection's context, so the handler is disconnected when the frame is
      // destroyed.
      QObject::connect(file, &QMenu::aboutToShow, frame, [file, frame] { ShowMru(file, frame); });
      ShowMru(file, frame);
    }
}

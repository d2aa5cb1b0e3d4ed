/*
 * Builds four modal dialogs and moves text between their widgets and the library data: asking for
 * a page name, showing page details, editing the list of library folders, and copying, moving or
 * deleting page files between two folders. The folder dialog writes its edits straight into the
 * caller's vector, and list row i stands for entry i, so rows and entries are added and removed in
 * pairs. From it opens the transfer dialog, which reads the same vector, lists two folders and
 * refills both lists after a transfer. German widget texts are replaced by SetSprache for English.
 */
#include "drawing/app/library_dialogs.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "drawing/app/filecommands.h"
#include "drawing/app/language.h"
#include "platform/gdi/cp1252.h"
#include "platform/vcl/paths.h"
#include "platform/win/modal.h"

namespace tarvo {
namespace {

// Widget texts are UTF-8 literals and go through here. Texts for win::MessageBox are plain
// std::string and spell umlauts as Windows-1252 bytes instead, so the two kinds must not be
// swapped.
QString U(const char* utf8) {
  return QString::fromUtf8(utf8);
}

// Both the fixed width of the folder label and the room its text is shortened to in FillSide; the
// two have to agree.
constexpr int kFolderLabelWidth = 210;
constexpr int kColumnWidth = 100;

// Auto-default is switched off because Qt gives it to push buttons inside a dialog, and a focused
// button would then take the Enter key from the one marked with setDefault.
QPushButton* Button(QWidget* parent, const char* name, const QString& text) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  b->setAutoDefault(false);
  return b;
}

}  // namespace

// ---- Page name ----

TBiboDlg::TBiboDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("BiboDlg");
  setWindowTitle(U("Bibliotheksseite"));
  GroupBox1 = new QGroupBox(U("Name"), this);
  GroupBox1->setObjectName("GroupBox1");
  E_Name = new QLineEdit(GroupBox1);
  E_Name->setObjectName("E_Name");
  // Stops typing at 30 characters, the room a page file has for its name; AskPageName cuts to the
  // same length again before storing.
  E_Name->setMaxLength(int(LibraryPageNameLength));
  auto* g = new QVBoxLayout(GroupBox1);
  g->addWidget(E_Name);
  OKBtn = new QPushButton(U("&OK"), this);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(U("&Abbrechen"), this);
  CancelBtn->setObjectName("CancelBtn");
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(GroupBox1);
  layout->addLayout(buttons);
  SetSprache();
}

// Works one way: the constructor sets German texts and English overwrites them. Nothing here
// restores German, so a language change shows in a dialog built afterwards.
void TBiboDlg::SetSprache() {
  if (!English()) return;
  setWindowTitle("Library entry");
  OKBtn->setText("&OK");
  CancelBtn->setText("&Cancel");
}

int TBiboDlg::Execute() {
  return win::ExecModal(*this) == QDialog::Accepted ? mrOk : mrCancel;
}

// AskPageName shows the same dialog object again after a refused name, when OKBtn may still hold
// the focus; setting it at each show puts the user back in the name field.
void TBiboDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  E_Name->setFocus(Qt::OtherFocusReason);
}

// ---- Page information ----

TBInfoDlg::TBInfoDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("BInfoDlg");
  setWindowTitle(U("Bibliothek"));
  auto label = [this](const char* name, const QString& text) {
    auto* l = new QLabel(text, this);
    l->setObjectName(name);
    return l;
  };
  Label1 = label("Label1", U("Name:"));
  Label2 = label("Label2", U("Symbole:"));
  Label3 = label("Label3", U("Datei:"));
  Label4 = label("Label4", U("Pfad:"));
  L_Name = label("L_Name", {});
  L_Anzahl = label("L_Anzahl", {});
  L_Datei = label("L_Datei", {});
  L_Ordner = label("L_Ordner", {});
  for (QLabel* l : {L_Name, L_Anzahl, L_Datei, L_Ordner}) {
    l->setFixedWidth(260);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
  }
  auto* bevel = new QFrame(this);
  bevel->setObjectName("Bevel1");
  bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
  auto* grid = new QGridLayout(bevel);
  grid->addWidget(Label1, 0, 0);
  grid->addWidget(L_Name, 0, 1);
  grid->addWidget(Label2, 1, 0);
  grid->addWidget(L_Anzahl, 1, 1);
  grid->addWidget(Label3, 2, 0);
  grid->addWidget(L_Datei, 2, 1);
  grid->addWidget(Label4, 3, 0);
  grid->addWidget(L_Ordner, 3, 1);
  OKBtn = new QPushButton(U("&OK"), this);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setDefault(true);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(bevel);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  layout->addLayout(buttons);
  SetSprache();
}

void TBInfoDlg::SetSprache() {
  if (!English()) return;
  setWindowTitle("Library");
  Label1->setText("Name:");
  Label2->setText("Symbols:");
  Label3->setText("File:");
  Label4->setText("Path:");
  OKBtn->setText("&OK");
}

// The strings need different conversions: the page name holds Windows-1252 bytes, the path holds
// file system bytes. Swapping them would garble names with umlauts.
void TBInfoDlg::Fill(const std::string& pageName, std::size_t entries, const std::string& path) {
  L_Name->setText(gdi::Cp1252ToQString(pageName));
  L_Anzahl->setText(QString::number(entries));
  // Lower case for the eye only; the file keeps its name.
  L_Datei->setText(vcl::PathToQString(FilePartOf(path)).toLower());
  L_Ordner->setText(vcl::PathToQString(FolderOf(path)).toLower());
}

int TBInfoDlg::Execute() {
  return win::ExecModal(*this) == QDialog::Accepted ? mrOk : mrCancel;
}

// ---- Library folders ----

TBiboVerzeichnisDlg::TBiboVerzeichnisDlg(std::vector<TBiboEintrag>& folders, std::int32_t& active,
                                         QWidget* parent)
    : TTarvoDialog(parent, 6900), folders_(folders), active_(active) {
  // Both arguments are kept as references, so the caller's list and index must outlive the dialog.
  // LB1 starts empty; the caller has to call Fill before showing it.
  setObjectName("BiboVerzeichnisDlg");
  setWindowTitle(U("Bibliotheksverzeichnisse"));
  setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                 Qt::WindowCloseButtonHint);
  LB1 = new QListWidget(this);
  LB1->setObjectName("LB1");
  E_Name = new QLineEdit(this);
  E_Name->setObjectName("E_Name");
  E_Verzeichnis = new QLineEdit(this);
  E_Verzeichnis->setObjectName("E_Verzeichnis");
  B_Browse = new QToolButton(this);
  B_Browse->setObjectName("B_Browse");
  B_Browse->setText("...");
  B_Neu = Button(this, "B_Neu", U("&Neu"));
  B_Delete = Button(this, "B_Delete", U("&Löschen"));
  B_Select = Button(this, "B_Select", U("&Auswählen"));
  B_Select->setDefault(true);
  B_Verwalten = Button(this, "B_Verwalten", U("&Verwalten..."));
  B_Close = Button(this, "B_Close", U("&Schließen"));

  auto* fields = new QGridLayout;
  fields->addWidget(new QLabel(U("Name:"), this), 0, 0);
  fields->addWidget(E_Name, 0, 1, 1, 2);
  fields->addWidget(new QLabel(U("Pfad:"), this), 1, 0);
  fields->addWidget(E_Verzeichnis, 1, 1);
  fields->addWidget(B_Browse, 1, 2);
  auto* left = new QVBoxLayout;
  left->addWidget(LB1, 1);
  left->addLayout(fields);
  auto* right = new QVBoxLayout;
  for (QPushButton* b : {B_Neu, B_Delete, B_Select, B_Verwalten, B_Close}) right->addWidget(b);
  right->addStretch();
  right->addWidget(HelpBtn());
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left, 1);
  layout->addLayout(right);

  // Fill, B_NeuClick and B_DeleteClick change the rows while filling_ is set and call UpdateFields
  // themselves once rows and entries agree again.
  connect(LB1, &QListWidget::currentRowChanged, this, [this] {
    if (!filling_) UpdateFields();
  });
  // A double click counts as B_Select: both demand a chosen entry, so a caller that sees the
  // dialog accepted finds a valid index in Selected().
  connect(LB1, &QListWidget::itemDoubleClicked, this, [this] {
    if (Selected() >= 0) done(QDialog::Accepted);
  });
  // textEdited is raised by typing and not by setText, so UpdateFields can fill the fields without
  // the text being written back into the entries.
  connect(E_Name, &QLineEdit::textEdited, this, [this](const QString& t) { E_NameChange(t); });
  connect(E_Verzeichnis, &QLineEdit::textEdited, this,
          [this](const QString& t) { E_VerzeichnisChange(t); });
  connect(B_Browse, &QToolButton::clicked, this, [this] { B_BrowseClick(); });
  connect(B_Neu, &QPushButton::clicked, this, [this] { B_NeuClick(); });
  connect(B_Delete, &QPushButton::clicked, this, [this] { B_DeleteClick(); });
  connect(B_Verwalten, &QPushButton::clicked, this, [this] { B_VerwaltenClick(); });
  connect(B_Select, &QPushButton::clicked, this, [this] {
    if (Selected() >= 0) done(QDialog::Accepted);
  });
  connect(B_Close, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
}

void TBiboVerzeichnisDlg::SetSprache() {
  if (!English()) return;
  setWindowTitle("Library directories");
  B_Neu->setText("&New");
  B_Delete->setText("&Delete");
  B_Select->setText("&Select");
  B_Verwalten->setText("&Manage...");
  B_Close->setText("&Close");
}

QString TBiboVerzeichnisDlg::BrowsePrompt() const {
  return English() ? U("Select a folder with libraries (*.lib):")
                   : U("Verzeichnis mit Bibliotheken (*.lib) wählen:");
}

// An index outside the list selects nothing (-1), which empties and disables the fields.
void TBiboVerzeichnisDlg::Fill(int selected) {
  filling_ = true;
  LB1->clear();
  for (const TBiboEintrag& e : folders_) LB1->addItem(gdi::Cp1252ToQString(e.Name));
  LB1->setCurrentRow(selected >= 0 && selected < LB1->count() ? selected : -1);
  filling_ = false;
  UpdateFields();
}

// Checks the row against both the vector and the list box, because one is briefly longer than the
// other while entries are added or removed.
int TBiboVerzeichnisDlg::Selected() const {
  const int i = LB1->currentRow();
  return i >= 0 && i < int(folders_.size()) && i < LB1->count() ? i : -1;
}

void TBiboVerzeichnisDlg::UpdateFields() {
  const int i = Selected();
  const QSignalBlocker a(E_Name), b(E_Verzeichnis);
  if (i < 0) {
    E_Name->clear();
    E_Verzeichnis->clear();
  } else {
    const TBiboEintrag& e = folders_[std::size_t(i)];
    E_Name->setText(gdi::Cp1252ToQString(e.Name));
    LB1->item(i)->setText(gdi::Cp1252ToQString(e.Name));
    E_Verzeichnis->setText(vcl::PathToQString(e.Path));
  }
  for (QWidget* w : {static_cast<QWidget*>(E_Name), static_cast<QWidget*>(E_Verzeichnis),
                     static_cast<QWidget*>(B_Browse)})
    w->setEnabled(i >= 0);
}

// The name is stored at each keystroke. It is converted to Windows-1252 first and cut afterwards,
// so the limit counts stored bytes, and the row shows the name read back from those bytes.
void TBiboVerzeichnisDlg::E_NameChange(const QString& text) {
  const int i = Selected();
  if (i < 0) return;
  std::string name = gdi::QStringToCp1252(text);
  if (name.size() > kLibraryFolderNameLength) name.resize(kLibraryFolderNameLength);
  folders_[std::size_t(i)].Name = name;
  LB1->item(i)->setText(gdi::Cp1252ToQString(name));
}

// The path is kept as typed, without a slash being added under the user's hands; "/lib" becomes
// "/lib/" later, in AppendTrailingSlashes or where the path is read.
void TBiboVerzeichnisDlg::E_VerzeichnisChange(const QString& text) {
  const int i = Selected();
  if (i < 0) return;
  folders_[std::size_t(i)].Path = vcl::QStringToPath(text);
}

// Changes the entries but not the field on screen, so callers follow it with UpdateFields.
// Repeating it does no harm, and an entry without a path stays empty.
void TBiboVerzeichnisDlg::AppendTrailingSlashes() {
  for (TBiboEintrag& e : folders_) e.Path = WithTrailingSlash(e.Path);
}

void TBiboVerzeichnisDlg::B_BrowseClick() {
  const int i = Selected();
  if (i < 0) return;
  QFileDialog dialog(this);
  dialog.setObjectName("BrowseDlg");
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setWindowTitle(BrowsePrompt());
  dialog.setLabelText(QFileDialog::LookIn, BrowsePrompt());
  dialog.setNameFilter(U("*.lib *.LIB"));
  dialog.setDirectory(E_Verzeichnis->text());
  if (win::ExecModal(dialog) != QDialog::Accepted) return;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return;
  folders_[std::size_t(i)].Path = vcl::QStringToPath(chosen.front());
  AppendTrailingSlashes();
  UpdateFields();
}

void TBiboVerzeichnisDlg::B_NeuClick() {
  std::string name = English() ? "New" : "Neu";
  if (name.size() > kLibraryFolderNameLength) name.resize(kLibraryFolderNameLength);
  // The entry goes into the vector before its row is added, so the new last row already has its
  // entry when it becomes current. Its path is empty until the user types or browses one.
  folders_.push_back({name, std::string()});
  {
    filling_ = true;
    LB1->addItem(gdi::Cp1252ToQString(name));
    LB1->setCurrentRow(LB1->count() - 1);
    filling_ = false;
  }
  UpdateFields();
}

void TBiboVerzeichnisDlg::B_DeleteClick() {
  const int i = Selected();
  if (i < 0) return;
  const std::string& name = folders_[std::size_t(i)].Name;
  // Built while the entry still exists, as name refers into the vector and is gone after the
  // erase. The umlaut is a Windows-1252 byte, matching the encoding of the name beside it.
  const std::string question =
      English() ? "Delete entry \"" + name + "\" ?" : "Eintrag \"" + name + "\" l\xF6schen?";
  if (win::MessageBox(this, question, "Tarvo", win::MB_YESNO | win::MB_ICONQUESTION) != win::IDYES)
    return;
  folders_.erase(folders_.begin() + i);
  // The active index keeps naming the entry that is active; when that one went, it names one
  // that exists.
  if (i < active_) --active_;
  // With three entries and the last one active, deleting entry 0 has just taken active_ from 2 to
  // 1. Deleting entry 2 leaves it at 2, past the new end, and it becomes 1 here. An emptied list
  // gives -1 and then 0.
  if (active_ >= std::int32_t(folders_.size())) active_ = std::int32_t(folders_.size()) - 1;
  if (active_ < 0) active_ = 0;
  filling_ = true;
  // takeItem hands the item over to the caller, hence the delete. The row that moves up into place
  // i is chosen next, or the new last row when the last was deleted; an empty list gives -1.
  delete LB1->takeItem(i);
  LB1->setCurrentRow(std::min(i, LB1->count() - 1));
  filling_ = false;
  UpdateFields();
}

void TBiboVerzeichnisDlg::B_VerwaltenClick() {
  AppendTrailingSlashes();
  UpdateFields();
  {
    // The block destroys the management dialog before OnManaged runs.
    TBiboVerwaltenDlg manage(folders_, this);
    manage.Execute();
  }
  if (OnManaged) OnManaged();
}

// ---- Library management ----

TBiboVerwaltenDlg::TBiboVerwaltenDlg(const std::vector<TBiboEintrag>& folders, QWidget* parent)
    : TTarvoDialog(parent, 5200), folders_(folders) {
  // The vector is kept as a reference and read again in Folder, while the combo boxes copy the
  // names here. It must not change while the dialog lives, or a combo row would point at another
  // entry.
  setObjectName("BiboVerwaltenDlg");
  setWindowTitle(U("Bibliotheken verwalten"));
  setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                 Qt::WindowCloseButtonHint);
  // The widget pointers come in as references, so the lambda fills the members themselves and the
  // same steps serve both sides.
  auto side = [this](QGroupBox*& group, const char* groupName, const QString& title,
                     QComboBox*& combo, const char* comboName, QLabel*& label,
                     const char* labelName, QTreeWidget*& list, const char* listName,
                     QPushButton*& del, const char* delName) {
    group = new QGroupBox(title, this);
    group->setObjectName(groupName);
    combo = new QComboBox(group);
    combo->setObjectName(comboName);
    for (const TBiboEintrag& e : folders_) combo->addItem(gdi::Cp1252ToQString(e.Name));
    label = new QLabel(group);
    label->setObjectName(labelName);
    label->setFixedWidth(kFolderLabelWidth);
    list = new QTreeWidget(group);
    list->setObjectName(listName);
    list->setColumnCount(2);
    list->setHeaderHidden(true);
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setColumnWidth(0, kColumnWidth);
    list->setColumnWidth(1, kColumnWidth);
    list->setStyleSheet("QTreeWidget::item { border: 1px solid #c0c0c0; }");
    del = Button(group, delName, U("Löschen"));
    auto* v = new QVBoxLayout(group);
    v->addWidget(combo);
    v->addWidget(label);
    v->addWidget(list, 1);
    v->addWidget(del);
  };
  side(GroupBox1, "GroupBox1", U("Bibliothek 1"), CB_Bibo1, "CB_Bibo1", L_Dir1, "L_Dir1", LB_Bibo1,
       "LB_Bibo1", B_Delete1, "B_Delete1");
  side(GroupBox2, "GroupBox2", U("Bibliothek 2"), CB_Bibo2, "CB_Bibo2", L_Dir2, "L_Dir2", LB_Bibo2,
       "LB_Bibo2", B_Delete2, "B_Delete2");
  B_Copy12 = Button(this, "B_Copy12", U("Kopieren"));
  B_Move12 = Button(this, "B_Move12", U("Verschieben"));
  B_Copy21 = Button(this, "B_Copy21", U("Kopieren"));
  B_Move21 = Button(this, "B_Move21", U("Verschieben"));
  B_Copy12->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
  B_Move12->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
  B_Copy12->setLayoutDirection(Qt::RightToLeft);  // the glyph on the right
  B_Move12->setLayoutDirection(Qt::RightToLeft);
  B_Copy21->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
  B_Move21->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
  OKBtn = Button(this, "OKBtn", U("&Schließen"));
  OKBtn->setDefault(true);

  auto* middle = new QVBoxLayout;
  middle->addStretch();
  for (QPushButton* b : {B_Copy12, B_Move12, B_Copy21, B_Move21}) middle->addWidget(b);
  middle->addStretch();
  auto* sides = new QHBoxLayout;
  sides->addWidget(GroupBox1, 1);
  sides->addLayout(middle);
  sides->addWidget(GroupBox2, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(HelpBtn());
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(sides, 1);
  layout->addLayout(buttons);

  for (QComboBox* c : {CB_Bibo1, CB_Bibo2}) {
    const QSignalBlocker quiet(c);
    c->setCurrentIndex(c->count() > 0 ? 0 : -1);
  }
  // activated is raised by the user's choice and not by setCurrentIndex, which is why both sides
  // are filled by hand at the end.
  connect(CB_Bibo1, &QComboBox::activated, this, [this] { FillSide(1); });
  connect(CB_Bibo2, &QComboBox::activated, this, [this] { FillSide(2); });
  connect(B_Delete1, &QPushButton::clicked, this,
          [this] { Transfer(1, TLibraryTransfer::Delete); });
  connect(B_Delete2, &QPushButton::clicked, this,
          [this] { Transfer(2, TLibraryTransfer::Delete); });
  connect(B_Copy12, &QPushButton::clicked, this, [this] { Transfer(1, TLibraryTransfer::Copy); });
  connect(B_Move12, &QPushButton::clicked, this, [this] { Transfer(1, TLibraryTransfer::Move); });
  connect(B_Copy21, &QPushButton::clicked, this, [this] { Transfer(2, TLibraryTransfer::Copy); });
  connect(B_Move21, &QPushButton::clicked, this, [this] { Transfer(2, TLibraryTransfer::Move); });
  connect(OKBtn, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
  FillSide(1);
  FillSide(2);
}

void TBiboVerwaltenDlg::SetSprache() {
  if (!English()) return;
  setWindowTitle("Manage libraries");
  OKBtn->setText("&Close");
  GroupBox1->setTitle("Library 1");
  GroupBox2->setTitle("Library 2");
  B_Delete1->setText("Delete");
  B_Delete2->setText("Delete");
  B_Copy12->setText("Copy");
  B_Copy21->setText("Copy");
  B_Move12->setText("Move");
  B_Move21->setText("Move");
}

// The path is looked up by combo row at each call, so it follows the choice. An empty path stays
// empty, since no slash is added to it; Transfer relies on this to tell that there is no target.
std::string TBiboVerwaltenDlg::Folder(int side) const {
  const int i = (side == 1 ? CB_Bibo1 : CB_Bibo2)->currentIndex();
  if (i < 0 || i >= int(folders_.size())) return {};
  return WithTrailingSlash(folders_[std::size_t(i)].Path);
}

void TBiboVerwaltenDlg::FillSide(int side) {
  QTreeWidget* list = side == 1 ? LB_Bibo1 : LB_Bibo2;
  QLabel* label = side == 1 ? L_Dir1 : L_Dir2;
  list->clear();
  const std::string folder = Folder(side);
  // An empty path would mean the working folder: nothing is listed for it.
  std::vector<std::string> unreadable;
  for (const TLibraryPageFile& f : ListLibraryFolder(folder, &unreadable)) {
    auto* item = new QTreeWidgetItem(list);
    item->setText(0, gdi::Cp1252ToQString(f.PageName));
    item->setText(1, vcl::PathToQString(FilePartOf(f.Path)));
    // The path travels with the row as raw bytes, so SelectedPaths gets back exactly what the
    // listing gave, without a detour through text that could change it.
    item->setData(0, Qt::UserRole, QByteArray::fromStdString(f.Path));
  }
  // Lower case and shortening are for display: a long path loses its middle in the label and
  // stands in full in the tool tip. File operations take their paths from Folder and from the
  // rows.
  const QString shown = vcl::PathToQString(folder).toLower();
  label->setToolTip(shown);
  label->setText(label->fontMetrics().elidedText(shown, Qt::ElideMiddle, kFolderLabelWidth));
}

// Walks the rows from the top instead of using selectedItems, whose order need not be that of the
// list.
std::vector<std::string> TBiboVerwaltenDlg::SelectedPaths(int side) const {
  const QTreeWidget* list = side == 1 ? LB_Bibo1 : LB_Bibo2;
  std::vector<std::string> paths;
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = list->topLevelItem(i);
    if (item->isSelected())
      paths.push_back(item->data(0, Qt::UserRole).toByteArray().toStdString());
  }
  return paths;
}

void TBiboVerwaltenDlg::Transfer(int from, TLibraryTransfer what) {
  // The choice is taken whole before anything changes; the lists are filled again once.
  const std::vector<std::string> sources = SelectedPaths(from);
  if (sources.empty()) return;
  // The target is the other side. Deleting needs none, so the check below is skipped for it and a
  // missing folder opposite does not get in the way.
  const std::string target = Folder(from == 1 ? 2 : 1);
  if (what != TLibraryTransfer::Delete && (target.empty() || !FolderExists(target))) {
    const std::string shown = target.empty() ? std::string("\"\"") : "\"" + target + "\"";
    win::MessageBox(this,
                    English() ? "The library-folder " + shown + " does not exist."
                              : "Das Bibliotheksverzeichnis " + shown + " existiert nicht.",
                    "Tarvo", win::MB_OK | win::MB_ICONINFORMATION);
    return;
  }
  const std::vector<std::string> failed = TransferLibraryFiles(what, sources, target);
  // Both sides are filled even after a failure, since part of the files may have gone through and
  // both sides may show the same folder. This comes before the message, so the lists behind it are
  // current.
  FillSide(1);
  FillSide(2);
  if (failed.empty()) return;
  std::string text = what == TLibraryTransfer::Delete
                         ? (English() ? "These files could not be deleted:"
                                      : "Diese Dateien konnten nicht gel\xF6scht werden:")
                     : what == TLibraryTransfer::Move
                         ? (English() ? "These files could not be moved:"
                                      : "Diese Dateien konnten nicht verschoben werden:")
                         : (English() ? "These files could not be copied:"
                                      : "Diese Dateien konnten nicht kopiert werden:");
  for (const std::string& f : failed) text += "\n" + f;
  win::MessageBox(this, text, "Tarvo", win::MB_OK | win::MB_ICONEXCLAMATION);
}

}  // namespace tarvo

#include "drawing/app/component_editor.h"

#include <QAction>
#include <QCloseEvent>
#include <QEventLoop>
#include <QMenu>
#include <QMenuBar>
#include <QShowEvent>
#include <QSplitter>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "drawing/app/globals.h"
#include "drawing/app/language.h"
#include "drawing/editor/dialog.h"
#include "drawing/editor/editor.h"
#include "drawing/model/block.h"
#include "drawing/model/component.h"
#include "drawing/model/group.h"
#include "drawing/model/overlays.h"
#include "drawing/model/pinlabel.h"
#include "drawing/model/text.h"
#include "platform/gdi/cp1252.h"
#include "platform/vcl/application.h"
#include "platform/vcl/scrollbox.h"
#include "platform/vcl/stream.h"
#include "platform/win/modal.h"

namespace tarvo {
namespace {

QString U(const char* utf8) {
  return QString::fromUtf8(utf8);
}

// Every element of list, members of groups included, parents before their members.
template <typename F>
void ForEachDeep(TElementList& list, F f) {
  for (auto& e : list) {
    f(*e);
    if (e->Kind == ekGruppe) ForEachDeep(static_cast<TGruppe&>(*e).Members, f);
  }
}

// Destroys the undeletable elements of list, at any depth of groups.
void RemoveUndeletableDeep(TElementList& list) {
  for (std::size_t i = list.size(); i-- > 0;) {
    TElement& e = *list[i];
    if (e.Undeletable) {
      list.erase(list.begin() + std::ptrdiff_t(i));
      continue;
    }
    if (e.Kind == ekGruppe) RemoveUndeletableDeep(static_cast<TGruppe&>(e).Members);
  }
}

// The placeholder takes what the page shows of a label; the label takes it back on store.
void CopyLabelLook(const TText& from, TText& to) {
  to.Orientation = from.Orientation;
  to.Position = from.Position;
  to.Font = from.Font;
  to.FontFieldBytes = from.FontFieldBytes;
  to.RightAligned = from.RightAligned;
}

// A grid read from a component is a divisor: nothing below 1 is one.
std::int32_t ComponentGrid(const TBauteil& c) {
  return c.GridSpacing > 0 ? c.GridSpacing : 10;
}

}  // namespace

std::string TBauteilEditor::NamePlaceholder() {
  return English() ? "<Name>" : "<Bezeichner>";
}

std::string TBauteilEditor::ValuePlaceholder() {
  return English() ? "<Value>" : "<Wert>";
}

TBauteilEditor::TBauteilEditor(QWidget* parent) : TForm1(TRole::ComponentEditor, parent) {
  setObjectName("BauteilEditor");
  AdaptForm();
  EditPage = Pages.empty() ? nullptr : Pages.front();
  CopyStream = std::make_unique<vcl::TMemoryStream>();
  refMarker_ = std::make_unique<TRPos>();
  if (EditPage) EditPage->RefMarker = refMarker_.get();
  // The cross-hair and ruler marks of this window go when the mouse leaves its drawing; the
  // main window gets its idle handler back when this window closes.
  outerIdle_ = vcl::Application().OnIdle;
  vcl::Application().OnIdle = [this] { CursorLeftDrawing(); };
  idleTaken_ = true;
}

TBauteilEditor::~TBauteilEditor() {
  if (idleTaken_) vcl::Application().OnIdle = outerIdle_;
  idleTaken_ = false;
  // The page goes with the window; it must not keep the marker this window owns.
  for (TEditor* page : Pages) page->RefMarker = nullptr;
}

void TBauteilEditor::AdaptForm() {
  const bool english = English();
  setWindowTitle(english ? "Component editor" : "Bauteileditor");
  if (Splitter1->count() > 1) Splitter1->handle(1)->hide();
  Blatt_Tabs->hide();
  Bibo_panel->hide();
  // What belongs to the drawing as a whole is hidden, and so are its shortcuts: a hidden File
  // menu must not save the drawing from here.
  auto hideAction = [](QAction* a) {
    if (!a) return;
    a->setVisible(false);
    a->setShortcut(QKeySequence());
  };
  for (QMenu* m : {Datei1, Blatt1, Optionen1, Optionen2, Bauteil1, Einstellungen1, Hilfe1}) {
    m->menuAction()->setVisible(false);
    for (QAction* a : m->actions()) a->setShortcut(QKeySequence());
  }
  // The separators before the search item and before the numbering items go with them.
  auto separatorBefore = [](QWidget* owner, QAction* a) -> QAction* {
    const QList<QAction*> actions = owner->actions();
    const qsizetype i = actions.indexOf(a);
    return i > 0 && actions[i - 1]->isSeparator() ? actions[i - 1] : nullptr;
  };
  hideAction(separatorBefore(Bearbeiten1, Bauteilesuchen1));      // N35
  hideAction(separatorBefore(Funktionen1, Bauteilenumerieren1));  // N9
  hideAction(separatorBefore(ToolBar1, TB_AutoNum));              // ToolButton32
  for (QAction* a : {Bauteilesuchen1, Bauteilenumerieren1, Stcklisteerstellen1, TB_Neu, TB_Open,
                     TB_Save, TB_Print, TB_AutoNum, TB_SList, TB_Suche}) {
    hideAction(a);
  }

  ToolButton2 = ToolBar1->addSeparator();
  ToolButton2->setObjectName("ToolButton2");
  auto toolButton = [this](QAction*& field, const char* name, std::size_t image, const char* de,
                           const char* en) {
    field = ToolBar1->addAction(U(English() ? en : de));
    field->setObjectName(name);
    field->setToolTip(field->text());
    if (image < IL_Tools.size()) field->setIcon(QIcon(IL_Tools[image]));
  };
  toolButton(TB_Cancel, "TB_Cancel", 20, "Abbrechen", "Cancel");
  toolButton(TB_OK, "TB_OK", 21, "OK", "OK");
  connect(TB_Cancel, &QAction::triggered, this, [this] { TB_CancelClick(); });
  connect(TB_OK, &QAction::triggered, this, [this] { TB_OKClick(); });

  TB_Kontakt = new QAction(U(english ? "Contact" : "Kontakt"), TB_Modus);
  TB_Kontakt->setObjectName("TB_Kontakt");
  TB_Kontakt->setToolTip(TB_Kontakt->text());
  if (IL_Modi.size() > 12) TB_Kontakt->setIcon(QIcon(IL_Modi[12]));
  const QList<QAction*> modes = TB_Modus->actions();
  const qsizetype zoomAt = modes.indexOf(TB_Zoom);
  TB_Modus->insertAction(zoomAt >= 0 && zoomAt + 1 < modes.size() ? modes[zoomAt + 1] : nullptr,
                         TB_Kontakt);
  if (auto* b = qobject_cast<QToolButton*>(TB_Modus->widgetForAction(TB_Kontakt))) {
    b->setFixedSize(27, 30);
  }
  connect(TB_Kontakt, &QAction::triggered, this, [this] { TB_KontaktClick(); });

  BauteilEditor1 = new QMenu(U(english ? "&Component editor" : "&Bauteileditor"), this);
  BauteilEditor1->setObjectName("BauteilEditor1");
  Beenden2 = BauteilEditor1->addAction(U(english ? "&Save and Close" : "&Speichern und schließen"));
  Beenden2->setObjectName("Beenden2");
  Abbrechen1 = BauteilEditor1->addAction(U(english ? "&Cancel" : "&Abbrechen"));
  Abbrechen1->setObjectName("Abbrechen1");
  menuBar()->insertMenu(menuBar()->actions().value(0, nullptr), BauteilEditor1);
  connect(Beenden2, &QAction::triggered, this, [this] { TB_OKClick(); });
  connect(Abbrechen1, &QAction::triggered, this, [this] { TB_CancelClick(); });

  // Undo, redo, paste and duplicate bring elements back from records, which do not hold what
  // the editor keeps beside them (placeholder flags, the pin labels' own texts).
  for (QAction* a : {Undo, TB_Undo}) {
    disconnect(a, &QAction::triggered, this, nullptr);
    connect(a, &QAction::triggered, this, [this] { UndoClick(); });
  }
  for (QAction* a : {Redo, TB_Redo}) {
    disconnect(a, &QAction::triggered, this, nullptr);
    connect(a, &QAction::triggered, this, [this] { TB_RedoClick(); });
  }
  for (QAction* a : {Einfuegen1, Einfgen1, TB_Paste}) {
    disconnect(a, &QAction::triggered, this, nullptr);
    connect(a, &QAction::triggered, this, [this] { Einfuegen1Click(); });
  }
  for (QAction* a : {Duplizieren1, Duplizieren2, TB_Duplizieren}) {
    disconnect(a, &QAction::triggered, this, nullptr);
    connect(a, &QAction::triggered, this, [this] { Duplizieren1Click(); });
  }
}

void TBauteilEditor::showEvent(QShowEvent* e) {
  // No start-up file and no splash here: the main window's show handler does not run.
  QMainWindow::showEvent(e);
}

void TBauteilEditor::LoadComponent(TBauteil& c) {
  if (!EditPage) return;
  TEditor& page = *EditPage;
  CurrentPage = &page;
  const std::int32_t g = ComponentGrid(c);
  page.Grid = g;
  ShowGridStatus(0);
  page.ComponentMode = true;

  const TFloatRect b = c.GetBounds(page.Canvas());
  PlaceOffset = {100.0f - b.x1, 100.0f - b.y1};
  const TFloatPoint p = c.GetRefPoint();
  const TFloatPoint marker{p.x + c.ConnectionOffset.x + PlaceOffset.x,
                           p.y + c.ConnectionOffset.y + PlaceOffset.y};
  // The marker lies on the page grid; the graphics follow the correction.
  const TFloatPoint snapped{float(std::nearbyint(double(marker.x) / g) * g),
                            float(std::nearbyint(double(marker.y) / g) * g)};
  PlaceOffset.x += snapped.x - marker.x;
  PlaceOffset.y += snapped.y - marker.y;
  refMarker_->Position = snapped;
  refMarker_->PreviousPosition = snapped;

  // The copy is taken from the component where it stands; the page's copies are moved instead.
  CopyStream->Clear();
  c.Graphics->SaveToStream(*CopyStream);
  CopyStream->SetPosition(0);
  const std::size_t first = page.Elements.size();
  page.LoadElements(*CopyStream);
  for (std::size_t i = first; i < page.Elements.size(); ++i) page.Elements[i]->MoveBy(PlaceOffset);
  PreparePinLabels({}, {});

  page.PageWidth = 300;
  page.PageHeight = 300;
  page.BackColorIndex = 1;
  page.GridColorIndex = 0;

  const TElementEvents events = page.ElementEvents();
  auto addPlaceholder = [&](const TText& label, const std::string& text) {
    auto t = std::make_unique<TText>();
    SetElementEvents(*t, events);
    CopyLabelLook(label, *t);
    t->SetText(text);
    t->Undeletable = true;
    t->MoveBy(PlaceOffset);
    page.Elements.push_back(std::move(t));
  };
  addPlaceholder(*c.NameLabel, NamePlaceholder());
  addPlaceholder(*c.ValueLabel, ValuePlaceholder());

  // The page takes the size of its window before its zoom is applied again.
  const bool visible = isVisible();
  if (!visible) {
    setAttribute(Qt::WA_DontShowOnScreen, true);
    show();
  }
  page.SetZoom(page.Zoom);
  if (!visible) {
    hide();
    setAttribute(Qt::WA_DontShowOnScreen, false);
  }
  page.Invalidate();
}

void TBauteilEditor::StoreComponent(TBauteil& c) {
  if (!EditPage) return;
  TEditor& page = *EditPage;
  const std::string valueText = ValuePlaceholder();
  TText* nameHolder = nullptr;
  TText* valueHolder = nullptr;
  ForEachDeep(page.Elements, [&](TElement& e) {
    if (e.Undeletable && (e.Kind == ekText || e.Kind == ekKontakt)) {
      auto& t = static_cast<TText&>(e);
      (t.Text == valueText ? valueHolder : nameHolder) = &t;
    }
    if (e.Kind == ekKontakt) {
      auto& k = static_cast<TKontakt&>(e);
      if (k.Framed) k.SetText(k.PinText);
    }
  });
  // A label without its placeholder stays where it is: it is put at its page place, which the
  // move back below undoes.
  auto takeLabel = [&](TText* holder, TText& label) {
    if (holder) {
      CopyLabelLook(*holder, label);
    } else {
      label.MoveBy(PlaceOffset);
    }
  };
  takeLabel(nameHolder, *c.NameLabel);
  takeLabel(valueHolder, *c.ValueLabel);
  RemoveUndeletableDeep(page.Elements);

  c.Graphics->Members.clear();
  CopyStream->Clear();
  page.SaveElements(*CopyStream, false);
  CopyStream->SetPosition(0);
  c.Graphics->LoadFromStream(*CopyStream);
  const TFloatPoint p = c.GetRefPoint();
  c.ConnectionOffset = {refMarker_->Position.x - p.x, refMarker_->Position.y - p.y};
  c.MoveBy({-PlaceOffset.x, -PlaceOffset.y});
  c.GridSpacing = page.Grid;
}

void TBauteilEditor::RevertComponent(TBauteil& c) {
  // The copy was taken from the component where it stands: reading it back gives the same
  // graphics, whatever happened on the page.
  c.Graphics->Members.clear();
  CopyStream->SetPosition(0);
  c.Graphics->LoadFromStream(*CopyStream);
}

void TBauteilEditor::MarkPlaceholders() {
  if (!EditPage) return;
  const std::string name = NamePlaceholder(), value = ValuePlaceholder();
  ForEachDeep(EditPage->Elements, [&](TElement& e) {
    if (e.Kind != ekText) return;
    const auto& t = static_cast<TText&>(e);
    if (t.Text == name || t.Text == value) e.Undeletable = true;
  });
}

std::vector<std::pair<std::string, std::string>> TBauteilEditor::HeldPinTexts() const {
  std::vector<std::pair<std::string, std::string>> held;
  if (!EditPage) return held;
  ForEachDeep(EditPage->Elements, [&](TElement& e) {
    if (e.Kind != ekKontakt) return;
    const auto& k = static_cast<TKontakt&>(e);
    if (k.Framed) held.emplace_back(k.PinName, k.PinText);
  });
  return held;
}

std::vector<std::uint64_t> TBauteilEditor::PinLabelSerials() const {
  std::vector<std::uint64_t> serials;
  if (!EditPage) return serials;
  ForEachDeep(EditPage->Elements, [&](TElement& e) {
    if (e.Kind == ekKontakt) serials.push_back(e.Serial);
  });
  return serials;
}

void TBauteilEditor::PreparePinLabels(const std::vector<std::pair<std::string, std::string>>& held,
                                      const std::vector<std::uint64_t>& prepared) {
  if (!EditPage) return;
  bool changed = false;
  // Labels of one name take that name's texts in turn, in page order; once those are taken,
  // the last one again (a pasted copy).
  std::vector<bool> taken(held.size(), false);
  ForEachDeep(EditPage->Elements, [&](TElement& e) {
    if (e.Kind != ekKontakt) return;
    if (std::find(prepared.begin(), prepared.end(), e.Serial) != prepared.end()) return;
    auto& k = static_cast<TKontakt&>(e);
    k.Framed = true;
    k.PinText = k.Text;
    for (std::size_t i = 0; i < held.size(); ++i) {
      if (held[i].first != k.PinName) continue;
      k.PinText = held[i].second;
      if (!taken[i]) {
        taken[i] = true;
        break;
      }
    }
    k.SetText(k.PinName);
    changed = true;
  });
  if (changed) EditPage->Invalidate();
}

template <typename F>
void TBauteilEditor::WithPinTextsKept(F step) {
  if (!EditPage) return;
  const auto held = HeldPinTexts();
  const auto prepared = PinLabelSerials();
  step(*EditPage);
  PreparePinLabels(held, prepared);
  MarkPlaceholders();
}

void TBauteilEditor::UndoClick() {
  WithPinTextsKept([](TEditor& page) { page.Undo(); });
}

void TBauteilEditor::TB_RedoClick() {
  WithPinTextsKept([](TEditor& page) { page.Redo(); });
}

void TBauteilEditor::Einfuegen1Click() {
  WithPinTextsKept([](TEditor& page) { page.Paste(); });
}

void TBauteilEditor::Duplizieren1Click() {
  WithPinTextsKept([](TEditor& page) { page.DuplicateSelection(); });
}

void TBauteilEditor::TB_KontaktClick() {
  if (!EditPage) return;
  TEditor& page = *EditPage;
  int n = 0;
  ForEachDeep(page.Elements, [&](TElement& e) { n += e.Kind == ekKontakt; });
  auto k = std::make_unique<TKontakt>();
  SetElementEvents(*k, page.ElementEvents());
  k->PinName = (English() ? "C" : "K") + std::to_string(n);
  k->SetText(std::to_string(n));
  k->Framed = true;
  k->PinText = k->Text;
  k->SetText(k->PinName);
  k->Position =
      page.ClientToLogical({ScrollBox_Editor->HorzPosition(), ScrollBox_Editor->VertPosition()});
  TKontakt& added = *k;
  page.Elements.push_back(std::move(k));
  page.InvalidateElement(added);
}

void TBauteilEditor::TB_OKClick() {
  ModalResult = mrOk;
  close();
}

void TBauteilEditor::TB_CancelClick() {
  ModalResult = mrCancel;
  close();
}

void TBauteilEditor::closeEvent(QCloseEvent* e) {
  // The pages stay until the caller has stored or reverted the component; the window only
  // hides.
  FormClose();
  e->accept();
}

void TBauteilEditor::FormClose() {
  if (finished_) return;
  finished_ = true;
  if (idleTaken_) vcl::Application().OnIdle = outerIdle_;
  idleTaken_ = false;
  hide();
  if (ModalResult != mrOk) {
    // Changes are not tracked: leaving any other way always asks.
    const int answer =
        win::MessageBox(this, English() ? "Save changes?" : "\xC4nderungen speichern?", "Tarvo",
                        win::MB_YESNO | win::MB_ICONQUESTION);
    ModalResult = answer == win::IDYES ? mrOk : mrCancel;
  }
}

int TBauteilEditor::ShowModal() {
  ModalResult = 0;
  finished_ = false;
  return win::ExecModalWindow(*this, [this] {
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    show();
    // Runs until the window has finished, however it was closed.
    while (!finished_) loop.processEvents(QEventLoop::WaitForMoreEvents);
    return ModalResult;
  });
}

bool OpenComponentEditor(TBauteil& c) {
  TBauteilEditor editor;
  editor.LoadComponent(c);
  editor.SelectionChanged(editor.EditPage);
  if (editor.EditPage) editor.EditPage->ZoomElements();
  const int result = editor.ShowModal();
  if (result == mrOk) {
    editor.StoreComponent(c);
  } else {
    editor.RevertComponent(c);
  }
  return result == mrOk;
}

}  // namespace tarvo

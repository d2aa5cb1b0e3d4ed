// The mode tool bar, the space-key zoom and the window's own keys.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QSpinBox>

#include "drawing/app/language.h"
#include "drawing/app/mainwindow.h"
#include "drawing/app/polygon_dialog.h"
#include "drawing/editor/editor.h"

namespace tarvo {
namespace {

QString U(const char* s) {
  return QString::fromUtf8(s);
}

// The shared second line of the tools whose only modifier is Shift.
constexpr const char* kCommonHint2En = "<Shift> disables grid-capture, <Space> = zoom";
constexpr const char* kCommonHint2De = "<Umschalt> schaltet den Rasterfang aus, <Leertaste> = Zoom";
constexpr const char* kChainHint2En =
    "<Ctrl> disables angle-capture, <Shift> disables grid-capture, <Space> = zoom";
constexpr const char* kChainHint2De =
    "<Strg> schaltet den Winkelfang aus, <Umschalt> den Rasterfang, <Leertaste> = Zoom";

struct TModeEntry {
  int tag;
  std::uint8_t mode;
  const char* hint1En;
  const char* hint1De;
  const char* hint2En;  // null: the second line stays empty
  const char* hint2De;
};

// By button tag. The leading blanks of the regular-polygon and text-block texts are theirs.
constexpr TModeEntry kModes[] = {
    {0, tmSelect, "Edit: Use mode to select, move, delete elements ...",
     "Bearbeiten: Elemente auswählen, verschieben, löschen ...", kCommonHint2En, kCommonHint2De},
    {2, tmRectangle, "Rectangle: Click startpoint, draw rectangle, release mousebutton",
     "Rechteck: Startpunkt anklicken, Rechteck aufziehen, Maustaste loslassen",
     "<Ctrl> forces square, <Shift> disables grid-capture, <Space> = zoom",
     "<Strg> erzwingt ein Quadrat, <Umschalt> schaltet den Rasterfang aus, <Leertaste> = Zoom"},
    {3, tmEllipse, "Circles: Click startpoint, draw circle/ellipse, release mousebutton",
     "Kreise: Startpunkt anklicken, Kreis/Ellipse aufziehen, Maustaste loslassen",
     "<Ctrl> forces circle, <Shift> disables grid-capture, <Space> = zoom",
     "<Strg> erzwingt einen Kreis, <Umschalt> schaltet den Rasterfang aus, <Leertaste> = Zoom"},
    {4, tmPolygon, "Polygons: Click to the polygons corners, finish with RIGHT mouse button",
     "Polygone: Ecken nacheinander anklicken, mit der RECHTEN Maustaste beenden", kChainHint2En,
     kChainHint2De},
    {5, tmPolyline, "Lines: Click to the lines corners, finish with RIGHT mouse button.",
     "Linien: Eckpunkte nacheinander anklicken, mit der RECHTEN Maustaste beenden.", kChainHint2En,
     kChainHint2De},
    {6, tmText, "Label: Click where the text shall start, then enter the text",
     "Beschriftung: Textanfang anklicken, dann den Text eingeben", kCommonHint2En, kCommonHint2De},
    {7, tmZoom, "Zoom: Click to zoom in, right click to zoom out, draw a rectangle to zoom to it",
     "Zoom: Klick vergrößert, Rechtsklick verkleinert, ein aufgezogenes Rechteck füllt die Ansicht",
     nullptr, nullptr},
    {8, tmJunction, "Connection: Click where the connection dot shall be placed",
     "Lötpunkt: Stelle des Lötpunkts anklicken", kCommonHint2En, kCommonHint2De},
    {9, tmBitmap, "Bitmap: Click startpoint, draw the bitmap's rectangle, release mousebutton",
     "Bitmap: Startpunkt anklicken, Rechteck der Bitmap aufziehen, Maustaste loslassen",
     kCommonHint2En, kCommonHint2De},
    {10, tmTextBlock, " Textrect: Click startpoint, draw textrect, release mousebutton",
     " Textrahmen: Startpunkt anklicken, Textrahmen aufziehen, Maustaste loslassen", kCommonHint2En,
     kCommonHint2De},
    {11, tmRegularPolygon, " n-polygon: Click startpoint, draw polygon-rect, release mousebutton",
     " n-Eck: Startpunkt anklicken, Rechteck des n-Ecks aufziehen, Maustaste loslassen",
     kCommonHint2En, kCommonHint2De},
};

const TModeEntry* EntryForTag(int tag) {
  for (const TModeEntry& m : kModes) {
    if (m.tag == tag) return &m;
  }
  return nullptr;
}

// The platform's key code of a key event: the codes the window's key handlers switch on.
int VirtualKey(const QKeyEvent& e) {
  const bool keypad = e.modifiers() & Qt::KeypadModifier;
  switch (e.key()) {
    case Qt::Key_Space:
      return 32;
    case Qt::Key_Left:
      return 37;
    case Qt::Key_Up:
      return 38;
    case Qt::Key_Right:
      return 39;
    case Qt::Key_Down:
      return 40;
    case Qt::Key_Delete:
      return 46;
    case Qt::Key_Plus:
      return keypad ? 107 : 0;
    case Qt::Key_Minus:
      return keypad ? 109 : 0;
    case Qt::Key_F5:
      return 116;
    case Qt::Key_F6:
      return 117;
    case Qt::Key_F7:
      return 118;
    default:
      return 0;
  }
}

// The keys the shortcut handler uses up on a page that is not placing elements.
bool IsShortcutKey(int vk) {
  switch (vk) {
    case 37:
    case 38:
    case 39:
    case 40:
    case 46:
    case 107:
    case 109:
    case 116:
    case 117:
    case 118:
      return true;
    default:
      return false;
  }
}

// Key preview: the window sees the keys of its controls before they and the menu shortcuts do.
// The shortcut query (which Qt may send more than once for one key) only claims the keys the
// shortcut handler uses up, so that no menu shortcut takes them; the key press then runs the
// handler once.
class TKeyPreview : public QObject {
 public:
  explicit TKeyPreview(TForm1* form) : QObject(form), form_(form) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    const QEvent::Type type = e->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress &&
        type != QEvent::KeyRelease) {
      return false;
    }
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w->window() != form_ || !form_->CurrentPage) return false;
    auto* key = static_cast<QKeyEvent*>(e);
    const int vk = VirtualKey(*key);
    if (type == QEvent::ShortcutOverride) {
      if (form_->CurrentPage->ToolMode != tmPlace && !IsShortcutKey(vk)) return false;
      e->accept();
      return true;
    }
    if (type == QEvent::KeyPress) return form_->FormShortCut(vk) || form_->FormKeyDown(vk);
    // A held key repeats its release too; only the real one ends the space zoom.
    if (key->isAutoRepeat()) return form_->SpaceZoomActive && vk == 32;
    return form_->FormKeyUp(vk);
  }

 private:
  TForm1* form_;
};

}  // namespace

QAction* TForm1::ModeButton(std::uint8_t mode) const {
  for (QAction* a : ModeGroup->actions()) {
    if (const TModeEntry* m = EntryForTag(a->data().toInt()); m && m->mode == mode) return a;
  }
  return nullptr;
}

void TForm1::ConnectToolModes() {
  for (QAction* a : ModeGroup->actions()) {
    a->setEnabled(true);
    if (a == TB_Standard) continue;  // bound to SetSelectMode
    connect(a, &QAction::triggered, this, [this, a] { TB_ModeClick(a); });
  }
  qApp->installEventFilter(new TKeyPreview(this));
}

void TForm1::TB_ModeClick(QAction* sender) {
  const int sel = SelectedPage();
  TEditor* page = sel >= 0 ? Pages[std::size_t(sel)] : nullptr;
  L_Hint2->clear();
  const TModeEntry* m = sender ? EntryForTag(sender->data().toInt()) : nullptr;
  if (!m) return;  // a tag outside the table changes neither mode nor hints
  if (page) page->ToolMode = m->mode;
  const bool en = English();
  L_Hint1->setText(U(en ? m->hint1En : m->hint1De));
  if (m->hint2En) L_Hint2->setText(U(en ? m->hint2En : m->hint2De));
  if (m->mode == tmRegularPolygon) {
    TVieleckDlg dlg(this);
    dlg.SE_Ecken->setValue(NPolygonCorners);
    dlg.SE_WinkelOffset->setValue(NPolygonStartAngle);
    if (dlg.Execute() == mrOk) {
      NPolygonCorners = dlg.SE_Ecken->value();
      NPolygonStartAngle = dlg.SE_WinkelOffset->value();
    } else {
      SetSelectMode();
      return;  // the select tool has been applied
    }
  }
  if (page) page->ApplyMode();
}

bool TForm1::FormShortCut(int key) {
  TEditor* page = CurrentPage;
  if (!page) return false;
  if (page->ToolMode == tmPlace) return true;  // every key is used up while elements follow
  switch (key) {
    case 37:
      page->NudgeSelection(2);
      break;
    case 38:
      page->NudgeSelection(4);
      break;
    case 39:
      page->NudgeSelection(1);
      break;
    case 40:
      page->NudgeSelection(3);
      break;
    case 46:
      page->DeleteSelection();
      break;
    case 107:
      page->ZoomIn();
      break;
    case 109:
      page->ZoomOut();
      break;
    case 116:
      ZoomBlatt1Click();
      break;
    case 117:
      ZoomElemente1Click();
      break;
    case 118:
      ZoommarkierteElemente1Click();
      break;
    default:
      return false;
  }
  return true;
}

bool TForm1::FormKeyDown(int key) {
  TEditor* page = CurrentPage;
  if (SpaceZoomActive || key != 32 || !page) return false;
  if (page->Creating || page->ButtonDown || page->ToolMode == tmZoom) return false;
  SpaceZoomMode = page->ToolMode;
  TB_Zoom->setChecked(true);
  TB_ModeClick(TB_Zoom);
  QCursor::setPos(QCursor::pos());  // the new shape shows without a mouse move
  SpaceZoomActive = true;
  return true;
}

bool TForm1::FormKeyUp(int key) {
  if (!SpaceZoomActive || key != 32) return false;
  // Set before the mode goes back: the regular-polygon tool shows its dialog again.
  SpaceZoomActive = false;
  if (QAction* button = ModeButton(SpaceZoomMode)) {
    button->setChecked(true);
    if (button == TB_Standard) {
      SetSelectMode();
    } else {
      TB_ModeClick(button);
    }
  }
  QCursor::setPos(QCursor::pos());
  return true;
}

}  // namespace tarvo

// Which menu items and buttons of the main window have something to work on.
#include <QAction>
#include <QMenuBar>
#include <QTabBar>
#include <QToolBar>

#include "drawing/app/mainwindow.h"
#include "drawing/editor/editor.h"
#include "platform/vcl/scrollbox.h"
#include "platform/vcl/stream.h"

namespace tarvo {
namespace {

void Enable(std::initializer_list<QAction*> controls, bool enabled) {
  for (QAction* a : controls) {
    if (a) a->setEnabled(enabled);
  }
}

}  // namespace

void TForm1::SelectionChanged(TEditor* sender) {
  if (!sender) return;
  int E = 0, S = 0, G = 0, C = 0, M = 0;
  for (const auto& e : sender->Elements) {
    ++E;
    if (!e->Selected) continue;
    ++S;
    if (e->Kind == ekGruppe) ++G;
    if (e->Kind == ekBauteil) ++C;
  }
  for (const auto& g : sender->VGuides) M += g.Marked ? 1 : 0;
  for (const auto& g : sender->HGuides) M += g.Marked ? 1 : 0;
  const int P = int(Pages.size());

  Enable({TB_Cut, Ausschneiden1, Ausschneiden2}, S > 0);
  Enable({TB_Copy, Kopieren1, Kopieren2}, S > 0);
  Enable({TB_Delete, Loeschen1, Lschen1}, S > 0 || M > 0);
  Enable({TB_Duplizieren, Duplizieren1, Duplizieren2}, S > 0);
  Enable({Allesmarkieren1}, E > 0);
  Enable({TB_NachVorn, Nachvornestellen1, Nachvornestellen2}, S > 0);
  Enable({TB_NachHinten, Nachhintenstellen1, Nachhintenstellen2}, S > 0);
  Enable({TB_Rotieren, Rotieren1, Rotieren2}, S > 0);
  Enable({TB_SpiegelnH, Horizontalspiegeln1, Horizontalspiegeln2}, S > 0);
  Enable({TB_SpiegelnV, Vertikalspiegeln1, Vertikalspiegeln2}, S > 0);
  Enable({TB_GruppEin, Gruppebilden1, Gruppebilden2}, S > 1);
  Enable({TB_GruppAus, Gruppeauflsen1, Gruppeauflsen2}, G > 0);
  Enable({TB_Paste, Einfuegen1, Einfgen1}, ClipboardStream && ClipboardStream->Size() > 0);
  Enable({TB_Undo, Undo}, !sender->UndoList.empty());
  Enable({TB_Redo, Redo}, !sender->RedoList.empty());
  Enable({Bauteilerstellen1}, S > 0);
  // Copying a component into the library needs a loaded library page.
  Enable({BauteilBiboCopy}, C > 0 && LibraryView && ScrollBox_Bibo->isEnabled());
  Enable({BitmapExport1}, E > 0);
  Enable({Blattnachlinks1, Blattnachlinks2, Blattnachrechts1, Blattnachrechts2,
          Blatteinsnachrechts1, Blatteinsnachrechts2, Blatteinsnachlinks1, Blatteinsnachlinks2},
         P > 1);
  Enable({Bauteilauflsen1}, S == 1 && C == 1);
  Enable({Eigenschaften1}, S > 0);
  Enable({ZoomElemente1}, E > 0);
  Enable({ZoommarkierteElemente1}, S > 0);
  Enable({Einfrben1, Elementeeinfrben1}, S > 0);
  Enable({TB_Ausrichten}, S > 1);
}

// While an element is under construction no menu, tool button or page tab reacts. Afterwards the
// controls that were enabled are enabled again (commands that are not available stay off), and
// the selection rules are applied anew.
void TForm1::SetMenuStateForEditing(TEditor* sender) {
  const bool creating = sender && sender->Creating;
  if (creating) {
    if (!DisabledForEditing.empty()) return;  // already off
    auto off = [this](QAction* a) {
      if (a->isSeparator() || !a->isEnabled()) return;
      DisabledForEditing.push_back(a);
      a->setEnabled(false);
    };
    for (QAction* a : menuBar()->actions()) off(a);
    for (QAction* a : TB_Modus->actions()) off(a);
    for (QAction* a : ToolBar1->actions()) off(a);
    Blatt_Tabs->setEnabled(false);
    return;
  }
  for (QAction* a : DisabledForEditing) a->setEnabled(true);
  DisabledForEditing.clear();
  Blatt_Tabs->setEnabled(true);
  if (sender) SelectionChanged(sender);
}

void TForm1::Bauteil1Click() {
  if (CurrentPage) SelectionChanged(CurrentPage);
}

}  // namespace tarvo

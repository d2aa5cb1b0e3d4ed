#include "system/host/menustate.h"

#include <QAction>

#include "system/host/mainframe.h"

bool HostMenuCommandState(int id, bool* enabled) {
  return HostMenuCommandStateOf(WinMainFrameGet(), id, enabled);
}

bool HostMenuCommandStateOf(CMainFrame* frame, int id, bool* enabled) {
  if (!frame || !enabled) return false;
  // A stand-in for the command's menu item, so that the update request changes no real one.
  QAction probe;
  probe.setEnabled(true);
  CCmdUI ui{static_cast<unsigned>(id), &probe, false};
  if (frame->OnCmdMsg(static_cast<unsigned>(id), CN_UPDATE_COMMAND_UI, &ui, nullptr)) {
    *enabled = probe.isEnabled();
    return true;
  }
  int handlerInfo = 0;  // asks whether the command is handled without running it
  *enabled = frame->OnCmdMsg(static_cast<unsigned>(id), CN_COMMAND, nullptr, &handlerInfo);
  return true;
}

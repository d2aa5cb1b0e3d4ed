#pragma once
// What the menu model asks the main frame: the state a command would show.

class CMainFrame;

// False without a main frame; otherwise true with *enabled set from the command's update
// request, or, when nothing updates it, from whether anything handles the command.
bool HostMenuCommandState(int id, bool* enabled);
bool HostMenuCommandStateOf(CMainFrame* frame, int id, bool* enabled);

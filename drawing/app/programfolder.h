#pragma once
#include <string>

namespace tarvo {

// The program folder, with a trailing '/': TARVO_HOME when set; else the folder of the program
// file when it can be written; else $XDG_DATA_HOME/Tarvo (default ~/.local/share/Tarvo), created
// on first use. Settings, language file, library folders and help live here.
std::string ProgramFolder();

// The folder of the program file, with a trailing '/'.
std::string ExecutableFolder();

// A file the program names in its folder ("TARVO50.INI", "TITEL.BMP"), found without regard to
// case: in the program folder, else beside the program file for read-only resources. Returns the
// program-folder path when neither holds it.
std::string FindProgramFile(const std::string& name);

}  // namespace tarvo

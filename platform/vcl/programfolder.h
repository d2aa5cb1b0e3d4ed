#pragma once
// Where the program keeps its files, for the program and for the libraries it loads alike.

#include <string>

namespace vcl {

// The program folder, with a trailing '/': TARVO_HOME when set; else the folder of the program
// file when it can be written; else $XDG_DATA_HOME/Tarvo (default ~/.local/share/Tarvo), created
// on first use.
std::string ProgramFolder();

// The folder of the program file, with a trailing '/'.
std::string ExecutableFolder();

}  // namespace vcl

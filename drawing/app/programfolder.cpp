/*
 * Passes the folder queries on to the platform layer and looks a named file up in the program
 * folder first, then beside the executable.
 */
#include "drawing/app/programfolder.h"

#include <sys/stat.h>

#include "platform/vcl/inifile.h"
#include "platform/vcl/programfolder.h"

namespace tarvo {
namespace {

// True for whatever stat can reach, a directory as well as a file.
bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

std::string ExecutableFolder() {
  return vcl::ExecutableFolder();
}

std::string ProgramFolder() {
  return vcl::ProgramFolder();
}

std::string FindProgramFile(const std::string& name) {
  const std::string inFolder = vcl::FindFileNoCase(ProgramFolder(), name);
  if (Exists(inFolder)) return inFolder;
  const std::string besideExe = vcl::FindFileNoCase(ExecutableFolder(), name);
  if (Exists(besideExe)) return besideExe;
  return inFolder;
}

}  // namespace tarvo

/*
 * Resolves the folder the program runs from and the one it keeps its files in, as byte paths,
 * asking Qt for the first only when an application object exists.
 */
#include "platform/vcl/programfolder.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <cstdlib>

#include "platform/vcl/paths.h"

namespace vcl {
namespace {

std::string WithSlash(std::string s) {
  if (s.empty() || s.back() != '/') s += '/';
  return s;
}

}  // namespace

std::string ExecutableFolder() {
  if (QCoreApplication::instance()) {
    return WithSlash(QStringToPath(QCoreApplication::applicationDirPath()));
  }
  char buf[4096];
  // readlink adds no terminator, so the string is built from the returned length.
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "./";
  std::string exe(buf, std::size_t(n));
  return WithSlash(exe.substr(0, exe.rfind('/')));
}

std::string ProgramFolder() {
  // A variable that is set but empty counts as unset, here and below.
  if (const char* home = std::getenv("TARVO_HOME"); home && *home) return WithSlash(home);
  const std::string exe = ExecutableFolder();
  if (::access(exe.c_str(), W_OK) == 0) return exe;
  std::string data;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    data = xdg;
  } else if (const char* h = std::getenv("HOME"); h && *h) {
    data = std::string(h) + "/.local/share";
  } else {
    data = "/tmp";
  }
  const std::string folder = WithSlash(data) + "Tarvo/";
  QDir().mkpath(PathToQString(folder));
  return folder;
}

}  // namespace vcl

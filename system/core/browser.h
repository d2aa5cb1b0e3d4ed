#pragma once
// Opens web pages and local programs for the help links, the about box and modules.
//
// Methods (bits): 1 browser automation, 2 the browser control (counted, never used to open),
// 4 the DDE browser, 8 the ".html" open command. Here only 8 exists: the system view answers the
// ".html" command with the desktop's handler, "xdg-open", when it is on the PATH. The available
// methods and the choice are found once per run.
//
// Nothing goes through a shell: a command is split into a program and its arguments first, and the
// address then replaces "%1" inside its argument, so no character of it can change what runs.

#include <sys/types.h>

#include <string>
#include <vector>

#include "system/core/export.h"
#include "system/core/registry.h"
#include "system/core/types.h"

// Opens `url`; method 0 or -1 chooses automatically, a positive value forces that method. A
// "file://" address ending in ".exe" (in any case) starts that program. False for an empty URL
// and, silently, when no method is available; any other failure also shows the warning "An error
// occurred trying to connect with the browser, code %x" with the last progress code.
LQ_API bool TskNavigateOpen(CString& url, int method);
LQ_API bool NavOpenByValue(CString url, int method);

// Not exported below: the host calls the first two, tests the rest.

// At load and at exit. Exit also forgets what was detected.
void NavDdeInit();
void NavShutdown();

// What the launch needs of the system, so tests start no browser and fake the registry.
class NavSystem {
 public:
  virtual ~NavSystem() = default;
  // The key exists (other roots than the current user's: the system's own answers).
  virtual bool KeyExists(RegRoot root, const std::string& path);
  // The key's default value as a string.
  virtual bool DefaultValue(RegRoot root, const std::string& path, std::string& value);
  // The program can be opened for reading.
  virtual bool ProgramExists(const std::string& program);
  // Starts argv[0] with the rest as its arguments (posix_spawn, no shell) in `folder` (empty: the
  // current one); the process id, or -1 when it cannot start.
  virtual pid_t Start(const std::vector<std::string>& argv, const std::string& folder);
  // The process has ended (it is then reaped).
  virtual bool Ended(pid_t pid);
  // Forgets a process that is not waited for (reaped in the background).
  virtual void Release(pid_t pid);
  // Milliseconds of pause between polls.
  virtual void Sleep(int ms);
};
// Installs `system` (not owned; null restores the real one), forgets what was detected and
// returns the one it replaces.
NavSystem* NavSystemSet(NavSystem* system);

int NavMethodsDetect(int wanted);
int NavMethodChoose();
int NavLastProgress();
// The ".html" open command ("" when none) and its program parsed from it.
std::string NavHtmlCommand();
std::string NavProgramOf(const std::string& command, std::string* rest = nullptr);
// The parameters of a command split at blanks outside double quotes (quotes removed), then "%1"
// replaced by `url` in each.
std::vector<std::string> NavArguments(const std::string& parameters, const std::string& url);
// The text after "file://": a leading "/" dropped; parameters from "?" on decoded ("%" and two
// hexadecimal digits, "+" a blank; "%00" stays as it is). True when the program started.
bool NavOpenFile(const std::string& text);
// Starts and, for a wait other than 0, polls every 100 ms until the process ends (true) or the
// wait in milliseconds has passed (false; negative: no limit). With wait 0, true once started.
bool NavShellExecuteWait(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& folder, int wait);

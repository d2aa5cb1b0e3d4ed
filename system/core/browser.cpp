/*
 * Opens an address in the user's browser by one of several methods, each a bit in a mask: 1
 * automation, 4 DDE, 8 the shell command for HTML files. NavMethodsDetect finds which exist,
 * NavMethodChoose picks one, and both results are cached until NavSystemSet or NavShutdown clears
 * them. TskNavigateOpen runs the chosen method and, when it fails, shows a warning with the
 * progress code of the last step reached. Lookups, program starts and waits go through gSystem, so
 * a replacement NavSystem can stand in for the real one.
 */
#include "system/core/browser.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "system/core/seams.h"

extern char** environ;

namespace {

// Progress codes: the step an opening reached, shown in the warning.
enum : int {
  // The warning prints these in hexadecimal, so a handler that cannot be started shows as code
  // 131.
  kProgStart = 0x100,
  kProgAutomation = 0x110,  // no browser automation on this system
  kProgDde = 0x120,         // no DDE browser on this system
  kProgCommandMissing = 0x130,
  kProgCommandStart = 0x131,
  kProgNoMethod = 0x140,
  kProgException = 0x150,
};

// The library's alert: warning icon, OK button (values of eMsgIcon and eMsgButton).
constexpr int kAlertWarning = 1;
constexpr int kAlertOk = 11;

// The order matters, as detection takes the first class whose program exists. The first entry is
// looked up only under ClassesRoot, the others under LocalMachine as well.
const char* const kNetscapeClasses[] = {
    "{1A8F2300-BED7-11d2-9C99-905EBC000000}", "{60403D81-872B-11CF-ACC8-0080C82BE3B6}",
    "{61D8DE20-CA9A-11CE-9EA5-0080C82BE3B6}", "{E328732C-9DC9-11CF-92D0-004095E27A10}",
    "{E67D6A10-4438-11CE-8CE4-0020AF18F905}", "{EF5F7050-385A-11CE-8193-0020AF18F905}",
};

NavSystem gRealSystem;
// Never null, since NavSystemSet turns null into the real system; the pointer does not own what it
// names.
NavSystem* gSystem = &gRealSystem;
int gAvailable = -1;  // -1 until detected
int gChosen = -1;     // -1 until chosen
int gProgress = 0;
// The program detection found for method 4; a non-empty text is what sets that bit.
std::string gNetscape;

std::string Lower(std::string s) {
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes above 127 can be as plain char.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string FindOnPath(const char* name) {
  const char* path = std::getenv("PATH");
  std::string list = path ? path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t from = 0;
  while (from <= list.size()) {
    // A missing colon gives npos, which min turns into the list's end, so the last entry is
    // handled like the others and the loop then stops.
    const std::size_t to = std::min(list.find(':', from), list.size());
    const std::string dir = list.substr(from, to - from);
    // Empty and relative entries are skipped, so a result is always an absolute path.
    if (!dir.empty() && dir[0] == '/') {
      const std::string candidate = dir + "/" + name;
      if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    from = to + 1;
  }
  return std::string();
}

// This and OpenDde only record their step and fail, so the warning shows which method was tried.
bool OpenAutomation(const std::string&) {
  gProgress = kProgAutomation;
  return false;
}

bool OpenDde(const std::string&) {
  gProgress = kProgDde;
  return false;
}

bool OpenShellCommand(const std::string& url) {
  // The code is set before each step, so after a failure it names the step that did not succeed.
  gProgress = kProgCommandMissing;
  const std::string command = NavHtmlCommand();
  std::string rest;
  const std::string program = NavProgramOf(command, &rest);
  if (program.empty()) return false;
  gProgress = kProgCommandStart;
  // A handler that cannot be started is a failure, so the user hears of it.
  return NavShellExecuteWait(program, NavArguments(rest, url), std::string(), 0);
}

}  // namespace

// ---- The real system ----

bool NavSystem::KeyExists(RegRoot root, const std::string& path) {
  // A key counts as present only when its default value can be read, so overriding DefaultValue
  // alone also changes this answer.
  std::string value;
  return DefaultValue(root, path, value);
}

bool NavSystem::DefaultValue(RegRoot root, const std::string& path, std::string& value) {
  if (root != RegRoot::ClassesRoot) return false;
  // The desktop's handler stands in for the ".html" file class.
  static const std::string opener = FindOnPath("xdg-open");
  // The search runs once per process; a later change of PATH is not noticed.
  if (opener.empty()) return false;
  if (path == ".html") {
    value = "htmlfile";
    return true;
  }
  if (path == "htmlfile" || path == "htmlfile\\shell\\open\\command") {
    // With the opener at /usr/bin/xdg-open the command reads "/usr/bin/xdg-open" "%1".
    // NavProgramOf takes the first part as the program, and NavArguments puts the address in place
    // of %1.
    value = path == "htmlfile" ? "HTML Document" : "\"" + opener + "\" \"%1\"";
    return true;
  }
  return false;
}

// Being able to open the file for reading is the test; the right to execute it is not checked.
bool NavSystem::ProgramExists(const std::string& program) {
  const int fd = ::open(program.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

pid_t NavSystem::Start(const std::vector<std::string>& argv, const std::string& folder) {
  if (argv.empty() || argv[0].empty()) return -1;
  std::vector<char*> args;
  // The spawn functions want non-const pointers but do not change the texts. The pointers lead
  // into argv, which outlives the call.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The folder change happens in the child, so this process keeps its own working folder.
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t pid = -1;
  // A program named without a folder is looked for on the PATH, as the shell's execute would.
  const int rc = argv[0].find('/') == std::string::npos
                     ? posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ)
                     : posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The spawn functions return an error number rather than setting a negative pid, so rc decides
  // whether pid means anything.
  return rc == 0 ? pid : -1;
}

bool NavSystem::Ended(pid_t pid) {
  int status = 0;
  const pid_t r = ::waitpid(pid, &status, WNOHANG);
  // waitpid gives 0 while the program runs. An error, such as a child already collected, counts as
  // ended, or an unlimited wait would never finish. Once this returns true the pid has been given
  // up and must not be passed to Release.
  return r == pid || r < 0;
}

void NavSystem::Release(pid_t pid) {
  // A thread of its own waits for the exit status, so the ended child does not remain as a zombie
  // and the caller goes on at once.
  std::thread([pid] {
    int status = 0;
    ::waitpid(pid, &status, 0);
  }).detach();
}

void NavSystem::Sleep(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

NavSystem* NavSystemSet(NavSystem* system) {
  NavSystem* old = gSystem;
  gSystem = system ? system : &gRealSystem;
  // The cached answers came from the former system and would be wrong for the new one. The former
  // pointer is returned so that a caller can put it back.
  gAvailable = -1;
  gChosen = -1;
  gNetscape.clear();
  return old;
}

// ---- Detection and choice ----

std::string NavProgramOf(const std::string& command, std::string* rest) {
  std::size_t at = command.find_first_not_of(' ');
  std::string program;
  if (at == std::string::npos) {
    at = command.size();
  } else if (command[at] == '"') {
    const std::size_t close = command.find('"', at + 1);
    // Without a closing quote the rest of the command is taken as the program.
    const std::size_t end = close == std::string::npos ? command.size() : close;
    program = command.substr(at + 1, end - at - 1);
    at = close == std::string::npos ? command.size() : close + 1;
  } else {
    for (; at < command.size(); ++at) {
      // In an unquoted command a space ends the program only after ".exe": C:\Program Files\b.exe
      // %1 gives C:\Program Files\b.exe and the rest %1. Without ".exe" the whole command is the
      // program.
      if (command[at] == ' ' && EndsWith(Lower(program), ".exe")) break;
      program += command[at];
    }
  }
  if (rest) {
    const std::size_t from = command.find_first_not_of(' ', at);
    *rest = from == std::string::npos ? std::string() : command.substr(from);
  }
  return program;
}

std::string NavHtmlCommand() {
  std::string type, command;
  // The first lookup gives the file class of .html and the second that class's open command. A
  // text of 260 characters or more is treated as missing.
  if (!gSystem->DefaultValue(RegRoot::ClassesRoot, ".html", type) || type.empty() ||
      type.size() >= 260)
    return std::string();
  if (!gSystem->DefaultValue(RegRoot::ClassesRoot, type + "\\shell\\open\\command", command) ||
      command.size() >= 260)
    return std::string();
  return command;
}

int NavMethodsDetect(int wanted) {
  // Detection runs once and finds all methods whatever was asked; wanted only masks the answer.
  // With 9 found, wanted 8 gives 8, wanted 4 gives 0 and wanted 0 gives 9.
  if (gAvailable < 0) {
    // The built-in NavSystem knows no CLSID keys, so the bits from the next two checks stay unset
    // there.
    int found = 0;
    if (gSystem->KeyExists(RegRoot::ClassesRoot, "CLSID\\{EAB22AC3-30C1-11CF-A7EB-0000C05BAE0B}"))
      found |= 2;
    if (gSystem->KeyExists(RegRoot::ClassesRoot, "CLSID\\{0002DF01-0000-0000-C000-000000000046}"))
      found |= 1;
    std::vector<std::pair<RegRoot, std::string>> servers;
    for (const char* id : kNetscapeClasses)
      servers.emplace_back(RegRoot::ClassesRoot, std::string("CLSID\\") + id + "\\LocalServer32");
    for (std::size_t i = 1; i < std::size(kNetscapeClasses); ++i)
      servers.emplace_back(RegRoot::LocalMachine, std::string("SOFTWARE\\Classes\\CLSID\\") +
                                                      kNetscapeClasses[i] + "\\LocalServer32");
    for (const auto& [root, path] : servers) {
      std::string value;
      if (!gSystem->DefaultValue(root, path, value)) continue;
      const std::string program = NavProgramOf(value);
      // A class can still be registered after its program is gone, so the file must exist before
      // the search ends.
      if (!program.empty() && gSystem->ProgramExists(program)) {
        gNetscape = program;
        break;
      }
    }
    const std::string html = NavProgramOf(NavHtmlCommand());
    std::string upper = html;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // With no registered class found, an HTML handler whose path contains the name serves instead.
    if (gNetscape.empty() && upper.find("NETSCAPE") != std::string::npos) gNetscape = html;
    if (!gNetscape.empty()) found |= 4;
    if (!html.empty() && gSystem->ProgramExists(html)) found |= 8;
    gAvailable = found;
  }
  return wanted > 0 ? gAvailable & wanted : gAvailable;
}

int NavMethodChoose() {
  if (gChosen < 0) {
    const int available = NavMethodsDetect(0);
    const std::string program = Lower(NavProgramOf(NavHtmlCommand()));
    auto after_first = [&](const char* word) {
      // The search starts at the second character, so /opt/netscape matches while a bare netscape
      // does not and ends up with method 8.
      return program.size() > 1 && program.find(word, 1) != std::string::npos;
    };
    if (after_first("netscape") && (available & 4)) {
      gChosen = 4;
    } else if (after_first("iexplore") && (available & 1)) {
      gChosen = 1;
    } else if (program.empty()) {
      // With no HTML handler, automation is preferred to DDE; 0 means neither was found.
      gChosen = (available & 1) ? 1 : (available & 4) ? 4 : 0;
    } else {
      // Taken without looking at bit 8; a command that cannot be started fails later, in
      // OpenShellCommand.
      gChosen = 8;
    }
  }
  return gChosen;
}

int NavLastProgress() {
  return gProgress;
}

// ---- Opening ----

std::vector<std::string> NavArguments(const std::string& parameters, const std::string& url) {
  std::vector<std::string> out;
  std::string current;
  // any tells an empty quoted argument from no argument: "" x gives an empty text and x, while
  // extra spaces between arguments add nothing.
  bool inQuotes = false, any = false;
  for (char c : parameters) {
    if (c == '"') {
      inQuotes = !inQuotes;
      any = true;
    } else if (c == ' ' && !inQuotes) {
      if (any) out.push_back(current);
      current.clear();
      any = false;
    } else {
      current += c;
      any = true;
    }
  }
  if (any) out.push_back(current);
  // The address goes in after the split, so its spaces and quotes cannot break it into several
  // arguments. The search resumes behind the inserted text; otherwise an address that itself
  // contains %1 would be replaced without end.
  for (std::string& a : out)
    for (std::size_t at = a.find("%1"); at != std::string::npos; at = a.find("%1", at + url.size()))
      a.replace(at, 2, url);
  return out;
}

bool NavShellExecuteWait(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& folder, int wait) {
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const pid_t pid = gSystem->Start(argv, folder);
  if (pid < 0) return false;
  // 0 does not wait, a negative value waits until the program ends, and a positive one is a limit
  // in milliseconds.
  if (wait == 0) {
    gSystem->Release(pid);
    return true;
  }
  // The program is polled every 100 ms. A wait of 250 checks at 0, 100 and 200, and the check
  // after the loop comes at about 300.
  for (int waited = 0; wait < 0 || waited < wait; waited += 100) {
    if (gSystem->Ended(pid)) return true;
    gSystem->Sleep(100);
  }
  if (gSystem->Ended(pid)) return true;
  // The program keeps running after the limit, so false here means not ended yet rather than not
  // started.
  gSystem->Release(pid);
  return false;
}

bool NavOpenFile(const std::string& text) {
  std::string rest = !text.empty() && text[0] == '/' ? text.substr(1) : text;
  const std::size_t question = rest.find('?');
  if (question == std::string::npos) return NavShellExecuteWait(rest, {}, std::string(), 0);
  const std::string program = rest.substr(0, question);
  const std::string coded = rest.substr(question);
  std::string parameters;
  for (std::size_t i = 0; i < coded.size(); ++i) {
    const char c = coded[i];
    if (c == '+') {
      parameters += ' ';
    } else if (c == '%' && i + 2 < coded.size() &&
               std::isxdigit(static_cast<unsigned char>(coded[i + 1])) &&
               std::isxdigit(static_cast<unsigned char>(coded[i + 2])) &&
               !(coded[i + 1] == '0' && coded[i + 2] == '0')) {
      parameters += static_cast<char>(std::strtol(coded.substr(i + 1, 2).c_str(), nullptr, 16));
      i += 2;
    } else {
      parameters += c;
    }
  }
  return NavShellExecuteWait(program, {parameters}, std::string(), 0);
}

bool TskNavigateOpen(CString& url, int method) {
  if (url.empty()) return false;
  const std::string lower = Lower(url);
  if (lower.rfind("file://", 0) == 0 && EndsWith(lower, ".exe")) return NavOpenFile(url.substr(7));
  // When none of the methods asked for exists the call fails without a warning, and the progress
  // code keeps its former value.
  if (NavMethodsDetect(method > 0 ? method : 0) == 0) return false;
  gProgress = kProgStart;
  bool ok = false;
  try {
    const int chosen = method > 0 ? method : NavMethodChoose();
    // A method with several bits uses the first match only: 12 goes to DDE, and its failure does
    // not lead on to the shell command.
    if (chosen & 1) {
      ok = OpenAutomation(url);
    } else if (chosen & 4) {
      ok = OpenDde(url);
    } else if (chosen & 8) {
      ok = OpenShellCommand(url);
    } else {
      gProgress = kProgNoMethod;
    }
  } catch (...) {
    // An exception ends as an ordinary failure, so the user gets the warning and the caller gets
    // false.
    gProgress = kProgException;
    ok = false;
  }
  if (!ok)
    MsgAlertf(kAlertWarning, kAlertOk, 0, "",
              "An error occurred trying to connect with the browser, code %x", gProgress);
  return ok;
}

// Taking a copy lets callers pass a temporary, which the reference parameter of TskNavigateOpen
// does not accept.
bool NavOpenByValue(CString url, int method) {
  return TskNavigateOpen(url, method);
}

void NavDdeInit() {}

void NavShutdown() {
  // The next opening detects and chooses anew; the installed system and the last progress code
  // stay.
  gAvailable = -1;
  gChosen = -1;
  gNetscape.clear();
}

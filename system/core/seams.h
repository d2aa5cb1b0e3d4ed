#pragma once
// Services the core calls that the window framework and the module host provide: the module
// trace, string resources, the message box, a module's error handler and name, and the idle switch.
// The core calls them through one settable object; the host installs its implementation at
// start-up, tests install a fake (SeamsRecorder below). Until something is installed, the defaults
// answer as if there were no module: no resources, no handler, empty names.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "system/core/str.h"
#include "system/core/types.h"

class Seams {
 public:
  virtual ~Seams() = default;

  // One line of the module trace under a short tag ("Err", "prf"). Default: dropped.
  virtual void ModuleTrace(const char* tag, const char* text);
  // String resource `id` of the module (null = the library) as a new heap copy (new[]; the caller
  // deletes it with delete[]), or null when it is missing or empty. Default: null.
  virtual char* TskResStr(TskKovaModule* module, SHORT id);
  // The library's message box with an already formatted text (shown as is). Icon, button set and
  // result are the values of the alert's enumerations (eMsgIcon, eMsgButton, eMsgReturn).
  // Default: writes title and text to standard error and answers 0 (no answer).
  virtual int MsgAlert(int icon, int buttons, SHORT defaultButton, const char* title,
                       const char* text);
  // The module's own error handler: true when it showed the pending error itself. Null module:
  // false. Default: false.
  virtual bool TskErrHandler(TskKovaModule* module);
  // The module's name; never null, "" for a null module. Default: "".
  virtual const char* TskKovaName(TskKovaModule* module);
  // The host's idle-enabled flag. Default: nothing.
  virtual void TskIdleEnable();
  virtual void TskIdleDisable();
  // The main frame's status-bar progress: the status text (empty ends the progress), false when
  // there is no main frame; and the indicator. Default: false and nothing.
  virtual bool ProgressText(const char* text);
  virtual void ProgressPercent(LONG done, LONG total);
};

// Not exported: the module host installs the services from inside the library, and modules reach
// them through the host's own exported functions, never through this object.
//
// The installed services (the defaults when none is installed).
Seams& SeamsGet();
// Installs `seams` (not owned; null restores the defaults) and returns the one it replaces.
Seams* SeamsSet(Seams* seams);

// Format with the library's print (typed arguments, as Strsprintf; at most 1023 characters, cut
// beyond), then pass on to the installed services. Neither touches the strings' truncation flag.
void ModuleTraceArgs(const char* tag, const char* format, const StrPrintArg* arguments,
                     std::size_t count);
int MsgAlertArgs(int icon, int buttons, SHORT defaultButton, const char* title, const char* format,
                 const StrPrintArg* arguments, std::size_t count);
template <class... A>
void ModuleTracef(const char* tag, const char* format, const A&... arguments) {
  const StrPrintArg typed[] = {StrPrintArgOf(arguments)..., StrPrintArg{}};
  ModuleTraceArgs(tag, format, typed, sizeof...(A));
}
template <class... A>
int MsgAlertf(int icon, int buttons, SHORT defaultButton, const char* title, const char* format,
              const A&... arguments) {
  const StrPrintArg typed[] = {StrPrintArgOf(arguments)..., StrPrintArg{}};
  return MsgAlertArgs(icon, buttons, defaultButton, title, format, typed, sizeof...(A));
}

// A fake for tests: records what the core asked for and answers from its tables. Installs itself
// while it lives and restores the previous services when it goes.
class SeamsRecorder : public Seams {
 public:
  struct Alert {
    int icon;
    int buttons;
    SHORT defaultButton;
    std::string title;
    std::string text;
  };

  SeamsRecorder() : previous_(SeamsSet(this)) {}
  ~SeamsRecorder() override { SeamsSet(previous_); }
  SeamsRecorder(const SeamsRecorder&) = delete;
  SeamsRecorder& operator=(const SeamsRecorder&) = delete;

  // What was asked.
  std::vector<std::pair<std::string, std::string>> traces;  // tag, text
  std::vector<Alert> alerts;
  std::vector<TskKovaModule*> handlerCalls;
  int idleDisables = 0;
  int idleEnables = 0;
  bool idleEnabled = true;

  // The answers.
  std::map<std::pair<TskKovaModule*, SHORT>, std::string> resources;
  std::map<TskKovaModule*, std::string> names;
  std::map<TskKovaModule*, bool> handlerResults;
  int alertAnswer = 5;  // OK

  void ModuleTrace(const char* tag, const char* text) override {
    traces.emplace_back(tag ? tag : "", text ? text : "");
  }
  char* TskResStr(TskKovaModule* module, SHORT id) override {
    auto it = resources.find({module, id});
    if (it == resources.end() || it->second.empty()) return nullptr;
    char* copy = new char[it->second.size() + 1];
    it->second.copy(copy, it->second.size());
    copy[it->second.size()] = '\0';
    return copy;
  }
  int MsgAlert(int icon, int buttons, SHORT defaultButton, const char* title,
               const char* text) override {
    alerts.push_back({icon, buttons, defaultButton, title ? title : "", text ? text : ""});
    return alertAnswer;
  }
  bool TskErrHandler(TskKovaModule* module) override {
    handlerCalls.push_back(module);
    auto it = handlerResults.find(module);
    return it != handlerResults.end() && it->second;
  }
  const char* TskKovaName(TskKovaModule* module) override {
    auto it = names.find(module);
    return it == names.end() ? "" : it->second.c_str();
  }
  void TskIdleEnable() override {
    ++idleEnables;
    idleEnabled = true;
  }
  void TskIdleDisable() override {
    ++idleDisables;
    idleEnabled = false;
  }

 private:
  Seams* previous_;
};

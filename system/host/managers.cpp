// The managers of the library's subsystems, started and stopped by the module host in a fixed
// order. Subsystems that are not part of the library yet have no step here.
#include <QCoreApplication>

#include "system/core/str.h"
#include "system/host/host.h"

namespace {
std::vector<std::string> gLog;
}

const std::vector<std::string>& HostManagerLog() {
  return gLog;
}

void HostManagersInit() {
  gLog.push_back("StrInit");
  StrInit();
}

void HostManagersExit() {}

bool HostReadToolFolderSetting(char*, std::size_t) {
  return false;
}

void HostLayerInit() {}
void HostLayerExit() {}

void HostTimersIdle() {}
bool HostTimedPending() {
  return false;
}
bool HostIdleRunning() {
  return false;
}

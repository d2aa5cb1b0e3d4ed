#pragma once
// One running instance per user and key (a program's title): a lock held while the first instance
// runs, and a local socket through which a later start hands its command line to it.

#include <QObject>
#include <functional>
#include <memory>
#include <string>

class QSocketNotifier;

namespace win {

class SingleInstance : public QObject {
 public:
  // The folder for the lock and the socket: $XDG_RUNTIME_DIR, else /tmp/lq-<uid> (created with
  // mode 0700 and used only when it is this user's own folder).
  static std::string RuntimeFolder();

  // Takes the lock for `key` (any bytes). Owns() tells whether this is the first instance.
  explicit SingleInstance(const std::string& key);
  ~SingleInstance() override;
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  bool Owns() const { return lockFd_ >= 0; }

  // First instance: starts listening; `received` runs on the main thread with each command line
  // a later instance hands over. False when the socket cannot be set up (the lock still holds).
  bool Listen(std::function<void(const std::string&)> received);
  // Later instance: hands the command line to the first one, trying for up to `waitMs` while it
  // is still starting. True when it was delivered.
  bool Hand(const std::string& commandLine, int waitMs = 2000);

 private:
  void Accept();

  std::string lockPath_;
  std::string socketPath_;
  int lockFd_ = -1;
  int listenFd_ = -1;
  std::unique_ptr<QSocketNotifier> notifier_;
  std::function<void(const std::string&)> received_;
};

}  // namespace win

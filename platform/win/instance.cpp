/*
 * Decides by a file lock which process is the first instance for a key, and passes command lines
 * to it over a Unix socket. The constructor settles ownership; after that the owner calls Listen()
 * and a later instance calls Hand(), and each refuses the other's role. A socket notifier drives
 * Accept(), so the owner needs a running Qt event loop to receive anything. Without a usable
 * folder or lock file the instance counts as owner but has no socket path, which makes Listen()
 * return false.
 */
#include "platform/win/instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace win {
namespace {

// A command line handed over is at most this long; anything beyond is dropped.
constexpr std::size_t kMaxHanded = 64 * 1024;

// Hashing gives a short name of fixed length, "lq-" and 16 hex digits, that is valid as a file
// name whatever bytes the key holds, and helps the socket path fit its limit.
std::string KeyName(const std::string& key) {
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (unsigned char c : key) {
    h ^= c;
    h *= 1099511628211ull;
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "lq-%016llx", static_cast<unsigned long long>(h));
  return buf;
}

// lstat does not follow links, so a symbolic link in place of the folder is refused. Any right for
// group or others fails as well: 0750 & 077 leaves 050.
bool OwnPrivateFolder(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

}  // namespace

std::string SingleInstance::RuntimeFolder() {
  if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && *xdg == '/') return xdg;
  const std::string folder = "/tmp/lq-" + std::to_string(::getuid());
  ::mkdir(folder.c_str(), 0700);
  // The result of mkdir is not needed: the folder usually exists from an earlier run, and this
  // check decides either way.
  return OwnPrivateFolder(folder) ? folder : std::string();
}

SingleInstance::SingleInstance(const std::string& key) {
  const std::string folder = RuntimeFolder();
  if (folder.empty()) {
    // No private place for a lock: run as the only instance rather than refuse to start.
    lockFd_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    return;
  }
  const std::string name = KeyName(key);
  lockPath_ = folder + "/" + name + ".lock";
  socketPath_ = folder + "/" + name + ".sock";
  // Close-on-exec matters for the lock: a child process that inherited the descriptor would keep
  // holding it after this one ends.
  int fd = ::open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    lockFd_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    socketPath_.clear();
    return;
  }
  // Another process holds the lock. lockFd_ stays -1, so Owns() is false, while socketPath_ is
  // kept for Hand().
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return;
  }
  lockFd_ = fd;
}

SingleInstance::~SingleInstance() {
  // The order counts: the notifier goes before the descriptor it watches, and the socket file is
  // removed while the lock is still held, so it cannot be one that a successor has just made. The
  // lock file stays, since removing it could let two processes lock different files under one
  // name.
  notifier_.reset();
  if (listenFd_ >= 0) {
    ::close(listenFd_);
    if (!socketPath_.empty()) ::unlink(socketPath_.c_str());
  }
  if (lockFd_ >= 0) ::close(lockFd_);
}

bool SingleInstance::Listen(std::function<void(const std::string&)> received) {
  if (!Owns() || socketPath_.empty() || listenFd_ >= 0) return false;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // The path must fit with its terminating zero, hence >= and the copy of size() + 1 bytes.
  if (socketPath_.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, socketPath_.c_str(), socketPath_.size() + 1);
  // Non-blocking, so that the loop in Accept() ends when no connection is waiting instead of
  // hanging the event loop.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  ::unlink(socketPath_.c_str());  // left by an instance that died; the lock says it is gone
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 8) != 0) {
    ::close(fd);
    return false;
  }
  listenFd_ = fd;
  received_ = std::move(received);
  notifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { Accept(); });
  return true;
}

// Takes every waiting connection in turn and reports the text of each, also when it is empty or
// was cut off by the time limit.
void SingleInstance::Accept() {
  for (;;) {
    const int c = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (c < 0) return;
    // The peer writes its line and closes; a peer that stalls is given up after a second.
    std::string text;
    char buf[4096];
    // One deadline covers the whole connection; a peer that sends a byte now and then does not
    // extend it.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    for (;;) {
      pollfd p{c, POLLIN, 0};
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            until - std::chrono::steady_clock::now())
                            .count();
      if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) break;
      const ssize_t n = ::read(c, buf, sizeof buf);
      if (n <= 0) break;
      // Bytes past the limit are still read, only not kept, so the sender can finish writing.
      if (text.size() < kMaxHanded)
        text.append(buf,
                    std::min<std::size_t>(static_cast<std::size_t>(n), kMaxHanded - text.size()));
    }
    ::close(c);
    if (received_) received_(text);
  }
}

bool SingleInstance::Hand(const std::string& commandLine, int waitMs) {
  if (Owns() || socketPath_.empty()) return false;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (socketPath_.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, socketPath_.c_str(), socketPath_.size() + 1);
  // The first instance may hold the lock before it listens, so a failed connect is retried every
  // 50 ms. The deadline is checked after an attempt, so even a waitMs of 0 tries once.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  for (;;) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
      const std::string text = commandLine.substr(0, kMaxHanded);
      std::size_t off = 0;
      while (off < text.size()) {
        // MSG_NOSIGNAL turns a peer that has closed into an error return; otherwise SIGPIPE could
        // end the process.
        const ssize_t n = ::send(fd, text.data() + off, text.size() - off, MSG_NOSIGNAL);
        if (n <= 0) break;
        off += static_cast<std::size_t>(n);
      }
      ::close(fd);
      // True means the text, cut to kMaxHanded, was passed to the socket, not that the first
      // instance has acted on it.
      return off == text.size();
    }
    ::close(fd);
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace win

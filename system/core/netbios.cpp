/*
 * Carries short datagrams between peers that share a group name, over UDP multicast, behind an
 * interface that answers through callbacks. NetPeer forwards to a PeerEngine, which owns a
 * NetTransport, a hidden StatusWindow and the counters. Outgoing data is copied, queued on the
 * window's event queue, framed by NetPacketMake and sent. Incoming data wakes a socket notifier,
 * and Poll reads packets, filters them through NetPacketRead and hands the payload to the peer. A
 * group must be joined before packets are taken, because joining is what queues the receives that
 * Poll spends.
 */
#include "system/core/netbios.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QFont>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr char kMagic[4] = {'L', 'Q', 'N', 'B'};
// 23 bytes: magic, version, group name and data length. NetPacketRead relies on the same layout,
// with the version at offset 4, the name at 5 and the length at 21 and 22.
constexpr std::size_t kHead = 4 + 1 + 16 + 2;
// How many receives are queued on joining. They are credits: Poll reads from the transport only
// while at least one is left.
constexpr int kReceives = 2;

// A function-local static is built on first use, so a peer made during static initialisation
// elsewhere still finds a constructed factory.
NetTransportFactory& Factory() {
  static NetTransportFactory factory;
  return factory;
}

// A null name gives 16 blanks. A name of 4 characters gets 12 blanks after it and one of 20 loses
// its last 4, so the result fits the packet's fixed name field.
std::string Padded(const char* name) {
  std::string n = name ? std::string(name).substr(0, 16) : std::string();
  n.resize(16, ' ');
  return n;
}

// UDP to the link-local multicast group.
class UdpTransport : public NetTransport {
 public:
  ~UdpTransport() override {
    if (fd_ >= 0) ::close(fd_);
  }
  bool Open() override {
    // An open transport stays as it is, so a second call cannot leak the descriptor or join the
    // group twice.
    if (fd_ >= 0) return true;
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // Both options have to be set before bind. They let several programs on one machine hold the
    // same group port at once.
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
    sockaddr_in group{};
    group.sin_family = AF_INET;
    group.sin_port = htons(kNetPort);
    ::inet_pton(AF_INET, kNetGroupAddress, &group.sin_addr);
    ip_mreq join{};
    join.imr_multiaddr = group.sin_addr;
    // INADDR_ANY leaves the choice of the interface for the membership to the system.
    join.imr_interface.s_addr = htonl(INADDR_ANY);
    // A ttl of 1 stops the datagrams at the first router. With loop on, members on this machine
    // receive them too, the sending socket among them, so a peer can get back what it sent.
    const unsigned char ttl = 1, loop = 1;
    // Bound to the group's address, the socket takes no datagram sent to this machine's own
    // addresses.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&group), sizeof group) != 0 ||
        ::setsockopt(fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &join, sizeof join) != 0 ||
        ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl) != 0 ||
        ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof loop) != 0) {
      ::close(fd);
      return false;
    }
    // Stored only once every step has succeeded. After a failure fd_ is still -1, so Send and
    // Receive refuse and Open can be tried again.
    fd_ = fd;
    group_ = group;
    return true;
  }
  bool Send(const std::vector<std::uint8_t>& packet) override {
    if (fd_ < 0) return false;
    const ssize_t n = ::sendto(fd_, packet.data(), packet.size(), 0,
                               reinterpret_cast<const sockaddr*>(&group_), sizeof group_);
    // A datagram goes out whole or not at all, so any count other than the packet's size is a
    // failure.
    return n == static_cast<ssize_t>(packet.size());
  }
  int Receive(std::vector<std::uint8_t>& packet) override {
    if (fd_ < 0) return -1;
    while (true) {
      // One byte more than the longest valid packet: 23 + 500 + 1 = 524. With MSG_TRUNC recvfrom
      // returns the datagram's real length, so a result of 524 or more means too long, while 523
      // still passes.
      std::uint8_t buffer[kHead + kNetDataMax + 1];
      sockaddr_in from{};
      socklen_t fromSize = sizeof from;
      const ssize_t n = ::recvfrom(fd_, buffer, sizeof buffer, MSG_TRUNC,
                                   reinterpret_cast<sockaddr*>(&from), &fromSize);
      if (n < 0) {
        // A signal only interrupted the call, so it is made again. An empty queue gives 0, and any
        // other error gives -1, which Poll treats as the end of receiving.
        if (errno == EINTR) continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
      }
      // Too long (cut by the buffer) or from beyond the local link: dropped unread.
      if (static_cast<std::size_t>(n) > sizeof buffer - 1 || from.sin_family != AF_INET ||
          !NetSenderLocal(from.sin_addr.s_addr))
        continue;
      packet.assign(buffer, buffer + n);
      return 1;
    }
  }
  int Descriptor() const override { return fd_; }

 private:
  int fd_ = -1;
  sockaddr_in group_{};
};

// Returns the first line without its line ending, cut at 127 characters. A file that cannot be
// opened or is empty gives an empty string, which the callers' number parsing turns into zeros.
std::string ReadLine(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "r");
  if (!f) return {};
  char line[128] = "";
  if (!std::fgets(line, sizeof line, f)) line[0] = '\0';
  std::fclose(f);
  std::string s = line;
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

// The adapters' columns of the status window: the first two network interfaces other than the
// loopback that carry an IPv4 address, with their hardware address and frame counts.
std::vector<std::vector<std::string>> AdapterColumns(const std::string& group, int nameNumber) {
  std::vector<std::string> names;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) == 0) {
    // The system lists an interface once per address, so one with two IPv4 addresses appears twice
    // here. The search through names keeps it to a single column.
    for (ifaddrs* i = list; i; i = i->ifa_next)
      if (i->ifa_addr && i->ifa_addr->sa_family == AF_INET && i->ifa_name &&
          std::string(i->ifa_name) != "lo" &&
          std::find(names.begin(), names.end(), i->ifa_name) == names.end() && names.size() < 2)
        names.emplace_back(i->ifa_name);
    ::freeifaddrs(list);
  }
  std::vector<std::vector<std::string>> columns;
  // The index counts names, not columns: when the first name is skipped the next column is still
  // headed 1, and no column carries the group line.
  for (std::size_t a = 0; a < names.size(); ++a) {
    // Interface names come from the system: only ones that make a plain path are read.
    if (names[a].find('/') != std::string::npos || names[a].find("..") != std::string::npos)
      continue;
    const std::string base = "/sys/class/net/" + names[a];
    std::vector<std::string> c;
    char line[96];
    std::snprintf(line, sizeof line, "Adapter Status: %d", static_cast<int>(a));
    c.emplace_back(line);
    // Starts at zero because sscanf leaves the parts it cannot read untouched. An interface
    // without a readable address then shows as twelve zeros.
    unsigned mac[6] = {};
    std::sscanf(ReadLine(base + "/address").c_str(), "%x:%x:%x:%x:%x:%x", &mac[0], &mac[1], &mac[2],
                &mac[3], &mac[4], &mac[5]);
    std::snprintf(line, sizeof line, "Unit ID %02x%02x%02x%02x%02x%02x ", mac[0] & 0xFF,
                  mac[1] & 0xFF, mac[2] & 0xFF, mac[3] & 0xFF, mac[4] & 0xFF, mac[5] & 0xFF);
    c.emplace_back(line);
    std::snprintf(line, sizeof line, "Frame Recv: %d",
                  std::atoi(ReadLine(base + "/statistics/rx_packets").c_str()));
    c.emplace_back(line);
    std::snprintf(line, sizeof line, "Frame Xmit: %d",
                  std::atoi(ReadLine(base + "/statistics/tx_packets").c_str()));
    c.emplace_back(line);
    std::snprintf(line, sizeof line, "Max Dgram Size: %d", kNetDataMax);
    c.emplace_back(line);
    if (a == 0 && !group.empty()) {
      // The group name, its number and its flags (a registered group name).
      std::snprintf(line, sizeof line, "'%-16.16s' %2d %02x", group.c_str(), nameNumber, 0x84);
      c.emplace_back(line);
    }
    columns.push_back(std::move(c));
  }
  return columns;
}

struct ErrorText {
  unsigned short code;
  const char* text;
};
// Searched from the top by NetMapError, so the order does not matter as long as each code appears
// once. The numbers have gaps, such as 2 and 4, and those codes give "unknown".
const ErrorText kErrors[] = {
    {kNetNoWindow, "Unable to create NetBIOS callback window"},
    {kNetNoPost, "Unable to dynamically connect to NetBIOS Post routine."},
    {kNetNoCall, "Unable to dynamically connect to NetBIOSCall in kernel"},
    {kNetNoMemory, "Unable to allocate Page Locked Memory"},
    {kNetGroupHeld, "Groupname already exists."},
    {0, "Successful completion, good return."},
    {1, "Illegal buffer length."},
    {3, "Invalid command."},
    {5, "Command timed out."},
    {6, "Message incomplete, issue another command."},
    {7, "Illegal buffer address."},
    {8, "Session number out of range."},
    {9, "No resource available."},
    {10, "Session closed."},
    {11, "Command cancelled."},
    {13, "Duplicate name in local NetBIOS name table."},
    {14, "NetBIOS name table full."},
    {15, "Command completed, name has active sessions and is now deregistered."},
    {17, "NetBIOS local session table full."},
    {18, "Session open rejected because no listen is outstanding."},
    {19, "Illegal name number."},
    {20, "Cannot find name called or no answer."},
    {21, "Name not found, or cannot specify asterisk (*) or 0 as first byte of the name."},
    {22, "Name in use on remote adapter."},
    {23, "Name deleted."},
    {24, "Session ended abnormally."},
    {25, "Name conflict detected."},
    {26, "Incompatible remote device."},
    {33, "Interface busy, return before retrying."},
    {34, "Too many commands outstanding, retry later."},
    {35, "Invalid adapter number."},
    {36, "Command completed while cancel occurring."},
    {37, "Reserved name specified."},
    {38, "Command not valid to cancel."},
    {48, "Name defined by another local process."},
    {52, "Environment undefined, a reset must be issued."},
    {53, "Required operating system resources exhausted, retry later."},
    {54, "Maximum number of applications exceeded."},
    {55, "No service access points available."},
    {56, "Requested resources not available."},
    {64, "System error."},
    {65, "Hot carrier from remote adapter detected."},
    {66, "Hot carrier from this adapter detected."},
    {67, "No carrier detected."},
    {78, "Status bit 12, 14 or 15 on longer than one minute."},
    {79, "One or more of status bits 8 to 11 on."},
    {80, "Unexpected adapter malfunction."},
    {247, "Error on implicit adapter initialisation."},
    {248, "Error on implicit adapter open."},
    {249, "Adapter support program internal error."},
    {250, "Adapter check."},
    {251, "NetBIOS program not loaded."},
    {252, "Adapter open or service access point open failed."},
    {253, "Unexpected adapter close."},
    {255, "Command-pending status."},
};

class PeerEngine;

// The hidden status window: the counters and the adapter's state.
class StatusWindow : public QWidget {
 public:
  explicit StatusWindow(PeerEngine* engine) : engine_(engine) {
    setObjectName("LQNET0");
    setWindowTitle("NetBIOS Status");
    setGeometry(20, 20, 400, 500);
  }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  // Not owned. The engine deletes the window in its own destructor, so the pointer stays good for
  // the window's whole life.
  PeerEngine* engine_;
};

// Does the work behind NetPeer on the user-interface thread. group_, receives_ and the notifier
// change together: joining fills group_, queues the receives and turns the notifier on, and
// leaving undoes all three.
class PeerEngine : public NetEngine {
 public:
  // The factory is asked once, here, so a factory set later does not affect this peer. If it
  // returns null, Available reports kNetNotLoaded.
  explicit PeerEngine(NetPeer* peer)
      : peer_(peer), transport_(Factory() ? Factory()() : std::make_unique<UdpTransport>()) {
    window_ = new StatusWindow(this);
    window_->hide();
  }
  // The notifier goes first, while the window that is its parent still exists and before
  // transport_ closes the descriptor it watches. The members are destroyed only after this body
  // has run.
  ~PeerEngine() override {
    // Completions still posted go with the window; the peer is not called back any more.
    delete notifier_;
    delete window_;
  }

  // Opens the transport on first need and remembers success. A failure is not remembered, so the
  // next call tries Open again.
  short Available() {
    if (!window_) return static_cast<short>(kNetNoWindow);
    if (available_) return 0;
    if (!transport_ || !transport_->Open()) return static_cast<short>(kNetNotLoaded);
    available_ = true;
    if (transport_->Descriptor() >= 0) {
      notifier_ = new QSocketNotifier(transport_->Descriptor(), QSocketNotifier::Read, window_);
      // Stays off until a group is joined. Without a receive Poll reads nothing, so the socket
      // would stay readable and the notifier would fire over and over.
      notifier_->setEnabled(false);
      QObject::connect(notifier_, &QSocketNotifier::activated, window_, [this] { Poll(); });
    }
    return 0;
  }

  // A return of 0 only means that the add is under way. adding_ covers the time until the queued
  // step runs, when group_ is still empty and a second add would otherwise slip through.
  short Add(char* name) {
    if (!group_.empty() || adding_) return static_cast<short>(kNetGroupHeld);
    if (const short code = Available()) return code;
    adding_ = true;
    ++counters_.ncbsAllocated;
    const std::string padded = Padded(name);
    Later([this, padded] {
      adding_ = false;
      ++counters_.ncbsFreed;
      // Set before the callback, so that the peer can already send to the group from inside
      // NetGroupNameAddResult.
      group_ = padded;
      nameNumber_ = 2;
      peer_->NetGroupNameAddResult(0);
      if (group_ != padded) return;  // left again inside the callback
      // Queued only after the callback has returned with the name still held. The notifier
      // follows, so Poll has receives to spend when it first fires.
      for (int i = 0; i < kReceives; ++i) QueueReceive();
      if (notifier_) notifier_->setEnabled(true);
    });
    return 0;
  }

  // The name and the receives are gone when this returns, and only the callbacks come later.
  // Called from inside NetDatagramReceive during Poll, it finds one receive of the two left,
  // because Poll has already taken the other off. One callback with status 23 follows, not two.
  short Delete() {
    if (group_.empty()) return -1;
    group_.clear();
    nameNumber_ = 0;
    if (notifier_) notifier_->setEnabled(false);
    // The outstanding receives end as the name goes, and are not queued again.
    const int ending = receives_;
    receives_ = 0;
    for (int i = 0; i < ending; ++i) Later([this] { EndReceive(kNetNameDeleted, nullptr, 0); });
    return 0;
  }

  // A length of 0 is valid, even with null data, and makes a packet of just the 23-byte head. The
  // return value covers the arguments only; a missing group or a network failure arrives as the
  // callback's status.
  short Send(void* data, short length) {
    if (length < 0 || length > kNetDataMax || (length > 0 && !data)) return -1;
    std::vector<std::uint8_t> copy(static_cast<std::uint8_t*>(data),
                                   static_cast<std::uint8_t*>(data) + length);
    ++counters_.ncbsAllocated;
    ++counters_.buffersAllocated;
    ++counters_.sendsQueued;
    // Taken at the time of the call. Leaving the group before the queued step runs does not stop
    // this send, and a name still being added does not help it.
    const std::string group = group_;
    Later([this, group, copy = std::move(copy)]() mutable {
      unsigned short status = kNetBadName;
      if (!group.empty())
        status = transport_->Send(NetPacketMake(group, copy.data(), static_cast<int>(copy.size())))
                     ? 0
                     : kNetSystemError;
      // Counts finished sends, failed ones included, so it catches up with sendsQueued once the
      // queue has run. sendLastStatus tells how the latest one ended.
      ++counters_.sendsAck;
      counters_.sendLastStatus = status;
      peer_->NetDatagramSendResult(status, copy.data(), static_cast<short>(copy.size()));
      ++counters_.buffersFreed;
      ++counters_.ncbsFreed;
    });
    return 0;
  }

  const char* GroupName() const { return group_.c_str(); }
  void ShowStatus() {
    // Tries to open the network first, so that the Adapter line can show 0. The result is not
    // needed, since a failure shows there as -1.
    Available();
    window_->show();
    window_->raise();
    window_->update();
  }

  const NetCounters& Counters() const override { return counters_; }
  int ReceivesOutstanding() const override { return receives_; }

  // Drains the transport until nothing waits, the receives run out or the network fails. The
  // notifier calls it, and so does the owner of a transport without a descriptor.
  void Poll() override {
    if (!transport_ || failed_) return;
    std::vector<std::uint8_t> packet, data;
    while (receives_ > 0) {
      const int got = transport_->Receive(packet);
      if (got == 0) return;
      if (got < 0) {
        // A network that keeps failing is reported once; receiving then stops.
        failed_ = true;
        if (notifier_) notifier_->setEnabled(false);
        receives_ = 0;
        EndReceive(kNetSystemError, nullptr, 0);
        return;
      }
      // A packet that is malformed or meant for another group is skipped without using up a
      // receive, and the loop goes on to the next one.
      if (!NetPacketRead(packet, group_, data)) continue;
      // The receive ends and is queued again with its whole buffer.
      --receives_;
      EndReceive(0, data.data(), static_cast<short>(data.size()));
      // The callback may have left the group, and then the receive must not come back. Otherwise
      // the count returns to what it was, for example from 2 to 1 and back to 2.
      if (!group_.empty() && !failed_) QueueReceive();
    }
  }

  std::vector<std::vector<std::string>> Adapters() const {
    return AdapterColumns(group_, nameNumber_);
  }

  // Each format given to add must take exactly one int. The padding before the colons lines the
  // values up in the window's fixed-width font.
  std::vector<std::string> StatusLines() const override {
    std::vector<std::string> lines;
    char line[96];
    const auto add = [&](const char* format, int value) {
      std::snprintf(line, sizeof line, format, value);
      lines.emplace_back(line);
    };
    lines.emplace_back("NetBIOS Class Info");
    lines.push_back("GroupName: '" + group_ + "'");
    add("Adapter             : %d", available_ ? 0 : -1);
    add("NCBs allocated      : %d", counters_.ncbsAllocated);
    add("NCBs freed          : %d", counters_.ncbsFreed);
    add("Buffer alloc failed : %d", counters_.bufferFailed);
    add("Buffers allocated   : %d", counters_.buffersAllocated);
    add("Buffers freed       : %d", counters_.buffersFreed);
    add("Sends Queued        : %d", counters_.sendsQueued);
    add("Sends Ack           : %d", counters_.sendsAck);
    add("Send Last Status    : %x", counters_.sendLastStatus);
    add("Rcvs Queued         : %d", counters_.rcvsQueued);
    add("Rcvs Ack            : %d", counters_.rcvsAck);
    add("Rcv  Last Status    : %x", counters_.rcvLastStatus);
    add("Unknown Commands    : %d", counters_.unknown);
    return lines;
  }

 private:
  template <typename F>
  void Later(F f) {
    // Through the window's queue: a result never arrives inside the call that asked for it, and
    // one still queued when the engine goes is dropped with the window.
    QMetaObject::invokeMethod(window_, std::move(f), Qt::QueuedConnection);
  }
  // Only bookkeeping: nothing is asked of the transport here. Raising receives_ is what allows
  // Poll to take one more packet.
  void QueueReceive() {
    ++receives_;
    ++counters_.rcvsQueued;
    ++counters_.ncbsAllocated;
    ++counters_.buffersAllocated;
  }
  // Leaves receives_ alone, so the caller has to lower it before calling. The counters are settled
  // before the callback, which therefore sees up-to-date figures.
  void EndReceive(unsigned short status, void* data, short length) {
    ++counters_.rcvsAck;
    counters_.rcvLastStatus = status;
    ++counters_.ncbsFreed;
    ++counters_.buffersFreed;
    peer_->NetDatagramReceive(status, data, length);
  }

  NetPeer* peer_;
  std::unique_ptr<NetTransport> transport_;
  StatusWindow* window_ = nullptr;
  QSocketNotifier* notifier_ = nullptr;
  // Either empty, when no group is held, or exactly 16 characters, blanks included. NetPacketRead
  // depends on that length.
  std::string group_;
  int nameNumber_ = 0;
  bool adding_ = false;
  bool available_ = false;
  bool failed_ = false;
  int receives_ = 0;
  NetCounters counters_;
};

void StatusWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().window());
  QFont font("Courier New");
  font.setStyleHint(QFont::TypeWriter);
  font.setPointSize(7);
  font.setBold(true);
  p.setFont(font);
  // One and a half times the font height: a height of 10 puts the text baselines at 15, 30, 45 and
  // so on.
  const int step = QFontMetrics(font).height() * 3 / 2;
  // The engine at 10, the adapters at 180 and 330.
  const auto column = [&](int x, const std::vector<std::string>& lines) {
    int y = step;
    for (const std::string& line : lines) {
      p.drawText(x, y, QString::fromLatin1(line.c_str()));
      y += step;
    }
  };
  column(10, engine_->StatusLines());
  // Collected anew on every paint, so the frame counts are those of the moment the window is
  // drawn.
  const auto adapters = engine_->Adapters();
  for (std::size_t i = 0; i < adapters.size() && i < 2; ++i)
    column(i == 0 ? 180 : 330, adapters[i]);
}

}  // namespace

// Peers that already exist keep their transport. The returned factory lets a caller put the former
// one back afterwards.
NetTransportFactory NetTransportFactorySet(NetTransportFactory factory) {
  NetTransportFactory old = std::move(Factory());
  Factory() = std::move(factory);
  return old;
}

// The length is limited to 0 to 500 before it is written, low byte first. For 300 bytes the two
// length bytes are 0x2C and 0x01, and the packet is 23 + 300 = 323 bytes long.
std::vector<std::uint8_t> NetPacketMake(const std::string& group, const void* data, int length) {
  std::vector<std::uint8_t> packet(kMagic, kMagic + 4);
  packet.push_back(1);
  const std::string name = Padded(group.c_str());
  packet.insert(packet.end(), name.begin(), name.end());
  const int n = length < 0 ? 0 : length > kNetDataMax ? kNetDataMax : length;
  packet.push_back(static_cast<std::uint8_t>(n & 0xFF));
  packet.push_back(static_cast<std::uint8_t>(n >> 8));
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  if (bytes) packet.insert(packet.end(), bytes, bytes + n);
  return packet;
}

// The size is checked before any fixed offset is read. An empty group fails the 16-byte test, so
// without a name no packet matches. data is left untouched when the result is false.
bool NetPacketRead(const std::vector<std::uint8_t>& packet, const std::string& group,
                   std::vector<std::uint8_t>& data) {
  if (group.size() != 16 || packet.size() < kHead || std::memcmp(packet.data(), kMagic, 4) != 0 ||
      packet[4] != 1 || std::memcmp(packet.data() + 5, group.data(), 16) != 0)
    return false;
  const std::size_t n = packet[21] | static_cast<std::size_t>(packet[22]) << 8;
  // The announced length must account for the packet exactly. A head that says 300 passes only
  // with 323 bytes; a shorter packet and one with extra bytes at the end are both refused.
  if (n > kNetDataMax || packet.size() != kHead + n) return false;
  data.assign(packet.begin() + kHead, packet.end());
  return true;
}

// Compares the sender with this machine's own interface addresses under each netmask. With a
// 24-bit mask, the first three bytes have to agree. When the interfaces cannot be listed the
// answer is false, so the datagram is dropped.
bool NetSenderLocal(std::uint32_t address) {
  const std::uint32_t host = ntohl(address);
  if ((host >> 24) == 127) return true;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return false;
  bool local = false;
  for (ifaddrs* i = list; i && !local; i = i->ifa_next) {
    if (!i->ifa_addr || !i->ifa_netmask || i->ifa_addr->sa_family != AF_INET) continue;
    const std::uint32_t own = reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr;
    const std::uint32_t mask = reinterpret_cast<sockaddr_in*>(i->ifa_netmask)->sin_addr.s_addr;
    // A mask of 0 would make every address match, so such an entry is passed over. All the values
    // are in network byte order, so they can be compared without swapping.
    local = mask != 0 && (own & mask) == (address & mask);
  }
  ::freeifaddrs(list);
  return local;
}

// ---- The peer ----

NetPeer::NetPeer() : engine_(new PeerEngine(this)) {}

// The subclass part is already gone at this point. Deleting the engine deletes its window and the
// results queued on it, so no callback reaches the half-destroyed peer.
NetPeer::~NetPeer() {
  delete engine_;
}

const char* NetPeer::NetMapError(unsigned short code) {
  for (const ErrorText& e : kErrors)
    if (e.code == code) return e.text;
  return "unknown";
}

void NetPeer::NetStatusDialog() {
  // The cast holds because the constructor makes a PeerEngine and nothing else. NetEngine itself
  // offers only the counters, Poll and the status lines.
  static_cast<PeerEngine*>(engine_)->ShowStatus();
}

short NetPeer::NetIsAvailable() {
  return static_cast<PeerEngine*>(engine_)->Available();
}

// The pointer leads into the engine's own string, so it must not be kept across joining or leaving
// a group.
const char* NetPeer::NetGroupNameGet() {
  return static_cast<PeerEngine*>(engine_)->GroupName();
}

short NetPeer::NetGroupNameAdd(char* name) {
  return static_cast<PeerEngine*>(engine_)->Add(name);
}

short NetPeer::NetGroupNameDelete() {
  return static_cast<PeerEngine*>(engine_)->Delete();
}

short NetPeer::NetDatagramSend(void* data, short length) {
  return static_cast<PeerEngine*>(engine_)->Send(data, length);
}

// Empty defaults, so a subclass overrides only the results it cares about.
void NetPeer::NetGroupNameAddResult(unsigned short) {}
void NetPeer::NetDatagramSendResult(unsigned short, void*, short) {}
void NetPeer::NetDatagramReceive(unsigned short, void*, short) {}

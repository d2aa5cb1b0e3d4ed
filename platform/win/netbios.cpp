/*
 * Carries NetBIOS group datagrams over UDP and reports results in the caller's command blocks. One
 * adapter object serves the process: adding the first name opens the socket, deleting the last
 * closes it. A Qt notifier triggers reading; an accepted packet for a held name is copied into the
 * oldest matching receive, which then completes. Asynchronous sends, name changes and status
 * queries do their work at once and complete later from a zero timer. Blocks are kept by pointer,
 * so a caller must leave a pending one alive until it completes. Names, queues and counters have
 * no lock, and completion needs a running Qt event loop.
 */
#include "platform/win/netbios.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netpacket/packet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

namespace win {
namespace {

// A packet: magic, version, the name it goes to, the sender's name, the data length, the data.
constexpr char kMagic[4] = {'L', 'Q', 'N', 'B'};
constexpr std::uint8_t kVersion = 1;
// 39 bytes: magic at 0, version at 4, receiver at 5, sender at 21, length at 37, then the data.
// Send and NetbiosPacketParse use these offsets as plain numbers, so all three change together.
constexpr std::size_t kHeader = 4 + 1 + 16 + 16 + 2;
constexpr std::size_t kMaxNames = 16;

// The 16 bytes are compared whole, padding included, and need no terminating zero.
struct LocalName {
  std::array<char, 16> name;
  std::uint8_t num;
};

struct Subnet {
  std::uint32_t net;
  std::uint32_t mask;
};

class Adapter {
 public:
  std::string address = "239.255.76.81";
  std::uint16_t port = 13781;

  std::uint8_t Run(NCB* ncb);

 private:
  std::uint8_t Finish(NCB* ncb, std::uint8_t code, bool async);
  void Complete(NCB* ncb, std::uint8_t code);
  void ScheduleCompletions();
  void RunCompletions();
  bool Open();
  void Close();
  void Readable();
  bool FromLocalNetwork(const sockaddr_in& from) const;
  LocalName* FindName(const char* name);
  LocalName* FindNumber(std::uint8_t num);
  std::uint8_t AddGroupName(NCB* ncb);
  std::uint8_t DeleteName(NCB* ncb);
  std::uint8_t Send(NCB* ncb);
  std::uint8_t Status(NCB* ncb);
  std::uint8_t Cancel(NCB* ncb);

  int fd_ = -1;
  std::unique_ptr<QSocketNotifier> notifier_;
  std::vector<Subnet> subnets_;
  std::vector<LocalName> names_;
  std::deque<NCB*> receives_;
  std::deque<std::pair<NCB*, std::uint8_t>> completions_;
  bool scheduled_ = false;
  std::uint8_t nextNumber_ = 2;
  QElapsedTimer opened_;
  std::uint32_t sent_ = 0, received_ = 0;
  std::uint16_t sendErrors_ = 0, dropped_ = 0;
  std::unique_ptr<QObject> context_;
};

Adapter& TheAdapter() {
  // Kept for the process's life: blocks may be pending when static objects go.
  static Adapter* adapter = new Adapter;
  return *adapter;
}

std::uint8_t Adapter::Run(NCB* ncb) {
  if (!ncb) return NRC_ILLCMD;
  const bool async = (ncb->ncb_command & ASYNCH) != 0;
  const std::uint8_t command = ncb->ncb_command & 0x7F;
  if (ncb->ncb_lana_num != 0) return Finish(ncb, NRC_BRIDGE, false);
  switch (command) {
    case NCBINVALID:
      return Finish(ncb, NRC_ILLCMD, false);
    case NCBASTAT:
      return Finish(ncb, Status(ncb), async);
    case NCBADDGRNAME:
      return Finish(ncb, AddGroupName(ncb), async);
    case NCBDELNAME:
      return Finish(ncb, DeleteName(ncb), async);
    case NCBDGSEND:
      return Finish(ncb, Send(ncb), async);
    case NCBCANCEL:
      return Finish(ncb, Cancel(ncb), false);
    case NCBDGRECV: {
      // A receive waits for the network: only the asynchronous form is served.
      if (!async) return Finish(ncb, NRC_ILLCMD, false);
      // 0xFF waits for a datagram to any local name; any other number must belong to a name held
      // now.
      if (ncb->ncb_num != 0xFF && !FindNumber(ncb->ncb_num)) return Finish(ncb, NRC_ILLNN, false);
      ncb->ncb_retcode = ncb->ncb_cmd_cplt = NRC_PENDING;
      receives_.push_back(ncb);
      // Good here means accepted. The final code comes from Readable, DeleteName or Cancel.
      return NRC_GOODRET;
    }
    default:
      return Finish(ncb, NRC_ILLCMD, false);
  }
}

// A refused command answers at once, asynchronous or not; an accepted asynchronous one completes
// from the event loop.
std::uint8_t Adapter::Finish(NCB* ncb, std::uint8_t code, bool async) {
  // For a refusal the post routine is not called: an asynchronous add of a name already held
  // returns NRC_DUPNAME directly.
  if (!async || code != NRC_GOODRET) {
    ncb->ncb_retcode = ncb->ncb_cmd_cplt = code;
    return code;
  }
  ncb->ncb_retcode = ncb->ncb_cmd_cplt = NRC_PENDING;
  completions_.emplace_back(ncb, code);
  ScheduleCompletions();
  return NRC_GOODRET;
}

void Adapter::Complete(NCB* ncb, std::uint8_t code) {
  // The codes are stored first so that the post routine can read them; the block is not touched
  // after that call, so the routine may reuse it.
  ncb->ncb_retcode = ncb->ncb_cmd_cplt = code;
  if (ncb->ncb_post) ncb->ncb_post(ncb);
}

void Adapter::ScheduleCompletions() {
  if (scheduled_) return;
  if (!context_) context_ = std::make_unique<QObject>();
  scheduled_ = true;
  QTimer::singleShot(0, context_.get(), [this] { RunCompletions(); });
}

void Adapter::RunCompletions() {
  // Cleared before the post routines run, so a command given by one of them can schedule the next
  // round.
  scheduled_ = false;
  // A post routine may give new commands; they wait for the next round.
  std::deque<std::pair<NCB*, std::uint8_t>> now;
  now.swap(completions_);
  for (auto& [ncb, code] : now) Complete(ncb, code);
}

// The pointer goes into names_ and holds only until a name is added or removed.
LocalName* Adapter::FindName(const char* name) {
  for (LocalName& n : names_) {
    if (std::memcmp(n.name.data(), name, 16) == 0) return &n;
  }
  return nullptr;
}

LocalName* Adapter::FindNumber(std::uint8_t num) {
  for (LocalName& n : names_) {
    if (n.num == num) return &n;
  }
  return nullptr;
}

std::uint8_t Adapter::AddGroupName(NCB* ncb) {
  if (FindName(ncb->ncb_name)) return NRC_DUPNAME;
  if (names_.size() >= kMaxNames) return NRC_NAMTFUL;
  if (fd_ < 0 && !Open()) return NRC_OPENERR;
  LocalName n{};
  std::memcpy(n.name.data(), ncb->ncb_name, 16);
  while (FindNumber(nextNumber_) || nextNumber_ < 2 || nextNumber_ == 0xFF) ++nextNumber_;
  // The loop above passes over numbers in use and over 0, 1 and 0xFF: after 254 the counter goes
  // 255, 0, 1 and lands on 2 if that is free. It ends because at most 15 names are held at this
  // point.
  n.num = nextNumber_++;
  names_.push_back(n);
  ncb->ncb_num = n.num;
  return NRC_GOODRET;
}

std::uint8_t Adapter::DeleteName(NCB* ncb) {
  LocalName* n = FindName(ncb->ncb_name);
  if (!n) return NRC_NOWILD;
  // Copied because erasing moves or destroys the entry n points to.
  const std::uint8_t num = n->num;
  names_.erase(names_.begin() + (n - names_.data()));
  // Receives for the name end: the name is gone.
  std::deque<NCB*> ended;
  for (auto it = receives_.begin(); it != receives_.end();) {
    if ((*it)->ncb_num == num) {
      ended.push_back(*it);
      it = receives_.erase(it);
    } else {
      ++it;
    }
  }
  // Completed only after the scan: a post routine may queue a new receive, which would invalidate
  // the iterator. Receives with 0xFF are not among these and keep waiting.
  for (NCB* r : ended) {
    r->ncb_length = 0;
    Complete(r, NRC_NAMERR);
  }
  // Tested last, since a post routine may have added a name meanwhile.
  if (names_.empty()) Close();
  return NRC_GOODRET;
}

std::uint8_t Adapter::Send(NCB* ncb) {
  // A held name also means an open socket: the first is added only after Open succeeds, and Close
  // follows the last.
  const LocalName* from = FindNumber(ncb->ncb_num);
  if (!from) return NRC_ILLNN;
  if (ncb->ncb_length > kMaxDatagram) return NRC_BUFLEN;
  if (ncb->ncb_length > 0 && !ncb->ncb_buffer) return NRC_BUFLEN;
  std::vector<char> packet(kHeader + ncb->ncb_length);
  std::memcpy(packet.data(), kMagic, 4);
  packet[4] = char(kVersion);
  std::memcpy(packet.data() + 5, ncb->ncb_callname, 16);
  std::memcpy(packet.data() + 21, from->name.data(), 16);
  packet[37] = char(ncb->ncb_length & 0xFF);
  packet[38] = char(ncb->ncb_length >> 8);
  if (ncb->ncb_length) std::memcpy(packet.data() + kHeader, ncb->ncb_buffer, ncb->ncb_length);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  inet_pton(AF_INET, address.c_str(), &to.sin_addr);
  if (sendto(fd_, packet.data(), packet.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) !=
      ssize_t(packet.size())) {
    ++sendErrors_;
    return NRC_SYSTEM;
  }
  ++sent_;
  return NRC_GOODRET;
}

std::uint8_t Adapter::Cancel(NCB* ncb) {
  // The block to cancel is passed in ncb_buffer. It is compared with the queued pointers and not
  // read or written until it is found there.
  NCB* target = reinterpret_cast<NCB*>(ncb->ncb_buffer);
  if (!target) return NRC_CANCEL;
  if (auto it = std::find(receives_.begin(), receives_.end(), target); it != receives_.end()) {
    receives_.erase(it);
    target->ncb_length = 0;
    Complete(target, NRC_CMDCAN);
    return NRC_GOODRET;
  }
  for (auto it = completions_.begin(); it != completions_.end(); ++it) {
    if (it->first == target) {
      // Too late to undo: the command is done; it completes now with its own answer.
      const std::uint8_t code = it->second;
      // Taken out before completing, so RunCompletions does not complete it a second time.
      completions_.erase(it);
      Complete(target, code);
      return NRC_CANOCCR;
    }
  }
  return NRC_CANCEL;
}

std::uint8_t Adapter::Status(NCB* ncb) {
  std::array<std::uint8_t, kAdapterStatusSize> s{};
  // The unit identifier: the hardware address of the first interface that has one.
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) == 0) {
    for (ifaddrs* i = list; i; i = i->ifa_next) {
      if (!i->ifa_addr || i->ifa_addr->sa_family != AF_PACKET || (i->ifa_flags & IFF_LOOPBACK)) {
        continue;
      }
      const auto* ll = reinterpret_cast<const sockaddr_ll*>(i->ifa_addr);
      if (ll->sll_halen == 6) {
        std::memcpy(s.data(), ll->sll_addr, 6);
        break;
      }
    }
    freeifaddrs(list);
  }
  auto put16 = [&](std::size_t at, std::uint32_t v) {
    s[at] = std::uint8_t(v);
    s[at + 1] = std::uint8_t(v >> 8);
  };
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    put16(at, v & 0xFFFF);
    put16(at + 2, v >> 16);
  };
  s[6] = 3;     // major revision
  s[8] = 0xFE;  // adapter type: Ethernet
  s[9] = 0;     // minor revision
  // Then the counters at the offsets of the platform's adapter-status answer.
  put16(10, opened_.isValid() ? std::uint32_t(opened_.elapsed() / 60000) : 0);
  put32(20, sent_);
  put32(24, received_);
  put16(28, sendErrors_);
  put16(30, dropped_);
  put16(40, 255);  // free command blocks
  put16(42, 255);
  put16(44, 255);
  put16(48, kMaxDatagram);
  put16(58, std::uint32_t(names_.size()));
  for (std::size_t i = 0; i < names_.size() && i < kMaxNames; ++i) {
    // Entries of 18 bytes: the second starts at 78, with its number at 94 and its flags at 95.
    const std::size_t at = 60 + i * 18;
    std::memcpy(s.data() + at, names_[i].name.data(), 16);
    s[at + 16] = names_[i].num;
    s[at + 17] = 0x80 | 0x04;  // a registered group name
  }
  const std::size_t room = ncb->ncb_buffer ? ncb->ncb_length : 0;
  const std::size_t n = std::min(room, s.size());
  if (n) std::memcpy(ncb->ncb_buffer, s.data(), n);
  ncb->ncb_length = std::uint16_t(n);
  // Under 60 bytes not even the fixed part fits. Between that and the full size the caller gets
  // the bytes that fit and NRC_INCOMP.
  if (n < 60) return NRC_BUFLEN;
  return n < s.size() ? NRC_INCOMP : NRC_GOODRET;
}

// fd_ is set only after the socket is bound and configured, so a failure leaves the adapter closed
// and a later add can try again.
bool Adapter::Open() {
  in_addr group{};
  if (inet_pton(AF_INET, address.c_str(), &group) != 1) return false;
  // Non-blocking, because Readable reads until recvfrom has nothing left.
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const int on = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  // Together with SO_REUSEADDR this lets several processes on one machine bind the same group and
  // port.
  setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
  // Bound to the group's address, the socket takes only what is sent to the group.
  sockaddr_in here{};
  here.sin_family = AF_INET;
  here.sin_port = htons(port);
  here.sin_addr = group;
  bool ok = bind(fd, reinterpret_cast<sockaddr*>(&here), sizeof here) == 0;
  if (ok && IN_MULTICAST(ntohl(group.s_addr))) {
    ip_mreq join{};
    join.imr_multiaddr = group;
    join.imr_interface.s_addr = htonl(INADDR_ANY);
    // A TTL of 1 keeps packets from passing a router; loop brings them back to this machine, so
    // local programs hear each other.
    const unsigned char ttl = 1, loop = 1;
    ok = setsockopt(fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &join, sizeof join) == 0 &&
         setsockopt(fd, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl) == 0 &&
         setsockopt(fd, IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof loop) == 0;
  }
  if (!ok) {
    ::close(fd);
    return false;
  }
  subnets_.clear();
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) == 0) {
    for (ifaddrs* i = list; i; i = i->ifa_next) {
      if (!i->ifa_addr || !i->ifa_netmask || i->ifa_addr->sa_family != AF_INET) continue;
      const std::uint32_t a = ntohl(reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr);
      const std::uint32_t m =
          ntohl(reinterpret_cast<sockaddr_in*>(i->ifa_netmask)->sin_addr.s_addr);
      subnets_.push_back({a & m, m});
    }
    freeifaddrs(list);
  }
  fd_ = fd;
  notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(),
                   [this] { Readable(); });
  opened_.start();
  return true;
}

void Adapter::Close() {
  // The notifier goes first, so it does not watch a closed descriptor.
  notifier_.reset();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool Adapter::FromLocalNetwork(const sockaddr_in& from) const {
  const std::uint32_t a = ntohl(from.sin_addr.s_addr);
  for (const Subnet& s : subnets_) {
    if ((a & s.mask) == s.net) return true;
  }
  return false;
}

void Adapter::Readable() {
  // One byte more than the largest packet: a longer datagram is cut to that size, and the parser
  // then refuses it as too long.
  std::array<char, kHeader + kMaxDatagram + 1> buf;
  for (;;) {
    sockaddr_in from{};
    socklen_t fromLen = sizeof from;
    const ssize_t got =
        recvfrom(fd_, buf.data(), buf.size(), 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
    if (got < 0) return;  // nothing more waiting
    NetbiosPacket packet;
    if (!NetbiosPacketParse(buf.data(), std::size_t(got), packet) || from.sin_family != AF_INET ||
        !FromLocalNetwork(from)) {
      ++dropped_;
      continue;
    }
    const std::size_t length = packet.length;
    const LocalName* to = FindName(packet.to);
    if (!to) continue;  // for a name this machine does not hold
    auto it = std::find_if(receives_.begin(), receives_.end(),
                           [&](NCB* r) { return r->ncb_num == to->num || r->ncb_num == 0xFF; });
    if (it == receives_.end()) continue;  // datagrams nobody waits for are lost, as on the wire
    NCB* r = *it;
    // Removed before completion, because the post routine may queue the same block again.
    receives_.erase(it);
    // A 100-byte datagram for a 64-byte buffer gives 64 bytes, ncb_length 64 and NRC_INCOMP; the
    // rest is lost.
    const std::size_t n = std::min<std::size_t>(length, r->ncb_buffer ? r->ncb_length : 0);
    if (n) std::memcpy(r->ncb_buffer, packet.data, n);
    r->ncb_length = std::uint16_t(n);
    std::memcpy(r->ncb_callname, packet.from, 16);
    ++received_;
    Complete(r, n < length ? NRC_INCOMP : NRC_GOODRET);
  }
}

}  // namespace

bool NetbiosPacketParse(const char* bytes, std::size_t size, NetbiosPacket& packet) {
  if (!bytes || size < kHeader || size > kHeader + kMaxDatagram || std::memcmp(bytes, kMagic, 4) ||
      std::uint8_t(bytes[4]) != kVersion)
    return false;
  const std::size_t length = std::uint8_t(bytes[37]) | std::size_t(std::uint8_t(bytes[38])) << 8;
  if (length != size - kHeader) return false;
  // Pointers into the caller's buffer, not copies, so packet is usable only as long as bytes is.
  // On a refusal packet is left as it was.
  packet.to = bytes + 5;
  packet.from = bytes + 21;
  packet.data = bytes + kHeader;
  packet.length = length;
  return true;
}

std::uint8_t Netbios(NCB* ncb) {
  return TheAdapter().Run(ncb);
}

// Call it before the first name is added: Open reads the route once to bind, while Send reads it
// for each packet.
void NetbiosSetRoute(const std::string& address, std::uint16_t port) {
  TheAdapter().address = address;
  TheAdapter().port = port;
}

}  // namespace win

#pragma once
// Name and datagram service of the local network, in place of the platform's NetBIOS: one adapter
// (LANA 0) whose name table lives in this process and whose datagrams travel as UDP packets to an
// administratively scoped multicast group with a time-to-live of 1, so they never leave the local
// network. A packet carries the 16-byte name it is sent to; receivers keep only packets for names
// in their table, from a sender on a subnet of one of this machine's interfaces, that are well
// formed and at most 512 bytes long. What arrives is still untrusted data from the network.
//
// Commands are given in command blocks as the platform's service takes them. A command with the
// asynchronous bit that is accepted returns 0, holds 0xFF (pending) in ncb_retcode and completes
// later on the main thread, where the block's post routine is called; one that is refused returns
// its error at once and does not complete. A cancelled block completes during the cancel, with
// NRC_CMDCAN, and never again.
#include <cstddef>
#include <cstdint>
#include <string>

namespace win {

struct NCB;
using NcbPost = void (*)(NCB*);

struct NCB {
  std::uint8_t ncb_command = 0;
  std::uint8_t ncb_retcode = 0;
  std::uint8_t ncb_lsn = 0;
  std::uint8_t ncb_num = 0;  // name number
  std::uint8_t* ncb_buffer = nullptr;
  std::uint16_t ncb_length = 0;
  char ncb_callname[16] = {};
  char ncb_name[16] = {};
  std::uint8_t ncb_rto = 0;
  std::uint8_t ncb_sto = 0;
  NcbPost ncb_post = nullptr;
  std::uint8_t ncb_lana_num = 0;
  std::uint8_t ncb_cmd_cplt = 0;
};

// Command codes.
enum : std::uint8_t {
  NCBDGSEND = 0x20,
  NCBDGRECV = 0x21,
  NCBDELNAME = 0x31,
  NCBASTAT = 0x33,
  NCBCANCEL = 0x35,
  NCBADDGRNAME = 0x36,
  NCBINVALID = 0x7F,
  ASYNCH = 0x80,
};

// Return codes the layer gives.
enum : std::uint8_t {
  NRC_GOODRET = 0x00,
  NRC_BUFLEN = 0x01,
  NRC_ILLCMD = 0x03,
  NRC_INCOMP = 0x06,
  NRC_CMDCAN = 0x0B,
  NRC_DUPNAME = 0x0D,
  NRC_NAMTFUL = 0x0E,
  NRC_ILLNN = 0x13,
  NRC_NOWILD = 0x15,
  NRC_INUSE = 0x16,
  NRC_NAMERR = 0x17,
  NRC_CANOCCR = 0x24,
  NRC_CANCEL = 0x26,
  NRC_BRIDGE = 0x23,  // invalid adapter number
  NRC_SYSTEM = 0x40,
  NRC_OPENERR = 0x3F,
  NRC_PENDING = 0xFF,
};

// The size of an adapter-status answer: 60 bytes of adapter facts and 16 names of 18 bytes.
constexpr std::size_t kAdapterStatusSize = 348;
// The largest datagram the layer carries.
constexpr std::size_t kMaxDatagram = 512;

// Runs one command; the immediate return code (also in ncb_retcode). Main thread only.
std::uint8_t Netbios(NCB* ncb);

// Where datagrams go and come from (address in dotted form, UDP port). Defaults to the
// multicast group 239.255.76.81, port 13781; tests point it at 127.0.0.1. Sends use it at once;
// receiving follows at the adapter's next opening (when it holds no name).
void NetbiosSetRoute(const std::string& address, std::uint16_t port);

// A received packet taken apart: the 16-byte name it goes to, the sender's 16-byte name and the
// data, all pointing into the packet's bytes.
struct NetbiosPacket {
  const char* to = nullptr;
  const char* from = nullptr;
  const char* data = nullptr;
  std::size_t length = 0;
};
// Whether the bytes are a well-formed packet of this layer (magic, version, a data length that
// matches the size, at most kMaxDatagram bytes of data); fills `packet` when they are. The
// sender's address is checked apart.
bool NetbiosPacketParse(const char* bytes, std::size_t size, NetbiosPacket& packet);

}  // namespace win

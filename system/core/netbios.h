#pragma once
// Short messages between instances of the program on the local network: a peer joins a group by
// name and sends datagrams of up to 500 bytes to it, and every member receives them. Results come
// back through the virtual callbacks on the user-interface thread, never inside the call that
// started them. Modules subclass NetPeer to receive the callbacks.
//
// The network is UDP: datagrams go to the administratively scoped multicast group kNetGroupAddress
// on port kNetPort with a time to live of 1, so they never leave the local link; the socket is
// bound to that group address alone. A datagram is taken only from a sender on a directly
// connected subnet (or this machine), only in the packet form below, and only for the group name
// joined. What arrives is still anyone's on that network: callers treat the data as untrusted.
//
// Packet: "LQNB", version 1, the 16-byte group name, the data length (16 bits, least significant
// byte first), the data.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "system/core/export.h"

class NetEngine;

class LQ_API NetPeer {
 public:
  NetPeer();
  NetPeer(const NetPeer&) = delete;
  NetPeer& operator=(const NetPeer&) = delete;
  // Leaves the group; results still on their way are dropped.
  virtual ~NetPeer();

  // The text of a result code; "unknown" for a code without one.
  virtual const char* NetMapError(unsigned short code);
  // Shows the status window with the peer's counters.
  virtual void NetStatusDialog();
  // 0 when the network can be used, else a result code.
  virtual short NetIsAvailable();
  // The group name, blank-padded to 16 characters; "" when none is held.
  virtual const char* NetGroupNameGet();
  // Joins the group (the name cut or blank-padded to 16 characters). 4100 when a name is held or
  // being added; the outcome arrives through NetGroupNameAddResult.
  virtual short NetGroupNameAdd(char* name);
  // Leaves the group: -1 when no name is held. The outstanding receives end with status 23.
  virtual short NetGroupNameDelete();
  // Sends a copy of the data to the group: -1 for a length below 0 or above 500; the outcome
  // arrives through NetDatagramSendResult.
  virtual short NetDatagramSend(void* data, short length);
  // Callbacks; the data lives for the call only.
  virtual void NetGroupNameAddResult(unsigned short status);
  virtual void NetDatagramSendResult(unsigned short status, void* data, short length);
  virtual void NetDatagramReceive(unsigned short status, void* data, short length);

  // Inside the library and for tests.
  NetEngine* Engine() const { return engine_; }

 private:
  NetEngine* engine_;
};

// Not exported below.

inline constexpr int kNetDataMax = 500;
inline constexpr std::uint16_t kNetPort = 47610;
inline constexpr const char kNetGroupAddress[] = "239.255.76.81";

// Result codes of the peer itself, besides the network's own.
enum : unsigned short {
  kNetNoWindow = 4096,
  kNetNoPost = 4097,
  kNetNoCall = 4098,
  kNetNoMemory = 4099,
  kNetGroupHeld = 4100,
  kNetNotLoaded = 0xFB,    // no network to use
  kNetBadName = 0x13,      // a send without a group
  kNetNameDeleted = 0x17,  // a receive ended by leaving the group
  kNetSystemError = 0x40,  // the network failed a send or a receive
};

// What the peer needs of the network, so tests can stand in for it.
class NetTransport {
 public:
  virtual ~NetTransport() = default;
  // False when the network cannot be used.
  virtual bool Open() = 0;
  virtual bool Send(const std::vector<std::uint8_t>& packet) = 0;
  // One waiting packet from an acceptable sender (others are dropped): 1; 0 when none waits; -1
  // when the network failed.
  virtual int Receive(std::vector<std::uint8_t>& packet) = 0;
  // A descriptor that becomes readable when packets wait; -1 for none (the owner polls).
  virtual int Descriptor() const = 0;
};
// The transports new peers get (null: UDP); returns the one it replaces.
using NetTransportFactory = std::function<std::unique_ptr<NetTransport>()>;
NetTransportFactory NetTransportFactorySet(NetTransportFactory factory);

// The packet for a group name (16 bytes) and data; the data of a packet for that name, false when
// the packet is not one.
std::vector<std::uint8_t> NetPacketMake(const std::string& group, const void* data, int length);
bool NetPacketRead(const std::vector<std::uint8_t>& packet, const std::string& group,
                   std::vector<std::uint8_t>& data);
// Whether an IPv4 sender (network byte order) is this machine or on a directly connected subnet.
bool NetSenderLocal(std::uint32_t address);

// The engine's counters and state, as the status window shows them.
struct NetCounters {
  int ncbsAllocated = 0, ncbsFreed = 0, bufferFailed = 0, buffersAllocated = 0, buffersFreed = 0;
  int sendsQueued = 0, sendsAck = 0, sendLastStatus = 0;
  int rcvsQueued = 0, rcvsAck = 0, rcvLastStatus = 0, unknown = 0;
};
class NetEngine {
 public:
  virtual ~NetEngine() = default;
  virtual const NetCounters& Counters() const = 0;
  // Outstanding receives (two while a member of a group).
  virtual int ReceivesOutstanding() const = 0;
  // Takes every waiting packet now (what the descriptor's notifier does).
  virtual void Poll() = 0;
  // The status window's lines: the engine block, then the adapter's.
  virtual std::vector<std::string> StatusLines() const = 0;
};

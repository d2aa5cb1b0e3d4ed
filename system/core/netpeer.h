#pragma once
// Short messages between instances of the program on the local network: each instance adds a
// common group name and sends datagrams to it; every member receives them. Commands complete
// asynchronously; their outcomes reach the subclass through the callbacks, on the user-interface
// thread. Received data comes from the network and is untrusted: at most 500 bytes, of any content.

#include <cstdint>
#include <functional>
#include <memory>

#include "system/core/export.h"
#include "system/core/types.h"

namespace win {
struct NCB;
}

class NetEngine;

// Library result codes beside the network service's own return codes.
enum : USHORT {
  kNetNoWindow = 4096,
  kNetNoPost = 4097,
  kNetNoService = 4098,
  kNetNoMemory = 4099,
  kNetGroupExists = 4100,
};

// The largest datagram a peer sends or delivers.
inline constexpr SHORT kNetMaxDatagram = 500;

class LQ_API NetPeer {
 public:
  NetPeer();
  NetPeer(const NetPeer&) = delete;
  NetPeer& operator=(const NetPeer&) = delete;
  virtual ~NetPeer();

  virtual const char* NetMapError(USHORT code);
  virtual void NetStatusDialog();
  virtual SHORT NetIsAvailable();
  // The group name, 16 characters padded with blanks; empty when none is held.
  virtual const char* NetGroupNameGet();
  virtual SHORT NetGroupNameAdd(char* name);
  virtual SHORT NetGroupNameDelete();
  virtual SHORT NetDatagramSend(void* data, SHORT length);
  virtual void NetGroupNameAddResult(USHORT status);
  virtual void NetDatagramSendResult(USHORT status, void* data, SHORT length);
  virtual void NetDatagramReceive(USHORT status, void* data, SHORT length);

 private:
  std::unique_ptr<NetEngine> engine_;
};

// The service every engine made afterwards calls (tests put a fake in place); empty restores the
// network's own. Not exported.
void NetPeerSetService(std::function<std::uint8_t(win::NCB*)> service);

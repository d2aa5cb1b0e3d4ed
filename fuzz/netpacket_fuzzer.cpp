// Feeds arbitrary bytes to the name and datagram service's packet check, as a datagram received
// from the network. An accepted packet must lie within the bytes received, carry at most the
// largest datagram and have the data length the size gives. A crash, undefined behaviour or a
// broken rule is a finding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/win/netbios.h"

namespace {

[[noreturn]] void Fault(const char* what) {
  std::fprintf(stderr, "netpacket_fuzzer: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A copy of exactly the received size, so a read past it is caught.
  const std::vector<char> bytes(data, data + size);
  const char* begin = bytes.data();
  const char* end = begin + bytes.size();
  win::NetbiosPacket p;
  if (!win::NetbiosPacketParse(begin, bytes.size(), p)) return 0;
  if (p.length > win::kMaxDatagram) Fault("a datagram above the largest");
  if (p.to < begin || p.to + 16 > end || p.from < begin || p.from + 16 > end)
    Fault("names outside the packet");
  if (p.data < begin || p.data + p.length != end) Fault("data not up to the packet's end");
  return 0;
}

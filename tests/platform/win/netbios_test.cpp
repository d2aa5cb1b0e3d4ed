/*
 * Drives the datagram part of the Netbios call over the loopback interface. The fixture points the
 * adapter at a random port and registers a group name, whose number the receives and sends then
 * use. Asynchronous commands return at once as pending and finish while the event loop runs, when
 * their post routine records the NCB in gPosted, so a test posts a receive, sends, pumps and then
 * looks at the result. Hand-made packets go through a plain socket to reach the checks on arrival,
 * and the parser is also tested alone.
 */
#include "platform/win/netbios.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace win {
namespace {

// Global because the post routine is a plain function that gets nothing but the NCB. SetUp clears
// it before and after adding the name, so a test starts with an empty list.
std::vector<NCB*> gPosted;
void RecordPost(NCB* ncb) {
  gPosted.push_back(ncb);
}

// Names are fixed fields of 16 bytes, padded with blanks and without a terminator; longer text is
// cut.
void Name(char (&field)[16], const std::string& text) {
  std::memset(field, ' ', 16);
  std::memcpy(field, text.data(), std::min<std::size_t>(text.size(), 16));
}

// Runs the event loop until `done` or two seconds have passed.
template <typename F>
bool PumpUntil(F done) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

// The adapter over the loopback interface, with a group name added; the name goes at the end.
class LoopbackAdapter : public ::testing::Test {
 protected:
  void SetUp() override {
    gPosted.clear();
    // A port from 20000 to 49999, picked per test so that parallel runs seldom meet on the same
    // one.
    port_ = std::uint16_t(20000 + std::random_device{}() % 30000);
    NetbiosSetRoute("127.0.0.1", port_);
    NCB add{};
    add.ncb_command = NCBADDGRNAME | ASYNCH;
    add.ncb_post = RecordPost;
    Name(add.ncb_name, "TESTGROUP");
    ASSERT_EQ(Netbios(&add), NRC_GOODRET);
    // Success from the call only means that the command was accepted; the result appears in
    // ncb_retcode once the post routine has run.
    EXPECT_EQ(add.ncb_retcode, NRC_PENDING);
    ASSERT_TRUE(PumpUntil([&] { return !gPosted.empty(); }));
    ASSERT_EQ(add.ncb_retcode, NRC_GOODRET);
    number_ = add.ncb_num;
    gPosted.clear();
  }
  void TearDown() override {
    NCB del{};
    del.ncb_command = NCBDELNAME;
    Name(del.ncb_name, "TESTGROUP");
    // The result is ignored, since a test may have deleted the name itself.
    Netbios(&del);
  }
  // Only fills in the block. The caller has to pass its own copy to Netbios and keep it and the
  // buffer alive until completion, because the adapter reports back through that address.
  NCB Receive(std::vector<std::uint8_t>& buffer) {
    NCB r{};
    r.ncb_command = NCBDGRECV | ASYNCH;
    r.ncb_num = number_;
    r.ncb_buffer = buffer.data();
    r.ncb_length = std::uint16_t(buffer.size());
    r.ncb_post = RecordPost;
    return r;
  }
  std::uint8_t Send(const std::string& to, const std::string& data) {
    NCB s{};
    s.ncb_command = NCBDGSEND;
    s.ncb_num = number_;
    Name(s.ncb_callname, to);
    s.ncb_buffer = reinterpret_cast<std::uint8_t*>(const_cast<char*>(data.data()));
    s.ncb_length = std::uint16_t(data.size());
    return Netbios(&s);
  }
  // Goes past Netbios, which would build a well-formed packet, so that broken ones can reach the
  // adapter.
  void SendRaw(const std::string& bytes) {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port_);
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    ::close(fd);
  }
  std::uint16_t port_ = 0;
  std::uint8_t number_ = 0;
};

TEST_F(LoopbackAdapter, ADatagramToTheGroupReachesAWaitingReceive) {
  std::vector<std::uint8_t> buffer(500);
  NCB r = Receive(buffer);
  ASSERT_EQ(Netbios(&r), NRC_GOODRET);
  EXPECT_EQ(r.ncb_retcode, NRC_PENDING);
  // The literal becomes a std::string that ends at the first zero byte, so five bytes are sent and
  // "hello" is the whole datagram.
  ASSERT_EQ(Send("TESTGROUP", "hello\0there"), NRC_GOODRET);
  ASSERT_TRUE(PumpUntil([&] { return !gPosted.empty(); }));
  EXPECT_EQ(gPosted.front(), &r);
  EXPECT_EQ(r.ncb_retcode, NRC_GOODRET);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.data()), r.ncb_length), "hello");
  EXPECT_EQ(std::string(r.ncb_callname, 16), "TESTGROUP       ");  // the sender's name
}

TEST_F(LoopbackAdapter, MalformedForeignAndOversizedPacketsAreDropped) {
  std::vector<std::uint8_t> buffer(8);
  NCB r = Receive(buffer);
  ASSERT_EQ(Netbios(&r), NRC_GOODRET);
  // The packet begins with four tag bytes and a version byte, then the receiver's and the sender's
  // names of 16 bytes each. A two-byte length, low byte first, follows at offset 37, and the data
  // starts at 39.
  std::string good = std::string("LQNB\x01", 5) + "TESTGROUP       " + "SOMEONE         ";
  SendRaw("LQNB");                                                      // too short
  SendRaw(good + std::string("\x05\x00", 2) + "abc");                   // length field disagrees
  SendRaw("XXNB" + good.substr(4) + std::string("\x01\x00", 2) + "a");  // not ours
  std::string other = good;
  // Offset 5 is the receiver's name. Both names have nine letters, so the blanks after them and
  // the packet layout stay as they were.
  other.replace(5, 9, "ELSEWHERE");
  SendRaw(other + std::string("\x01\x00", 2) + "a");                     // for a name not held here
  SendRaw(good + std::string("\x01\x02", 2) + std::string(0x201, 'x'));  // over 512 bytes
  // The condition never holds, so this waits the full two seconds, giving a wrongly accepted
  // packet time to show up.
  PumpUntil([] { return false; });
  EXPECT_TRUE(gPosted.empty());
  EXPECT_EQ(r.ncb_retcode, NRC_PENDING);
  // A datagram longer than the buffer fills it and says so.
  SendRaw(good + std::string("\x0A\x00", 2) + "0123456789");
  ASSERT_TRUE(PumpUntil([&] { return !gPosted.empty(); }));
  // Ten bytes meet a buffer of eight: the receive completes with NRC_INCOMP and the length that
  // was stored, not the length sent.
  EXPECT_EQ(r.ncb_retcode, NRC_INCOMP);
  EXPECT_EQ(r.ncb_length, 8);
}

// The packet check alone, as the adapter applies it to every datagram it receives.
TEST(NetbiosPacket, OnlyWellFormedPacketsAreTakenApart) {
  const std::string head = std::string("LQNB\x01", 5) + "TESTGROUP       " + "SOMEONE         ";
  const struct {
    const char* name;
    std::string bytes;
    bool ok;
  } table[] = {
      {"too short", "LQNB", false},
      {"no data", head + std::string("\0\0", 2), true},
      {"data", head + std::string("\x03\x00", 2) + "abc", true},
      {"length disagrees", head + std::string("\x05\x00", 2) + "abc", false},
      {"not ours", "XXNB" + head.substr(4) + std::string("\x01\x00", 2) + "a", false},
      {"other version", head.substr(0, 4) + '\x02' + head.substr(5) + std::string(2, '\0'), false},
      {"largest", head + std::string("\x00\x02", 2) + std::string(0x200, 'x'), true},
      {"over 512 bytes", head + std::string("\x01\x02", 2) + std::string(0x201, 'x'), false},
  };
  for (const auto& c : table) {
    NetbiosPacket p;
    ASSERT_EQ(NetbiosPacketParse(c.bytes.data(), c.bytes.size(), p), c.ok) << c.name;
    if (!c.ok) continue;
    EXPECT_EQ(std::string(p.to, 16), "TESTGROUP       ") << c.name;
    EXPECT_EQ(std::string(p.from, 16), "SOMEONE         ") << c.name;
    // The data is not copied; p.data points into the caller's bytes, which must outlive the
    // packet.
    EXPECT_EQ(p.data, c.bytes.data() + 39) << c.name;
    EXPECT_EQ(p.length, c.bytes.size() - 39) << c.name;
  }
}

TEST_F(LoopbackAdapter, RefusalsCancelAndNameDeletionEndCommandsAtOnce) {
  // One byte over the limit of 512 is refused at the call, before anything is sent.
  EXPECT_EQ(Send("TESTGROUP", std::string(513, 'x')), NRC_BUFLEN);
  NCB dup{};
  dup.ncb_command = NCBADDGRNAME;
  Name(dup.ncb_name, "TESTGROUP");
  EXPECT_EQ(Netbios(&dup), NRC_DUPNAME);
  NCB other{};
  other.ncb_command = NCBINVALID;
  other.ncb_lana_num = 1;
  EXPECT_EQ(Netbios(&other), NRC_BRIDGE);
  other.ncb_lana_num = 0;
  EXPECT_EQ(Netbios(&other), NRC_ILLCMD);

  std::vector<std::uint8_t> a(16), b(16);
  NCB ra = Receive(a), rb = Receive(b);
  ASSERT_EQ(Netbios(&ra), NRC_GOODRET);
  ASSERT_EQ(Netbios(&rb), NRC_GOODRET);
  NCB cancel{};
  cancel.ncb_command = NCBCANCEL;
  // The command to cancel is named by the address of its NCB, passed in the buffer field.
  cancel.ncb_buffer = reinterpret_cast<std::uint8_t*>(&ra);
  EXPECT_EQ(Netbios(&cancel), NRC_GOODRET);
  ASSERT_EQ(gPosted.size(), 1u);  // completed during the cancel
  EXPECT_EQ(ra.ncb_retcode, NRC_CMDCAN);
  EXPECT_EQ(Netbios(&cancel), NRC_CANCEL);  // nothing left to cancel

  std::vector<std::uint8_t> status(kAdapterStatusSize);
  NCB astat{};
  astat.ncb_command = NCBASTAT;
  astat.ncb_buffer = status.data();
  astat.ncb_length = std::uint16_t(status.size());
  ASSERT_EQ(Netbios(&astat), NRC_GOODRET);
  EXPECT_NE(status[6], 0);   // a major revision
  EXPECT_EQ(status[58], 1);  // one name
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&status[60]), 9), "TESTGROUP");

  NCB del{};
  del.ncb_command = NCBDELNAME;
  Name(del.ncb_name, "TESTGROUP");
  EXPECT_EQ(Netbios(&del), NRC_GOODRET);
  // Deleting the name ends the receive still waiting on it, and its post routine runs during the
  // call, as the count of two shows without any pumping.
  EXPECT_EQ(rb.ncb_retcode, NRC_NAMERR);  // the name is gone
  EXPECT_EQ(gPosted.size(), 2u);
  EXPECT_EQ(Netbios(&del), NRC_NOWILD);
}

}  // namespace
}  // namespace win

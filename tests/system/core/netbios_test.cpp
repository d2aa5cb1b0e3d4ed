/*
 * Drives NetPeer and its engine over a network held in memory, then once over the real one. The
 * fixture installs a factory whose transports all share one FakeNet, so a test can read what was
 * sent, queue packets to receive, or make opening, sending or receiving fail. Results come back as
 * posted Qt events: a test makes a call, runs Deliver and then looks at what its Peer recorded.
 * Incoming packets need a call to Poll, which drains the waiting queue. The last two tests do
 * without the fixture and so without the fake transport.
 */
#include "system/core/netbios.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QPixmap>
#include <QWidget>
#include <QElapsedTimer>
#include <deque>
#include <string>
#include <vector>

namespace {

// A network in memory: what was sent, and packets waiting to be received.
struct FakeNet {
  bool opens = true;
  bool sends = true;
  std::vector<std::vector<std::uint8_t>> sent;
  std::deque<std::vector<std::uint8_t>> waiting;
  // Makes Receive report an error even when packets are waiting.
  bool fails = false;
};

// Holds a plain pointer to the test's FakeNet, which must outlive it. The flags are read on each
// call, so changing one in the middle of a test affects transports already in use.
class FakeTransport : public NetTransport {
 public:
  explicit FakeTransport(FakeNet* net) : net_(net) {}
  bool Open() override { return net_->opens; }
  bool Send(const std::vector<std::uint8_t>& packet) override {
    // The packet is recorded before the outcome is reported, so a send that fails still counts in
    // sent.
    net_->sent.push_back(packet);
    return net_->sends;
  }
  // Returns 1 with a packet, 0 when nothing is waiting and -1 on failure.
  int Receive(std::vector<std::uint8_t>& packet) override {
    if (net_->fails) return -1;
    if (net_->waiting.empty()) return 0;
    packet = net_->waiting.front();
    net_->waiting.pop_front();
    return 1;
  }
  // There is no descriptor to watch, so the tests call Poll themselves.
  int Descriptor() const override { return -1; }

 private:
  FakeNet* net_;
};

// A peer that keeps its callbacks.
class Peer : public NetPeer {
 public:
  void NetGroupNameAddResult(unsigned short status) override { added.push_back(status); }
  void NetDatagramSendResult(unsigned short status, void* data, short length) override {
    sentResults.emplace_back(status, std::string(static_cast<char*>(data), length));
  }
  void NetDatagramReceive(unsigned short status, void* data, short length) override {
    // A receive that ends without a message may bring a null pointer, which is recorded as an
    // empty string.
    received.emplace_back(status, data ? std::string(static_cast<char*>(data), length) : "");
  }
  std::vector<unsigned short> added;
  std::vector<std::pair<unsigned short, std::string>> sentResults, received;
};

class NetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The lambda captures the fixture, so TearDown has to put the former factory back before the
    // fixture goes away.
    old_ = NetTransportFactorySet([this] { return std::make_unique<FakeTransport>(&net_); });
  }
  void TearDown() override { NetTransportFactorySet(old_); }
  // Runs the posted events now, without an event loop. Until then no result has reached a peer.
  static void Deliver() { QCoreApplication::sendPostedEvents(); }
  std::vector<std::uint8_t> Packet(const std::string& group, const std::string& data) {
    return NetPacketMake(group, data.data(), static_cast<int>(data.size()));
  }

  FakeNet net_;
  NetTransportFactory old_;
};

TEST_F(NetTest, JoiningPadsOrCutsTheNameAndASecondJoinIsRefused) {
  Peer peer;
  char name[] = "LQGROUP";
  EXPECT_EQ(peer.NetGroupNameAdd(name), 0);
  EXPECT_STREQ(peer.NetGroupNameGet(), "");  // the result comes later, never inside the call
  EXPECT_TRUE(peer.added.empty());
  EXPECT_EQ(peer.NetGroupNameAdd(name), kNetGroupHeld);  // also while the first is on its way
  Deliver();
  EXPECT_EQ(peer.added, std::vector<unsigned short>{0});
  // The seven letters are filled up with nine spaces to the fixed 16 characters.
  EXPECT_STREQ(peer.NetGroupNameGet(), "LQGROUP         ");
  // A successful join starts two receives by itself.
  EXPECT_EQ(peer.Engine()->ReceivesOutstanding(), 2);
  EXPECT_EQ(peer.NetGroupNameAdd(name), kNetGroupHeld);

  Peer other;
  char longName[] = "ABCDEFGHIJKLMNOPQRSTU";
  EXPECT_EQ(other.NetGroupNameAdd(longName), 0);
  Deliver();
  // Of the 21 letters the first 16 are kept, A to P.
  EXPECT_STREQ(other.NetGroupNameGet(), "ABCDEFGHIJKLMNOP");
}

TEST_F(NetTest, SendsCopyAtMost500BytesToTheGroup) {
  Peer peer;
  char name[] = "G";
  peer.NetGroupNameAdd(name);
  Deliver();
  std::string big(501, 'x');
  // One byte over the limit. A refused send returns -1 at once and posts no result, which is why
  // only two results are counted below.
  EXPECT_EQ(peer.NetDatagramSend(big.data(), 501), -1);
  EXPECT_EQ(peer.NetDatagramSend(big.data(), -1), -1);
  char hello[] = "hello";
  EXPECT_EQ(peer.NetDatagramSend(hello, 5), 0);
  hello[0] = 'J';  // the peer sent its own copy
  EXPECT_EQ(peer.NetDatagramSend(big.data(), 500), 0);
  Deliver();
  ASSERT_EQ(net_.sent.size(), 2u);
  EXPECT_EQ(net_.sent[0], Packet("G", "hello"));
  // The header is 23 bytes: four letters, a 1, the group name padded to 16, and the length in two
  // bytes with the low one first, here 5 and 0. The data follows from offset 23.
  const std::vector<std::uint8_t> head = {'L', 'Q', 'N', 'B', 1,   'G', ' ', ' ',
                                          ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                          ' ', ' ', ' ', ' ', ' ', 5,   0};
  EXPECT_EQ(std::vector<std::uint8_t>(net_.sent[0].begin(), net_.sent[0].begin() + 23), head);
  EXPECT_EQ(net_.sent[1].size(), 23u + 500u);
  ASSERT_EQ(peer.sentResults.size(), 2u);
  EXPECT_EQ(peer.sentResults[0], (std::pair<unsigned short, std::string>{0, "hello"}));
  EXPECT_EQ(peer.Engine()->Counters().sendsQueued, 2);
  EXPECT_EQ(peer.Engine()->Counters().sendsAck, 2);

  net_.sends = false;
  peer.NetDatagramSend(hello, 5);
  Deliver();
  EXPECT_EQ(peer.sentResults.back().first, kNetSystemError);
  EXPECT_EQ(peer.Engine()->Counters().sendLastStatus, kNetSystemError);
  // Without a group nothing goes out.
  Peer alone;
  // This peer never joined a group, so its send ends with a bad-name result before reaching the
  // transport. The third packet counted below is the failed send above.
  alone.NetDatagramSend(hello, 5);
  Deliver();
  EXPECT_EQ(alone.sentResults.back().first, kNetBadName);
  EXPECT_EQ(net_.sent.size(), 3u);
}

TEST_F(NetTest, ReceivesOnlyWellFormedPacketsOfItsGroupAndQueuesAgain) {
  Peer peer;
  char name[] = "G";
  peer.NetGroupNameAdd(name);
  Deliver();
  std::vector<std::uint8_t> lying = Packet("G", "abc");
  // Offset 21 is the low byte of the length field, offset 22 the high one.
  lying[21] = 4;  // says 4 bytes, carries 3
  std::vector<std::uint8_t> huge = Packet("G", std::string(500, 'y'));
  huge.push_back('z');
  // 0xF5 is 245 and the high byte adds 256, giving 501. The packet really carries 501 bytes, so
  // its length is honest and only the 500-byte limit rules it out.
  huge[21] = 0xF5;  // 501
  huge[22] = 0x01;
  std::vector<std::uint8_t> magic = Packet("G", "abc");
  magic[0] = 'X';
  for (auto* p : {&lying, &huge, &magic}) net_.waiting.push_back(*p);
  // Shorter than the header, so there is no length field to read.
  net_.waiting.push_back({'L', 'Q'});
  net_.waiting.push_back(Packet("OTHER", "not ours"));
  net_.waiting.push_back(Packet("G", "first"));
  // A message without data is valid and is delivered with status 0.
  net_.waiting.push_back(Packet("G", ""));
  peer.Engine()->Poll();
  ASSERT_EQ(peer.received.size(), 2u);
  EXPECT_EQ(peer.received[0], (std::pair<unsigned short, std::string>{0, "first"}));
  EXPECT_EQ(peer.received[1], (std::pair<unsigned short, std::string>{0, ""}));
  EXPECT_EQ(peer.Engine()->ReceivesOutstanding(), 2);
  // Two receives were queued by the join and one more after each of the two deliveries. The five
  // rejected packets used up none.
  EXPECT_EQ(peer.Engine()->Counters().rcvsQueued, 4);
  EXPECT_EQ(peer.Engine()->Counters().rcvsAck, 2);
}

TEST_F(NetTest, LeavingEndsTheReceivesOnceAndAFailingNetworkIsReportedOnce) {
  Peer peer;
  EXPECT_EQ(peer.NetGroupNameDelete(), -1);
  char name[] = "G";
  peer.NetGroupNameAdd(name);
  Deliver();
  EXPECT_EQ(peer.NetGroupNameDelete(), 0);
  // The name is gone as soon as the call returns, but the two receives report their end only when
  // events are delivered.
  EXPECT_STREQ(peer.NetGroupNameGet(), "");
  Deliver();
  EXPECT_EQ(peer.received, (std::vector<std::pair<unsigned short, std::string>>{
                               {kNetNameDeleted, ""}, {kNetNameDeleted, ""}}));
  EXPECT_EQ(peer.Engine()->ReceivesOutstanding(), 0);
  // With no receive outstanding, a packet for the old group reaches nobody.
  net_.waiting.push_back(Packet("G", "late"));
  peer.Engine()->Poll();
  EXPECT_EQ(peer.received.size(), 2u);

  Peer failing;
  failing.NetGroupNameAdd(name);
  Deliver();
  net_.fails = true;
  failing.Engine()->Poll();
  // The second poll meets the same failure but must not report it again.
  failing.Engine()->Poll();
  EXPECT_EQ(failing.received,
            (std::vector<std::pair<unsigned short, std::string>>{{kNetSystemError, ""}}));
}

TEST_F(NetTest, NoNetworkAndAPeerGoneBeforeItsResults) {
  net_.opens = false;
  {
    Peer peer;
    char name[] = "G";
    EXPECT_EQ(peer.NetIsAvailable(), kNetNotLoaded);
    EXPECT_EQ(peer.NetGroupNameAdd(name), kNetNotLoaded);
  }
  net_.opens = true;
  {
    Peer peer;
    char name[] = "G";
    char data[] = "x";
    EXPECT_EQ(peer.NetIsAvailable(), 0);
    peer.NetGroupNameAdd(name);
    // The peer is destroyed with its join and send results still undelivered. Their later delivery
    // must not touch the dead object.
    peer.NetDatagramSend(data, 1);
  }
  Deliver();  // the results of a peer that is gone reach nobody
  EXPECT_TRUE(net_.sent.empty());
}

TEST(NetText, ErrorTextsAndStatusLines) {
  Peer peer;
  EXPECT_STREQ(peer.NetMapError(4096), "Unable to create NetBIOS callback window");
  EXPECT_STREQ(peer.NetMapError(4100), "Groupname already exists.");
  EXPECT_STREQ(peer.NetMapError(0), "Successful completion, good return.");
  EXPECT_STREQ(peer.NetMapError(13), "Duplicate name in local NetBIOS name table.");
  EXPECT_STREQ(peer.NetMapError(255), "Command-pending status.");
  EXPECT_STREQ(peer.NetMapError(2), "unknown");
  const std::vector<std::string> lines = peer.Engine()->StatusLines();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "NetBIOS Class Info");
  EXPECT_EQ(lines[1], "GroupName: ''");
  EXPECT_EQ(lines[3], "NCBs allocated      : 0");

  // The status window: hidden until asked for, then shown with its title and size.
  QWidget* window = nullptr;
  // The window already exists as a hidden top-level widget, so it is found by its object name.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "LQNET0") window = w;
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->isVisible());
  peer.NetStatusDialog();
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), "NetBIOS Status");
  EXPECT_EQ(window->size(), QSize(400, 500));
  // grab renders the widget into a pixmap and so runs its painting code.
  EXPECT_FALSE(window->grab().isNull());  // paints its columns
  window->close();
  EXPECT_FALSE(window->isVisible());

  in_addr a{};
  ::inet_pton(AF_INET, "127.0.0.1", &a);
  // s_addr is in network byte order, as inet_pton leaves it.
  EXPECT_TRUE(NetSenderLocal(a.s_addr));
  ::inet_pton(AF_INET, "203.0.113.7", &a);  // a documentation address, off the links here
  EXPECT_FALSE(NetSenderLocal(a.s_addr));
}

// Uses the real transport, so it skips itself where the machine has no multicast or the send
// fails.
TEST(NetUdp, TwoPeersOfOneGroupHearEachOther) {
  Peer a, b;
  if (a.NetIsAvailable() != 0 || b.NetIsAvailable() != 0)
    GTEST_SKIP() << "no multicast on this machine";
  char name[] = "LQTEST";
  a.NetGroupNameAdd(name);
  b.NetGroupNameAdd(name);
  QCoreApplication::sendPostedEvents();
  char hello[] = "over the wire";
  // The size of the array includes the closing zero, which is not sent.
  a.NetDatagramSend(hello, sizeof hello - 1);
  QElapsedTimer t;
  // Real packets take time, so events are processed until one arrives or three seconds have
  // passed.
  t.start();
  while (b.received.empty() && t.elapsed() < 3000) QCoreApplication::processEvents();
  // Checked after the wait, because the result of the send is itself delivered as an event.
  if (!a.sentResults.empty() && a.sentResults[0].first != 0)
    GTEST_SKIP() << "the multicast send failed here";
  ASSERT_FALSE(b.received.empty());
  EXPECT_EQ(b.received[0], (std::pair<unsigned short, std::string>{0, "over the wire"}));
}

}  // namespace

/*
 * Checks how NetPeer issues and completes NetBIOS commands, using a scripted service in place of
 * the system's. The peer hands control blocks to FakeService, which answers some at once and parks
 * asynchronous ones in pending. A test then completes a parked block through Finish, which calls
 * the block's post routine and pumps the waiting messages so that the peer's callback runs. The
 * tests look both at what the peer reported and at which commands are still pending.
 */
#include "system/core/netpeer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win/msgloop.h"
#include "platform/win/netbios.h"

namespace {

// A network service that keeps asynchronous commands until the test completes them.
struct FakeService {
  // The blocks belong to the peer's side and must stay valid until they are completed or
  // cancelled.
  std::vector<win::NCB*> pending;
  std::vector<std::uint8_t> commands;  // every command given, in order
  std::uint8_t addAnswer = 0;          // immediate answer of the next group-name add
  // The answers by adapter number to an invalid command: 3 comes from an adapter that is there, 35
  // from one that is not.
  std::uint8_t probeAnswer[4] = {3, 35, 35, 35};

  std::uint8_t operator()(win::NCB* ncb) {
    commands.push_back(ncb->ncb_command);
    const bool async = ncb->ncb_command & win::ASYNCH;
    // The mask drops the ASYNCH bit, so both forms of a command take the same case.
    switch (ncb->ncb_command & 0x7F) {
      case win::NCBINVALID:
        return probeAnswer[ncb->ncb_lana_num & 3];
      case win::NCBASTAT:
        // Only adapter 0 can report its status, and only into a buffer that is large enough. A
        // probe can therefore succeed on an adapter whose status then fails.
        if (ncb->ncb_lana_num != 0 || ncb->ncb_length < win::kAdapterStatusSize) return 35;
        std::memset(ncb->ncb_buffer, 0, ncb->ncb_length);
        ncb->ncb_buffer[6] = 3;
        return 0;
      case win::NCBADDGRNAME:
        // The answer is used once and reset to 0, so the next add is parked as usual.
        if (addAnswer) return std::exchange(addAnswer, 0);
        break;
      case win::NCBCANCEL: {
        // A cancel command carries the address of the block to cancel in its buffer field.
        auto* target = reinterpret_cast<win::NCB*>(ncb->ncb_buffer);
        auto it = std::find(pending.begin(), pending.end(), target);
        if (it == pending.end()) return 38;
        pending.erase(it);
        // The cancelled block completes with status 11, and its post routine runs before the
        // cancel itself returns.
        Complete(target, 11);
        return 0;
      }
      default:
        break;
    }
    if (!async) return 0;
    // 0xFF marks a block as still pending. Complete replaces it with the final status.
    ncb->ncb_retcode = 0xFF;
    pending.push_back(ncb);
    return 0;
  }
  void Complete(win::NCB* ncb, std::uint8_t status, const std::string& data = {}) {
    ncb->ncb_retcode = status;
    if (!data.empty()) {
      // The data must fit the buffer the peer supplied; the length is not checked here.
      std::memcpy(ncb->ncb_buffer, data.data(), data.size());
      ncb->ncb_length = std::uint16_t(data.size());
    }
    // Status, data and length have to be in place first, because the post routine may read them.
    ncb->ncb_post(ncb);
  }
  // Completes the oldest pending command of a kind and delivers its message.
  void Finish(std::uint8_t command, std::uint8_t status, const std::string& data = {}) {
    for (auto it = pending.begin(); it != pending.end(); ++it) {
      if (((*it)->ncb_command & 0x7F) == command) {
        win::NCB* ncb = *it;
        // Removed before completing, because the peer may queue the same block again during the
        // callback, and that push would invalidate the iterator.
        pending.erase(it);
        Complete(ncb, status, data);
        win::PumpWaitingMessages();
        return;
      }
    }
    ADD_FAILURE() << "no pending command " << int(command);
  }
  int Pending(std::uint8_t command) const {
    return int(std::count_if(pending.begin(), pending.end(),
                             [&](win::NCB* n) { return (n->ncb_command & 0x7F) == command; }));
  }
};

class Peer : public NetPeer {
 public:
  std::vector<int> added, sent;
  std::vector<std::pair<int, std::string>> received;
  std::function<void()> onReceive;
  void NetGroupNameAddResult(USHORT status) override { added.push_back(status); }
  void NetDatagramSendResult(USHORT status, void* data, SHORT length) override {
    sent.push_back(status);
    // Each send that gets through in these tests carries "ping", so this shows that the buffer is
    // still intact when the result arrives.
    EXPECT_EQ(std::string(static_cast<char*>(data), std::size_t(length)), "ping");
  }
  void NetDatagramReceive(USHORT status, void* data, SHORT length) override {
    received.emplace_back(status, std::string(static_cast<char*>(data), std::size_t(length)));
    if (onReceive) onReceive();
  }
};

class NetPeerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NetPeerSetService([this](win::NCB* ncb) { return fake(ncb); });
  }
  // Peers local to a test body are destroyed before this runs, so their cancels still reach the
  // fake.
  void TearDown() override { NetPeerSetService({}); }
  // A peer that holds the group "LQGROUP" with its two receives waiting.
  void Join(Peer& peer) {
    char name[] = "LQGROUP";
    ASSERT_EQ(peer.NetGroupNameAdd(name), 0);
    fake.Finish(win::NCBADDGRNAME, 0);
  }
  FakeService fake;
};

TEST_F(NetPeerTest, AGroupNameIsPaddedHeldOnceAndJoinedWithTwoReceives) {
  Peer peer;
  EXPECT_STREQ(peer.NetGroupNameGet(), "");
  char name[] = "LQGROUP";
  ASSERT_EQ(peer.NetGroupNameAdd(name), 0);
  EXPECT_STREQ(peer.NetGroupNameGet(), "LQGROUP         ");
  EXPECT_EQ(peer.NetGroupNameAdd(name), 4100);
  fake.Finish(win::NCBADDGRNAME, 0);
  EXPECT_EQ(peer.added, std::vector<int>{0});
  ASSERT_EQ(fake.Pending(win::NCBDGRECV), 2);
  // ncb_callname has 16 characters and no closing zero, so the length is given.
  EXPECT_EQ(std::string(fake.pending[0]->ncb_callname, 16), "LQGROUP         ");
  EXPECT_EQ(fake.pending[0]->ncb_length, 500);
  // A failed add leaves no name, so it can be tried again.
  Peer other;
  char longName[] = "A-NAME-LONGER-THAN-SIXTEEN";
  ASSERT_EQ(other.NetGroupNameAdd(longName), 0);
  EXPECT_STREQ(other.NetGroupNameGet(), "A-NAME-LONGER-TH");
  // The first peer's add is already finished, so the oldest pending add is this one.
  fake.Finish(win::NCBADDGRNAME, 22);
  EXPECT_EQ(other.added, std::vector<int>{22});
  EXPECT_STREQ(other.NetGroupNameGet(), "");
}

TEST_F(NetPeerTest, ADuplicateNameIsDeletedAndAddedAgain) {
  Peer peer;
  fake.addAnswer = 13;
  char name[] = "LQGROUP";
  ASSERT_EQ(peer.NetGroupNameAdd(name), 0);
  // The delete has no ASYNCH bit: it must finish before the name is added again. The second add
  // finds addAnswer back at 0 and stays pending.
  const std::vector<std::uint8_t> expected = {win::NCBADDGRNAME | win::ASYNCH, win::NCBDELNAME,
                                              win::NCBADDGRNAME | win::ASYNCH};
  EXPECT_EQ(fake.commands, expected);
}

TEST_F(NetPeerTest, SendsAreBoundedAndReportTheirOutcome) {
  Peer peer;
  Join(peer);
  std::string big(501, 'x');
  EXPECT_EQ(peer.NetDatagramSend(big.data(), 501), -1);
  EXPECT_EQ(peer.NetDatagramSend(big.data(), -1), -1);
  EXPECT_EQ(fake.Pending(win::NCBDGSEND), 0);
  char ping[] = "ping";
  ASSERT_EQ(peer.NetDatagramSend(ping, 4), 0);
  ASSERT_EQ(fake.Pending(win::NCBDGSEND), 1);
  // The two receives were parked by the join, so the send is the last block.
  EXPECT_EQ(std::string(fake.pending.back()->ncb_callname, 16), "LQGROUP         ");
  fake.Finish(win::NCBDGSEND, 0);
  EXPECT_EQ(peer.sent, std::vector<int>{0});
}

TEST_F(NetPeerTest, ReceivesAreQueuedAgainUnlessTheNameIsGoneOrTheAdapterKeepsFailing) {
  Peer peer;
  Join(peer);
  fake.Finish(win::NCBDGRECV, 0, "hello");
  EXPECT_EQ(peer.received.back(), std::make_pair(0, std::string("hello")));
  EXPECT_EQ(fake.Pending(win::NCBDGRECV), 2);  // the same block again
  // A failing adapter: after a few errors in a row the receive is not queued again.
  Peer failing;
  char name[] = "OTHER";
  ASSERT_EQ(failing.NetGroupNameAdd(name), 0);
  fake.Finish(win::NCBADDGRNAME, 0);
  // Four receives, two for each peer. Finish takes the oldest, and a block queued again goes to
  // the back, so the errors below are spread over both peers.
  const int before = fake.Pending(win::NCBDGRECV);
  for (int i = 0; i < 10; ++i) {
    if (fake.Pending(win::NCBDGRECV) == 0) break;
    fake.Finish(win::NCBDGRECV, 64);
  }
  EXPECT_LT(fake.Pending(win::NCBDGRECV), before);
}

TEST_F(NetPeerTest, EachEndingStatusFreesTheReceive) {
  for (int status : {15, 19, 21, 23, 36}) {
    SCOPED_TRACE(status);
    // A service of its own gives each status an empty pending list. It is declared before the peer
    // so that it outlives it and can take its cancels.
    FakeService local;
    NetPeerSetService([&](win::NCB* ncb) { return local(ncb); });
    Peer peer;
    char name[] = "LQGROUP";
    ASSERT_EQ(peer.NetGroupNameAdd(name), 0);
    local.Finish(win::NCBADDGRNAME, 0);
    local.Finish(win::NCBDGRECV, std::uint8_t(status));
    // The join left two receives; the one that ended with this status was not queued again.
    EXPECT_EQ(local.Pending(win::NCBDGRECV), 1);
    local.Finish(win::NCBDGRECV, 7);  // any other status: queued again
    EXPECT_EQ(local.Pending(win::NCBDGRECV), 1);
  }
}

TEST_F(NetPeerTest, APeerGoingWithCommandsOutstandingCancelsThemAndHearsNothingAfter) {
  auto peer = std::make_unique<Peer>();
  Join(*peer);
  char ping[] = "ping";
  // Two receives and this send are now outstanding.
  ASSERT_EQ(peer->NetDatagramSend(ping, 4), 0);
  peer.reset();  // ASan reports blocks that were lost or used after this
  // Messages posted for the cancelled blocks may still be waiting. Pumping them shows that none
  // reaches the deleted peer.
  win::PumpWaitingMessages();
  // A peer deleted by its own callback is not touched again.
  auto self = std::make_unique<Peer>();
  Join(*self);
  self->onReceive = [&] { self.reset(); };
  // The first peer's blocks were cancelled, so the oldest receive belongs to the new peer, whose
  // callback deletes it.
  fake.Finish(win::NCBDGRECV, 0, "bye");
  EXPECT_EQ(self, nullptr);
}

TEST_F(NetPeerTest, AvailabilityProbesTheAdaptersInTurn) {
  Peer peer;
  fake.probeAnswer[0] = 35;  // no service on adapter 0
  fake.probeAnswer[1] = 3;
  // Adapter 1 answers the probe but its status fails: the last answer is reported.
  EXPECT_EQ(peer.NetIsAvailable(), 35);
  fake.probeAnswer[0] = 3;
  // The failure above was not remembered, so the adapters are probed afresh and adapter 0 is
  // found.
  EXPECT_EQ(peer.NetIsAvailable(), 0);
  fake.commands.clear();
  EXPECT_EQ(peer.NetIsAvailable(), 0);  // found before: no probe
  EXPECT_TRUE(fake.commands.empty());
}

// Needs no service, because looking up a text sends no command. Codes without a text, such as 2
// and 4101, give "unknown".
TEST(NetPeerErrors, CodesMapToTheirTexts) {
  NetPeer peer;
  const std::pair<USHORT, const char*> cases[] = {
      {0, "Successful completion, good return."},
      {13, "Duplicate name in local NetBIOS name table."},
      {255, "Command-pending status."},
      {4096, "Unable to create NetBIOS callback window"},
      {4100, "Groupname already exists."},
      {2, "unknown"},
      {4101, "unknown"},
  };
  for (const auto& [code, text] : cases) EXPECT_STREQ(peer.NetMapError(code), text) << code;
}

}  // namespace

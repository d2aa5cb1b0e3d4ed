/*
 * Runs the same kind of named-group datagram peer on top of the NetBIOS command interface, where
 * requests are control blocks handed to a service. NetPeer's methods fill a NetBlock and pass it
 * to the NetEngine's service. When a command completes, the service calls Post, which sends a
 * message to the hidden window; the window checks the block and gives it to Dispatch, which
 * updates the state and calls the peer back. The engine's list of outstanding blocks ties this
 * together: a block stays in it until FreeBlock, and a message for a block not in it is ignored.
 */
#include "system/core/netpeer.h"

#include <QEvent>
#include <QFont>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/win/msgloop.h"
#include "platform/win/netbios.h"

namespace {

// Marks the completion messages that Post sends to the window. The event handler there must test
// for the same value.
constexpr win::UINT kNetCompletion = 0x1D42;
constexpr std::size_t kBufferSize = std::size_t(kNetMaxDatagram);
// After this many failed receives in a row a receive is not queued again: an adapter that has
// gone must not keep the user-interface thread busy with failures.
constexpr int kReceiveErrorLimit = 3;

// Holds the replacement for the system's service; empty means that the system's own is used. Being
// built on first use, it does not depend on the order of static initialisation.
std::function<std::uint8_t(win::NCB*)>& Service() {
  static std::function<std::uint8_t(win::NCB*)> service;
  return service;
}

struct CodeText {
  USHORT code;
  const char* text;
};

// Looked up by code in NetMapError. Codes up to 255 fit the one-byte return code of a control
// block, while the kNet entries at the end are results that this peer produces itself.
constexpr CodeText kCodeTexts[] = {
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
    {15, "Command completed; name has active sessions and is now deregistered."},
    {17, "NetBIOS local session table full."},
    {18, "Remote NetBIOS not listening for a call."},
    {19, "Illegal name number."},
    {20, "No answer to the call, or no such remote name."},
    {21, "Name not found, or '*' or 00h in the name."},
    {22, "Name in use on a remote NetBIOS."},
    {23, "Name deleted."},
    {24, "Session ended abnormally."},
    {25, "Name conflict detected."},
    {26, "Incompatible remote device."},
    {33, "Interface busy."},
    {34, "Too many commands outstanding."},
    {35, "Invalid adapter number."},
    {36, "Command completed while a cancel was occurring."},
    {37, "Reserved name specified."},
    {38, "Command not valid to cancel."},
    {48, "Name defined by another environment."},
    {52, "Environment not defined; reset must be issued."},
    {53, "Required operating system resources exhausted."},
    {54, "Maximum number of applications exceeded."},
    {55, "No service access points available for NetBIOS."},
    {56, "Requested resources not available."},
    {64, "System error."},
    {65, "Hot carrier from a remote adapter detected."},
    {66, "Hot carrier from this adapter detected."},
    {67, "No carrier detected."},
    {78, "Status bit 12, 14 or 15 on longer than one minute."},
    {79, "One or more of status bits 8 to 11 on."},
    {80, "Adapter malfunction."},
    {247, "Error on implicit adapter initialisation."},
    {248, "Error on implicit adapter opening."},
    {249, "Internal error of the network support program."},
    {250, "Adapter check."},
    {251, "NetBIOS program not loaded."},
    {252, "Adapter opening or service access point opening failed."},
    {253, "Unexpected adapter close."},
    {255, "Command-pending status."},
    {kNetNoWindow, "Unable to create NetBIOS callback window"},
    {kNetNoPost, "Unable to dynamically connect to NetBIOS Post routine."},
    {kNetNoService, "Unable to dynamically connect to NetBIOSCall in kernel"},
    {kNetNoMemory, "Unable to allocate Page Locked Memory"},
    {kNetGroupExists, "Groupname already exists."},
};

// A name of 16 characters: the text, cut at 16, then blanks.
void PadName(char (&field)[16], const char* text) {
  // The field carries no terminating zero. "LOBBY" becomes 5 letters and 11 blanks, and null
  // becomes 16 blanks. strnlen looks at 16 characters at most, so longer text is cut without being
  // read to its end.
  std::memset(field, ' ', 16);
  if (!text) return;
  const std::size_t n = strnlen(text, 16);
  std::memcpy(field, text, n);
}

}  // namespace

// A command block: the service's block followed by what the completion needs. The service's
// block comes first, so the post routine finds the whole block from it.
struct NetBlock {
  win::NCB ncb;
  // Copied into the block so that Post can reach the window without touching the engine.
  win::HWND window;
  // Owned by the block and released in FreeBlock. Null for commands that carry no data.
  std::uint8_t* data;
  // The size of data as allocated. The service changes ncb_length to the size received, so
  // QueueReceive needs this value to offer the whole buffer again.
  std::size_t fullLength;
  NetEngine* engine;
};
// Standard layout guarantees that the address of ncb is also the address of the block. The casts
// in Post and in the window's handler depend on it.
static_assert(std::is_standard_layout_v<NetBlock>);

class NetStatusWindow;

// Holds the state shared by NetPeer's methods, the window and the completions. Blocks come from
// NewBlock and go through FreeBlock, which keep the outstanding list and the counters in step.
class NetEngine {
 public:
  NetEngine(NetPeer& peer);
  ~NetEngine();

  NetPeer& peer;
  std::function<std::uint8_t(win::NCB*)> service;
  // The adapter number found by NetIsAvailable, or -1 before that. Blocks made while it is still
  // -1 use adapter 0.
  int lana = -1;
  char group[17] = {};  // empty when none is held
  std::uint8_t nameNumber = 0;
  NetStatusWindow* window = nullptr;
  // Snapshots of adapters 0 and 1, taken by NetStatusDialog and only read when painting.
  std::array<std::array<std::uint8_t, win::kAdapterStatusSize>, 2> status{};
  int ncbsAllocated = 0, ncbsFreed = 0, bufferFailed = 0, buffersAllocated = 0, buffersFreed = 0;
  int sendsQueued = 0, sendsAck = 0, rcvsQueued = 0, rcvsAck = 0, unknown = 0;
  int lastSendStatus = 0, lastRcvStatus = 0;
  // Failed receives in a row; a good or an incomplete one sets it back to 0.
  int receiveErrors = 0;
  std::vector<NetBlock*> blocks;  // outstanding
  // Dispatch keeps its own reference across a callback. If the callback destroys the peer, the
  // flag outlives the engine and tells Dispatch to touch nothing more.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);

  NetBlock* NewBlock(std::size_t dataLength);
  void FreeBlock(NetBlock* b);
  // The returned code says how the service took the command. For an ASYNCH command the final
  // outcome is read from ncb_retcode in Dispatch.
  std::uint8_t Call(win::NCB& ncb) { return service(&ncb); }
  void QueueReceive(NetBlock* reuse);
  void Dispatch(NetBlock* b);
  static void Post(win::NCB* ncb);
};

class NetStatusWindow : public QWidget {
 public:
  NetStatusWindow(NetEngine& engine, int number) : engine_(engine) {
    setObjectName(QString("LQNET%1").arg(number));
    setWindowTitle("NetBIOS Status");
    setGeometry(20, 20, 400, 500);
  }

 protected:
  bool event(QEvent* e) override {
    if (e->type() == win::MessageEvent::EventType()) {
      const win::MSG& m = static_cast<win::MessageEvent*>(e)->Msg();
      if (m.message == kNetCompletion) {
        // The value may belong to a block freed after its message was posted, so it is only
        // compared with the list until it is known to be outstanding.
        auto* b = reinterpret_cast<NetBlock*>(m.lParam);
        // Only blocks of this engine that are still outstanding are taken.
        if (std::find(engine_.blocks.begin(), engine_.blocks.end(), b) != engine_.blocks.end()) {
          engine_.Dispatch(b);
        }
        return true;
      }
    }
    // Closing only hides the window, because completions are delivered through it for as long as
    // the engine lives.
    if (e->type() == QEvent::Close) {
      e->ignore();
      hide();
      return true;
    }
    return QWidget::event(e);
  }
  void paintEvent(QPaintEvent*) override;

 private:
  NetEngine& engine_;
};

namespace {
// Counts the engines ever made and is not lowered when one goes, so window names run LQNET0,
// LQNET1 and on without reuse.
int gEngines = 0;
}

NetEngine::NetEngine(NetPeer& p) : peer(p) {
  // Copied once here, so an engine keeps talking to the same service even if NetPeerSetService is
  // called later.
  service = Service() ? Service() : [](win::NCB* ncb) { return win::Netbios(ncb); };
  window = new NetStatusWindow(*this, gEngines++);
}

NetEngine::~NetEngine() {
  *alive = false;
  // What is outstanding ends now, while this engine is whole: the name goes at once, which ends
  // its receives, and anything still waiting is cancelled. Their completions were posted to the
  // window, which takes them with it.
  if (group[0]) {
    // No ASYNCH flag, so the call returns only when the name is gone. The receives on that name
    // have then ended before the loop below looks for pending blocks.
    win::NCB del{};
    del.ncb_command = win::NCBDELNAME;
    del.ncb_lana_num = std::uint8_t(std::max(lana, 0));
    std::memcpy(del.ncb_name, group, 16);
    Call(del);
    group[0] = '\0';
  }
  for (NetBlock* b : std::vector<NetBlock*>(blocks)) {
    if (b->ncb.ncb_retcode != win::NRC_PENDING) continue;
    win::NCB cancel{};
    cancel.ncb_command = win::NCBCANCEL;
    cancel.ncb_lana_num = b->ncb.ncb_lana_num;
    // A cancel names its target by putting the address of that control block in the buffer field.
    cancel.ncb_buffer = reinterpret_cast<std::uint8_t*>(&b->ncb);
    Call(cancel);
  }
  // Walks a copy, because FreeBlock erases from blocks and would upset the iteration.
  for (NetBlock* b : std::vector<NetBlock*>(blocks)) FreeBlock(b);
  delete window;
}

// Returns null when memory runs out, without throwing. If only the data buffer fails, the block is
// counted as freed again, so allocated minus freed still equals the number outstanding.
NetBlock* NetEngine::NewBlock(std::size_t dataLength) {
  auto* b = new (std::nothrow) NetBlock{};
  if (!b) return nullptr;
  ++ncbsAllocated;
  if (dataLength) {
    b->data = new (std::nothrow) std::uint8_t[dataLength]();
    if (!b->data) {
      ++bufferFailed;
      delete b;
      ++ncbsFreed;
      return nullptr;
    }
    ++buffersAllocated;
  }
  b->fullLength = dataLength;
  b->window = window;
  b->engine = this;
  b->ncb.ncb_post = &NetEngine::Post;
  b->ncb.ncb_lana_num = std::uint8_t(std::max(lana, 0));
  blocks.push_back(b);
  return b;
}

void NetEngine::FreeBlock(NetBlock* b) {
  // Off the list before the memory goes. A completion message still in the queue then finds no
  // match in the window and is dropped.
  blocks.erase(std::remove(blocks.begin(), blocks.end(), b), blocks.end());
  if (b->data) {
    delete[] b->data;
    ++buffersFreed;
  }
  delete b;
  ++ncbsFreed;
}

// Called by the service, possibly on a thread of its own. It therefore only posts a message, and
// everything that touches the engine happens later in the window's event handler.
void NetEngine::Post(win::NCB* ncb) {
  auto* b = reinterpret_cast<NetBlock*>(ncb);
  win::PostMessage(b->window, kNetCompletion, 0, reinterpret_cast<win::LPARAM>(b));
}

// Null asks for a new block, while Dispatch passes the finished one to use again. The fields are
// filled in either way, since the service may have changed them. If the service refuses the
// command the block is freed, so there is one receive fewer.
void NetEngine::QueueReceive(NetBlock* b) {
  if (!b) b = NewBlock(kBufferSize);
  if (!b) return;
  b->ncb.ncb_command = win::NCBDGRECV | win::ASYNCH;
  b->ncb.ncb_buffer = b->data;
  b->ncb.ncb_length = std::uint16_t(b->fullLength);
  b->ncb.ncb_num = nameNumber;
  std::memcpy(b->ncb.ncb_callname, group, 16);
  ++rcvsQueued;
  if (Call(b->ncb) != win::NRC_GOODRET) FreeBlock(b);
}

void NetEngine::Dispatch(NetBlock* b) {
  // Removes the ASYNCH bit, which was set when the command was issued, so that the plain command
  // codes match below.
  const std::uint8_t command = b->ncb.ncb_command & 0x7F;
  const USHORT status = b->ncb.ncb_retcode;
  const std::shared_ptr<bool> living = alive;
  switch (command) {
    case win::NCBADDGRNAME:
      if (status == 0) {
        std::memcpy(group, b->ncb.ncb_name, 16);
        group[16] = '\0';
        nameNumber = b->ncb.ncb_num;
        // Freed before the callback, since the callback may destroy the engine. Everything needed
        // from the block has been copied out by now.
        FreeBlock(b);
        peer.NetGroupNameAddResult(0);
        if (!*living) return;
        // With two receives, one is still outstanding while the other's data is being handled in
        // the callback.
        QueueReceive(nullptr);
        QueueReceive(nullptr);
      } else {
        // The name was not added: it is not held, so it can be added again.
        group[0] = '\0';
        FreeBlock(b);
        peer.NetGroupNameAddResult(status);
      }
      break;
    case win::NCBDGSEND:
      ++sendsAck;
      lastSendStatus = status;
      peer.NetDatagramSendResult(status, b->data, SHORT(b->fullLength));
      // The callback reads the block's data, so freeing has to wait until it returns. If the
      // callback destroyed the engine, the destructor has already freed this block along with the
      // rest.
      if (*living) FreeBlock(b);
      break;
    case win::NCBDGRECV: {
      ++rcvsAck;
      lastRcvStatus = status;
      // An incomplete message still delivers data, so it does not count as a failure. The statuses
      // 64, 64, 0, 64 give counts of 1, 2, 0, 1 and receiving goes on; three failures in a row
      // reach the limit.
      receiveErrors = status == 0 || status == win::NRC_INCOMP ? 0 : receiveErrors + 1;
      // Keeps the length passed to the peer within the buffer, whatever the service has written
      // into the block.
      const SHORT length = SHORT(std::min<std::size_t>(b->ncb.ncb_length, b->fullLength));
      peer.NetDatagramReceive(status, b->data, length);
      if (!*living) return;
      // These statuses mean that the name or the command itself is gone, so another receive would
      // only fail again. An empty group says the same when the peer has left in the meantime.
      const bool ended = status == 15 || status == 19 || status == 21 || status == 23 ||
                         status == 36 || status == win::NRC_CMDCAN ||
                         receiveErrors >= kReceiveErrorLimit || !group[0];
      if (ended) {
        FreeBlock(b);
      } else {
        QueueReceive(b);
      }
      break;
    }
    case win::NCBDELNAME:
      FreeBlock(b);
      break;
    // Counted for the status window and freed, so an unexpected command does not stay on the
    // outstanding list.
    default:
      ++unknown;
      FreeBlock(b);
      break;
  }
}

// Draws from the engine's counters and the stored snapshots without calling the service, so a
// repaint shows the adapter figures as of the last NetStatusDialog.
void NetStatusWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().window());
  QFont font("Courier New");
  font.setPointSize(7);
  font.setBold(true);
  font.setStyleHint(QFont::Monospace);
  p.setFont(font);
  const int step = p.fontMetrics().height() * 3 / 2;
  char line[96];
  auto column = [&](int x, const std::vector<std::string>& lines) {
    int y = step;
    for (const std::string& s : lines) {
      p.drawText(x, y, QString::fromLatin1(s.c_str()));
      y += step;
    }
  };
  // Formats into the shared buffer and returns a copy, so several results can stand in one list.
  // Text beyond 95 characters is cut.
  auto f = [&](const char* format, auto... v) {
    std::snprintf(line, sizeof line, format, v...);
    return std::string(line);
  };
  const NetEngine& e = engine_;
  column(
      10,
      {"NetBIOS Class Info", f("GroupName: '%s'", e.group), f("Adapter             : %d", e.lana),
       f("NCBs allocated      : %d", e.ncbsAllocated), f("NCBs freed          : %d", e.ncbsFreed),
       f("Buffer alloc failed : %d", e.bufferFailed),
       f("Buffers allocated   : %d", e.buffersAllocated),
       f("Buffers freed       : %d", e.buffersFreed), f("Sends Queued        : %d", e.sendsQueued),
       f("Sends Ack           : %d", e.sendsAck), f("Send Last Status    : %x", e.lastSendStatus),
       f("Rcvs Queued         : %d", e.rcvsQueued), f("Rcvs Ack            : %d", e.rcvsAck),
       f("Rcv  Last Status    : %x", e.lastRcvStatus), f("Unknown Commands    : %d", e.unknown)});
  for (int lana = 0; lana < 2; ++lana) {
    const auto& s = e.status[std::size_t(lana)];
    // The status block holds its numbers low byte first: 0x2C followed by 0x01 reads as 300.
    auto u16 = [&](std::size_t at) { return int(s[at] | s[at + 1] << 8); };
    // Joined as unsigned, because shifting a high half of 0x8000 or more as a signed int would
    // overflow. The halves 1 and 2 give 1 + 2 * 65536 = 131073.
    auto u32 = [&](std::size_t at) { return int(unsigned(u16(at)) | unsigned(u16(at + 2)) << 16); };
    std::vector<std::string> lines = {
        f("Adapter Status: %d", lana),
        f("Unit ID %02x%02x%02x%02x%02x%02x ", s[0], s[1], s[2], s[3], s[4], s[5]),
        f("Adapter Type %x", s[8]),
        f("Rev %x.%x", s[6], s[9]),
        f("Duration: %d", u16(10)),
        f("Frame Recv: %d", u16(12)),
        f("Frame Xmit: %d", u16(14)),
        f("IFrame Recv Err: %d", u16(16)),
        f("Xmit Aborts: %d", u16(18)),
        f("Xmit Success: %d", u32(20)),
        f("Recv Success: %d", u32(24)),
        f("IFrame Xmit Err: %d", u16(28)),
        f("Recv Buff Unavail: %d", u16(30)),
        f("T1 Timeouts: %d", u16(32)),
        f("Ti Timeouts: %d", u16(34)),
        f("Free NCBs: %d", u16(40)),
        f("Max Cfg NCBs: %d", u16(42)),
        f("Max NCBs: %d", u16(44)),
        f("Xmit Buf Unavail: %d", u16(46)),
        f("Max Dgram Size: %d", u16(48)),
        f("Pending Sess: %d", u16(50)),
        f("Max Cfg Sess: %d", u16(52)),
        f("Max Sess: %d", u16(54)),
        f("Max Sess Pkt Size: %d", u16(56)),
        f("Name Count: %d", u16(58))};
    // The count comes from the adapter's data, so it is limited before it is used as an index.
    // Entries of 18 bytes start at offset 60; with 16 of them the last begins at 330 and ends at
    // 347.
    const int names = std::min(u16(58), 16);
    for (int i = 0; i < names; ++i) {
      const std::size_t at = 60 + std::size_t(i) * 18;
      char name[17] = {};
      std::memcpy(name, &s[at], 16);
      // Names may contain any byte, so unprintable ones are shown as dots. Zero bytes are kept and
      // end the text.
      for (char& c : name) {
        if (c && (std::uint8_t(c) < 0x20 || std::uint8_t(c) > 0x7E)) c = '.';
      }
      lines.push_back(f("'%-16.16s' %2d %02x", name, s[at + 16], s[at + 17]));
    }
    column(lana == 0 ? 180 : 330, lines);
  }
}

// ---- NetPeer ----

NetPeer::NetPeer() : engine_(std::make_unique<NetEngine>(*this)) {}

NetPeer::~NetPeer() = default;

const char* NetPeer::NetMapError(USHORT code) {
  for (const CodeText& c : kCodeTexts) {
    if (c.code == code) return c.text;
  }
  return "unknown";
}

// Tries adapters 0 to 3 and keeps the first that answers properly; later calls return 0 at once.
// When none is found, the result is the last code received.
SHORT NetPeer::NetIsAvailable() {
  NetEngine& e = *engine_;
  if (!e.window) return SHORT(kNetNoWindow);
  if (e.lana >= 0) return 0;
  SHORT last = 0;
  for (std::uint8_t lana = 0; lana < 4; ++lana) {
    win::NCB probe{};
    // A deliberately invalid command. An adapter that is present rejects it as an illegal command,
    // which tells it apart from an adapter number that does not exist.
    probe.ncb_command = win::NCBINVALID;
    probe.ncb_lana_num = lana;
    const std::uint8_t answer = e.Call(probe);
    last = answer;
    if (!(answer == win::NRC_ILLCMD || (answer >= 64 && answer <= 78) ||
          (answer >= 80 && answer <= 253))) {
      continue;
    }
    std::array<std::uint8_t, win::kAdapterStatusSize> status{};
    win::NCB astat{};
    astat.ncb_command = win::NCBASTAT;
    astat.ncb_lana_num = lana;
    astat.ncb_buffer = status.data();
    astat.ncb_length = std::uint16_t(status.size());
    // The name "*" asks for the status of the local adapter itself.
    PadName(astat.ncb_callname, "*");
    last = e.Call(astat);
    if (last == 0 && status[6] != 0) {
      e.lana = lana;
      return 0;
    }
  }
  return last;
}

const char* NetPeer::NetGroupNameGet() {
  return engine_->group;
}

// A return of 0 means that the command was accepted; the outcome follows in NetGroupNameAddResult.
// From then on the block belongs to the outstanding list, and Dispatch frees it.
SHORT NetPeer::NetGroupNameAdd(char* name) {
  NetEngine& e = *engine_;
  if (e.group[0]) return SHORT(kNetGroupExists);
  NetBlock* b = e.NewBlock(0);
  if (!b) return SHORT(kNetNoMemory);
  b->ncb.ncb_command = win::NCBADDGRNAME | win::ASYNCH;
  PadName(b->ncb.ncb_name, name);
  std::uint8_t code = e.Call(b->ncb);
  if (code == win::NRC_DUPNAME) {
    // The name is left over in the adapter's table: it goes, and is added again.
    win::NCB del{};
    // Without ASYNCH the delete has finished when the call returns, so the same block can be
    // submitted again straight away.
    del.ncb_command = win::NCBDELNAME;
    del.ncb_lana_num = b->ncb.ncb_lana_num;
    std::memcpy(del.ncb_name, b->ncb.ncb_name, 16);
    e.Call(del);
    code = e.Call(b->ncb);
  }
  // Refused at once, so no completion will come and the block has to be freed here.
  if (code != win::NRC_GOODRET) {
    e.FreeBlock(b);
    return SHORT(code);
  }
  // Held from now on, so a second add is refused while this one is under way.
  std::memcpy(e.group, b->ncb.ncb_name, 16);
  e.group[16] = '\0';
  return 0;
}

SHORT NetPeer::NetGroupNameDelete() {
  NetEngine& e = *engine_;
  if (!e.group[0]) return -1;
  NetBlock* b = e.NewBlock(0);
  if (!b) return SHORT(kNetNoMemory);
  b->ncb.ncb_command = win::NCBDELNAME | win::ASYNCH;
  std::memcpy(b->ncb.ncb_name, e.group, 16);
  // Cleared before the command goes out. Receives that end because of the delete then find no
  // group in Dispatch and are not queued again.
  e.group[0] = '\0';
  e.nameNumber = 0;
  const std::uint8_t code = e.Call(b->ncb);
  if (code != win::NRC_GOODRET) e.FreeBlock(b);
  return SHORT(code);
}

SHORT NetPeer::NetDatagramSend(void* data, SHORT length) {
  NetEngine& e = *engine_;
  if (length < 0 || length > kNetMaxDatagram || (length > 0 && !data)) return -1;
  // The data is copied into the block, so the caller may reuse its own buffer as soon as this
  // returns. A length of 0 leaves the block without a buffer.
  NetBlock* b = e.NewBlock(std::size_t(length));
  if (!b) return -1;
  if (length) std::memcpy(b->data, data, std::size_t(length));
  b->ncb.ncb_command = win::NCBDGSEND | win::ASYNCH;
  b->ncb.ncb_buffer = b->data;
  b->ncb.ncb_length = std::uint16_t(length);
  b->ncb.ncb_num = e.nameNumber;
  // Without a group the called name is 16 blanks, and the answer is left to the service.
  std::memcpy(b->ncb.ncb_callname, e.group[0] ? e.group : "                ", 16);
  ++e.sendsQueued;
  const std::uint8_t code = e.Call(b->ncb);
  // On success the block has to live until Dispatch has reported the result, so only a refused one
  // is freed here.
  if (code != win::NRC_GOODRET) e.FreeBlock(b);
  return SHORT(code);
}

void NetPeer::NetStatusDialog() {
  NetEngine& e = *engine_;
  // Called for its effect: it looks for an adapter so that the window can show its number. A
  // failure leaves the line at -1.
  NetIsAvailable();
  for (std::uint8_t lana = 0; lana < 2; ++lana) {
    auto& s = e.status[lana];
    // Cleared before the call so that no old figures remain, and again after a failed one, when
    // the service may have filled part of it. Such an adapter shows as zeros.
    s.fill(0);
    win::NCB astat{};
    astat.ncb_command = win::NCBASTAT;
    astat.ncb_lana_num = lana;
    astat.ncb_buffer = s.data();
    astat.ncb_length = std::uint16_t(s.size());
    PadName(astat.ncb_callname, "*");
    if (e.Call(astat) != 0) s.fill(0);
  }
  e.window->update();
  e.window->show();
}

void NetPeer::NetGroupNameAddResult(USHORT) {}
void NetPeer::NetDatagramSendResult(USHORT, void*, SHORT) {}
void NetPeer::NetDatagramReceive(USHORT, void*, SHORT) {}

// Takes effect for peers made afterwards. An empty function brings back the system's service.
void NetPeerSetService(std::function<std::uint8_t(win::NCB*)> service) {
  Service() = std::move(service);
}

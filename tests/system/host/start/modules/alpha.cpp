// Alpha: awake at start-up, carries resources (a string, a tool-bar bitmap, custom data), adds a
// tool bar and starts a worker thread.
#include <unistd.h>
#include <atomic>
#include <cstring>

#include "common.h"
#include "system/host/mainframe.h"
#include "system/host/resource.h"

namespace {

// A 32 x 15 pixel, 24-bit BMP: two tool-bar buttons.
constexpr int kW = 32, kH = 15, kStride = kW * 3;
struct Bmp {
  unsigned char bytes[54 + kStride * kH];
  // Zeroing the array first leaves the upper bytes of the multi-byte header fields at 0, so one
  // write is enough for each value below 256.
  constexpr Bmp() : bytes{} {
    const unsigned size = sizeof bytes;
    bytes[0] = 'B';
    bytes[1] = 'M';
    // Low byte first: 54 + 96 * 15 = 1494 = 0x5D6 is stored as D6 05 00 00.
    for (int i = 0; i < 4; ++i) bytes[2 + i] = static_cast<unsigned char>(size >> (8 * i));
    bytes[10] = 54;
    bytes[14] = 40;
    bytes[18] = kW;
    bytes[22] = kH;
    bytes[26] = 1;
    bytes[28] = 24;
    for (int i = 54; i < static_cast<int>(size); ++i) bytes[i] = static_cast<unsigned char>(i * 7);
  }
};
constexpr Bmp kButtons;
const unsigned char kBlob[] = {1, 2, 3, 4, 5};

std::atomic<bool> workerDone{false};
// Filled in init3, which runs before the wake-up that reads it.
CToolBar* gBar = nullptr;

void Worker(void*) {
  Log("alpha", "worker ran");
  // Set only after the line is logged, so a wait ended by this flag finds the line already
  // written.
  workerDone = true;
}

class Alpha : public LoggingModule {
 public:
  explicit Alpha(eTskKovaModule& status) : LoggingModule(status, "alpha", true) {}
  void TskWakeUp() override {
    LoggingModule::TskWakeUp();
    Log("alpha", TskIsVisibleBar(gBar) ? "bar visible" : "bar hidden");
  }

 protected:
  bool Phase(const char* phase) override {
    LoggingModule::Phase(phase);
    if (std::strcmp(phase, "init3") == 0) {
      char* s = TskResStr(this, 100);
      Log("alpha", s ? s : "(no string 100)");
      delete[] s;
      // The resource table below holds no string 101, so null is the expected answer here.
      char* missing = TskResStr(this, 101);
      Log("alpha", missing ? "string 101 invented" : "string 101 missing");
      delete[] missing;
      std::size_t size = 0;
      void* blob = TskResPicture(this, 7, &size);
      Log("alpha", blob && size == 5 ? "picture 7 found" : "picture 7 lost");
      delete[] static_cast<unsigned char*>(blob);
      static const unsigned buttons[] = {32900, 0, 32901};
      CToolBar* bar = gBar = TskAddToolBar(CToolBar::GetThisClass(), 0x10000 | 200, buttons, 3, 0);
      Log("alpha", bar ? "tool bar added" : "tool bar failed");
      Log("alpha", TskCreateThread(Worker, nullptr, 0) ? "thread started" : "thread failed");
      // Holds init3 until the worker has logged, which keeps its line ahead of the next module's
      // init3. The wait ends after 10000 sleeps of 100 microseconds, at least a second in total,
      // so a thread that never runs cannot block the start for good.
      for (int i = 0; i < 10000 && !workerDone; ++i) ::usleep(100);
    }
    return true;
  }
};

}  // namespace

LQ_RESOURCES(LQ_STRING(100, "Alpha's string"),
             LQ_DATA(LqResBitmap, 200, kButtons.bytes, sizeof kButtons.bytes),
             LQ_DATA(LqResPicture, 7, kBlob, sizeof kBlob));

// A function other modules connect to.
extern "C" __attribute__((visibility("default"))) int AlphaAnswer() {
  return 42;
}

TSK_KOVA_MAIN(status, module) {
  *module = new Alpha(status);
}

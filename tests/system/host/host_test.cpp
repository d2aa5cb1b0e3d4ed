/*
 * Checks the program's host: command line, error texts, stored toolbar states, main frame, message
 * loop, key state, threads, single start and the order in which managers start and stop. The
 * message loop tests drive win::RunMessageLoop through its hooks: idle posts messages or input,
 * preTranslate records what is offered, and a later idle call posts the quit message that ends the
 * loop. Menu disabling, the toolbar map, the module list and the environment are shared by the
 * whole process, so tests that change them undo it at the end.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/win/instance.h"
#include "platform/win/modal.h"
#include "platform/win/msgloop.h"
#include "system/host/app.h"
#include "system/host/host.h"
#include "system/host/mainframe.h"
#include "system/host/services.h"
#include "system/ui/winwindow.h"

namespace {

TEST(CommandLine, SplitsQuotesFlagsAndKeepsHighBytes) {
  struct Case {
    const char* line;
    // The program's own name is not among the tokens, so a line with nothing else gives an empty
    // list.
    std::vector<std::tuple<std::string, bool, bool>> tokens;  // text, flag, last
  };
  // Flags lose their - or / mark, blanks at the end make no further token, and an unclosed quote
  // runs to the end of the line. Control characters separate like blanks. Bytes from 0x80 up must
  // not: where char is signed 0xE4 is negative, and a plain comparison with the blank would split
  // the name there.
  const Case cases[] = {
      {"prog", {}},
      {"prog a", {{"a", false, true}}},
      {"prog  -x /y b  ", {{"x", true, false}, {"y", true, false}, {"b", false, true}}},
      {"\"/p/my prog\" \"a b\"\tc", {{"a b", false, false}, {"c", false, true}}},
      {"prog \"unclosed name", {{"unclosed name", false, true}}},
      // Umlauts (Windows-1252 and UTF-8) are part of the name, not separators.
      {"prog Pl\xE4ne.lqd \xC3\xBC.x",
       {{"Pl\xE4ne.lqd", false, false}, {"\xC3\xBC.x", false, true}}},
      {"prog a\x01"
       "b",
       {{"a", false, false}, {"b", false, true}}},
  };
  for (const Case& c : cases) {
    const auto tokens = ParseCommandLine(c.line);
    ASSERT_EQ(tokens.size(), c.tokens.size()) << c.line;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
      EXPECT_EQ(tokens[i].text, std::get<0>(c.tokens[i])) << c.line;
      EXPECT_EQ(tokens[i].isFlag, std::get<1>(c.tokens[i])) << c.line;
      EXPECT_EQ(tokens[i].isLast, std::get<2>(c.tokens[i])) << c.line;
    }
  }
}

TEST(DeferredError, TextByLevelWithTheExtraValueOnlyWhenSet) {
  // The top four bits of the code choose the wording: 0 low, 1 medium, 2 severe. The code is
  // printed in hex without leading zeros.
  EXPECT_EQ(DeferredErrorText(0x00042003, 0),
            "A low-severity error has been detected, code 42003.  Serious data corruption is "
            "unlikely, but the operation may not have completed successfully.");
  EXPECT_EQ(DeferredErrorText(0x10042003, 0xab).substr(0, 55),
            "A medium-severity error has been detected, code 1004200");
  EXPECT_NE(DeferredErrorText(0x10042003, 0xab).find("code 10042003/ab.  Serious"),
            std::string::npos);
  EXPECT_NE(DeferredErrorText(0x20000001, 0)
                .find("A severe internal error has been detected, code "
                      "20000001.  Serious data corruption is likely"),
            std::string::npos);
}

TEST(ToolBarsValue, ReadAndWriteFollowTheStoredLayout) {
  auto& map = HostBarMap();
  map = {{7, 0}};
  // The length is checked before anything else, so a damaged value leaves the map as it was. Once
  // the length fits, the map is emptied even if the signature then turns out wrong.
  HostBarMapRead({0x55, 0x55, 0x55, 0x55, 1, 0, 0});  // not a multiple of 8: ignored
  EXPECT_EQ(map.size(), 1u);
  HostBarMapRead({0x55, 0x55, 0x55, 0x55, 1, 0, 0, 0});  // header only: empties
  EXPECT_TRUE(map.empty());
  EXPECT_TRUE(HostBarMapWrite().empty());  // nothing to write: an older value stays
  map = {{7, 0}};
  HostBarMapRead({0x56, 0x55, 0x55, 0x55, 1, 0, 0, 0, 9, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});
  EXPECT_TRUE(map.empty());  // wrong signature: emptied, nothing added
  map = {{0x100C8, 0xFFFFFFFF}, {12500, 0}};
  const auto bytes = HostBarMapWrite();
  // A header of 8 bytes and 8 more for each of the two bars.
  ASSERT_EQ(bytes.size(), 24u);
  map.clear();
  HostBarMapRead(bytes);
  EXPECT_EQ(map, (std::map<std::uint32_t, std::uint32_t>{{0x100C8, 0xFFFFFFFF}, {12500, 0}}));
  // The map is shared with the frame, so entries left here would influence later tests.
  map.clear();
}

TEST(LoadErrors, TextsByNumber) {
  EXPECT_EQ(HostLoadErrorText(127), "(127): Dynamically Linked Library missing or incompatible");
  EXPECT_EQ(HostLoadErrorText(31), "(31): Unknown Error");
}

TEST(ModuleFiles, AnyLetterCaseOfTheExtensionInNameOrder) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("lq_files_" + std::to_string(::getpid()));
  // A folder with a matching name must not be taken for a module, nor may a file named just lqx or
  // one where the extension is not at the end.
  fs::create_directories(dir / "sub.lqx");
  for (const char* n : {"b.lqx", "A.LQX", "c.lqx.txt", "lqx", "d.Lqx"})
    std::ofstream(dir / n) << "";
  EXPECT_EQ(HostModuleFiles(dir.string()), (std::vector<std::string>{"A.LQX", "b.lqx", "d.Lqx"}));
  fs::remove_all(dir);
}

TEST(MainFrame, ProgressDividesLargeTotalsAndEndsOnAnotherTotal) {
  CMainFrame frame;
  ASSERT_TRUE(frame.LoadFrame(5));
  frame.MainFrameProgressText("Working");
  frame.MainFrameProgress(0, 200000);
  ASSERT_TRUE(frame.ProgressShown());
  // Large totals are scaled down: 200000 / 4 = 50000 for the range, and the same divisor turns
  // position 100000 into 25000.
  EXPECT_EQ(frame.ProgressDivisor(), 4);
  EXPECT_EQ(frame.ProgressRange(), 50000);
  frame.MainFrameProgress(100000, 200000);
  EXPECT_EQ(frame.ProgressPosition(), 25000);
  EXPECT_FALSE(frame.ProgressDone());
  frame.MainFrameProgress(200000, 200000);
  // Reaching the total marks the indicator as done but does not remove it. That takes a call with
  // another total or an empty text.
  EXPECT_TRUE(frame.ProgressDone());
  // This call only ends the old indicator and does not start one for 300. The status text set
  // earlier is visible again.
  frame.MainFrameProgress(0, 300);  // another total ends the running indicator
  EXPECT_FALSE(frame.ProgressShown());
  EXPECT_EQ(frame.StatusText(), "Working");
  frame.MainFrameProgress(5, 5);  // nothing to show
  EXPECT_FALSE(frame.ProgressShown());
  frame.MainFrameProgress(0, 10);
  frame.MainFrameProgressText("");  // an empty text ends it
  EXPECT_FALSE(frame.ProgressShown());
}

// Looks at the direct items of the top menus only. An item carries its command number as its data.
QAction* Command(CMainFrame& frame, unsigned id) {
  for (QAction* a : frame.menuBar()->actions())
    if (a->menu())
      for (QAction* item : a->menu()->actions())
        if (item->data().toUInt() == id) return item;
  return nullptr;
}

TEST(MainFrame, MenuDisablingReEnablesOnlyWhatItDisabled) {
  CMainFrame frame;
  ASSERT_TRUE(frame.LoadFrame(5));
  frame.UpdateCommandUI();
  QAction* exit = Command(frame, 57665);
  QAction* bar = Command(frame, 59393);
  QAction* setup = Command(frame, 57606);  // no handler: disabled anyway
  ASSERT_TRUE(exit && bar && setup);
  EXPECT_TRUE(exit->isEnabled());
  EXPECT_FALSE(setup->isEnabled());
  // The list of commands to keep ends with 0.
  const int keep[] = {57665, 0};
  TskDisableMenus(keep);
  // Disabling only takes effect on an item when its command is next updated, so the frame has to
  // run an update before the state can be checked.
  frame.UpdateCommandUI();
  EXPECT_TRUE(exit->isEnabled());
  EXPECT_FALSE(bar->isEnabled());
  TskEnableMenus();
  frame.OnCmdMsg(59393, CN_UPDATE_COMMAND_UI, nullptr, nullptr);  // the first request re-enables
  EXPECT_TRUE(bar->isEnabled());
  // It was disabled before the menus were, for want of a handler, so lifting the menu lock must
  // not enable it.
  EXPECT_FALSE(setup->isEnabled());
  TskDisableMenus(nullptr);
  frame.UpdateCommandUI();
  EXPECT_FALSE(exit->isEnabled());
  // The lock outlives the frame, so it is lifted here to keep later tests from starting with
  // disabled menus.
  TskEnableMenus();
}

TEST(MainFrame, ShowingABarRespectsItsRememberedState) {
  CToolBar bar;
  bar.barId = 4242;
  HostBarMap()[4242] = 0;
  bar.hide();
  // A remembered value of 0 means the bar was hidden, and without the second argument that choice
  // wins. With it the bar is shown and the remembered value becomes 0xFFFFFFFF.
  TskShowBar(&bar, false);
  EXPECT_TRUE(bar.isHidden());
  TskShowBar(&bar, true);
  EXPECT_FALSE(bar.isHidden());
  EXPECT_EQ(HostBarMap()[4242], 0xFFFFFFFFu);
  HostBarMap().clear();
}

// A window of the loop tests: records what reached it.
class Receiver : public QObject {
 public:
  std::vector<win::UINT> got;

 protected:
  bool event(QEvent* e) override {
    // Qt sends objects other events as well. Just the type registered for window messages is
    // recorded, and the rest goes the usual way.
    if (e->type() != win::MessageEvent::EventType()) return QObject::event(e);
    got.push_back(static_cast<win::MessageEvent*>(e)->Msg().message);
    return true;
  }
};

TEST(MessageLoop, IdleCountsUntilZeroAndRestartsAfterMessages) {
  Receiver window;
  std::vector<long> idles;
  std::vector<win::UINT> offered;
  int phase = 0;
  win::LoopHooks hooks;
  // Returning 1 asks for another idle call with the counter raised by one, and 0 lets the loop
  // wait for messages. The calls 0, 1 and 2 go on, 3 stops, and the two posted messages start the
  // count at 0 again.
  hooks.idle = [&](long counter) {
    idles.push_back(counter);
    if (counter < 3) return 1;
    if (phase++ == 0) {
      // The first idle phase is over: messages, of which the pre-translation keeps one.
      win::PostMessage(&window, win::WM_USER + 1, 0, 0);
      win::PostMessage(&window, win::WM_USER + 2, 0, 0);
    } else {
      win::PostQuitMessage(0);
    }
    return 0;
  };
  hooks.preTranslate = [&](win::MSG* m) {
    offered.push_back(m->message);
    EXPECT_EQ(m->hwnd, &window);
    // A result of 1 means the message is dealt with, so the window never sees the first one
    // although both were offered.
    return m->message == win::WM_USER + 1 ? 1 : 0;
  };
  // The exit hook supplies the loop's return value, not the number given to PostQuitMessage.
  hooks.exit = [] { return 7; };
  EXPECT_EQ(win::RunMessageLoop(hooks), 7);
  EXPECT_EQ(idles, (std::vector<long>{0, 1, 2, 3, 0, 1, 2, 3}));
  EXPECT_EQ(offered, (std::vector<win::UINT>{win::WM_USER + 1, win::WM_USER + 2}));
  EXPECT_EQ(window.got, (std::vector<win::UINT>{win::WM_USER + 2}));
}

TEST(MessageLoop, IdleWaitsForTheNextMessageAndAWorkerCanWakeIt) {
  Receiver window;
  std::vector<long> idles;
  std::thread worker;
  win::LoopHooks hooks;
  hooks.idle = [&](long counter) {
    idles.push_back(counter);
    if (idles.size() == 1) {
      worker = std::thread([&window] {
        // The delay gives the loop time to fall into its wait, so that the message really has to
        // wake it from another thread.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        win::PostMessage(&window, win::WM_ENTERIDLE, 0, 0);
      });
    } else {
      win::PostQuitMessage(0);
    }
    return 0;
  };
  win::RunMessageLoop(hooks);
  // The worker holds a reference to window, so it must have ended before window is destroyed.
  worker.join();
  EXPECT_EQ(idles, (std::vector<long>{0, 0}));  // one idle call each time, no spinning
  EXPECT_EQ(window.got, (std::vector<win::UINT>{win::WM_ENTERIDLE}));
}

// A widget that counts the key presses that reach it.
class KeyCounter : public QWidget {
 public:
  int presses = 0;

 protected:
  void keyPressEvent(QKeyEvent*) override { ++presses; }
};

TEST(MessageLoop, InputComesAsAMessageAndAHandledOneIsNotDelivered) {
  KeyCounter widget;
  std::vector<std::pair<win::UINT, win::WPARAM>> offered;
  win::LoopHooks hooks;
  int phase = 0;
  hooks.idle = [&](long) {
    if (phase++ == 0) {
      // postEvent takes ownership of the event, which therefore has to be created with new.
      QCoreApplication::postEvent(&widget, new QKeyEvent(QEvent::KeyPress, Qt::Key_F2, {}));
      QCoreApplication::postEvent(&widget, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, {}));
    } else {
      win::PostQuitMessage(0);
    }
    return 0;
  };
  hooks.preTranslate = [&](win::MSG* m) {
    // Messages for other windows may pass through the hook too, so those are left out of the
    // record.
    if (m->hwnd == &widget) offered.emplace_back(m->message, m->wParam);
    // VK_F1 + 1 is F2, or 0x71. That press is claimed here, while A goes on to the widget.
    return m->message == win::WM_KEYDOWN && m->wParam == win::VK_F1 + 1 ? 1 : 0;
  };
  win::RunMessageLoop(hooks);
  EXPECT_EQ(offered, (std::vector<std::pair<win::UINT, win::WPARAM>>{{win::WM_KEYDOWN, 0x71},
                                                                     {win::WM_KEYDOWN, 'A'}}));
  EXPECT_EQ(widget.presses, 1);  // F2 was handled by the pre-translation
}

TEST(MessageLoop, AnEventHandedOnToTheParentIsOneMessage) {
  KeyCounter parent;
  QWidget* child = new QWidget(&parent);  // ignores keys: Qt hands them to the parent
  int offered = 0;
  win::LoopHooks hooks;
  int phase = 0;
  hooks.idle = [&](long) {
    if (phase++ == 0) {
      QKeyEvent key(QEvent::KeyPress, Qt::Key_B, {});
      QApplication::sendEvent(child, &key);
    } else {
      win::PostQuitMessage(0);
    }
    // sendEvent delivers at once and leaves nothing in the queue that would end a wait. The first
    // call therefore returns 1 to be asked again, and the second one quits.
    return phase == 1 ? 1 : 0;
  };
  hooks.preTranslate = [&](win::MSG* m) {
    // Counts the key press but returns 0 in both cases, so delivery goes on. The press reaches
    // child and then parent, yet may be offered just once.
    return m->message == win::WM_KEYDOWN ? ++offered, 0 : 0;
  };
  win::RunMessageLoop(hooks);
  EXPECT_EQ(offered, 1);
  EXPECT_EQ(parent.presses, 1);
}

TEST(MessageLoop, AMessageForADestroyedWindowIsDropped) {
  auto* window = new Receiver;
  win::PostMessage(window, win::WM_USER, 0, 0);
  // The message is still queued when its receiver goes away. The loop must neither offer it nor
  // touch the deleted object.
  delete window;
  win::LoopHooks hooks;
  int offered = 0;
  hooks.preTranslate = [&](win::MSG*) { return ++offered, 0; };
  hooks.idle = [](long) { return win::PostQuitMessage(0), 0; };
  win::RunMessageLoop(hooks);
  EXPECT_EQ(offered, 0);
}

TEST(KeyState, EscapeIsKeyFourAndVirtualKeysOtherwise) {
  // Key state is gathered from the events that pass through the application, so tracking has to
  // start before the key goes down.
  win::TrackKeys();
  QWidget w;
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&w, &down);
  EXPECT_TRUE(TskGetKeyDown(4));
  EXPECT_TRUE(TskGetKeyDown(win::VK_ESCAPE));
  EXPECT_FALSE(TskGetKeyDown(3));  // Pause
  QKeyEvent up(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&w, &up);
  EXPECT_FALSE(TskGetKeyDown(4));
}

TEST(Threads, AWorkerThreadRuns) {
  // Static, because a slow worker could still be running after the wait of about a second below
  // and would otherwise use variables that are gone.
  static std::atomic<int> ran{0};
  static int five = 5;
  EXPECT_TRUE(TskCreateThread([](void* p) { ran = *static_cast<int*>(p); }, &five, 0));
  for (int i = 0; i < 200 && ran == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(ran, 5);
  EXPECT_FALSE(TskCreateThread(nullptr, nullptr, 0));
}

TEST(SingleInstance, ASecondStartHandsItsCommandLineToTheFirst) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("lq_inst_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::permissions(dir, fs::perms::owner_all);
  // Gives the test a runtime folder of its own, so a program already running for the same user
  // cannot hold the lock.
  setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
  {
    win::SingleInstance first("Lumicad Zuvu 4");
    ASSERT_TRUE(first.Owns());
    std::string handed;
    ASSERT_TRUE(first.Listen([&handed](const std::string& s) { handed = s; }));
    win::SingleInstance other("Generic: Sample Application");
    EXPECT_TRUE(other.Owns());  // another title is another program
    // The second start runs in a thread of its own while this one processes events, so that the
    // first instance can receive the text while it is being handed over.
    std::thread second([] {
      win::SingleInstance again("Lumicad Zuvu 4");
      EXPECT_FALSE(again.Owns());
      EXPECT_TRUE(again.Hand("LumicadLite \"Pl\xE4ne 1.lqd\""));
    });
    // Waits for up to about 1.5 seconds and stops as soon as the text arrives.
    for (int i = 0; i < 300 && handed.empty(); ++i) {
      QApplication::processEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    second.join();
    // The byte 0xE4 arrives unchanged, so the line is passed on without any conversion of its
    // characters.
    EXPECT_EQ(handed, "LumicadLite \"Pl\xE4ne 1.lqd\"");
  }
  win::SingleInstance later("Lumicad Zuvu 4");  // the first one ended: the lock is free
  EXPECT_TRUE(later.Owns());
  unsetenv("XDG_RUNTIME_DIR");
  fs::remove_all(dir);
}

}  // namespace

namespace {

class Refusing : public TskKovaModule {
 public:
  explicit Refusing(eTskKovaModule& status) : TskKovaModule(status, "refusing", false, true) {}
  // Counts the question and answers with agree, so a test can tell a refused close from one that
  // was never asked about.
  bool TskQuitRequest() override { return ++asked, agree; }
  bool agree = false;
  int asked = 0;
};

// The host's start and end without module files: the managers in their orders, the close query
// gate, and a refused close that leaves the frame open and able to update.
TEST(Host, ManagersStartAndStopInOrderOnlyAfterAnAgreedQuery) {
  namespace fs = std::filesystem;
  const fs::path home = fs::temp_directory_path() / ("lq_mgr_" + std::to_string(::getpid()));
  fs::create_directories(home / "Tools");
  setenv("LQ_HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home / "cfg").c_str(), 1);
  std::vector<std::string> shown;
  // Answers dialogs that would otherwise wait for a user, and keeps their texts for the checks.
  win::ScopedModalHandler answer([&shown](QDialog& box) {
    shown.push_back(win::MessageBoxText(box));
    return int(QMessageBox::Ok);
  });
  CMainFrame* frame = new CMainFrame;
  ASSERT_TRUE(frame->LoadFrame(5));
  TskInit(nullptr);
  ASSERT_EQ(shown.size(), 1u);  // no module files
  EXPECT_EQ(shown[0].rfind("There are no Modules in the specified tools directory", 0), 0u);

  eTskKovaModule status = eTskKovaNotConnected;
  auto* refusing = new Refusing(status);  // joins the module list
  EXPECT_EQ(status, eTskKovaConnected);
  // TskInit ran before this module joined the list, so its flag is set by hand.
  TskHostAccess::Initialised(refusing) = true;
  frame->show();
  frame->OnClose();
  EXPECT_EQ(refusing->asked, 1);
  EXPECT_TRUE(frame->isVisible());
  EXPECT_FALSE(frame->Closing());  // window updates go on after a refused close
  // The window position is stored even though the close was refused.
  EXPECT_FALSE(HostStoreReadString("Settings", "WindowPos").empty());

  // TskExit acts only after a query in which the modules agreed. Without one the managers stay up,
  // and the log still holds just the eleven starts.
  TskExit();  // the last query failed: nothing happens
  EXPECT_EQ(HostManagerLog(),
            (std::vector<std::string>{"DirModuleInit", "IniModuleInit", "StrInit", "MenModuleInit",
                                      "PrtModuleInit", "WinModuleInit", "DlgModuleInit",
                                      "NotModuleInit", "TmrModuleInit", "PrfModuleInit",
                                      "ClpModuleInit"}));
  ASSERT_NE(HostModules(), nullptr);
  refusing->agree = true;
  EXPECT_TRUE(TskExitKovaQuery());
  // refusing is deleted here and must not be used afterwards.
  TskExit();  // deletes the module with the list
  EXPECT_EQ(HostModules(), nullptr);
  // The managers stop in the reverse order of their start, so each can still use those started
  // before it. StrInit has no matching entry among the ends.
  EXPECT_EQ(HostManagerLog(),
            (std::vector<std::string>{
                "DirModuleInit", "IniModuleInit", "StrInit", "MenModuleInit", "PrtModuleInit",
                "WinModuleInit", "DlgModuleInit", "NotModuleInit", "TmrModuleInit",
                "PrfModuleInit", "ClpModuleInit", "ClpModuleExit", "PrfModuleExit",
                "TmrModuleExit", "NotModuleExit", "DlgModuleExit", "WinModuleExit",
                "PrtModuleExit", "MenModuleExit", "IniModuleExit", "DirModuleExit"}));
  delete frame;
  unsetenv("LQ_HOME");
  unsetenv("XDG_CONFIG_HOME");
  fs::remove_all(home);
}

}  // namespace

// The framework's windows hand command numbers over as 16-bit values; numbers of 0x8000 and above
// (most of the frame's own) must still reach the frame's handlers.
TEST(MainFrame, WindowCommandsReachTheFrameAtEveryNumber) {
  CMainFrame frame;
  ASSERT_TRUE(frame.LoadFrame(5));
  WinCommandTarget* target = WinCommandTargetGet();
  ASSERT_NE(target, nullptr);
  for (unsigned id : {100u, 32767u, 32768u, 57700u, 65535u}) {
    int runs = 0;
    frame.SetCommandHandler(id, [&runs] { ++runs; });
    // Numbers from 32768 up turn negative here: 57700 becomes -7836 and 65535 becomes -1. The
    // frame must take them back as unsigned 16-bit values to find the handler.
    const SHORT wire = static_cast<SHORT>(id);
    EXPECT_TRUE(target->CommandEnabled(wire)) << id;
    EXPECT_TRUE(target->CommandRoute(wire)) << id;
    EXPECT_EQ(runs, 1) << id;
  }
  EXPECT_FALSE(target->CommandEnabled(static_cast<SHORT>(57606)));  // no handler
}

// The item of a command anywhere in the menu bar, submenus included.
QAction* CommandDeep(QMenu* menu, unsigned id) {
  // Goes into a submenu before comparing the item that opens it, and returns null once nothing is
  // left. The first match wins.
  for (QAction* item : menu->actions()) {
    if (QMenu* sub = item->menu())
      if (QAction* found = CommandDeep(sub, id)) return found;
    if (item->data().toUInt() == id) return item;
  }
  return nullptr;
}

TEST(MainFrame, MenuDisablingReachesTheItemsOfSubmenus) {
  CMainFrame frame;
  ASSERT_TRUE(frame.LoadFrame(5));
  QAction* support = nullptr;  // Help, Technical Support, Contacting Technical Support
  for (QAction* a : frame.menuBar()->actions())
    if (a->menu() && !support) support = CommandDeep(a->menu(), 1150);
  ASSERT_NE(support, nullptr);
  frame.UpdateCommandUI();
  EXPECT_TRUE(support->isEnabled());
  const int keep[] = {57665, 0};
  TskDisableMenus(keep);
  frame.UpdateCommandUI();
  EXPECT_FALSE(support->isEnabled());
  TskEnableMenus();
  // Lifting the lock does not touch the items by itself. They come back with the next update.
  frame.UpdateCommandUI();
  EXPECT_TRUE(support->isEnabled());
}

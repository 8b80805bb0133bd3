// The real program under Wine: its robot list, global hotkeys pressed through X, runs played
// into the logging target window, the command line with and without a running instance,
// quitting with exit code 18, robots that report what their built-ins computed on the
// clipboard, and robots scheduled through the Task Scheduler.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/quorvexdlg.h"
#include "robot/datafolder.h"
#include "schedule/schedulelistdlg.h"
#include "schedule/scheduledtask.h"
#include "tests/support/hotkey_probe.h"
#include "tests/support/local_http_server.h"
#include "tests/support/notepad.h"
#include "tests/support/pindrel_process.h"
#include "tests/support/robot_folder.h"
#include "tests/support/test_support.h"
#include "tests/support/test_target.h"
#include "tests/support/ui_support.h"

using namespace testing_support;

namespace {

std::string At(const char* statement, POINT p) {
  return std::string(statement) + "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

// "control message a b" of the target's left clicks and of the key a robot pressed. A press soon
// after another at the same place arrives as a double click: it counts as a press here.
std::vector<std::string> ClicksAndKeys(const TestTarget& target, int vk) {
  std::vector<std::string> lines;
  for (const TargetEvent& e : target.Events()) {
    std::string message = e.message == "WM_LBUTTONDBLCLK" ? "WM_LBUTTONDOWN" : e.message;
    if (message == "WM_LBUTTONDOWN" || message == "WM_LBUTTONUP") {
      lines.push_back(e.control + " " + message + " " + std::to_string(e.a) + " " + std::to_string(e.b));
    } else if ((message == "WM_KEYDOWN" || message == "WM_KEYUP") && e.a == vk) {
      lines.push_back(e.control + " " + message + " " + std::to_string(e.a));
    }
  }
  return lines;
}

class AppEndToEnd : public ::testing::Test {
protected:
  void SetUp() override {
    // Below the band of Wine's stand-in tray, which grows to the right with each icon left
    // behind by an instance a test killed.
    ASSERT_TRUE(target.Start("Pindrel End To End", 20, 60));
    FocusTarget();
  }
  void TearDown() override { app.Kill(); }

  // X keys reach Wine only while one of its windows has the X focus.
  void FocusTarget() {
    ASSERT_TRUE(BringToFront(target.hwnd()));
  }
  void StartApp(const std::string& arguments = "") {
    ASSERT_TRUE(app.Start(arguments));
    ASSERT_TRUE(app.WaitForMainWindow());
    FocusTarget();
  }
  void Press(const char* keys) {
    FocusTarget();
    // The X focus follows Wine's foreground window a moment later.
    PumpFor(150);
    Xdo(std::string("key ") + keys);
  }
  // Lines that click into the target's edit control: a robot started by a second instance plays
  // while the main window has just been brought to the front.
  std::vector<std::string> ClickIntoTarget() const {
    return {"WAIT(200)", At("MouseMove", target.ScreenPoint(60, 20)), "MouseClick(\"left\", 1)"};
  }
  std::string Typed() const {
    std::string text;
    for (const TargetEvent& e : target.Events())
      if (e.message == "WM_CHAR") text += static_cast<char>(e.a);
    return text;
  }
  bool WaitForTyped(size_t count, int timeoutMs = 10000) {
    return PumpUntil([&] { return Typed().size() >= count; }, timeoutMs);
  }
  // Typed text that stays the same for a while: nothing plays any more.
  std::string SettledTyped() {
    std::string before = Typed();
    PumpFor(600);
    std::string after = Typed();
    return before == after ? after : "still typing: " + after;
  }

  // Presses the end key until the robot stops typing; the typed text once settled. This is the
  // one press X is known to lose: X delivers it, but a press that lands while the robot types
  // reaches the program without its Ctrl and Alt, because a robot frees the modifiers the user
  // holds before it types a key, so it is no hotkey. A press that arrives late lets one more key
  // through, so typing is looked at twice before the key is pressed again: a needless second
  // press would start the robot whose start key it is. A lost press types its own letter into the
  // target; one such letter for each press after the first is left out of the text returned.
  std::string StopWith(const char* keys) {
    std::string typed;
    int presses = 0;
    auto withoutLostPresses = [&] {
      const std::string name(keys);
      const size_t plus = name.rfind('+');
      const std::string key = plus == std::string::npos ? name : name.substr(plus + 1);
      for (int lost = presses - 1; lost > 0 && key.size() == 1; --lost) {
        const size_t at = typed.rfind(key[0]);
        if (at == std::string::npos) break;
        typed.erase(at, 1);
      }
      return typed;
    };
    for (; presses < 3;) {
      Press(keys);
      ++presses;
      for (int look = 0; look < 2; ++look) {
        typed = SettledTyped();
        if (typed.find("still typing") == std::string::npos) return withoutLostPresses();
      }
    }
    return typed;
  }

  // Opens the tray menu with a right click on the real icon, as a person does: the pointer moves
  // onto the icon, rests there, and the button is pressed; `inFront` first gives the keyboard to
  // the window the user works in. Icons of instances that tests killed stay until a click on one
  // removes it, and the icons beside it move: the icons are tried from the right, their places
  // read again before each click, and after a click that removed an icon the same place is tried
  // again. False when no menu opened; `clicks` then says what each click met.
  bool OpenTrayMenuWithAClick(const std::function<void()>& inFront, std::string& clicks) {
    auto icons = [] {
      std::vector<POINT> points;  // centres, relative to the tray window
      HWND tray = FindWindowA(nullptr, "Wine System Tray");
      RECT trayRect;
      if (!tray || !GetWindowRect(tray, &trayRect)) return points;
      for (HWND icon = GetWindow(tray, GW_CHILD); icon; icon = GetWindow(icon, GW_HWNDNEXT)) {
        RECT r;
        if (!IsWindowVisible(icon) || !GetWindowRect(icon, &r)) continue;
        points.push_back({(r.left + r.right) / 2 - trayRect.left, (r.top + r.bottom) / 2 - trayRect.top});
      }
      return points;
    };
    if (!PumpUntil([&] { return !icons().empty(); }, 5000)) return false;
    size_t rank = 0, before = 0;
    clicks.clear();
    for (int attempt = 0; attempt < 20; ++attempt) {
      inFront();
      PumpFor(150);
      std::vector<POINT> shown = icons();
      std::sort(shown.begin(), shown.end(), [](POINT a, POINT b) { return a.x > b.x; });
      if (attempt > 0 && shown.size() >= before) ++rank;
      before = shown.size();
      if (rank >= shown.size()) return false;
      RECT trayRect{};
      GetWindowRect(FindWindowA(nullptr, "Wine System Tray"), &trayRect);
      POINT at{trayRect.left + shown[rank].x, trayRect.top + shown[rank].y};
      clicks += "\nicon " + std::to_string(rank + 1) + " of " + std::to_string(shown.size()) + " at " +
                std::to_string(at.x) + "," + std::to_string(at.y) + ": " + DescribeWindow(WindowFromPoint(at)) +
                "; in front: " + DescribeWindow(GetForegroundWindow()) + "; app pid " + std::to_string(app.pid());
      Xdo("search --name \"Wine System Tray\" mousemove --window %1 " + std::to_string(shown[rank].x) + " " +
          std::to_string(shown[rank].y));
      PumpFor(300);
      Xdo("click 3");
      if (PumpUntil([&] { return app.FindWindowOfProcess("#32768") != nullptr; }, 2000)) {
        PumpFor(300);
        return true;
      }
    }
    return false;
  }
  RobotFolder folder;
  TestTarget target;
  PindrelProcess app;
};

}  // namespace

// A right click on the real tray icon while another program is active, with the main window
// shown and hidden: the menu takes keys from the keyboard (Escape closes it, arrows and Enter
// choose About Pindrel), and so does the about box it opens. First of the tests: under Wine the
// icons of instances that tests killed stay in the notification area, and then no icon there
// answers a click.
TEST_F(AppEndToEnd, TheTrayIconClickedWhileAnotherProgramIsActiveGivesTheMenuTheKeyboard) {
  StartApp();
  std::string clicks;  // what each click met, for the message of a failure
  for (int command : {32771, 32772}) {  // "Show Pindrel", "Hide Pindrel"
    SCOPED_TRACE(command == 32771 ? "shown" : "hidden");
    PostMessageA(app.TrayWindow(), WM_COMMAND, command, 0);
    ASSERT_TRUE(PumpUntil([&] { return (IsWindowVisible(app.main()) != FALSE) == (command == 32771); }, 5000));
    ASSERT_TRUE(OpenTrayMenuWithAClick([&] { FocusTarget(); }, clicks)) << clicks;
    Xdo("key Escape");
    EXPECT_TRUE(PumpUntil([&] { return app.FindWindowOfProcess("#32768") == nullptr; }, 3000)) << "Escape";
    if (app.FindWindowOfProcess("#32768")) Xdo("mousemove 700 900 click 1");
    ASSERT_TRUE(PumpUntil([&] { return app.FindWindowOfProcess("#32768") == nullptr; }, 3000));

    ASSERT_TRUE(OpenTrayMenuWithAClick([&] { FocusTarget(); }, clicks)) << clicks;
    Xdo("key Up Up Return");
    HWND about = nullptr;
    EXPECT_TRUE(PumpUntil([&] { return (about = app.FindWindowOfProcess("#32770", "About Vantorel Pindrel")) != nullptr; },
                          3000));
    if (!about) {
      Xdo("mousemove 700 900 click 1");
      continue;
    }
    PumpFor(300);
    Xdo("key Escape");
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(about); }, 3000)) << "Escape in the about box";
    if (IsWindow(about)) PostMessageA(about, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(about); }, 3000));
  }
  EXPECT_TRUE(app.Running());
}

TEST_F(AppEndToEnd, TheListShowsTheRobotsAndATickRegistersTheirKeys) {
  folder.Write({"Typist", "Ctrl + Alt + T", "Ctrl + Alt + E", 1, 0, 1, {"Send(\"hi\")"}});
  folder.Write({"Idle", "Ctrl + Alt + I", "Ctrl + Alt + J", 0});
  StartApp();
  std::vector<std::string> rows = app.ListRows();
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (std::vector<std::string>{"- Idle | Ctrl + Alt + I | Ctrl + Alt + J",
                                            "x Typist | Ctrl + Alt + T | Ctrl + Alt + E"}));
  EXPECT_TRUE(KeyTaken("Ctrl + Alt + T"));
  EXPECT_TRUE(KeyTaken("Ctrl + Alt + E"));
  EXPECT_FALSE(KeyTaken("Ctrl + Alt + I"));

  int idle = app.ListRows()[0].find("Idle") != std::string::npos ? 0 : 1;
  ClickAt(app.CheckBoxPoint(idle));
  EXPECT_TRUE(WaitUntilKeyTaken("Ctrl + Alt + I", 5000) && WaitUntilKeyTaken("Ctrl + Alt + J", 5000));
  EXPECT_EQ(app.ListRows()[idle], "x Idle | Ctrl + Alt + I | Ctrl + Alt + J");
  EXPECT_NE(ReadFileBytes(folder.File("Idle")).find("\r\nEnable=1\r\n"), std::string::npos);
}

TEST_F(AppEndToEnd, TheStartKeyPlaysTheRobotsClicksAndKeysRepeatTimesTimes) {
  folder.Write({"Clicker", "Ctrl + Alt + T", "Ctrl + Alt + E", 1, 0, 3,
                {At("MouseMove", target.ScreenPoint(60, 20)), "MouseClick(\"left\", 1)", "WAIT(100)",
                 "KeySend(\"\",\"\",\"\",\"K\", 1)"}});
  StartApp();
  target.ClearLog();
  Press("ctrl+alt+t");
  ASSERT_TRUE(WaitForTyped(3));
  EXPECT_EQ(SettledTyped(), "kkk");
  std::vector<std::string> once = {"edit WM_LBUTTONDOWN 60 20", "edit WM_LBUTTONUP 60 20", "edit WM_KEYDOWN 75",
                                   "edit WM_KEYUP 75"};
  std::vector<std::string> thrice;
  for (int i = 0; i < 3; ++i) thrice.insert(thrice.end(), once.begin(), once.end());
  EXPECT_EQ(ClicksAndKeys(target, 'K'), thrice);
  EXPECT_TRUE(KeyTaken("Ctrl + Alt + T")) << "the start key is registered again after the run";
}

TEST_F(AppEndToEnd, AnotherRobotsEndKeyStopsARunThatRepeatsUntilStopped) {
  // The looper mostly waits, so the end key rarely lands while it types (see StopWith).
  folder.Write({"Looper", "Ctrl + Alt + L", "None", 1, 1, 1, {"Send(\"x\")", "WAIT(300)"}});
  folder.Write({"Stopper", "Ctrl + Alt + S", "Ctrl + Alt + Q", 1, 0, 1, {"Send(\"o\")"}});
  StartApp();
  target.ClearLog();
  Press("ctrl+alt+l");
  ASSERT_TRUE(WaitForTyped(3));
  EXPECT_FALSE(KeyTaken("Ctrl + Alt + L")) << "start keys are free during a run";
  Press("ctrl+alt+s");  // starts nothing while a robot runs
  std::string typed = StopWith("ctrl+alt+q");
  EXPECT_EQ(typed.find("still typing"), std::string::npos) << typed;
  EXPECT_EQ(typed.find('o'), std::string::npos) << typed;
  EXPECT_GE(std::count(typed.begin(), typed.end(), 'x'), 3) << typed;
  EXPECT_TRUE(WaitUntilKeyTaken("Ctrl + Alt + L", 3000));
  EXPECT_TRUE(app.Running());
}

TEST_F(AppEndToEnd, ACommandLineRunPlaysInTheRunningInstanceAndWaitsForIt) {
  std::vector<std::string> lines = ClickIntoTarget();
  lines.insert(lines.end(), {"Send(\"a\")", "WAIT(500)", "Send(\"b\")"});
  folder.Write({"Typist", "None", "None", 0, 0, 1, lines});
  folder.Write({"Other", "None", "None", 0, 0, 1, {"Send(\"o\")"}});
  StartApp();
  target.ClearLog();
  PindrelProcess second;
  // The switch in upper case and the name in lower case both match.
  ASSERT_TRUE(second.Start("-A typist"));
  EXPECT_EQ(second.WaitForExit(20000), 18);
  EXPECT_EQ(Typed(), "ab") << "the second instance ends only after the run";
  EXPECT_EQ(SettledTyped(), "ab");
  EXPECT_TRUE(app.Running());
}

TEST_F(AppEndToEnd, ACommandLineRunAloneRunsAndExitsWith18) {
  folder.Write({"Typist", "None", "None", 0, 0, 2, {"Send(\"cd\")"}});
  target.ClearLog();
  // A name in double quotes is the name inside them.
  ASSERT_TRUE(app.Start("-a \"Typist\""));
  EXPECT_EQ(app.WaitForExit(20000), 18);
  EXPECT_EQ(Typed(), "cdcd");
}

TEST_F(AppEndToEnd, QuittingEndsARunThatRepeatsUntilStoppedAndExitsWith18) {
  folder.Write({"Looper", "Ctrl + Alt + L", "None", 1, 1, 1, {"Send(\"x\")", "WAIT(50)"}});
  // Exit of the tray menu, which asks nothing, and the close box answered Yes.
  for (bool trayMenu : {true, false}) {
    SCOPED_TRACE(trayMenu ? "tray menu" : "close box");
    StartApp();
    target.ClearLog();
    Press("ctrl+alt+l");
    ASSERT_TRUE(WaitForTyped(2));
    if (trayMenu) {
      HWND tray = app.TrayWindow();
      ASSERT_TRUE(tray);
      PostMessageA(tray, WM_APP + 1, 128, WM_RBUTTONDOWN);
      HWND menu = nullptr;
      ASSERT_TRUE(PumpUntil([&] { return (menu = app.FindWindowOfProcess("#32768")) != nullptr; }, 5000));
      // The menu's owner asks for the keyboard once more shortly after the menu opens: the click
      // comes after that.
      PumpFor(300);
      RECT r;
      GetWindowRect(menu, &r);
      ClickAt({(r.left + r.right) / 2, r.bottom - 10});  // "Exit Pindrel", the last item
    } else {
      PostMessageA(app.main(), WM_CLOSE, 0, 0);
      HWND box = nullptr;
      ASSERT_TRUE(PumpUntil([&] { return (box = app.FindWindowOfProcess("#32770", "Vantorel Pindrel")) != nullptr &&
                                          box != app.main(); },
                            5000));
      EXPECT_EQ(PindrelProcess::BoxText(box),
                "You will not be able to run robot by hotkey if you quit Pindrel.\nYou can run Pindrel in system tray by "
                "right click tray icon and select 'Hide Pindrel'.\n\nAre you sure you want to quit Pindrel?");
      PostMessageA(box, WM_COMMAND, IDYES, 0);
    }
    EXPECT_EQ(app.WaitForExit(10000), 18);
    std::string typed = SettledTyped();
    EXPECT_EQ(typed, std::string(typed.size(), 'x'));
    app.Kill();
  }
}

TEST_F(AppEndToEnd, ASecondInstanceHandsItsRequestToTheMainWindowNotToABoxOfTheSameCaption) {
  std::vector<std::string> lines = ClickIntoTarget();
  lines.push_back("Send(\"q\")");
  folder.Write({"Typist", "None", "None", 0, 0, 1, lines});
  StartApp();
  // Run Robot with no row selected: a box captioned like the main window opens in front of it.
  PostMessageA(app.main(), WM_COMMAND, MAKEWPARAM(1002, BN_CLICKED), 0);
  HWND box = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (box = app.FindWindowOfProcess("#32770", "Vantorel Pindrel")) != nullptr &&
                                      box != app.main(); },
                        5000));
  EXPECT_EQ(PindrelProcess::BoxText(box), "No robot selected! Please select a robot from list above to run.");
  target.ClearLog();
  PindrelProcess second;
  ASSERT_TRUE(second.Start("-a Typist"));
  EXPECT_EQ(second.WaitForExit(20000), 18);
  EXPECT_EQ(Typed(), "q");
  PostMessageA(box, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(box); }, 5000));
}

namespace {

class AppRuns : public AppEndToEnd {
protected:
  // Answers the box the program shows with OK; its text, "" when no box came.
  std::string AnswerBox(int timeoutMs = 5000) {
    HWND box = app.WaitForMessageBox(timeoutMs);
    if (!box) return "";
    std::string text = PindrelProcess::BoxText(box);
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    PumpUntil([&] { return !IsWindow(box); }, 5000);
    return text;
  }
  // The user holds Shift and Alt and presses R (the robot's hotkey); Shift and Alt stay down
  // until the window shows three characters (or a while has passed). What the window shows then.
  std::string PressWhileHoldingShiftAlt(const std::function<std::string()>& text) {
    Xdo("keydown shift+alt");
    PumpFor(300);
    // The letter's own press comes as the hotkey message: Wine may keep a hotkey's letter down
    // after its release, which would disturb the next press.
    UINT modifiers = 0, vk = 0;
    PostMessageA(app.main(), WM_HOTKEY, CQuorvexDlg::ParseHotkeyText("Shift + Alt + R", modifiers, vk), 0);
    PumpUntil([&] { return text().size() >= 3; }, 5000);
    Xdo("keyup shift+alt");
    PumpFor(300);
    return text();
  }
  void ClickRunRobot(const char* robot) {
    app.SelectRow(app.RowOf(robot));
    PostMessageA(app.main(), WM_COMMAND, MAKEWPARAM(1002, BN_CLICKED), 0);
  }
};

// The robot files of the folder in the order the system lists them, which is the list's order.
std::vector<std::string> FolderOrder(const RobotFolder& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA((folder.path() + "\\*.txt").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    std::string file = found.cFileName;
    names.push_back(file.substr(0, file.size() - 4));
  } while (FindNextFileA(find, &found));
  FindClose(find);
  return names;
}

// The lines between a box's first blank line and its last one.
std::vector<std::string> MiddleLines(const std::string& text) {
  size_t from = text.find("\n\n"), to = text.rfind("\n\n");
  std::vector<std::string> lines = SplitLines(text.substr(from + 2, to - from - 2));
  std::sort(lines.begin(), lines.end());
  return lines;
}

const char kBrokenRecord[] = "[RecWinInfo]\r\nWinIndex=1\r\nWinTitle=Notes\r\nWinPath=C:\\notes.exe\r\nWinRect=1,2,3\r\n";

}  // namespace

TEST_F(AppRuns, EveryRunStopsAtItsEndKey) {
  // Robots that repeat until stopped: one whose end key is another ticked robot's start key, one
  // whose end key is its own start key, and one that is not ticked, played with Run Robot.
  folder.Write({"Looper", "Ctrl + Alt + L", "Ctrl + Alt + Q", 1, 1, 1, {"Send(\"x\")", "WAIT(300)"}});
  folder.Write({"Quick", "Ctrl + Alt + Q", "None", 1, 0, 1, {"Send(\"o\")"}});
  folder.Write({"Toggle", "Ctrl + Alt + M", "Ctrl + Alt + M", 1, 1, 1, {"Send(\"m\")", "WAIT(300)"}});
  folder.Write({"Loner", "None", "Ctrl + Alt + U", 0, 1, 1, {"Send(\"n\")", "WAIT(300)"}});
  StartApp();
  EXPECT_EQ(AnswerBox(), "These hotkeys cannot be registered, so they do not work:\n\nRobot \"Looper\": end key Ctrl + Alt + Q "
                         "is the start key of robot \"Quick\".\n\nPlease choose other hotkeys for these robots.");
  EXPECT_FALSE(KeyTaken("Ctrl + Alt + U"));
  struct Case {
    const char* robot;
    const char* startKeys;  // null: the Run Robot button
    const char* endKeys;
    char typed;
  } cases[] = {{"Looper", "ctrl+alt+l", "ctrl+alt+q", 'x'}, {"Toggle", "ctrl+alt+m", "ctrl+alt+m", 'm'},
               {"Loner", nullptr, "ctrl+alt+u", 'n'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.robot);
    target.ClearLog();
    if (c.startKeys) {
      Press(c.startKeys);
    } else {
      ClickRunRobot(c.robot);
    }
    ASSERT_TRUE(WaitForTyped(2));
    std::string typed = StopWith(c.endKeys);
    EXPECT_EQ(typed, std::string(typed.size(), c.typed)) << "stopped, and nothing else started";
  }
  EXPECT_TRUE(WaitUntilKeyTaken("Ctrl + Alt + M", 3000) && WaitUntilKeyTaken("Ctrl + Alt + Q", 3000));
  EXPECT_FALSE(KeyTaken("Ctrl + Alt + U")) << "the end key of a robot that is not ticked is held for its run only";
  EXPECT_TRUE(app.Running());
}

TEST_F(AppRuns, KeysThatCannotBeRegisteredAreReportedOnceAtStartUp) {
  // Keys this test holds are taken by another program as far as the robots go.
  ASSERT_TRUE(RegisterHotKey(nullptr, 0x7AB0, MOD_CONTROL | MOD_ALT, 'P'));
  ASSERT_TRUE(RegisterHotKey(nullptr, 0x7AB1, MOD_CONTROL | MOD_ALT, 'Y'));
  folder.Write({"Taken", "Ctrl + Alt + P", "None", 1});
  folder.Write({"Ender", "Ctrl + Alt + G", "Ctrl + Alt + Y", 1});
  folder.Write({"Twin One", "Ctrl + Alt + W", "None", 1});
  folder.Write({"Twin Two", "Ctrl + Alt + W", "None", 1});
  folder.Write({"Fine", "Ctrl + Alt + F", "Ctrl + Alt + H", 1});
  folder.Write({"Idle", "Ctrl + Alt + P", "Ctrl + Alt + W", 0});  // not ticked: nothing to report
  // A hand-edited key that names no key: the robot stays unticked for this run, its file unchanged.
  folder.Write({"Banana", "Ctrl + Banana", "Ctrl + Alt + K", 1});
  std::vector<std::string> order = FolderOrder(folder);
  bool oneFirst = std::find(order.begin(), order.end(), "Twin One") < std::find(order.begin(), order.end(), "Twin Two");
  StartApp();
  std::string text = AnswerBox();
  EXPECT_EQ(text.rfind("These hotkeys cannot be registered, so they do not work:\n\n", 0), 0u) << text;
  std::vector<std::string> expected = {
      "Robot \"Banana\": start key Ctrl + Banana cannot be read.",
      "Robot \"Ender\": end key Ctrl + Alt + Y is taken by another program.",
      "Robot \"Taken\": start key Ctrl + Alt + P is taken by another program.",
      std::string("Robot \"") + (oneFirst ? "Twin Two" : "Twin One") + "\": start key Ctrl + Alt + W is taken by robot \"" +
          (oneFirst ? "Twin One" : "Twin Two") + "\".",
  };
  EXPECT_EQ(MiddleLines(text), expected) << text;
  EXPECT_EQ(AnswerBox(1500), "") << "one box for all robots";
  EXPECT_EQ(app.ListRows()[app.RowOf("Banana")], "- Banana | Ctrl + Banana | Ctrl + Alt + K");
  EXPECT_FALSE(KeyTaken("Ctrl + Alt + K"));
  EXPECT_NE(ReadFileBytes(folder.File("Banana")).find("\r\nEnable=1\r\n"), std::string::npos);
  UnregisterHotKey(nullptr, 0x7AB0);
  UnregisterHotKey(nullptr, 0x7AB1);
}

TEST_F(AppRuns, ARobotWhoseFileWasRemovedSaysWhichFileIsMissing) {
  folder.Write({"Gone", "Ctrl + Alt + G", "None", 1, 0, 1, {"Send(\"g\")"}});
  StartApp();
  ASSERT_TRUE(DeleteFileA(folder.File("Gone").c_str()));
  const std::string expected = "The robot file cannot be found:\n" + folder.File("Gone");
  ClickRunRobot("Gone");
  EXPECT_EQ(AnswerBox(), expected) << "Run Robot";
  Press("ctrl+alt+g");
  EXPECT_EQ(AnswerBox(), expected) << "the start key";
  EXPECT_EQ(Typed(), "");
}

TEST_F(AppRuns, ABrokenFileIsNamedAndASecondInstanceDoesNotStopOnIt) {
  std::vector<std::string> lines = ClickIntoTarget();
  lines.push_back("Send(\"q\")");
  folder.Write({"Typist", "None", "None", 0, 0, 1, lines});
  WriteFileBytes(folder.File("Broken"), RobotFileText({"Broken", "None", "None", 0, 0, 1, {"WAIT(10)"}}) + kBrokenRecord);
  ASSERT_TRUE(app.Start());
  // The first instance reports the file while its list loads, before its window shows.
  std::string text = AnswerBox(10000);
  EXPECT_EQ(text, "Failed to load record Window info\n" + folder.File("Broken"));
  while (!text.empty()) text = AnswerBox(1000);
  ASSERT_TRUE(app.WaitForMainWindow());
  FocusTarget();
  target.ClearLog();
  // A scheduled start nobody watches: it hands its request over and ends when the run is done.
  PindrelProcess second;
  ASSERT_TRUE(second.Start("-a Typist"));
  EXPECT_EQ(second.WaitForExit(20000), 18);
  EXPECT_EQ(second.FindWindowOfProcess("#32770"), nullptr);
  EXPECT_EQ(Typed(), "q");
}

// A second instance ends with what became of the run it handed over: no robot of the name (2,
// once the running instance said so), or the robot played (18). A request that comes while a
// robot plays, whichever way that run was started, waits until it is over; one whose instance
// ends first (its own command-line run) plays the robot itself.
TEST_F(AppRuns, ASecondInstanceEndsWithTheCodeOfTheRunItHandedOver) {
  folder.Write({"Looper", "Ctrl + Alt + L", "Ctrl + Alt + Q", 1, 1, 1, {"Send(\"x\")", "WAIT(300)"}});
  std::vector<std::string> lines = ClickIntoTarget();
  lines.push_back("Send(\"q\")");
  folder.Write({"Typist", "None", "None", 0, 0, 1, lines});
  folder.Write({"Slow", "None", "None", 0, 0, 1, {"Send(\"s\")", "WAIT(1500)"}});
  StartApp();
  PindrelProcess second;
  ASSERT_TRUE(second.Start("-a Nobody"));
  EXPECT_EQ(second.WaitForExit(20000), 2);

  target.ClearLog();
  Press("ctrl+alt+l");
  ASSERT_TRUE(WaitForTyped(2));
  ASSERT_TRUE(second.Start("-a Typist"));
  EXPECT_EQ(second.WaitForExit(1500), -1) << "the request waits for the hotkey's run";
  std::string typed = StopWith("ctrl+alt+q");
  EXPECT_EQ(typed.find('x'), 0u) << typed;
  EXPECT_EQ(second.WaitForExit(20000), 18);
  EXPECT_EQ(SettledTyped().back(), 'q');
  app.Kill();

  target.ClearLog();
  ASSERT_TRUE(app.Start("-a Slow"));
  ASSERT_TRUE(WaitForTyped(1));
  ASSERT_TRUE(second.Start("-a Typist"));
  EXPECT_EQ(app.WaitForExit(20000), 18);
  EXPECT_EQ(second.WaitForExit(20000), 18);
  EXPECT_EQ(Typed(), "sq");
}

// A robot that retitles the main window does not hide it from later requests.
TEST_F(AppRuns, ASecondInstanceFindsTheMainWindowARobotRetitled) {
  folder.Write({"Retitle", "None", "None", 0, 0, 1, {"WinSetTitle(\"Vantorel Pindrel\", \"\", \"Retitled\")"}});
  std::vector<std::string> lines = ClickIntoTarget();
  lines.push_back("Send(\"q\")");
  folder.Write({"Typist", "None", "None", 0, 0, 1, lines});
  StartApp();
  PindrelProcess second;
  ASSERT_TRUE(second.Start("-a Retitle"));
  EXPECT_EQ(second.WaitForExit(20000), 18);
  ASSERT_TRUE(PumpUntil([&] { return app.FindWindowOfProcess("#32770", "Retitled") == app.main(); }, 5000));
  FocusTarget();
  target.ClearLog();
  ASSERT_TRUE(second.Start("-a Typist"));
  EXPECT_EQ(second.WaitForExit(20000), 18);
  EXPECT_EQ(Typed(), "q");
}

// A command-line run with no instance running ends with its code and shows no box: a robot whose
// script failed ends with 6, a name of no robot with 2.
TEST_F(AppRuns, ACommandLineRunAloneTellsWhatBecameOfItByItsExitCode) {
  folder.Write({"Faulty", "None", "None", 0, 0, 1, {"Send(\"f\")", "Send($undeclared)"}});
  const struct {
    const char* arguments;
    long exitCode;
  } cases[] = {{"-a \"Faulty\"", 6}, {"-a \"Nobody\"", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    ASSERT_TRUE(app.Start(c.arguments));
    EXPECT_EQ(app.WaitForExit(20000), c.exitCode);
    app.Kill();
  }
}

TEST_F(AppRuns, AnAltHotkeyTheUserStillHoldsOpensNoMenu) {
  folder.Write({"Typist", "Shift + Alt + R", "None", 1, 0, 1, {"Send(\"abc\")"}});
  StartApp();
  ASSERT_TRUE(target.Start("Pindrel Menu Target", 20, 60, true));
  FocusTarget();
  PumpFor(150);
  target.ClearLog();
  std::string typed = PressWhileHoldingShiftAlt([&] { return Typed(); });
  EXPECT_EQ(typed, "abc");
  for (const TargetEvent& e : target.Events()) EXPECT_NE(e.message, "WM_ENTERMENULOOP");

  // Wine's Notepad, whose menu would take the keys the same way.
  Notepad notepad;
  if (notepad.Start() && BringToFront(notepad.window())) {
    PumpFor(150);
    typed = PressWhileHoldingShiftAlt([&] { return notepad.Text(); });
    EXPECT_EQ(typed, "abc") << "Notepad";
  } else {
    ADD_FAILURE() << "Notepad did not come up";
  }
}

namespace {

double Luminance(COLORREF c) {
  auto channel = [](int v) {
    double x = v / 255.0;
    return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(GetRValue(c)) + 0.7152 * channel(GetGValue(c)) + 0.0722 * channel(GetBValue(c));
}

// The contrast ratio of two colours, 1 to 21.
double Contrast(COLORREF a, COLORREF b) {
  double la = Luminance(a) + 0.05, lb = Luminance(b) + 0.05;
  return la > lb ? la / lb : lb / la;
}

// How many pixels of the screen rectangle have exactly this colour.
int ScreenPixels(const RECT& r, COLORREF colour) {
  HDC screen = GetDC(nullptr);
  int count = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) count += GetPixel(screen, x, y) == colour;
  ReleaseDC(nullptr, screen);
  return count;
}

}  // namespace

TEST_F(AppRuns, TheButtonsKeepTheirPlacesDoNotOverlapAndReadAtRestAndUnderTheMouse) {
  folder.Write({"Alpha"});
  StartApp();
  ASSERT_TRUE(BringToFront(app.main()));
  struct Button {
    int id;
    POINT place;  // in the main window's client area
  } const buttons[] = {{1002, {350, 46}},  {999, {445, 46}},  {1004, {550, 46}},
                       {1005, {330, 280}}, {1006, {430, 280}}, {1007, {525, 280}}};
  auto clientRect = [&](HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    MapWindowPoints(nullptr, app.main(), reinterpret_cast<POINT*>(&r), 2);
    return r;
  };
  RECT list = clientRect(app.list());
  std::vector<RECT> rects;
  for (const Button& b : buttons) {
    RECT r = clientRect(GetDlgItem(app.main(), b.id));
    EXPECT_EQ(r.left, b.place.x) << b.id;
    EXPECT_EQ(r.top, b.place.y) << b.id;
    EXPECT_LE(r.right, list.right) << b.id;
    EXPECT_TRUE(r.bottom <= list.top || r.top >= list.bottom) << b.id << " covers the list";
    for (const RECT& other : rects) {
      RECT both;
      EXPECT_FALSE(IntersectRect(&both, &r, &other)) << b.id << " overlaps another button";
    }
    rects.push_back(r);
  }

  // Black text at rest and white text under the mouse both stand out from the background.
  HDC screen = GetDC(nullptr);
  for (const Button& b : buttons) {
    HWND button = GetDlgItem(app.main(), b.id);
    RECT r;
    GetWindowRect(button, &r);
    COLORREF background = GetPixel(screen, r.right - 4, r.top + 4);
    EXPECT_GE(Contrast(background, RGB(0, 0, 0)), 4.5) << b.id;
    EXPECT_GE(Contrast(background, RGB(255, 255, 255)), 4.5) << b.id;
    EXPECT_GT(ScreenPixels(r, RGB(0, 0, 0)), 10) << b.id << ": black text at rest";
    MoveMouseTo({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    EXPECT_TRUE(PumpUntil([&] { return ScreenPixels(r, RGB(255, 255, 255)) > 10; }, 3000)) << b.id << ": white text under the mouse";
    MoveMouseTo({r.left - 30, r.top - 30});
    PumpFor(100);
  }
  ReleaseDC(nullptr, screen);
}

// At 96 DPI and at 150 % (144 DPI) the maximised sharing window lies inside the work area of
// its monitor, and its page and Close button inside the window.
TEST(ShareLayout, TheSharingWindowFitsTheWorkAreaAt96And144Dpi) {
  RobotFolder folder;
  folder.Write({"Alpha"});
  for (DWORD dpi : {96, 144}) {
    PindrelProcess app;
    {
      LogPixels pixels(dpi);
      ASSERT_TRUE(app.Start());
      ASSERT_TRUE(app.WaitForMainWindow());
    }
    app.SelectRow(app.RowOf("Alpha"));
    PostMessageA(app.main(), WM_COMMAND, MAKEWPARAM(1148, 0), 0);
    HWND share = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (share = app.FindWindowOfProcess("#32770", "Upload Macro")) != nullptr; }, 10000));
    PumpFor(300);
    EXPECT_TRUE(IsZoomed(share)) << dpi << " DPI";
    SaveWindowBitmap(share, ArtifactFolder() + "\\share" + std::to_string(dpi) + ".bmp");
    for (const std::string& line : CutOffWindows(share)) ADD_FAILURE() << dpi << " DPI: " << line;
    app.Kill();
  }
}

namespace {

// The texts of a dialog's controls, by id.
std::string ItemText(HWND dialog, int id) {
  char text[512] = "";
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

}  // namespace

TEST_F(AppEndToEnd, DoNotShowThisAgainEndsTheTipOfTheDayForTheNextStarts) {
  const std::string optionFile = std::string(GetDataFolder().GetString()) + "\\option.ini";
  DeleteFileA(optionFile.c_str());
  ASSERT_TRUE(app.Start("", true));
  HWND tip = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (tip = app.FindWindowOfProcess("#32770", "Tips of the day")) != nullptr; }, 10000));
  EXPECT_EQ(ItemText(tip, 1138), "Next Tip");
  EXPECT_EQ(ItemText(tip, IDCANCEL), "Close");
  EXPECT_EQ(ItemText(tip, 1139), "Do not show this again");
  HWND display = GetDlgItem(tip, 1000);
  ASSERT_TRUE(display);
  EXPECT_TRUE(GetWindowLongA(display, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
  RECT r;
  GetClientRect(display, &r);
  PumpFor(200);
  EXPECT_GT(r.right * r.bottom - CountPixels(display, r, RGB(255, 255, 255)), 0) << "a tip is drawn";
  PostMessageA(tip, WM_COMMAND, MAKEWPARAM(1138, BN_CLICKED), 0);
  SendMessageA(GetDlgItem(tip, 1139), BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_FALSE(FileExists(optionFile)) << "nothing is written while the tip shows";
  PostMessageA(tip, WM_COMMAND, IDCANCEL, 0);
  ASSERT_TRUE(PumpUntil([&] { return ReadFileBytes(optionFile) == "showtip=0\r\n"; }, 5000));
  app.Kill();

  ASSERT_TRUE(app.Start("", true));
  ASSERT_TRUE(app.WaitForMainWindow());
  PumpFor(1500);
  EXPECT_EQ(app.FindWindowOfProcess("#32770", "Tips of the day"), nullptr);
  EXPECT_EQ(ReadFileBytes(optionFile), "showtip=0\r\n");
}

TEST_F(AppEndToEnd, TheTrayMenuOpensTheAboutBoxAndTheSystemMenuTheOptions) {
  StartApp();
  HWND tray = app.TrayWindow();
  ASSERT_TRUE(tray);
  PostMessageA(tray, WM_APP + 1, 128, WM_RBUTTONDOWN);
  HWND menu = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (menu = app.FindWindowOfProcess("#32768")) != nullptr; }, 5000));
  // From the bottom: "Exit Pindrel", then (over the separator) "About Pindrel".
  PostMessageA(menu, WM_KEYDOWN, VK_UP, 0);
  PostMessageA(menu, WM_KEYDOWN, VK_UP, 0);
  PostMessageA(menu, WM_KEYDOWN, VK_RETURN, 0);
  HWND about = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (about = app.FindWindowOfProcess("#32770", "About Vantorel Pindrel")) != nullptr; },
                        5000));
  EXPECT_EQ(ItemText(about, 1051), "Pindrel");
  EXPECT_EQ(ItemText(about, 1050), "Version 2.0");
  EXPECT_EQ(ItemText(about, 1047), "support@vantorel.example");
  EXPECT_EQ(ItemText(about, 1048), "sales@vantorel.example");
  EXPECT_EQ(ItemText(about, 1049), "https://vantorel.example/pindrel");
  PumpFor(200);
  EXPECT_EQ(ClientPixel(about, 2, 2), RGB(181, 211, 211));
  PostMessageA(about, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(about); }, 5000));
  EXPECT_TRUE(app.Running());

  // The hidden Options button's dialog opens from the main window's system menu.
  PostMessageA(app.main(), WM_SYSCOMMAND, 0x0110, 0);
  HWND options = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (options = app.FindWindowOfProcess("#32770", "Options")) != nullptr; }, 5000));
  EXPECT_EQ(ItemText(options, 1111), "Export");
  EXPECT_EQ(ItemText(options, 1112), "Import");
  EXPECT_EQ(ItemText(options, 1120), "Start");
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(app.main(), 1003))) << "the Options button stays hidden";
  PostMessageA(options, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(options); }, 5000));
}

// About from the tray of a hidden main window, while the user types in Notepad: the icon is
// right-clicked as a person clicks it, About Pindrel chosen and the box closed with the keyboard;
// the keys typed then go on into Notepad, without a click first.
TEST_F(AppEndToEnd, AfterTheAboutBoxOfAHiddenWindowTheKeyboardGoesBackWhereItWas) {
  StartApp();
  PostMessageA(app.TrayWindow(), WM_COMMAND, 32772, 0);  // "Hide Pindrel"
  ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(app.main()); }, 5000));
  Notepad notepad;
  if (notepad.Start()) {
    // Away from the band of Wine's stand-in tray at the top left.
    SetWindowPos(notepad.window(), nullptr, 300, 200, 400, 300, SWP_NOZORDER | SWP_NOACTIVATE);
    std::string clicks;
    bool opened = OpenTrayMenuWithAClick(
        [&] {
          notepad.Clear();
          ASSERT_TRUE(BringToFront(notepad.window()));
          PumpFor(300);  // the X focus follows Wine's foreground window a moment later
          Xdo("type ab");
          EXPECT_TRUE(PumpUntil([&] { return notepad.Text() == "ab"; }, 3000)) << notepad.Text();
        },
        clicks);
    EXPECT_TRUE(opened) << clicks;
    Xdo("key Up Up Return");  // "About Pindrel"
    HWND about = nullptr;
    EXPECT_TRUE(PumpUntil([&] { return (about = app.FindWindowOfProcess("#32770", "About Vantorel Pindrel")) != nullptr; },
                          5000));
    PumpFor(300);
    Xdo("key Return");
    EXPECT_TRUE(PumpUntil([&] { return about && !IsWindow(about); }, 5000)) << "Enter in the about box";
    PumpFor(300);  // the X focus follows Wine's foreground window a moment later
    Xdo("type QQ");
    EXPECT_TRUE(PumpUntil([&] { return notepad.Text() == "abQQ"; }, 3000)) << "Notepad holds \"" << notepad.Text() << "\"";
    EXPECT_FALSE(IsWindowVisible(app.main()));
  } else {
    ADD_FAILURE() << "Notepad did not come up";
  }
}

// The tray menu of a hidden main window, closed as a user closes it: Escape, then a click
// elsewhere; a left click on the icon then brings the window back.
TEST_F(AppEndToEnd, TheTrayMenuClosesOnEscapeAndOnAClickElsewhere) {
  StartApp();
  HWND tray = app.TrayWindow();
  ASSERT_TRUE(tray);
  PostMessageA(tray, WM_COMMAND, 32772, 0);  // "Hide Pindrel"
  ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(app.main()); }, 5000));
  const POINT elsewhere = target.ScreenPoint(60, 20);
  for (const char* close : {"key Escape", "click"}) {
    SCOPED_TRACE(close);
    FocusTarget();
    Xdo("mousemove 700 500");  // the menu opens at the pointer
    PumpFor(150);
    PostMessageA(tray, WM_APP + 1, 128, WM_RBUTTONDOWN);
    HWND menu = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (menu = app.FindWindowOfProcess("#32768")) != nullptr; }, 5000));
    PumpFor(300);
    Xdo(strcmp(close, "click") == 0 ? "mousemove " + std::to_string(elsewhere.x) + " " + std::to_string(elsewhere.y) + " click 1"
                                    : std::string(close));
    EXPECT_TRUE(PumpUntil([&] { return app.FindWindowOfProcess("#32768") == nullptr; }, 5000)) << "the menu closed";
    EXPECT_FALSE(IsWindowVisible(app.main()));
  }
  PostMessageA(tray, WM_APP + 1, 128, WM_LBUTTONDOWN);
  EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(app.main()) != FALSE; }, 5000));
  EXPECT_TRUE(app.Running());
}

TEST_F(AppEndToEnd, ProcessWideObjectsAreBuiltInOrderAndDestroyedInReverse) {
  folder.Write({"Typist", "None", "None", 0, 0, 1, {"Send(\"z\")"}});
  TempFolder temp;
  const std::string log = temp.File("lifetime.log");
  SetEnvironmentVariableA("PINDREL_LIFETIME_LOG", log.c_str());
  target.ClearLog();
  bool started = app.Start("-a Typist");
  SetEnvironmentVariableA("PINDREL_LIFETIME_LOG", nullptr);
  ASSERT_TRUE(started);
  EXPECT_EQ(app.WaitForExit(20000), 18);
  EXPECT_EQ(Typed(), "z");
  EXPECT_EQ(SplitLines(ReadFileBytes(log)),
            (std::vector<std::string>{"built OS version record", "built interpreter", "built variable store",
                                      "built line store", "built application", "built owner-drawn menus",
                                      "destroyed owner-drawn menus", "destroyed application", "destroyed line store",
                                      "destroyed variable store", "destroyed interpreter",
                                      "destroyed OS version record"}));
}

TEST_F(AppEndToEnd, ARobotStartsNotepadWaitsForItTypesIntoItReadsBackAndClosesIt) {
  const std::string notepad = "\"Untitled - Notepad\"";
  folder.Write({"Notepad", "None", "None", 0, 0, 1,
                {"Run(\"'notepad.exe'\")", "$up = WinWait(" + notepad + ", \"\", 20)",
                 "ControlCommand(" + notepad + ", \"\", \"Edit1\", \"EditPaste\", \"typed by a robot\")",
                 "$text = ControlGetText(" + notepad + ", \"\", \"Edit1\")",
                 // Emptied again, so that closing asks nothing.
                 "ControlSetText(" + notepad + ", \"\", \"Edit1\", \"\")", "WinClose(" + notepad + ")",
                 "$closed = WinWaitClose(" + notepad + ", \"\", 10)",
                 "ControlSetText(\"Pindrel End To End\", \"\", \"Edit1\", $up & \" \" & $text & \" \" & $closed)"}});
  ASSERT_TRUE(app.Start("-a Notepad"));
  EXPECT_EQ(app.WaitForExit(60000), 18);
  char text[256] = "";
  SendMessageA(target.Control(TestTarget::kEdit), WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "1 typed by a robot 1");
  EXPECT_FALSE(FindWindowA(nullptr, "Untitled - Notepad"));
}

// The reproducers of the fuzz target in the robot folder: the program starts with one message for
// the broken file, rewrites no file in a way that changes it, refuses a line nested too deeply
// with a script error, and the end hotkey stops a robot that waits for weeks.
TEST_F(AppEndToEnd, HostileRobotFilesNeitherCrashNorLoseLinesAndLongRunsStop) {
  std::vector<std::pair<std::string, std::string>> files;  // path in the robot folder, bytes
  for (const std::string& source : FilesIn(WinePath(PINDREL_SOURCE_DIR "/tests/fuzz"), "*.txt")) {
    std::string name = source.substr(source.rfind('\\') + 1);
    files.emplace_back(folder.path() + "\\" + name, ReadFileBytes(source));
    WriteFileBytes(files.back().first, files.back().second);
  }
  ASSERT_GE(files.size(), 10u);
  for (auto& [path, bytes] : files) {
    if (path != folder.File("deep_subscripts")) continue;
    bytes.replace(bytes.find("StartKey=None"), 13, "StartKey=Ctrl + Alt + D");
    WriteFileBytes(path, bytes);
  }
  folder.Write({"Waiter", "Ctrl + Alt + W", "Ctrl + Alt + Q", 1, 0, 1, {"Wait(2147483647)", "Send(\"z\")"}});

  ASSERT_TRUE(app.Start());
  std::vector<HWND> seen;
  const char kBroken[] = "Failed to load record Window info";
  auto dismissBrokenFileBoxes = [&] {
    HWND box = app.FindWindowOfProcess("#32770", "Vantorel Pindrel");
    if (box && PindrelProcess::BoxText(box).rfind(kBroken, 0) == 0) {
      if (std::find(seen.begin(), seen.end(), box) == seen.end()) seen.push_back(box);
      PostMessageA(box, WM_COMMAND, IDOK, 0);
    }
    return false;
  };
  PumpUntil([&] { return dismissBrokenFileBoxes() || (app.WaitForMainWindow(50) && seen.size() >= 1); }, 20000);
  PumpUntil(dismissBrokenFileBoxes, 1500);  // no second box follows
  ASSERT_TRUE(app.WaitForMainWindow());
  EXPECT_EQ(seen.size(), 1u);
  for (const auto& [path, bytes] : files) EXPECT_TRUE(ReadFileBytes(path) == bytes) << path;

  Press("ctrl+alt+d");
  HWND error = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (error = app.FindWindowOfProcess("#32770", "Internal Error")) != nullptr; }, 15000));
  // The report quotes the 100 KB line: its text is not read back here (the unit tests pin it).
  PostMessageA(error, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(WaitUntilKeyTaken("Ctrl + Alt + D", 5000)) << "the run is over";

  target.ClearLog();
  Press("ctrl+alt+w");
  EXPECT_TRUE(PumpUntil([&] { return !KeyTaken("Ctrl + Alt + W"); }, 5000)) << "the robot runs";
  PumpFor(300);
  Press("ctrl+alt+q");
  EXPECT_TRUE(WaitUntilKeyTaken("Ctrl + Alt + W", 3000)) << "the end key stopped the wait";
  EXPECT_EQ(SettledTyped(), "") << "the line after the wait did not run";
}

// A program that answers late (busy, but never long enough to count as hung): a robot that
// searches its window by text and reads its texts over and over stops at the end key within
// about a line, not after seconds per window.
TEST_F(AppEndToEnd, TheEndKeyStopsARunThatSearchesTheWindowsOfABusyProgram) {
  TestTarget busy;
  ASSERT_TRUE(busy.Start("Pindrel Busy Target", 520, 60));
  folder.Write({"Searcher", "Ctrl + Alt + W", "Ctrl + Alt + Q", 1, 0, 1,
                {"While 1", "WinExists(\"Pindrel Busy Target\", \"Ready\")", "WinGetText(\"Pindrel Busy Target\")",
                 "WEnd"}});
  StartApp();
  ASSERT_TRUE(busy.Hang(180000, 2000));
  // Played for a second instance, whose end is the run's end.
  PindrelProcess second;
  ASSERT_TRUE(second.Start("-a Searcher"));
  ASSERT_TRUE(PumpUntil([&] { return !KeyTaken("Ctrl + Alt + W"); }, 5000)) << "the robot runs";
  PumpFor(1500);  // the robot is well into its searches
  // The display's keyboard may have stayed with the busy window, which came up last, although the
  // target is in front (its program's request for it came too late for the display): keys through
  // a program that answers every two seconds would wait for it. A click on the target's caption,
  // with another window in front first, gives the target the keyboard.
  ASSERT_TRUE(GiveKeyboard(target.hwnd(), app.main()));
  const long long pressed = NowMicroseconds();
  Xdo("key ctrl+alt+q");
  ASSERT_EQ(second.WaitForExit(150000), 18) << "the run ended";
  EXPECT_LT((NowMicroseconds() - pressed) / 1000, 2000) << "milliseconds from the end key to the run's end";
}

namespace {

// A click of the X pointer on the middle of a window.
void XClick(HWND hwnd) {
  RECT r;
  GetWindowRect(hwnd, &r);
  Xdo("mousemove " + std::to_string((r.left + r.right) / 2) + " " + std::to_string((r.top + r.bottom) / 2) +
      " click 1");
}

CString ProgramPath() { return CString((ProgramFolder() + "\\pindrel.exe").c_str()); }

// The program's job of a robot in the scheduler, removed before and after the test.
class RobotJob {
public:
  explicit RobotJob(const char* robot) : robot_(robot), name_(CString("VantorelPindrel_") + robot + ".job") {
    DeleteTaskJob(name_);
  }
  ~RobotJob() { DeleteTaskJob(name_); }
  const CString& name() const { return name_; }
  // The job as the Schedule button finds it; false when there is none.
  bool Find(CScheduledTask& job) const {
    CTaskScheduler jobs;
    jobs.Enumerate(ProgramPath());
    int index = jobs.FindRobotJob(robot_);
    if (index < 0) return false;
    job = jobs.GetTask(index);
    return true;
  }

private:
  CString robot_, name_;
};

}  // namespace

TEST_F(AppEndToEnd, TheScheduleButtonMakesADailyJobThatTheListShowsAndDeletes) {
  folder.Write({"Nightly", "None", "None", 0, 0, 1, {"WAIT(10)"}});
  RobotJob robotJob("Nightly");
  StartApp();
  POINT name = app.CheckBoxPoint(0);
  name.x += 60;
  Xdo("mousemove " + std::to_string(name.x) + " " + std::to_string(name.y) + " click 1");
  ASSERT_TRUE(PumpUntil([&] { return ListView_GetNextItem(app.list(), -1, LVNI_SELECTED) == 0; }, 5000));

  // No job yet: the wizard, walked with the X pointer: "Daily" on page 0, every day, current account.
  HWND scheduleButton = GetDlgItem(app.main(), 999);
  XClick(scheduleButton);
  HWND wizard = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (wizard = app.FindWindowOfProcess("#32770", "Schedule Macro")) != nullptr; }, 5000));
  // A click reaches the wizard only once the display shows it: it is then in front, and the
  // display follows Wine a moment later.
  ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == wizard; }, 5000));
  PumpFor(150);
  HWND next = GetDlgItem(wizard, 1074);
  auto nextText = [&] {
    char text[32] = "";
    GetWindowTextA(next, text, sizeof text);
    return std::string(text);
  };
  XClick(next);
  ASSERT_TRUE(PumpUntil([&] { return IsWindowEnabled(GetDlgItem(wizard, 1075)) != FALSE; }, 5000)) << "page 1";
  XClick(next);
  ASSERT_TRUE(PumpUntil([&] { return nextText() == "Finish"; }, 5000));
  XClick(next);
  ASSERT_TRUE(PumpUntil([&] { return !IsWindow(wizard) || !IsWindowVisible(wizard); }, 10000));

  CScheduledTask job;
  ASSERT_TRUE(robotJob.Find(job)) << "the scheduler holds a job that starts this program";
  EXPECT_EQ(job.GetJobName(), robotJob.name());
  EXPECT_EQ(job.GetParameters(), "-a Nightly");
  ASSERT_EQ(job.GetTriggerCount(), 1);
  EXPECT_EQ(job.GetTrigger(0).TriggerType, TASK_TIME_TRIGGER_DAILY);
  EXPECT_EQ(job.GetTrigger(0).Type.Daily.DaysInterval, 1);

  // Schedule again: the list with the job's description and times.
  XClick(scheduleButton);
  HWND listDialog = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (listDialog = app.FindWindowOfProcess("#32770", "Dialog")) != nullptr; }, 5000));
  HWND list = GetDlgItem(listDialog, 1107);
  ASSERT_TRUE(PumpUntil([&] { return ListView_GetItemCount(list) == 1; }, 5000));
  EXPECT_EQ(app.ListText(list, 0, 0), DescribeTrigger(job.GetTrigger(0)).GetString());
  std::string nextRun = app.ListText(list, 0, 1);
  EXPECT_EQ(nextRun, FormatRunTime(job.GetNextRunTime()).GetString());
  EXPECT_NE(nextRun, "Never");
  EXPECT_EQ(app.ListText(list, 0, 2), "Never");

  XClick(GetDlgItem(listDialog, 1109));
  EXPECT_TRUE(PumpUntil([&] { return ListView_GetItemCount(list) == 0; }, 5000));
  EXPECT_FALSE(robotJob.Find(job)) << "Delete removed the job from the scheduler";
  XClick(GetDlgItem(listDialog, IDOK));
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(listDialog) || !IsWindowVisible(listDialog); }, 5000));
  EXPECT_TRUE(app.Running());
}

namespace {

// Opens the editor with a main-window button and saves it with a new name and start key; a new
// robot also gets an end key and a click, without which Save refuses it.
void SaveInEditor(const PindrelProcess& app, int button, const char* caption, const char* name, const char* startKey,
                  const char* endKey = nullptr) {
  PostMessageA(app.main(), WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
  HWND editor = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (editor = app.FindWindowOfProcess("#32770", caption)) != nullptr; }, 10000));
  auto set = [&](int id, const char* text) { SendMessageA(Control(editor, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)); };
  set(1028, name);
  set(1032, startKey);
  if (endKey) {
    set(1033, endKey);
    set(1010, "100");
    set(1011, "100");
    HWND addClick = Control(editor, 1034);
    SendMessageA(GetParent(addClick), WM_COMMAND, MAKEWPARAM(1034, BN_CLICKED), reinterpret_cast<LPARAM>(addClick));
  }
  PostMessageA(editor, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(PumpUntil([&] { return !IsWindow(editor) && app.RowOf(name) >= 0; }, 10000));
}

// A click on a column header of the robot list.
void ClickHeader(const PindrelProcess& app, int column) {
  HWND header = ListView_GetHeader(app.list());
  RECT r;
  GetWindowRect(header, &r);
  int x = r.left;
  for (int i = 0; i < column; ++i) x += ListView_GetColumnWidth(app.list(), i);
  x += ListView_GetColumnWidth(app.list(), column) / 2;
  Xdo("mousemove " + std::to_string(x) + " " + std::to_string((r.top + r.bottom) / 2) + " click 1");
}

std::vector<std::string> Names(const PindrelProcess& app) {
  std::vector<std::string> names;
  for (int row = 0; row < ListView_GetItemCount(app.list()); ++row) names.push_back(app.ListText(app.list(), row, 1));
  return names;
}

}  // namespace

// Rows the editor added or renamed sort by their names like the rows read at start.
TEST_F(AppEndToEnd, RowsTheEditorAddsOrRenamesSortByTheNameHeader) {
  folder.Write({"Beta", "Ctrl + Alt + 1", "Ctrl + Alt + 5", 0, 0, 1, {"WAIT(10)"}});
  folder.Write({"Delta", "Ctrl + Alt + 2", "Ctrl + Alt + 6", 0, 0, 1, {"WAIT(10)"}});
  StartApp();
  SaveInEditor(app, 1005, "Add Robot", "Foxtrot", "Ctrl + Alt + 3", "Ctrl + Alt + 7");
  app.SelectRow(app.RowOf("Beta"));
  SaveInEditor(app, 1006, "Edit Robot", "Echo", "Ctrl + Alt + 1");
  ASSERT_TRUE(PumpUntil([&] { return !IsIconic(app.main()); }, 5000));
  ASSERT_TRUE(BringToFront(app.main()));
  const std::vector<std::string> ascending = {"Delta", "Echo", "Foxtrot"};
  ClickHeader(app, 1);
  EXPECT_TRUE(PumpUntil([&] { return Names(app) == ascending; }, 3000)) << Names(app)[0];
  PumpFor(GetDoubleClickTime() + 200);  // a second click, not a double click
  ClickHeader(app, 1);
  EXPECT_TRUE(PumpUntil([&] { return Names(app) == std::vector<std::string>(ascending.rbegin(), ascending.rend()); }, 3000))
      << Names(app)[0];
}

// A robot's job follows it: renamed in the editor, the job runs the new name under the new
// job name with its trigger; removed, the robot leaves no job behind.
TEST_F(AppEndToEnd, RenamingOrRemovingARobotMovesOrRemovesItsJob) {
  folder.Write({"Nightly", "Ctrl + Alt + N", "Ctrl + Alt + D", 0, 0, 1, {"WAIT(10)"}});
  RobotJob before("Nightly"), after("Daily");
  CScheduledTask made;
  made.SetApplicationName(ProgramPath());
  made.SetParameters("-a Nightly");
  TASK_TRIGGER daily = MakeTrigger(TASK_TIME_TRIGGER_DAILY, SYSTEMTIME{2031, 3, 1, 10, 21, 45, 0, 0});
  daily.Type.Daily.DaysInterval = 2;
  made.AddTrigger(daily);
  ASSERT_EQ(made.Save(before.name(), FALSE, FALSE), S_OK);
  StartApp();

  app.SelectRow(app.RowOf("Nightly"));
  SaveInEditor(app, 1006, "Edit Robot", "Daily", "Ctrl + Alt + N");
  CScheduledTask job;
  EXPECT_FALSE(before.Find(job)) << "no job runs the old name";
  EXPECT_EQ(CScheduledTask::LoadJob(before.name().GetString()).GetApplicationName(), "") << "the old job is gone";
  ASSERT_TRUE(after.Find(job));
  EXPECT_EQ(job.GetJobName(), after.name());
  EXPECT_EQ(job.GetParameters(), "-a Daily");
  ASSERT_EQ(job.GetTriggerCount(), 1);
  EXPECT_EQ(DescribeTrigger(job.GetTrigger(0)), DescribeTrigger(daily));

  app.SelectRow(app.RowOf("Daily"));
  PostMessageA(app.main(), WM_COMMAND, MAKEWPARAM(1007, BN_CLICKED), 0);
  HWND box = app.WaitForMessageBox();
  ASSERT_TRUE(box);
  EXPECT_EQ(PindrelProcess::BoxText(box), "Are you sure you want to delete the selected robot?");
  PostMessageA(box, WM_COMMAND, IDYES, 0);
  ASSERT_TRUE(PumpUntil([&] { return app.RowOf("Daily") < 0; }, 5000));
  EXPECT_FALSE(after.Find(job)) << "the removed robot's job is gone";
}

// The local time a one-time job can be set for: the next minute, or the one after when this one
// is nearly over.
SYSTEMTIME NextFullMinute() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  // A job for the first minutes of the next day was not started under Wine: start after midnight.
  if (now.wHour == 23 && now.wMinute >= 57) {
    PumpFor(((60 - now.wMinute) * 60 - now.wSecond + 5) * 1000);
    GetLocalTime(&now);
  }
  FILETIME file;
  SystemTimeToFileTime(&now, &file);
  ULARGE_INTEGER t = {{file.dwLowDateTime, file.dwHighDateTime}};
  t.QuadPart += (now.wSecond < 45 ? 60ULL : 120ULL) * 10000000ULL;
  file.dwLowDateTime = t.LowPart, file.dwHighDateTime = t.HighPart;
  SYSTEMTIME at;
  FileTimeToSystemTime(&file, &at);
  return at;
}

// Wine's schedule service starts a job at its time, on a desktop of its own. This job starts a
// copy of the program in another folder, which hands the run to the running one as any second
// instance does.
TEST_F(AppEndToEnd, AOnceJobAMinuteAheadPlaysTheRobotInTheRunningProgram) {
  std::vector<std::string> lines = ClickIntoTarget();
  lines.push_back("Send(\"s\")");
  folder.Write({"Timed", "None", "None", 0, 0, 1, lines});
  RobotJob robotJob("Timed");
  TempFolder copyFolder("pindrel_copy");
  std::string copy = copyFolder.File("pindrel.exe");
  ASSERT_TRUE(CopyFileA(ProgramPath(), copy.c_str(), FALSE));
  StartApp();
  target.ClearLog();

  const SYSTEMTIME at = NextFullMinute();
  CScheduledTask job;
  job.SetApplicationName(copy.c_str());
  job.SetParameters("-a Timed");
  job.SetWorkingDirectory(copyFolder.path().c_str());
  job.AddTrigger(MakeTrigger(TASK_TIME_TRIGGER_ONCE, at));
  ASSERT_EQ(job.Save(robotJob.name(), FALSE, FALSE), S_OK);

  EXPECT_TRUE(WaitForTyped(1, 200000)) << "the robot ran at " << at.wHour << ":" << at.wMinute;
  EXPECT_EQ(SettledTyped(), "s");
  CScheduledTask ran = CScheduledTask::LoadJob(robotJob.name().GetString());
  EXPECT_NE(FormatRunTime(ran.GetMostRecentRunTime()), "Never");
  EXPECT_TRUE(app.Running());
}

// A job that starts the program itself, from the path the running instance was started from,
// plays its robot in the running instance as any request does.
TEST_F(AppEndToEnd, AJobOfTheRunningProgramItselfPlaysItsRobot) {
  TempFolder temp("pdljob");
  const std::string log = temp.File("played.log");
  folder.Write({"Itself", "None", "None", 0, 0, 1, {"FileWriteLine(\"" + log + "\", \"played\")"}});
  RobotJob robotJob("Itself");
  StartApp();
  const SYSTEMTIME at = NextFullMinute();
  CScheduledTask job;
  job.SetApplicationName(ProgramPath());
  job.SetParameters("-a Itself");
  job.SetWorkingDirectory(ProgramFolder().c_str());
  job.AddTrigger(MakeTrigger(TASK_TIME_TRIGGER_ONCE, at));
  ASSERT_EQ(job.Save(robotJob.name(), FALSE, FALSE), S_OK);
  EXPECT_TRUE(PumpUntil([&] { return ReadFileBytes(log) == "played\r\n"; }, 200000))
      << "the robot ran at " << at.wHour << ":" << at.wMinute;
  EXPECT_TRUE(app.Running());
}

// ---- robots of the option, timer, hotkey, dialog, environment and download built-ins ---------

namespace {

void EmptyTheClipboard() {
  if (!OpenClipboard(nullptr)) return;
  EmptyClipboard();
  CloseClipboard();
}

// Waits until the clipboard holds `text`; on a time-out says what it holds and who has it.
testing::AssertionResult WaitForClipboard(const std::string& text, int timeoutMs = 15000) {
  if (PumpUntil([&] { return ClipboardText() == text; }, timeoutMs)) return testing::AssertionSuccess();
  auto process = [](HWND window) {
    DWORD pid = 0;
    if (window) GetWindowThreadProcessId(window, &pid);
    return std::to_string(reinterpret_cast<uintptr_t>(window)) + " (process " + std::to_string(pid) + ")";
  };
  return testing::AssertionFailure() << "clipboard \"" << ClipboardText() << "\", not \"" << text
                                     << "\"; open by window " << process(GetOpenClipboardWindow())
                                     << ", owned by window " << process(GetClipboardOwner());
}

}  // namespace

TEST_F(AppEndToEnd, ARobotSetsOptionsTimesAndCallsAndReportsWhatItGot) {
  folder.Write({"Options", "None", "None", 0, 0, 1,
                {"$r = Opt(\"SendKeyDelay\", 20) & \",\" & Opt(\"sendkeydelay\", 5)",
                 "$r = $r & \",\" & Opt(\"WinTitleMatchMode\", 7) & \",\" & Opt(\"WinTitleMatchMode\", 1)",
                 "$r = $r & \",\" & Opt(\"GUICoordMode\", 0) & \",\" & Opt(\"TrayIconHide\", 0)",
                 "$t = TimerInit()", "Delay(150)", "$r = $r & \",\" & (TimerDiff($t) >= 145)",
                 "$r = $r & \",\" & Call(\"Seven\") & \",\" & IsDeclared(\"r\") & \",\" & (Eval(\"t\") > 0)",
                 "ClipPut($r)", "Func Seven()", "  Return 7", "EndFunc"}});
  StartApp();
  EmptyTheClipboard();
  PindrelProcess second;
  ASSERT_TRUE(second.Start("-a Options"));
  EXPECT_EQ(second.WaitForExit(20000), 18);
  EXPECT_EQ(ClipboardText(), "5,20,1,1,1,1,1,7,1,1");
}

TEST_F(AppEndToEnd, ARobotReadsAndExpandsTheEnvironmentAndMemory) {
  folder.Write({"Environment", "None", "None", 0, 0, 1,
                {"EnvSet(\"PINDREL_E2E\", \"from robot\")", "$r = EnvGet(\"PINDREL_E2E\")",
                 "Opt(\"ExpandEnvStrings\", 1)", "$r = $r & \"|\" & \"%PINDREL_E2E%\"",
                 "EnvSet(\"PINDREL_E2E\")", "$r = $r & \"|[\" & EnvGet(\"PINDREL_E2E\") & \"]\"",
                 "$m = MemGetStats()", "$r = $r & \"|\" & ($m[1] > 0) & ($m[2] <= $m[1])", "ClipPut($r)",
                 "$r = ClipGet() & \"|again\"", "ClipPut($r)"}});
  StartApp();
  EmptyTheClipboard();
  PindrelProcess second;
  ASSERT_TRUE(second.Start("-a Environment"));
  EXPECT_EQ(second.WaitForExit(20000), 18);
  EXPECT_EQ(ClipboardText(), "from robot|from robot|[]|11|again");
}

TEST_F(AppEndToEnd, ARobotsSplashProgressAndTimedBoxComeAndGoAndTheMainWindowStays) {
  folder.Write({"Dialogs", "None", "None", 0, 0, 1,
                {"SplashTextOn(\"Pindrel Robot Splash\", \"splash text\", 200, 80, 40, 50)",
                 "ProgressOn(\"Pindrel Robot Progress\", \"main\", \"sub\", 300, 200)",
                 "ProgressSet(60, \"sixty\")", "ClipPut(\"windows up\")", "Delay(2500)", "SplashOff()",
                 "ProgressOff()", "$r = MsgBox(0, \"Pindrel Robot Box\", \"closes by itself\", 1)",
                 "ClipPut(\"msgbox \" & $r)"}});
  StartApp();
  EmptyTheClipboard();
  PindrelProcess second;
  ASSERT_TRUE(second.Start("-a Dialogs"));
  ASSERT_TRUE(WaitForClipboard("windows up")) << "box: " << PindrelProcess::BoxText(app.WaitForMessageBox(0));
  HWND splash = app.FindWindowOfProcess("VantorelPindrel v1", "Pindrel Robot Splash");
  HWND progress = app.FindWindowOfProcess("VantorelPindrel v1", "Pindrel Robot Progress");
  ASSERT_TRUE(splash);
  ASSERT_TRUE(progress);
  RECT client;
  GetClientRect(splash, &client);
  EXPECT_EQ(client.right, 200);
  EXPECT_EQ(client.bottom, 80);
  GetClientRect(progress, &client);
  EXPECT_EQ(client.right, 300);
  EXPECT_EQ(client.bottom, 100);
  HWND bar = FindWindowExA(progress, nullptr, "msctls_progress32", nullptr);
  EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 60);

  HWND box = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (box = app.FindWindowOfProcess("#32770", "Pindrel Robot Box")) != nullptr; },
                        10000));
  EXPECT_FALSE(IsWindow(splash));
  EXPECT_FALSE(IsWindow(progress));
  EXPECT_EQ(PindrelProcess::BoxText(box), "closes by itself");
  EXPECT_TRUE(WaitForClipboard("msgbox -1")) << "box still up: " << IsWindow(box);
  EXPECT_EQ(second.WaitForExit(20000), 18);
  EXPECT_FALSE(IsWindow(box));
  EXPECT_TRUE(IsWindowVisible(app.main())) << "the time-out closed only the robot's own box";
  EXPECT_TRUE(app.Running());
}

TEST_F(AppEndToEnd, AScriptHotkeyPressedThroughXRunsItsFunctionAndIsFreedAfterTheRun) {
  folder.Write({"Hotkeys", "Ctrl + Alt + T", "None", 1, 0, 1,
                {"Global $hit = 0", "HotKeySet(\"^!h\", \"OnKey\")", "ClipPut(\"waiting\")", "$t = TimerInit()",
                 "While $hit = 0 And TimerDiff($t) < 15000", "  Delay(50)", "Wend", "ClipPut(\"hit \" & $hit)",
                 "Func OnKey()", "  $hit = $hit + 1", "EndFunc"}});
  StartApp();
  EmptyTheClipboard();
  Press("ctrl+alt+t");
  ASSERT_TRUE(WaitForClipboard("waiting"));
  EXPECT_TRUE(KeyTaken("Ctrl + Alt + H")) << "registered by the robot";
  // The robot only waits, so nothing frees the modifiers of this press: it is pressed once.
  Press("ctrl+alt+h");
  EXPECT_TRUE(WaitForClipboard("hit 1"));
  EXPECT_TRUE(PumpUntil([&] { return !KeyTaken("Ctrl + Alt + H"); }, 3000)) << "freed when the run ended";
}

TEST_F(AppEndToEnd, ScriptHotkeysPressedWhileTheAdlibFunctionWaitsNeverLetItRunInsideItself) {
  folder.Write({"Adlib", "None", "None", 0, 0, 1,
                {"Global $depth = 0, $deepest = 0, $keys = 0, $done = 0", "HotKeySet(\"^!h\", \"OnKey\")",
                 "HotKeySet(\"^!j\", \"OnDone\")", "AdlibEnable(\"Tick\", 50)", "ClipPut(\"waiting\")",
                 "$t = TimerInit()", "While $done = 0 And TimerDiff($t) < 60000", "  Delay(50)", "Wend",
                 "AdlibDisable()", "ClipPut(\"deepest \" & $deepest & \" keys \" & $keys)", "Func Tick()",
                 "  $depth = $depth + 1", "  If $depth > $deepest Then $deepest = $depth",
                 "  WinWait(\"No Such Window Pindrel\", \"\", 1)", "  $depth = $depth - 1", "EndFunc",
                 "Func OnKey()", "  $keys = $keys + 1", "EndFunc", "Func OnDone()", "  $done = 1", "EndFunc"}});
  StartApp();
  EmptyTheClipboard();
  PindrelProcess second;
  ASSERT_TRUE(second.Start("-a Adlib"));
  ASSERT_TRUE(WaitForClipboard("waiting")) << "the second instance " << (second.Running() ? "waits" : "has ended")
                                           << "; the program's box: "
                                           << PindrelProcess::BoxText(app.WaitForMessageBox(0));
  // Nearly every press lands while the adlib function waits for its window.
  for (int press = 0; press < 14; ++press) Press("ctrl+alt+h");
  PumpFor(1500);  // ticks that would nest have had their chance
  Press("ctrl+alt+j");
  EXPECT_TRUE(WaitForClipboard("deepest 1 keys 14", 60000));
  EXPECT_EQ(second.WaitForExit(20000), 18);
}

TEST_F(AppEndToEnd, ARobotDownloadsAFileFromALocalServer) {
  LocalHttpServer server;
  ASSERT_GT(server.port(), 0);
  std::string payload;
  for (int i = 0; i < 5000; ++i) payload += static_cast<char>(i * 13 & 0xFF);
  WriteFileBytes(server.File("robot.bin"), payload);
  TempFolder files;
  std::string got = files.File("got.bin"), none = files.File("none.bin");
  folder.Write({"Download", "None", "None", 0, 0, 1,
                {"$r = URLDownloadToFile(\"" + server.Url("/robot.bin") + "\", \"" + got + "\")",
                 "$r = $r & \",\" & URLDownloadToFile(\"" + server.Url("/none.bin") + "\", \"" + none + "\")",
                 "ClipPut($r)"}});
  StartApp();
  EmptyTheClipboard();
  PindrelProcess second;
  ASSERT_TRUE(second.Start("-a Download"));
  EXPECT_EQ(second.WaitForExit(20000), 18);
  EXPECT_EQ(ClipboardText(), "1,0");
  EXPECT_EQ(ReadFileBytes(got), payload);
  EXPECT_FALSE(FileExists(none));
}

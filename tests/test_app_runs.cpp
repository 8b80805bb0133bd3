// Runs of the real program that wait on something outside the script: a script hotkey held
// down, windows of programs that answer late or not at all, a clipboard another program holds.
// Keys go through the X server as a person presses them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <utility>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/pindrel_process.h"
#include "tests/support/robot_folder.h"
#include "tests/support/test_support.h"
#include "tests/support/test_target.h"

using namespace testing_support;

namespace {

// Robots report into the edit control of this window.
const char kReport[] = "ControlSetText(\"Pindrel Runs Target\", \"\", \"Edit1\", ";

class AppRunsWaiting : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(target.Start("Pindrel Runs Target", 20, 60));
    FocusTarget();
  }
  void TearDown() override { app.Kill(); }

  // X keys reach Wine only while one of its windows has the X focus.
  void FocusTarget() { ASSERT_TRUE(BringToFront(target.hwnd())); }
  void Press(const char* keys) {
    FocusTarget();
    PumpFor(150);  // the X focus follows Wine's foreground window a moment later
    Xdo(std::string("key ") + keys);
  }
  // A key combination held as a person holds it.
  void Hold(const char* keys) {
    FocusTarget();
    PumpFor(150);
    Xdo(std::string("keydown ") + keys);
    PumpFor(300);
    Xdo(std::string("keyup ") + keys);
  }
  std::string Report() const {
    char text[512] = "";
    SendMessageA(target.Control(TestTarget::kEdit), WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
  }
  testing::AssertionResult WaitForReport(const std::string& prefix, int timeoutMs = 20000) {
    if (PumpUntil([&] { return Report().rfind(prefix, 0) == 0; }, timeoutMs)) return testing::AssertionSuccess();
    HWND box = app.FindWindowOfProcess("#32770", "Internal Error");
    return testing::AssertionFailure() << "the report is \"" << Report() << "\", not \"" << prefix << "...\""
                                       << (box ? "; the program says: " + PindrelProcess::BoxText(box) : "");
  }

  RobotFolder folder;
  TestTarget target;
  PindrelProcess app;
};

}  // namespace

// A held key repeats (the X server sends about 25 presses a second), and each repeat reaches the
// robot as a press of its script hotkey. Its function waits in a nested run loop, and yet never
// runs inside itself: presses that come while it runs run it once more when it returns.
TEST_F(AppRunsWaiting, AScriptHotkeyHeldDownNeverRunsItsFunctionInsideItself) {
  folder.Write({"Held", "None", "None", 0, 0, 1,
                {"Global $depth = 0, $deepest = 0, $runs = 0, $done = 0", "HotKeySet(\"<F9>\", \"OnKey\")",
                 "HotKeySet(\"^!k\", \"OnReport\")", "HotKeySet(\"^!j\", \"OnDone\")", kReport + std::string("\"waiting\")"),
                 "$t = TimerInit()", "While $done = 0 And TimerDiff($t) < 120000", "  Delay(50)", "Wend",
                 "Func OnKey()", "  $depth = $depth + 1", "  If $depth > $deepest Then $deepest = $depth",
                 "  $runs = $runs + 1", "  Delay(300)", "  $depth = $depth - 1", "EndFunc", "Func OnReport()",
                 "  " + std::string(kReport) + "\"deepest \" & $deepest & \" runs \" & $runs)", "EndFunc",
                 "Func OnDone()", "  $done = 1", "EndFunc"}});
  ASSERT_TRUE(app.Start("-a Held"));
  ASSERT_TRUE(WaitForReport("waiting"));
  FocusTarget();
  PumpFor(150);
  // Long enough for some 200 presses: as many as took the nesting past its limit.
  Xdo("keydown F9");
  PumpFor(9000);
  Xdo("keyup F9");
  PumpFor(1500);  // the run after the last press is over
  Press("ctrl+alt+k");
  ASSERT_TRUE(WaitForReport("deepest "));
  int deepest = 0, runs = 0;
  ASSERT_EQ(sscanf(Report().c_str(), "deepest %d runs %d", &deepest, &runs), 2) << Report();
  EXPECT_EQ(deepest, 1) << Report();
  EXPECT_GE(runs, 5) << "the key repeated while held";
  // Two presses 12 ms apart: the second comes while the first one's function runs.
  Xdo("key F9 F9");
  PumpFor(1500);
  Press("ctrl+alt+k");
  const std::string twice = "deepest 1 runs " + std::to_string(runs + 2);
  EXPECT_TRUE(WaitForReport(twice, 5000));
  Press("ctrl+alt+j");
  EXPECT_EQ(app.WaitForExit(20000), 18);
}

// Controls that answer WM_GETTEXT 80 and 400 ms late give their texts to a search by text and to
// WinGetText alike.
TEST_F(AppRunsWaiting, ControlsThatAnswerLateGiveTheirTexts) {
  TestTarget slow;
  slow.set_slow_texts("80,400");
  ASSERT_TRUE(slow.Start("Pindrel Slow Target", 520, 60));
  folder.Write({"Reader", "None", "None", 0, 0, 1,
                {"$found = WinExists(\"Pindrel Slow Target\", \"Slow 400\")",
                 "$text = StringReplace(WinGetText(\"Pindrel Slow Target\"), @LF, \"|\")",
                 kReport + std::string("$found & \" \" & $text)")}});
  ASSERT_TRUE(app.Start("-a Reader"));
  EXPECT_EQ(app.WaitForExit(60000), 18);
  EXPECT_EQ(Report(), "1 Press|Ready|Slow 80|Slow 400|");
}

// A robot that waits on another program in one line: a window of a program that stopped
// answering, or a clipboard that another program keeps open. The end key ends the run at once,
// not when the wait gives up (5 s for a window, 2 s for each use of the clipboard).
TEST_F(AppRunsWaiting, TheEndKeyEndsALineWaitingOnAProgramThatDoesNotAnswer) {
  const std::string hung = "\"Pindrel Hung Target\", \"\", ";
  struct Case {
    std::string statement;
    bool clipboard;  // waits for the clipboard, not for the window
  } cases[] = {
      {"WinGetText(\"Pindrel Hung Target\")", false},
      {"WinExists(\"Pindrel Hung Target\", \"Ready\")", false},
      {"ControlGetText(" + hung + "\"Edit1\")", false},
      {"ControlSetText(" + hung + "\"Edit1\", \"set\")", false},
      {"ControlCommand(" + hung + "\"Edit1\", \"GetLineCount\", \"\")", false},
      {"ControlCommand(" + hung + "\"Edit1\", \"GetSelected\", \"\")", false},
      {"ControlCommand(" + hung + "\"Button1\", \"IsChecked\", \"\")", false},
      {"EnvUpdate()", false},
      {"$c = ClipGet() & ClipGet() & ClipGet()", true},
      {"$c = ClipPut(\"a\") + ClipPut(\"b\") + ClipPut(\"c\")", true},
  };
  auto robot = [&](const std::string& statement) {
    return RobotFixture("Looper", "Ctrl + Alt + W", "Ctrl + Alt + Q", 1, 0, 1,
                        {kReport + std::string("\"looping\")"), "While 1", "  " + statement, "WEnd"});
  };
  folder.Write(robot(cases[0].statement));
  ASSERT_TRUE(app.Start());
  ASSERT_TRUE(app.WaitForMainWindow());
  HWND holder = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(holder, nullptr);
  // Each case's program is left as it is until the end: a hung one takes long to close.
  std::vector<std::unique_ptr<TestTarget>> programs;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    TestTarget* program = nullptr;
    if (!c.clipboard) {
      programs.push_back(std::make_unique<TestTarget>());
      program = programs.back().get();
      ASSERT_TRUE(program->Start("Pindrel Hung Target", 520, 60));
    }
    FocusTarget();
    SendMessageA(target.Control(TestTarget::kEdit), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
    folder.Write(robot(c.statement));
    PindrelProcess run;  // a second instance: it ends when the run it asked for is over
    ASSERT_TRUE(run.Start("-a Looper"));
    ASSERT_TRUE(WaitForReport("looping"));
    PumpFor(300);  // the statement has run a few times
    if (c.clipboard) {
      // Opened for a window: one opened for none can be taken over by another program that
      // opens it for none.
      ASSERT_TRUE(PumpUntil([&] { return OpenClipboard(holder) != FALSE; }, 5000));
    } else {
      // Silent for longer than one wait of a send, shorter than the whole test.
      ASSERT_TRUE(program->Hang(8000));
    }
    // The hung program came up last and may have kept the display's keyboard.
    ASSERT_TRUE(GiveKeyboard(target.hwnd(), app.main()));
    const long long pressed = NowMicroseconds();
    Xdo("key ctrl+alt+q");
    const long code = run.WaitForExit(60000);
    const long long took = (NowMicroseconds() - pressed) / 1000;
    if (c.clipboard) CloseClipboard();
    EXPECT_EQ(code, 18);
    EXPECT_LT(took, 2500) << "milliseconds from the end key to the run's end";
    HWND box = app.FindWindowOfProcess("#32770", "Internal Error");
    ASSERT_EQ(box, nullptr) << PindrelProcess::BoxText(box);
  }
  DestroyWindow(holder);
}

namespace {

BOOL CALLBACK CountErrorBox(HWND hwnd, LPARAM lParam) {
  auto* count = reinterpret_cast<std::pair<DWORD, int>*>(lParam);
  DWORD pid = 0;
  char caption[64] = "";
  GetWindowThreadProcessId(hwnd, &pid);
  GetWindowTextA(hwnd, caption, sizeof caption);
  if (pid == count->first && IsWindowVisible(hwnd) && strcmp(caption, "Internal Error") == 0) ++count->second;
  return TRUE;
}

// The script error boxes the process shows.
int ErrorBoxesOf(DWORD pid) {
  std::pair<DWORD, int> count(pid, 0);
  EnumWindows(&CountErrorBox, reinterpret_cast<LPARAM>(&count));
  return count.second;
}

}  // namespace

// A start hotkey pressed while another robot's run shows its error box (found before the run
// plays) starts nothing: no run starts while another is starting. Once the box is answered, the
// key starts its robot.
TEST_F(AppRunsWaiting, NoRunStartsWhileAnotherOneIsStarting) {
  folder.Write({"Broken", "Ctrl + Alt + B", "None", 1, 0, 1, {"NoSuchFunction()"}});
  folder.Write({"Second", "Ctrl + Alt + N", "None", 1, 0, 1, {kReport + std::string("\"second\")")}});
  ASSERT_TRUE(app.Start());
  ASSERT_TRUE(app.WaitForMainWindow());
  Hold("ctrl+alt+b");
  ASSERT_TRUE(PumpUntil([&] { return ErrorBoxesOf(app.pid()) == 1; }, 10000));
  HWND box = app.FindWindowOfProcess("#32770", "Internal Error");
  Hold("ctrl+alt+n");
  PumpFor(1500);
  EXPECT_EQ(ErrorBoxesOf(app.pid()), 1);
  EXPECT_EQ(Report(), "");
  // The person who pressed the key answers the box of the run.
  PostMessageA(box, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(PumpUntil([&] { return ErrorBoxesOf(app.pid()) == 0; }, 5000));
  Hold("ctrl+alt+n");
  EXPECT_TRUE(WaitForReport("second"));
}

// A request served while the robot editor is open leaves every hotkey unregistered: the start
// hotkey of a ticked robot starts nothing until the editor has closed.
TEST_F(AppRunsWaiting, ARequestServedWhileTheEditorIsOpenRegistersNoHotkey) {
  folder.Write({"Keyed", "Ctrl + Alt + K", "None", 1, 0, 1, {kReport + std::string("\"keyed\")")}});
  folder.Write({"Asked", "None", "None", 0, 0, 1, {kReport + std::string("\"asked\")")}});
  ASSERT_TRUE(app.Start());
  ASSERT_TRUE(app.WaitForMainWindow());
  PostMessageA(app.main(), WM_COMMAND, MAKEWPARAM(1005, BN_CLICKED), 0);  // Add Robot
  HWND editor = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (editor = app.FindWindowOfProcess("#32770", "Add Robot")) != nullptr; }, 10000));
  PindrelProcess request;
  ASSERT_TRUE(request.Start("-a Asked"));
  EXPECT_EQ(request.WaitForExit(20000), 18);
  ASSERT_TRUE(WaitForReport("asked"));
  Hold("ctrl+alt+k");
  PumpFor(1500);
  EXPECT_EQ(Report(), "asked") << "a hotkey started its robot while the editor was open";
  PostMessageA(editor, WM_COMMAND, IDCANCEL, 0);
  ASSERT_TRUE(PumpUntil([&] { return !IsWindow(editor); }, 5000));
  Hold("ctrl+alt+k");
  EXPECT_TRUE(WaitForReport("keyed"));
}

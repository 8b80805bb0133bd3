// Runs of the real program that wait on something outside the script: a script hotkey held
// down. Keys go through the X server as a person presses them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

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

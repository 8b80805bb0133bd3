// Command-line requests ("pindrel.exe -a <robot>") beside a running instance, through the real
// program: many requests at once beside a command-line run, a hotkey's run and an instance that
// is killed, each robot played once or reported by its exit code; a request for no robot or for
// a robot whose linked robot is missing ends with its own code at once; a request leaves the
// keyboard with the program the user works in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/support/notepad.h"
#include "tests/support/pindrel_process.h"
#include "tests/support/robot_folder.h"
#include "tests/support/test_support.h"
#include "tests/support/test_target.h"

using namespace testing_support;

namespace {

constexpr int kRequests = 20;
// The exit codes the README gives.
constexpr long kPlayed = 18, kNoSuchRobot = 2, kRefused = 4, kCutShort = 5;

BOOL CALLBACK AddBox(HWND hwnd, LPARAM lParam) {
  auto* boxes = reinterpret_cast<std::pair<DWORD, std::vector<HWND>>*>(lParam);
  DWORD pid = 0;
  char cls[16] = "";
  GetWindowThreadProcessId(hwnd, &pid);
  GetClassNameA(hwnd, cls, sizeof cls);
  if (pid == boxes->first && strcmp(cls, "#32770") == 0 && IsWindowVisible(hwnd) && !GetDlgItem(hwnd, 1001))
    boxes->second.push_back(hwnd);
  return TRUE;
}

// The message boxes the process shows (its dialogs but the main window).
std::vector<HWND> BoxesOf(DWORD pid) {
  std::pair<DWORD, std::vector<HWND>> boxes(pid, {});
  EnumWindows(&AddBox, reinterpret_cast<LPARAM>(&boxes));
  return boxes.second;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string RequestName(int i) { return (i < 10 ? "pq0" : "pq") + std::to_string(i); }

class AppRequests : public ::testing::Test {
protected:
  void SetUp() override {
    // A window of Wine's with the X focus, for the keys pressed through X.
    ASSERT_TRUE(target.Start("Pindrel Requests", 20, 60));
    ASSERT_TRUE(BringToFront(target.hwnd()));
  }

  // Robots pq00..pq19 that mark their start and their end in the log, and a robot that plays
  // for a while first (started by its hotkey or by the command line).
  void WriteRobots(int waiterMs) {
    for (int i = 0; i < kRequests; ++i) {
      const std::string name = RequestName(i);
      folder.Write({name, "None", "None", 0, 0, 1,
                    {"FileWriteLine(" + Quoted(log) + ", \"" + name + " <\")", "WAIT(300)",
                     "FileWriteLine(" + Quoted(log) + ", \"" + name + " >\")"}});
    }
    folder.Write({"Waiter", "Ctrl + Alt + W", "None", 1, 0, 1,
                  {"FileWriteLine(" + Quoted(log) + ", \"Waiter <\")", "DELAY(" + std::to_string(waiterMs) + ")",
                   "FileWriteLine(" + Quoted(log) + ", \"Waiter >\")"}});
  }
  std::vector<std::string> Log() const { return SplitLines(ReadFileBytes(log)); }
  bool WaitForLogLine(const std::string& line, int timeoutMs = 20000) const {
    return PumpUntil(
        [&] {
          std::vector<std::string> lines = Log();
          return std::find(lines.begin(), lines.end(), line) != lines.end();
        },
        timeoutMs);
  }
  void StartRequests() {
    for (int i = 0; i < kRequests; ++i) {
      requests.push_back(std::make_unique<PindrelProcess>());
      ASSERT_TRUE(requests.back()->Start("-a " + RequestName(i)));
    }
  }
  // The robot whose start the log shows last without its end, or "" when there is none.
  std::string RobotInTheMiddle() const {
    std::vector<std::string> lines = Log();
    if (lines.empty() || lines.back().size() < 2 || lines.back().substr(lines.back().size() - 1) != "<") return "";
    return lines.back().substr(0, lines.back().size() - 2);
  }
  // Each robot of the log played whole, one after the other: "<" then ">" of the same robot.
  // The robots that started, with how often.
  std::map<std::string, int> CheckPlayedOneAtATime(const std::string& cutShort = "") const {
    std::map<std::string, int> starts;
    std::vector<std::string> lines = Log();
    for (size_t i = 0; i < lines.size(); ++i) {
      const std::string robot = lines[i].substr(0, lines[i].size() - 2);
      EXPECT_EQ(lines[i].substr(lines[i].size() - 1), "<") << "line " << i << " of the log: " << lines[i];
      ++starts[robot];
      if (robot == cutShort) continue;
      EXPECT_TRUE(i + 1 < lines.size() && lines[i + 1] == robot + " >") << "line " << i << " of the log: " << lines[i];
      ++i;
    }
    return starts;
  }

  RobotFolder folder;
  TempFolder temp{"pdlreq"};
  const std::string log = temp.File("played.log");
  TestTarget target;
  PindrelProcess app;
  std::vector<std::unique_ptr<PindrelProcess>> requests;
};

}  // namespace

// Twenty requests started together while the running instance plays a robot: of its own
// command line (it ends after that run), of its start hotkey (it stays), and of its start hotkey
// when the instance is killed while it plays one of the requests. Every robot plays once, whole
// and one at a time, and every request ends with the README's code: 18 for a robot played, 5 for
// the one that was cut short (it says so, and it is not played again).
TEST_F(AppRequests, RequestsMadeTogetherArePlayedOnceEachOrReportedByTheirCode) {
  enum Beside { kCommandLineRun, kHotkeyRun, kKilledInstance };
  for (Beside beside : {kCommandLineRun, kHotkeyRun, kKilledInstance}) {
    SCOPED_TRACE(beside == kCommandLineRun ? "beside a command-line run"
                 : beside == kHotkeyRun    ? "beside a hotkey's run"
                                           : "beside an instance killed in the middle");
    DeleteFileA(log.c_str());
    requests.clear();
    WriteRobots(3000);
    if (beside == kCommandLineRun) {
      ASSERT_TRUE(app.Start("-a Waiter"));
    } else {
      ASSERT_TRUE(app.Start());
      ASSERT_TRUE(app.WaitForMainWindow());
      ASSERT_TRUE(BringToFront(target.hwnd()));
      PumpFor(150);  // the X focus follows Wine's foreground window a moment later
      Xdo("keydown ctrl+alt+w");
      PumpFor(300);
      Xdo("keyup ctrl+alt+w");
    }
    ASSERT_TRUE(WaitForLogLine("Waiter <"));
    StartRequests();

    std::string cutShort;
    if (beside == kKilledInstance) {
      // Killed while it plays the second request it serves.
      ASSERT_TRUE(PumpUntil([&] { return Log().size() >= 5 && !RobotInTheMiddle().empty(); }, 60000));
      app.Kill();
      cutShort = RobotInTheMiddle();
      ASSERT_FALSE(cutShort.empty());
    } else if (beside == kCommandLineRun) {
      EXPECT_EQ(app.WaitForExit(60000), kPlayed);
    }
    for (int i = 0; i < kRequests; ++i) {
      SCOPED_TRACE(RequestName(i));
      PindrelProcess& request = *requests[i];
      if (RequestName(i) == cutShort) {
        HWND box = request.WaitForMessageBox(60000);
        ASSERT_TRUE(box);
        EXPECT_EQ(PindrelProcess::BoxText(box),
                  "Pindrel ended while it played the robot \"" + cutShort +
                      "\" for this request.\nThe robot may have played in part; it is not played again.");
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        EXPECT_EQ(request.WaitForExit(20000), kCutShort);
      } else {
        EXPECT_EQ(request.WaitForExit(120000), kPlayed);
      }
    }
    std::map<std::string, int> starts = CheckPlayedOneAtATime(cutShort);
    EXPECT_EQ(starts.size(), static_cast<size_t>(kRequests + 1)) << "every robot played";
    for (const auto& robot : starts) EXPECT_EQ(robot.second, 1) << robot.first << " played more than once";
    EXPECT_EQ(app.Running(), beside == kHotkeyRun);
    app.Kill();
  }
}

// A request for no robot, and one whose linked robot has no file, play nothing and end with codes
// of their own, alone and beside a running instance; beside it at once, also while the instance
// still shows its box about an earlier request.
TEST_F(AppRequests, ARequestThatPlaysNothingEndsWithItsOwnCodeAtOnce) {
  folder.Write({"Linked", "None", "None", 0, 0, 1, {"FileWriteLine(" + Quoted(log) + ", \"Linked <\")"}, "Nope"});
  const std::string noRobot = "Can not find the robot scheduled to run.",
                    noLink = "Can not find the robot: \"Nope\" which will run after current robot";
  const struct {
    const char* robot;
    const std::string& text;
    long code;
  } cases[] = {{"nosuch", noRobot, kNoSuchRobot}, {"Linked", noLink, kRefused}, {"nosuch", noRobot, kNoSuchRobot}};
  for (bool beside : {false, true}) {
    SCOPED_TRACE(beside ? "beside a running instance" : "alone");
    if (beside) {
      ASSERT_TRUE(app.Start());
      ASSERT_TRUE(app.WaitForMainWindow());
    }
    std::vector<std::string> texts, expected;
    for (const auto& c : cases) {
      SCOPED_TRACE(c.robot);
      expected.push_back(c.text);
      PindrelProcess request;
      ASSERT_TRUE(request.Start(std::string("-a ") + c.robot));
      if (beside) {
        EXPECT_EQ(request.WaitForExit(20000), c.code) << "before the box is answered";
        continue;
      }
      HWND box = request.WaitForMessageBox(20000);
      ASSERT_TRUE(box);
      texts.push_back(PindrelProcess::BoxText(box));
      PostMessageA(box, WM_COMMAND, IDOK, 0);
      EXPECT_EQ(request.WaitForExit(20000), c.code);
    }
    // Beside the instance each box opens inside the one before it, and closes after it.
    if (beside) {
      std::set<HWND> seen;
      PumpUntil([&] { return BoxesOf(app.pid()).size() == expected.size(); }, 5000);
      for (HWND box : BoxesOf(app.pid())) {
        if (seen.insert(box).second) texts.push_back(PindrelProcess::BoxText(box));
        PostMessageA(box, WM_COMMAND, IDOK, 0);
      }
      EXPECT_TRUE(PumpUntil([&] { return BoxesOf(app.pid()).empty(); }, 10000));
    }
    std::sort(texts.begin(), texts.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(ReadFileBytes(log), "");
    app.Kill();
  }
}

// With Notepad in front, a request plays its robot into Notepad, beside a running instance and
// alone: only a start without a robot brings the running instance to the front.
TEST_F(AppRequests, ARequestLeavesTheKeyboardWithTheProgramInFront) {
  folder.Write({"Typer", "None", "None", 0, 0, 1, {"Send(\"T\")"}});
  Notepad notepad;
  ASSERT_TRUE(notepad.Start());
  for (bool beside : {true, false}) {
    SCOPED_TRACE(beside ? "beside a running instance" : "alone");
    notepad.Clear();
    if (beside) {
      ASSERT_TRUE(app.Start());
      ASSERT_TRUE(app.WaitForMainWindow());
    }
    ASSERT_TRUE(BringToFront(notepad.window()));
    PumpFor(300);  // the X focus follows Wine's foreground window a moment later
    PindrelProcess request;
    ASSERT_TRUE(request.Start("-a Typer"));
    EXPECT_EQ(request.WaitForExit(20000), kPlayed);
    EXPECT_TRUE(PumpUntil([&] { return notepad.Text() == "T"; }, 3000)) << "Notepad holds \"" << notepad.Text() << "\"";
    EXPECT_EQ(GetForegroundWindow(), notepad.window());
    if (beside) {
      ASSERT_TRUE(request.Start());
      EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == app.main(); }, 10000)) << "a start without a robot";
      request.WaitForExit(10000);
    }
    app.Kill();
  }
}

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
constexpr long kPlayed = 18, kNoSuchRobot = 2, kUnreadable = 3, kRefused = 4, kCutShort = 5, kRunFailed = 6,
               kNoRobotNamed = 7, kUnknownSwitch = 8, kNotAnswering = 9;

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
        // At once, without a box: nobody may be there to answer it.
        EXPECT_EQ(request.WaitForExit(20000), kCutShort);
        HWND box = request.FindWindowOfProcess("#32770");
        EXPECT_EQ(box, nullptr) << PindrelProcess::BoxText(box);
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

// Every request ends with its code without waiting on a box, alone and beside a running
// instance: a name of no robot, a missing linked robot, a script error found before the run or
// during it, a file that is no robot or cannot be read (another program holds it), a broken window
// record, and a good robot named with blanks around it while another file of the folder is broken.
// Nothing shows a box meanwhile, and the robots play as far as they go.
TEST_F(AppRequests, EveryRequestEndsWithItsCodeWithoutWaitingOnABox) {
  const std::string mark = "FileWriteLine(" + Quoted(log) + ", ";
  const char kBrokenRecord[] = "[RecWinInfo]\r\nWinIndex=1\r\nWinTitle=Notes\r\nWinPath=C:\\notes.exe\r\nWinRect=1,2,3\r\n";
  auto writeRobots = [&] {
    folder.Write({"Linked", "None", "None", 0, 0, 1, {mark + "\"Linked\")"}, "Nope"});
    folder.Write({"Unknown", "None", "None", 0, 0, 1, {mark + "\"Unknown\")", "NoSuchFunction()"}});
    folder.Write({"Failing", "None", "None", 0, 0, 1, {mark + "\"Failing\")", "$y = $nowhere + 1", mark + "\"after\")"}});
    folder.Write({"Good", "None", "None", 0, 0, 1, {mark + "\"Good\")"}});
    folder.Write({"Locked", "None", "None", 0, 0, 1, {mark + "\"Locked\")"}});
    WriteFileBytes(folder.File("Noise"), std::string("\x8f\x01\xfe random bytes\r\n\x7f\x80 no robot\r\n", 36));
    WriteFileBytes(folder.File("Broken"), RobotFileText({"Broken", "None", "None", 0, 0, 1, {mark + "\"Broken\")"}}) +
                                              kBrokenRecord);
  };
  const struct {
    const char* arguments;
    long code;
    const char* played;
  } cases[] = {{"-a nosuch", kNoSuchRobot, ""},        {"-a Linked", kRefused, ""},
               {"-a Unknown", kRefused, ""},           {"-a Failing", kRunFailed, "Failing"},
               {"-a Noise", kUnreadable, ""},          {"-a Locked", kUnreadable, ""},
               {"-a Broken", kUnreadable, ""},         {"-a \"Good \"", kPlayed, "Good"},
               {"-a Good", kPlayed, "Good"}};
  for (bool beside : {false, true}) {
    SCOPED_TRACE(beside ? "beside a running instance" : "alone");
    DeleteFileA(log.c_str());
    if (beside) {
      // Written once the instance is up: its own start reports the broken files in a box.
      folder.Clear();
      ASSERT_TRUE(app.Start());
      ASSERT_TRUE(app.WaitForMainWindow());
    }
    writeRobots();
    // Held by another program without sharing.
    HANDLE lock = CreateFileA(folder.File("Locked").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    std::string expected;
    for (const auto& c : cases) {
      SCOPED_TRACE(c.arguments);
      PindrelProcess request;
      ASSERT_TRUE(request.Start(c.arguments));
      EXPECT_EQ(request.WaitForExit(15000), c.code) << "nobody answers a box";
      HWND box = request.FindWindowOfProcess("#32770");
      EXPECT_EQ(box, nullptr) << PindrelProcess::BoxText(box);
      if (*c.played) expected += std::string(c.played) + "\r\n";
    }
    CloseHandle(lock);
    EXPECT_EQ(ReadFileBytes(log), expected);
    if (beside) {
      std::vector<HWND> boxes = BoxesOf(app.pid());
      EXPECT_TRUE(boxes.empty()) << PindrelProcess::BoxText(boxes.front());
    }
    EXPECT_EQ(app.Running(), beside);
    app.Kill();
  }
}

// A few requests at once beside a running instance, one of them a robot whose script fails: all
// end with their codes, each robot played once, while nobody answers anything.
TEST_F(AppRequests, ABurstWithAFailingRequestEndsWithTheirCodes) {
  WriteRobots(1000);
  folder.Write({"Failing", "None", "None", 0, 0, 1, {"FileWriteLine(" + Quoted(log) + ", \"Failing <\")", "$y = $nowhere + 1"}});
  ASSERT_TRUE(app.Start());
  ASSERT_TRUE(app.WaitForMainWindow());
  const std::vector<std::string> names = {"pq00", "pq01", "Failing", "pq02", "pq03"};
  for (const std::string& name : names) {
    requests.push_back(std::make_unique<PindrelProcess>());
    ASSERT_TRUE(requests.back()->Start("-a " + name));
  }
  const long long started = NowMicroseconds();
  for (size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(requests[i]->WaitForExit(30000 - static_cast<int>((NowMicroseconds() - started) / 1000)),
              names[i] == "Failing" ? kRunFailed : kPlayed);
  }
  std::vector<std::string> lines = Log();
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{"Failing <", "pq00 <", "pq00 >", "pq01 <", "pq01 >", "pq02 <", "pq02 >",
                                             "pq03 <", "pq03 >"}));
  std::vector<HWND> boxes = BoxesOf(app.pid());
  EXPECT_TRUE(boxes.empty()) << PindrelProcess::BoxText(boxes.front());
}

// Command lines as a batch file or a scheduler may write them: blanks and tabs around the name
// are no part of it, a name with a letter outside ASCII is found in any case, and "-a" without a
// name or a switch the program does not know plays nothing and ends with its own code, alone and
// beside a running instance.
TEST_F(AppRequests, OddCommandLinesPlayTheirRobotOrEndWithTheirOwnCode) {
  const std::string umlaut = "\xDC" "ber";  // a capital U with umlaut in the code page
  folder.Write({"R1", "None", "None", 0, 0, 1, {"FileWriteLine(" + Quoted(log) + ", \"R1\")"}});
  folder.Write({umlaut, "None", "None", 0, 0, 1, {"FileWriteLine(" + Quoted(log) + ", \"U\")"}});
  const struct {
    std::string arguments;
    long code;
    const char* played;
  } cases[] = {{"-a", kNoRobotNamed, ""},    {"-a  \t ", kNoRobotNamed, ""}, {"-x R1", kUnknownSwitch, ""},
               {"/a R1", kUnknownSwitch, ""}, {"-a\tR1", kPlayed, "R1"},      {"-a R1 ", kPlayed, "R1"},
               {"-A " + umlaut, kPlayed, "U"}};
  for (bool beside : {false, true}) {
    SCOPED_TRACE(beside ? "beside a running instance" : "alone");
    if (beside) {
      ASSERT_TRUE(app.Start());
      ASSERT_TRUE(app.WaitForMainWindow());
    }
    for (const auto& c : cases) {
      SCOPED_TRACE("command line \"" + c.arguments + "\"");
      DeleteFileA(log.c_str());
      PindrelProcess request;
      ASSERT_TRUE(request.Start(c.arguments));
      EXPECT_EQ(request.WaitForExit(15000), c.code);
      EXPECT_EQ(ReadFileBytes(log), *c.played ? std::string(c.played) + "\r\n" : "");
    }
    EXPECT_EQ(app.Running(), beside);
    app.Kill();
  }
}

// A request to an instance that stopped answering (its thread does nothing any more) does not wait
// for it without end: it ends with its own code.
TEST_F(AppRequests, ARequestToAnInstanceThatStoppedAnsweringEndsWithItsCode) {
  WriteRobots(0);
  ASSERT_TRUE(app.Start());
  ASSERT_TRUE(app.WaitForMainWindow());
  HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME, FALSE, GetWindowThreadProcessId(app.main(), nullptr));
  ASSERT_NE(thread, nullptr);
  ASSERT_NE(SuspendThread(thread), static_cast<DWORD>(-1));
  PindrelProcess request;
  ASSERT_TRUE(request.Start("-a pq00"));
  EXPECT_EQ(request.WaitForExit(40000), kNotAnswering);
  ResumeThread(thread);
  CloseHandle(thread);
  EXPECT_TRUE(app.Running());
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
    // A request that fails first leaves no box of ours to take the next robot's keys.
    ASSERT_TRUE(request.Start("-a nosuch"));
    EXPECT_EQ(request.WaitForExit(20000), kNoSuchRobot);
    PumpFor(300);
    ASSERT_TRUE(request.Start("-a Typer"));
    // Notepad stays in front all along: no window of ours comes up, not even for a moment.
    std::set<std::string> fronts;
    PumpUntil(
        [&] {
          if (GetForegroundWindow() != notepad.window()) fronts.insert(DescribeWindow(GetForegroundWindow()));
          return !request.Running();
        },
        20000);
    EXPECT_EQ(request.WaitForExit(0), kPlayed);
    EXPECT_TRUE(fronts.empty()) << "in front meanwhile: " << *fronts.begin();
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

// A plain start while an instance started with "-a" plays its robot leaves that run alone: the
// robot's keys go to Notepad, not into our robot list, and the program started comes up once the
// run is over (and stays).
TEST_F(AppRequests, APlainStartDuringACommandLineRunWaitsForIt) {
  folder.Write({"TyperSlow", "None", "None", 0, 0, 1, {"DELAY(2000)", "Send(\"abc\")"}});
  Notepad notepad;
  ASSERT_TRUE(notepad.Start());
  ASSERT_TRUE(BringToFront(notepad.window()));
  PumpFor(300);
  ASSERT_TRUE(app.Start("-a TyperSlow"));
  PumpFor(700);
  PindrelProcess plain;
  ASSERT_TRUE(plain.Start());
  EXPECT_EQ(app.WaitForExit(20000), kPlayed);
  EXPECT_TRUE(PumpUntil([&] { return notepad.Text() == "abc"; }, 3000)) << "Notepad holds \"" << notepad.Text() << "\"";
  EXPECT_TRUE(plain.WaitForMainWindow(20000)) << "the program started comes up";
  EXPECT_TRUE(plain.Running());
}

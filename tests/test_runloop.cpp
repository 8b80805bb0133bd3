// The run loop: message draining and waits, the quit request, adlib and script hotkeys, long GOTO
// loops, and recorded windows brought back before their lines.
#include <gtest/gtest.h>

#include <windows.h>

#include <mmsystem.h>
#include <psapi.h>

#include <string>

#include "robot/activewinpath.h"
#include "tests/support/input_recorder.h"
#include "tests/support/script_harness.h"

using namespace testing_support;

namespace {

// The script whose StopRun flag the counting windows and StopFromTimer set. While it is null those
// handlers count or fire without touching any script, so each test sets it just before the run it
// wants to stop and clears it afterwards.
CQuorvex_Script* g_timerScript = nullptr;

// A top-level window of this program that counts the WM_USER messages it is sent.
class CountingWindow {
public:
  explicit CountingWindow(const char* title, bool visible = false, RECT rect = {50, 50, 350, 250}) {
    WNDCLASSA wc = {};
    // The class is registered only once per process. For every later CountingWindow, GetClassInfoA
    // finds the existing class and the registration is skipped.
    if (!GetClassInfoA(GetModuleHandleA(nullptr), "PindrelRunLoopTest", &wc)) {
      wc.lpfnWndProc = Proc;
      wc.hInstance = GetModuleHandleA(nullptr);
      wc.lpszClassName = "PindrelRunLoopTest";
      RegisterClassA(&wc);
    }
    // The rectangle is turned into a position and a size. For example, the default {50, 50, 350,
    // 250} gives a 300 by 200 window at 50,50.
    hwnd_ = CreateWindowExA(0, "PindrelRunLoopTest", title, WS_POPUP | WS_BORDER | (visible ? WS_VISIBLE : 0),
                            rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr,
                            GetModuleHandleA(nullptr), nullptr);
    PumpFor(20);
  }
  // The window lives only as long as its CountingWindow, so no test's window outlives its scope.
  ~CountingWindow() { DestroyWindow(hwnd_); }
  HWND hwnd() const { return hwnd_; }
  // Shared by every CountingWindow because it is static. Tests reset it to 0 after creating their
  // window and before posting, so it counts only their own messages.
  static int received;

private:
  // Each WM_USER is counted and, while g_timerScript is set, also stops the run, standing in for
  // the end hotkey's handler. Every message, WM_USER included, still goes on to DefWindowProcA.
  static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_USER) ++received;
    if (m == WM_USER && g_timerScript) g_timerScript->StopRun = 1;
    return DefWindowProcA(h, m, w, l);
  }
  HWND hwnd_;
};
int CountingWindow::received = 0;

// A thread timer made with a null window runs only when this thread dispatches WM_TIMER. It
// therefore fires from inside the script's own message draining and sets StopRun there.
void CALLBACK StopFromTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (g_timerScript) g_timerScript->StopRun = 1;
}

// Returns PagefileUsage, the committed private memory of the process. If GetProcessMemoryInfo
// fails, the zeroed counters make the result 0.
SIZE_T PrivateBytes() {
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return counters.PagefileUsage;
}

// The full path of the test program itself. Records built from it name this program, so the
// windows it creates can match them.
CString OwnPath() {
  char path[MAX_PATH];
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  return path;
}

// A record of window index `index` with the given title, this program's path, parent level -1 and
// the rectangle 60,70 to 460,370.
RecWinInfo Record(int index, const char* title) {
  RecWinInfo r;
  r.WinIndex = index;
  r.WinTitle = title;
  r.WinPath = OwnPath();
  r.WinParentLevel = -1;
  r.WinRect = {60, 70, 460, 370};
  return r;
}

// Removes every WM_QUIT waiting in this thread's queue, so a quit posted by one test cannot end
// another test's run.
void DropQuit() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
}

}  // namespace

// A run that runs past its last line leaves WAIT_END. Exit inside F ends the whole run, so $d is
// never assigned.
TEST(RunLoop, LastLineEndsTheRunAndDepthStays) {
  ScriptHarness h;
  ASSERT_TRUE(h.Run("$a = 1\n$b = 2"));
  EXPECT_EQ(h.script().Run.WaitState, WAIT_END);
  EXPECT_EQ(h.script().Depth, 0);
  // Exit ends the run after its line, also from inside a function.
  ASSERT_TRUE(h.Run("Func F()\n  Exit\nEndFunc\n$c = 1\nF()\n$d = 1"));
  EXPECT_EQ(h.Global("C"), "1");
  EXPECT_EQ(h.Global("D"), "<undeclared>");
  EXPECT_EQ(h.script().Depth, 0);
}

// NestedWait with WAIT_DELAY lasts at least Timeout milliseconds and dispatches messages
// meanwhile. It returns 0 and leaves WAIT_NONE when it ends by its own timeout.
TEST(RunLoop, DelayWaitDrainsMessagesAndHonoursTheStopFlag) {
  ScriptHarness h;
  h.Load("$x = 1");
  CountingWindow window("Pindrel run loop");
  CountingWindow::received = 0;
  PostMessageA(window.hwnd(), WM_USER, 0, 0);
  CQuorvex_Script::CWait delay;
  delay.Timeout = 300;
  CScriptValue result;
  DWORD start = timeGetTime();
  // The WM_USER posted before the wait can only reach Proc if the wait dispatches messages, which
  // is why received must be 1 afterwards.
  EXPECT_EQ(h.script().NestedWait(WAIT_DELAY, delay, result), 0);
  DWORD elapsed = timeGetTime() - start;
  EXPECT_GE(elapsed, 300u);
  EXPECT_EQ(CountingWindow::received, 1);  // dispatched during the wait
  EXPECT_EQ(h.script().Run.WaitState, WAIT_NONE);
  EXPECT_EQ(h.script().Depth, 0);

  // A stop requested during a wait ends the run at the next poll.
  g_timerScript = &h.script();
  // The 100 ms timer sets StopRun during a 10000 ms delay. Ending well under 5000 ms shows the
  // flag was seen at a poll, and the state becomes WAIT_END rather than WAIT_NONE.
  UINT_PTR timer = SetTimer(nullptr, 0, 100, StopFromTimer);
  start = timeGetTime();
  CQuorvex_Script::CWait longDelay;
  longDelay.Timeout = 10000;
  h.script().NestedWait(WAIT_DELAY, longDelay, result);
  KillTimer(nullptr, timer);
  g_timerScript = nullptr;
  EXPECT_LT(timeGetTime() - start, 5000u);
  EXPECT_EQ(h.script().Run.WaitState, WAIT_END);
  EXPECT_EQ(h.script().Depth, 0);
}

TEST(RunLoop, RunWaitEndsWithTheProcessWhateverItsExitCode) {
  // For each exit code tried, the wait's result must equal the code the child process exits with.
  for (int code : {3, 259}) {
    ScriptHarness h;
    h.Load("$x = 1");
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    std::string command = "cmd.exe /c exit " + std::to_string(code);
    // The command is passed as a writable buffer because CreateProcessA may modify its command
    // line, and CREATE_NO_WINDOW keeps the console hidden.
    ASSERT_TRUE(CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi));
    // Only the process handle is used. The wait closes it and sets wait.Process to null.
    CloseHandle(pi.hThread);
    CQuorvex_Script::CWait wait;
    wait.Process = pi.hProcess;
    CScriptValue result;
    EXPECT_EQ(h.script().NestedWait(WAIT_RUNWAIT, wait, result), 0);
    EXPECT_EQ(result.GetInt(), code);
    EXPECT_EQ(wait.Process, nullptr);  // its handle is closed
    EXPECT_EQ(h.script().Run.WaitState, WAIT_NONE);
  }
}

// A WM_QUIT already queued makes the run stop before its first line, so X stays undeclared.
// IsQuitting stays set, so later runs stop early too.
TEST(RunLoop, QuitRequestEndsTheRunAndReachesTheHost) {
  ScriptHarness h;
  // Removes any quit left by an earlier test first, so the code read back below is this test's 7.
  DropQuit();
  PostQuitMessage(7);
  EXPECT_TRUE(h.Run("$x = 1"));
  EXPECT_EQ(h.Global("X"), "<undeclared>");
  EXPECT_TRUE(h.script().IsQuitting());
  // Later runs return before their first line.
  EXPECT_TRUE(h.Run("$y = 1"));
  EXPECT_EQ(h.Global("Y"), "<undeclared>");
  // The host's own loop still gets the request.
  MSG msg;
  // The quit is still in the thread's queue after both runs, with its exit code, where the host's
  // own message loop can take it.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 7u);
  DropQuit();
}

// With adlib on and a 5 ms period, Tick runs between lines, and the While ends only once it has
// run three times. $local, assigned inside Tick, stays local to it.
TEST(RunLoop, AdlibFunctionRunsBetweenLines) {
  ScriptHarness h;
  h.script().AdlibOn = 1;
  h.script().AdlibFunction.AssignText("Tick");
  h.script().AdlibPeriod = 5;
  // Starts the adlib period from the current time.
  h.script().AdlibLastTime = timeGetTime();
  EXPECT_TRUE(h.Run("Global $ticks = 0, $spins = 0\n"
                    "Func Tick()\n"
                    "  $ticks = $ticks + 1\n"
                    "  $local = 1\n"
                    "EndFunc\n"
                    "While $ticks < 3\n"
                    "  $spins = $spins + 1\n"
                    "Wend\n"))
      << h.LastBox();
  // A slow line (a loaded machine) can let one more period pass before the loop's test.
  EXPECT_GE(std::stoi(h.Global("TICKS")), 3);
  EXPECT_EQ(h.Global("LOCAL"), "<undeclared>");
  EXPECT_GT(std::stoi(h.Global("SPINS")), 0);
  // Adlib is no longer marked as running once the run is over.
  EXPECT_EQ(h.script().Run.AdlibRunning, 0);
}

// HotKeys slot 5 names the function Pressed. A WM_HOTKEY thread message whose wParam is 5 must
// call it during the run.
TEST(RunLoop, ScriptHotkeyRunsItsFunction) {
  ScriptHarness h;
  h.script().HotKeys[5] = std::make_unique<CQuorvex_Script::CScriptHotkey>();
  h.script().HotKeys[5]->function.AssignText("Pressed");
  ASSERT_TRUE(PostThreadMessageA(GetCurrentThreadId(), WM_HOTKEY, 5, 0));
  ASSERT_TRUE(PostThreadMessageA(GetCurrentThreadId(), WM_HOTKEY, 9, 0));  // no such slot: ignored
  MSG peek;
  // PM_NOREMOVE only looks: it confirms the first hotkey is queued as a thread message for slot 5
  // before the run starts.
  ASSERT_TRUE(PeekMessageA(&peek, nullptr, WM_HOTKEY, WM_HOTKEY, PM_NOREMOVE));
  EXPECT_EQ(peek.hwnd, nullptr);
  EXPECT_EQ(peek.wParam, 5u);
  // The hotkey is taken from the queue before the first line runs.
  CScriptValue zero;
  // HIT is declared as a global before the run because the hotkey can be handled before any line
  // of the script has run.
  h.variables().Assign("HIT", zero, SCOPE_GLOBAL);
  EXPECT_TRUE(h.Run("Func Pressed()\n"
                    "  $hit = $hit + 1\n"
                    "EndFunc\n"
                    "$n = 0\n"
                    "Do\n"
                    "  $n = $n + 1\n"
                    "Until $hit = 1 Or $n = 1000\n"))
      << h.LastBox();
  EXPECT_EQ(h.Global("HIT"), "1");
  // N below the 1000 bound shows the Do loop ended because Pressed ran, not because the bound was
  // reached.
  EXPECT_LT(std::stoi(h.Global("N")), 1000);
}

// Each GOTO jumps from inside an If inside a While back to a tag before the While. Every jump must
// unwind those blocks, so both depths end at 0 and the single tag is counted once.
TEST(RunLoop, LongGotoLoopKeepsStacksAndMemoryFlat) {
  auto script = [](int passes) {
    return "$n = 0\n"
           "TAG $loop\n"
           "While 1\n"
           "  $n = $n + 1\n"
           "  If $n < " +
           std::to_string(passes) +
           " Then\n"
           "    GOTO $loop\n"
           "  EndIf\n"
           "  ExitLoop\n"
           "Wend\n";
  };
  ScriptHarness h;
  // A warm-up run of 1000 passes, so that one-time allocations happen before `before` is measured.
  ASSERT_TRUE(h.Run(script(1000))) << h.LastBox();
  SIZE_T before = PrivateBytes();
  ASSERT_TRUE(h.Run(script(100000))) << h.LastBox();
  SIZE_T after = PrivateBytes();
  EXPECT_EQ(h.Global("N"), "100000");
  EXPECT_EQ(h.script().GetIfDepth(), 0);
  EXPECT_EQ(h.script().GetLoopDepth(), 0);
  EXPECT_EQ(h.script().GetTagCount(), 1);
  // Memory may grow by less than 1 MB (1024 * 1024 bytes) over the 100000 passes.
  EXPECT_LT(after, before + 1024 * 1024) << before << " -> " << after;
}

TEST(RunLoop, GotoOutOfLoopsInsideAFunctionKeepsTheCallersBlocks) {
  ScriptHarness h;
  ASSERT_TRUE(h.Run("Func F()\n"
                    "  While 1\n"
                    "    GOTO $done\n"
                    "  Wend\n"
                    "TAG $done\n"
                    "  $inF = 1\n"
                    "EndFunc\n"
                    "For $i = 1 To 3\n"
                    "  F()\n"
                    "Next\n"))
      << h.LastBox();
  EXPECT_EQ(h.Global("I"), "4");
  EXPECT_EQ(h.script().GetLoopDepth(), 0);
}

// No window has the recorded title. After WindowTryCount tries spaced by WindowTryInterval ms, the
// run shows one error box whose advice depends on UseSimilarWin, and it stops before the line that
// needs the window.
TEST(RunLoop, MissingRecordedWindowStopsTheRunWithItsBox) {
  struct Case {
    BOOL similar;
    const char* advice;
  } cases[] = {
      {FALSE, "If the window title changes every time you run the robot, edit the robot and check the option 'Enable to "
              "run with other similar files or window titles'."},
      {TRUE, "If inputs do not associate with any window, edit the robot and uncheck the option 'Enable RecWin "
             "Technology for this robot'."},
  };
  for (const Case& c : cases) {
    ScriptHarness h;
    h.Load("$before = 1\n$x = 1\n$after = 1");
    h.file().Records.push_back(Record(1, "No Such Window Anywhere"));
    h.file().LineToRecord[2] = 0;
    h.script().UseRecWin = TRUE;
    h.script().UseSimilarWin = c.similar;
    h.script().WindowTryCount = 3;
    h.script().WindowTryInterval = 10;
    // PrepareScript returns 0 when the script is ready. A lexer error gives 1, as the tokens test
    // shows.
    ASSERT_EQ(h.script().PrepareScript("robot.txt"), 0);
    h.script().Execute(1, 1);
    ASSERT_EQ(h.boxes().size(), 1u);
    EXPECT_EQ(h.boxes()[0].text, std::string("Cannot find window or application titled 'No Such Window Anywhere' that "
                                             "was open during recording.\n\n") +
                                     c.advice);
    EXPECT_EQ(h.boxes()[0].caption, "Vantorel Pindrel Error");
    EXPECT_EQ(h.boxes()[0].type, static_cast<UINT>(MB_ICONERROR));
    EXPECT_EQ(h.Global("BEFORE"), "1");
    EXPECT_EQ(h.Global("X"), "<undeclared>");
    EXPECT_EQ(h.Global("AFTER"), "<undeclared>");
    EXPECT_EQ(h.script().StopRun, 1);
    EXPECT_EQ(h.script().Run.WindowTries, 3);
  }
  // After a Run the wait allows more tries.
  ScriptHarness h;
  h.Load("$x = 1");
  h.file().Records.push_back(Record(1, "No Such Window Anywhere"));
  h.file().LineToRecord[1] = 0;
  h.script().UseRecWin = TRUE;
  h.script().WindowTryCount = 3;
  // While AfterRun is set, WindowTryCountAfterRun (5) replaces WindowTryCount (3), and Execute
  // clears AfterRun.
  h.script().WindowTryCountAfterRun = 5;
  h.script().WindowTryInterval = 10;
  h.script().AfterRun = 1;
  ASSERT_EQ(h.script().PrepareScript("robot.txt"), 0);
  h.script().Execute(1, 1);
  EXPECT_EQ(h.script().Run.WindowTries, 5);
  EXPECT_EQ(h.script().AfterRun, 0);
}

// Record 0 matches window A by its title. Record 1's title matches no window, so with
// UseSimilarWin it takes a window of the same program, and it must pick B because A is already
// held by record 0.
TEST(RunLoop, RecordsOfOneProgramNeverShareAWindow) {
  CountingWindow a("Pindrel Window A", true, {40, 40, 340, 240});
  CountingWindow b("Pindrel Window B", true, {400, 40, 700, 240});
  ScriptHarness h;
  h.Load("$a = 1\n$b = 2\n$again = 3");
  h.file().Records.push_back(Record(1, "Pindrel Window A"));
  h.file().Records.push_back(Record(2, "A Title That Changed"));
  h.file().LineToRecord[1] = 0;
  h.file().LineToRecord[2] = 1;
  h.file().LineToRecord[3] = 0;
  h.script().UseRecWin = TRUE;
  h.script().UseSimilarWin = TRUE;
  // No extra delay after a recorded window is found.
  h.script().WinWaitDelay = 0;
  ASSERT_EQ(h.script().PrepareScript("robot.txt"), 0);
  h.script().Execute(1, 1);
  EXPECT_TRUE(h.boxes().empty()) << h.LastBox();
  EXPECT_EQ(h.Global("AGAIN"), "3");
  EXPECT_EQ(h.file().Records[0].hWnd, a.hwnd());
  // The second record takes the other window of the program.
  EXPECT_EQ(h.file().Records[1].hWnd, b.hwnd());
}

// In background play a line with a recorded window sends its keys there, not to the window the
// robot clicked before.
TEST(RunLoop, InABackgroundRunALinesKeysGoToItsRecordedWindow) {
  // The keys of a line with a recorded window must be posted to that window, even though SendKeys
  // was last aimed at another one.
  CountingWindow recorded("Pindrel Window A", true, {40, 40, 340, 240});
  CountingWindow clicked("Pindrel Clicked Window", true, {400, 40, 700, 240});
  ScriptHarness h;
  h.Load("Send(\"k\")");
  h.file().Records.push_back(Record(1, "Pindrel Window A"));
  h.file().LineToRecord[1] = 0;
  h.script().UseRecWin = TRUE;
  h.script().WinWaitDelay = 0;
  ASSERT_EQ(h.script().PrepareScript("robot.txt"), 0);
  // The first argument is the background flag, as the robot file test passes RunAtBackground
  // there.
  h.script().SetRunParameters(1, 0, 0);
  h.script().SendKeys.SetKeysWindow(clicked.hwnd());  // as after a click of the robot there
  InputRecorder rec;
  h.script().Execute(1, 1);
  EXPECT_TRUE(h.boxes().empty()) << h.LastBox();
  EXPECT_EQ(rec.Keys(), Seq("post WM_KEYDOWN 75 00250001, post WM_KEYUP 75 C0250001"));
  // Every posted message, not just the first one, must have gone to the recorded window.
  for (HWND w : rec.postedTo) EXPECT_EQ(w, recorded.hwnd());
}

// The robot file has [General], [Script] and [RecWinInfo] sections with CRLF lines. Twice doubles
// 1 to 4, giving a sum of 2+4+6+8 = 20.
TEST(RunLoop, RobotFileWithLoopFunctionAndWindowRuns) {
  CountingWindow window("Pindrel Robot Window", true, {80, 80, 380, 280});
  TempFolder folder;
  std::string path = folder.File("Loop Robot.txt");
  WriteFileBytes(path,
                 "[General]\r\nName=Loop Robot\r\nStartKey=None\r\nEndKey=None\r\nDescription=\r\nEnable=1\r\n"
                 "RepeatOption=0\r\nRepeatTimes=1\r\nUseRecWin=1\r\nRunAtBackground=0\r\n[Script]\r\n"
                 "Func Twice($v)\r\n"
                 "  Return $v * 2\r\n"
                 "EndFunc\r\n"
                 "$sum = 0\r\n"
                 "For $i = 1 To 4\r\n"
                 "  $sum = $sum + Twice($i)\r\n"
                 "Next\r\n"
                 "$seen = $sum-> At Win [0]\r\n"
                 "$fast = 1=> [remove on faster speed]\r\n"
                 "[RecWinInfo]\r\nWinIndex=1\r\nWinTitle=Pindrel Robot Window\r\nWinPath=" +
                     std::string(OwnPath()) + "\r\nWinParentLevel=-1\r\nWinRect=100,90,500,390\r\n");
  ScriptHarness h;
  // At speed 0 the line marked for removal on faster speeds still runs, so FAST becomes 1.
  h.file().RobotSpeedMode = 0;
  ASSERT_TRUE(h.file().LoadRobotFile(path.c_str(), 0));
  h.file().BuildLineArray();
  ASSERT_EQ(h.script().PrepareScript(path.c_str()), 0);
  h.script().SetRunParameters(h.file().RunAtBackground, 0, 0);
  h.script().UseRecWin = TRUE;
  h.script().WinWaitDelay = 0;
  EXPECT_EQ(h.script().Execute(1, 1), 0);
  EXPECT_TRUE(h.boxes().empty()) << h.LastBox();
  EXPECT_EQ(h.Global("SUM"), "20");
  EXPECT_EQ(h.Global("SEEN"), "20");
  EXPECT_EQ(h.Global("FAST"), "1");
  EXPECT_EQ(h.file().Records[0].hWnd, window.hwnd());
  RECT r;
  GetWindowRect(window.hwnd(), &r);
  // The found window is moved to the top-left corner of its recorded WinRect.
  EXPECT_EQ(r.left, 100);  // moved to its recorded place
  EXPECT_EQ(r.top, 90);
  EXPECT_STREQ(h.script().ScriptName, "Loop Robot.txt");
  EXPECT_STREQ(h.script().ScriptDir, folder.path().c_str());
  EXPECT_STREQ(h.script().ScriptFullPath, path.c_str());
}

// Built-ins that touch windows, input, dialogs, waits or hotkeys drain the queue around
// themselves. The string, math, file, registry, array and timer ones listed here do not.
TEST(RunLoop, BuiltinsThatTouchWindowsInputOrTheQueueDrainAroundThem) {
  ScriptHarness h;
  struct Case {
    const char* name;
    bool drains;
  } cases[] = {
      {"WINEXISTS", true},      {"CONTROLCLICK", true}, {"MOUSECLICK", true},   {"SEND", true},
      {"KEYDOWN", true},        {"MSGBOX", true},       {"WAIT", true},         {"WAITLONG", true},
      {"HOTKEYSET", true},      {"RUNWAIT", true},      {"PIXELGETCOLOR", true}, {"FILEOPENDIALOG", true},
      {"FILESELECTFOLDER", true}, {"TOOLTIP", true},    {"STRINGLEN", false},   {"ABS", false},
      {"BITAND", false},        {"FILEREAD", false},    {"INIREAD", false},     {"REGREAD", false},
      {"ISARRAY", false},       {"UBOUND", false},      {"EVAL", false},        {"TIMERDIFF", false},
  };
  for (const Case& c : cases) {
    int index = h.script().FindBuiltin(c.name);
    ASSERT_GE(index, 0) << c.name;
    EXPECT_EQ(h.script().GetBuiltin(index).drainsQueue, c.drains) << c.name;
  }
}

// Each of the 30000 passes runs three lines (the While test, the increment and Wend). Adding the
// first line and the final failing While test gives 90000 + 2 = 90002 lines.
TEST(RunLoop, TightLoopDrainsAboutOnceAMillisecondAndStillStops) {
  ScriptHarness h;
  CQuorvex_Script::RunLoopStats stats;
  h.script().Stats = &stats;
  ASSERT_TRUE(h.Run("$n = 0\nWhile $n < 30000\n$n = $n + 1\nWend")) << h.LastBox();
  h.script().Stats = nullptr;
  EXPECT_EQ(h.Global("N"), "30000");
  EXPECT_EQ(stats.lines, 90002);
  EXPECT_GE(stats.drains, 2);  // the run's start and its end state
  // Drains stay below a quarter of the lines, since they are paced by the clock rather than done
  // once per line.
  EXPECT_LT(stats.drains, stats.lines / 4);

  // The end hotkey's stop flag, set by a message handled in a drain, ends an endless loop.
  g_timerScript = &h.script();
  // Only a drain dispatches the timer, so an endless loop that never drained would never end.
  UINT_PTR timer = SetTimer(nullptr, 0, 100, StopFromTimer);
  DWORD start = timeGetTime();
  h.Run("While 1\n$n = $n + 1\nWend");
  KillTimer(nullptr, timer);
  g_timerScript = nullptr;
  EXPECT_LT(timeGetTime() - start, 5000u);
  EXPECT_EQ(h.script().Run.WaitState, WAIT_END);

  // A message waiting when a built-in that touches windows runs is handled before it.
  CountingWindow window("Pindrel drain");
  CountingWindow::received = 0;
  h.Load("$seen = WinExists(\"Pindrel drain\")");
  ASSERT_EQ(h.script().PrepareScript("drain.txt"), 0);
  // Empties the queue first, so the WM_USER posted next is the only message waiting when WinExists
  // runs.
  h.script().DrainMessages();
  PostMessageA(window.hwnd(), WM_USER, 0, 0);
  h.script().Execute(1, 1);
  EXPECT_EQ(CountingWindow::received, 1);
}

// Posts the stop message to the window once the script has set PINDREL_PHASE (a process-wide
// variable the helper thread can see).
DWORD WINAPI PostStopWhenSlow(void* window) {
  char phase[8] = "";
  // GetEnvironmentVariableA returns 0 while the variable is unset. Polling once a millisecond, up
  // to 20000 times, caps the helper at about 20 seconds.
  for (int i = 0; i < 20000 && !GetEnvironmentVariableA("PINDREL_PHASE", phase, sizeof phase); ++i) Sleep(1);
  // Posted whether or not the phase was seen, so Execute is always stopped eventually.
  PostMessageA(static_cast<HWND>(window), WM_USER, 0, 0);
  return 0;
}

TEST(RunLoop, StopRequestDuringSlowLinesEndsTheRunAfterTheLineInProgress) {
  ScriptHarness h;
  CountingWindow window("Pindrel slow lines");
  CountingWindow::received = 0;
  // Clears any leftover phase, so the helper cannot post before the script reaches its slow lines.
  SetEnvironmentVariableA("PINDREL_PHASE", nullptr);
  // Fast lines first, so the run loop looks at the clock seldom; then lines that each take many
  // milliseconds (StringReplace over 10 MB), during the first of which the stop message comes.
  std::string text = "$b = \"0123456789\"\nFor $k = 1 To 20\n$b = $b & $b\nNext\nFor $j = 1 To 500\nNext\n"
                     "EnvSet(\"PINDREL_PHASE\", \"slow\")\n$n = 0\n";
  // $b was doubled 20 times from 10 characters, giving 10 * 2^20 = 10,485,760 characters. Each of
  // these 30 lines is followed by an increment of $n.
  for (int i = 0; i < 30; ++i) text += "$r = StringReplace($b, \"1\", \"2\")\n$n = $n + 1\n";
  h.Load(text);
  ASSERT_EQ(h.script().PrepareScript("slow.txt"), 0);
  // The helper starts after the script is prepared and before Execute, and waits for the phase the
  // script sets.
  HANDLE helper = CreateThread(nullptr, 0, PostStopWhenSlow, window.hwnd(), 0, nullptr);
  // The window's handler stands for the end hotkey's: the message it gets stops the run.
  g_timerScript = &h.script();
  h.script().Execute(1, 1);
  // Waits for the helper to finish before the environment variable is cleared and the window is
  // destroyed.
  WaitForSingleObject(helper, INFINITE);
  CloseHandle(helper);
  SetEnvironmentVariableA("PINDREL_PHASE", nullptr);
  g_timerScript = nullptr;
  EXPECT_EQ(CountingWindow::received, 1);
  // The stop arrives during the first StringReplace. That line may finish and at most one
  // increment follows, so N stays at or below 1.
  EXPECT_LE(atoi(h.Global("N").c_str()), 1);
}

// The first call to LineTokens keeps the line's tokens, returning a list other than scratch, and a
// second call returns the same pointer.
TEST(RunLoop, LinesAreTokenisedOncePerPreparedScript) {
  ScriptHarness h;
  h.Load("$s = \"%PINDREL_TOKENS%\" & 1");
  ASSERT_EQ(h.script().PrepareScript("tokens.txt"), 0);
  const char* text = h.file().GetLine(1);
  CTokenList scratch;
  const CTokenList* first = h.script().LineTokens(1, text, scratch);
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first, &scratch);
  EXPECT_EQ(h.script().LineTokens(1, text, scratch), first);  // the same tokens again
  EXPECT_EQ(first->GetCount(), 6);
  EXPECT_STREQ((*first)[0].value.GetString(), "S");
  EXPECT_STREQ((*first)[2].value.GetString(), "%PINDREL_TOKENS%");

  // Under ExpandEnvStrings a literal reads the environment as the line runs: never kept.
  h.script().ExpandEnvStrings = 1;
  SetEnvironmentVariableA("PINDREL_TOKENS", "one");
  // With ExpandEnvStrings on, the list is rebuilt in scratch on every call, so each call reads the
  // environment as it is at that moment.
  EXPECT_EQ(h.script().LineTokens(1, text, scratch), &scratch);
  EXPECT_STREQ(scratch[2].value.GetString(), "one");
  SetEnvironmentVariableA("PINDREL_TOKENS", "two");
  h.script().LineTokens(1, text, scratch);
  EXPECT_STREQ(scratch[2].value.GetString(), "two");
  h.script().ExpandEnvStrings = 0;
  SetEnvironmentVariableA("PINDREL_TOKENS", nullptr);

  // A line with a lexer error is never kept: it is reported again when asked for again.
  h.Load("$x = \"open");
  // The lexer error is reported once by PrepareScript, and again, with another box, on each later
  // LineTokens call that returns null.
  EXPECT_EQ(h.script().PrepareScript("tokens.txt"), 1);  // reported by the preparation
  size_t boxes = h.boxes().size();
  EXPECT_EQ(h.script().LineTokens(1, h.file().GetLine(1), scratch), nullptr);
  EXPECT_EQ(h.script().LineTokens(1, h.file().GetLine(1), scratch), nullptr);
  EXPECT_EQ(h.boxes().size(), boxes + 2);
}

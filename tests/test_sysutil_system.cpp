// Utilities that reach other programs, windows, the mouse, the network and sound.
#include <gtest/gtest.h>

#include <winsock.h>

#include <mmsystem.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "script/sysutil/sysutil.h"
#include "tests/support/test_support.h"
#include "tests/support/test_target.h"

using namespace testing_support;

// Tests the system utilities against a helper target program, real windows of this program, a
// local HTTP server and a generated sound file. Most window and mouse tests start a TestTarget,
// act on it, then read back its window texts or its event log. The message box tests swap the box
// sink for nullptr to show real boxes, restore the previous sink afterwards, and rely on thread
// timers that fire inside the box's own message loop to open another dialog, answer the box or
// rescue a hung test. TinyHttpServer runs its accept loop on a thread from construction until
// destruction.
TEST(SysutilProcess, FindsARunningProgramByNameOrId) {
  TestTarget target;
  ASSERT_TRUE(target.Start("Pindrel Process Target"));
  const DWORD id = target.process_id();
  // Names match regardless of case but need the full file name with .exe, the decimal process id
  // also matches, and an empty text never does.
  struct Case {
    std::string text;
    bool found;
  } cases[] = {
      {"pindrel_target.exe", true}, {"PINDREL_TARGET.EXE", true}, {std::to_string(id), true},
      {"pindrel_target", false},    {"no_such_program.exe", false}, {"", false},
  };
  using Finder = bool (*)(const char*, DWORD&, bool&);
  // All three finders share one signature, so every case runs against each of them.
  struct Method {
    const char* name;
    Finder find;
  } methods[] = {{"ProcessFind", ProcessFind}, {"toolhelp", ProcessFindToolhelp}, {"psapi", ProcessFindPsapi}};
  for (const Method& m : methods) {
    for (const Case& c : cases) {
      // Seeded with 12345 and the opposite of the expected flag, so a finder that leaves its
      // outputs untouched fails the checks below.
      DWORD found_id = 12345;
      bool found = !c.found;
      // The finders report success even when nothing matches; the match itself is in found, and
      // found_id is 0 when there is none.
      ASSERT_TRUE(m.find(c.text.c_str(), found_id, found)) << m.name;
      EXPECT_EQ(found, c.found) << m.name << " \"" << c.text << '"';
      EXPECT_EQ(found_id, c.found ? id : 0) << m.name << " \"" << c.text << '"';
    }
  }
}

TEST(SysutilProcess, CloseWindowEndsTheOtherProgram) {
  TestTarget target;
  ASSERT_TRUE(target.Start("Pindrel Close Target"));
  // Opened before the close so the process can still be waited on after it ends; SYNCHRONIZE is
  // the right WaitForSingleObject needs.
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, target.process_id());
  ASSERT_NE(process, nullptr);
  EXPECT_TRUE(CloseWindowOrKill(target.hwnd()));
  EXPECT_EQ(WaitForSingleObject(process, 10000), WAIT_OBJECT_0);
  CloseHandle(process);
  DWORD id;
  // Starts true so ProcessFind must clear it for the ended process.
  bool found = true;
  ProcessFind(std::to_string(target.process_id()).c_str(), id, found);
  EXPECT_FALSE(found);
}

TEST(SysutilProcess, AnUnansweringWindowOfThisProgramIsNotKilled) {
  // A window on a thread that stops pumping: WM_CLOSE cannot be delivered within 500 ms.
  std::atomic<HWND> window{nullptr};
  // Manual-reset and unsignaled: the window's thread blocks in WaitForSingleObject and never pumps
  // messages until released.
  HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::thread busy([&] {
    window = CreateWindowExA(0, "STATIC", "busy", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    WaitForSingleObject(release, INFINITE);
    DestroyWindow(window);
  });
  while (!window) Sleep(1);
  EXPECT_FALSE(CloseWindowOrKill(window));
  // Still running: this line is reached, and the window is still there.
  EXPECT_TRUE(IsWindow(window));
  // The window's thread is still blocked, so a 200 ms ping gets no answer.
  EXPECT_FALSE(PingWindow(window, 200));
  // DestroyWindow runs on the thread that created the window, which is the only thread allowed to
  // destroy it.
  SetEvent(release);
  busy.join();
  CloseHandle(release);
}

namespace {

// Returning FALSE leaves every message to default dialog handling.
INT_PTR CALLBACK PlainDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// Creates a dialog window (class #32770) of this program from a template in memory.
HWND CreatePlainDialog() {
  // A zeroed DLGTEMPLATE with no controls, followed by three zero WORDs: no menu, the default
  // dialog class and an empty title.
  struct {
    DLGTEMPLATE t;
    WORD menu, cls, title;
  } tpl = {};
  tpl.t.style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
  tpl.t.cx = 80;
  tpl.t.cy = 40;
  return CreateDialogIndirectParamA(nullptr, &tpl.t, nullptr, PlainDialogProc, 0);
}

// Set by OpenOtherDialog while the timed box is up.
HWND g_otherDialog = nullptr;
// The first box AnswerNo answered, so it answers only once.
HWND g_boxSeen = nullptr;
// Set by RescueBox so a test can tell that its box had to be forced shut.
bool g_rescued = false;

// Stops at the first visible #32770 window of the thread, storing it through p; returning TRUE
// moves on to the next window.
BOOL CALLBACK FindVisibleDialog(HWND w, LPARAM p) {
  char cls[16] = "";
  GetClassNameA(w, cls, sizeof cls);
  if (strcmp(cls, "#32770") != 0 || !IsWindowVisible(w)) return TRUE;
  *reinterpret_cast<HWND*>(p) = w;
  return FALSE;
}

// Opens the other dialog once, while the box is up.
void CALLBACK OpenOtherDialog(HWND, UINT, UINT_PTR id, DWORD) {
  // Killing the timer by its own id on first firing makes it one-shot.
  KillTimer(nullptr, id);
  g_otherDialog = CreatePlainDialog();
}

// Closes a box that is still up long after its time-out, so a failing test does not hang.
void CALLBACK RescueBox(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  HWND box = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindVisibleDialog, reinterpret_cast<LPARAM>(&box));
  // Posted rather than sent, so the box handles the OK command in its own loop.
  if (box) PostMessageA(box, WM_COMMAND, IDOK, 0);
  g_rescued = true;
}

// Answers the box with No as a user would.
void CALLBACK AnswerNo(HWND, UINT, UINT_PTR, DWORD) {
  HWND box = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindVisibleDialog, reinterpret_cast<LPARAM>(&box));
  // The timer keeps firing every 100 ms; g_boxSeen keeps later firings from answering again.
  if (box && !g_boxSeen) {
    g_boxSeen = box;
    PostMessageA(box, WM_COMMAND, IDNO, 0);
  }
}

}  // namespace

TEST(SysutilMessageBox, WithoutTimeoutGoesThroughTheSink) {
  MessageBoxCapture capture(IDYES);
  // With the capture installed, both calls return the captured answer, whether the time-out is 0
  // or 5000, and each box is recorded.
  EXPECT_EQ(MessageBoxWithTimeout(nullptr, "Question?", "Robot", MB_YESNO, 0), IDYES);
  EXPECT_EQ(MessageBoxWithTimeout(nullptr, "Again?", "Robot", MB_YESNO | MB_ICONQUESTION, 5000), IDYES);
  ASSERT_EQ(capture.boxes().size(), 2u);
  EXPECT_EQ(capture.boxes()[0].text, "Question?");
  EXPECT_EQ(capture.boxes()[0].caption, "Robot");
  EXPECT_EQ(capture.boxes()[1].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
}

TEST(SysutilMessageBox, RealBoxTimesOutAndClosesOnlyItself) {
  // SetMessageBoxSink returns the previous sink, which is put back at the end so other tests keep
  // it.
  MessageBoxSink previous = SetMessageBoxSink(nullptr);  // a real box on the Xvfb display
  // While the box is up, another dialog of this program opens on the same thread (after the
  // box, so it is first in the thread's window order); the time-out must leave it alone.
  g_otherDialog = nullptr;
  g_rescued = false;
  // Thread timers with no window are dispatched by the modal box's loop: one opens the other
  // dialog at 100 ms, the other rescues the box at 15000 ms, far past the 1500 ms time-out.
  UINT_PTR timer = SetTimer(nullptr, 0, 100, OpenOtherDialog);
  UINT_PTR rescue = SetTimer(nullptr, 0, 15000, RescueBox);
  int result = MessageBoxWithTimeout(nullptr, "Closes itself", "Timed", MB_OK, 1500);
  KillTimer(nullptr, timer);
  KillTimer(nullptr, rescue);
  SetMessageBoxSink(std::move(previous));
  // -1 is the result expected when the box closes at its time-out.
  EXPECT_EQ(result, -1);
  EXPECT_FALSE(g_rescued) << "the box did not close at its time-out";
  ASSERT_NE(g_otherDialog, nullptr);
  EXPECT_TRUE(IsWindowVisible(g_otherDialog)) << "the time-out closed another dialog";
  DestroyWindow(g_otherDialog);
}

// Makes every dialog window of this thread slow to create.
static LRESULT CALLBACK SlowDialogCreation(int code, WPARAM wParam, LPARAM lParam) {
  char cls[16] = "";
  // Only HCBT_CREATEWND fills cls; for other codes it stays empty and the comparison fails.
  if (code == HCBT_CREATEWND) GetClassNameA(reinterpret_cast<HWND>(wParam), cls, sizeof cls);
  // 1300 ms is longer than the 1000 ms time-out of the box below.
  if (strcmp(cls, "#32770") == 0) Sleep(1300);
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// A box slower to come up than its time-out (a busy machine) still closes at the time-out.
TEST(SysutilMessageBox, RealBoxCreatedAfterItsTimeoutStillClosesItself) {
  MessageBoxSink previous = SetMessageBoxSink(nullptr);
  g_rescued = false;
  // Hooks are called newest first: this one runs after the box's own catcher has seen the box.
  HHOOK slow = SetWindowsHookExA(WH_CBT, SlowDialogCreation, nullptr, GetCurrentThreadId());
  ASSERT_NE(slow, nullptr);
  UINT_PTR rescue = SetTimer(nullptr, 0, 15000, RescueBox);
  int result = MessageBoxWithTimeout(nullptr, "Slow to come", "Timed", MB_OK, 1000);
  KillTimer(nullptr, rescue);
  UnhookWindowsHookEx(slow);
  SetMessageBoxSink(std::move(previous));
  EXPECT_EQ(result, -1);
  EXPECT_FALSE(g_rescued) << "the box did not close at its time-out";
}

TEST(SysutilMessageBox, RealBoxAnsweredBeforeTheTimeout) {
  MessageBoxSink previous = SetMessageBoxSink(nullptr);
  g_boxSeen = nullptr;
  // The box waits up to 60000 ms, so the No answer arrives long before the time-out.
  UINT_PTR timer = SetTimer(nullptr, 0, 100, AnswerNo);
  int result = MessageBoxWithTimeout(nullptr, "Yes or no?", "Answered", MB_YESNO, 60000);
  KillTimer(nullptr, timer);
  SetMessageBoxSink(std::move(previous));
  EXPECT_EQ(result, IDNO);
  EXPECT_NE(g_boxSeen, nullptr);
}

TEST(SysutilWindows, TextsAndClassesOfChildren) {
  TestTarget target;
  ASSERT_TRUE(target.Start("Pindrel Text Target"));
  // WM_SETTEXT is sent, not posted, so the texts are set before they are read.
  SendMessageA(target.Control(TestTarget::kEdit), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("typed text"));
  SendMessageA(target.Control(TestTarget::kCombo), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("two"));

  // The combo's text appears twice, once for the ComboBox and once for its Edit child, and the
  // ListBox adds no line.
  EXPECT_EQ(SplitLines(GetWindowTextAll(target.hwnd(), false).GetText()),
            (std::vector<std::string>{"typed text", "two", "two", "Press", "Ready"}));
  ShowWindow(target.Control(TestTarget::kButton), SW_HIDE);
  // With false, the hidden button's text is left out; with true it is listed again.
  EXPECT_EQ(SplitLines(GetWindowTextAll(target.hwnd(), false).GetText()),
            (std::vector<std::string>{"typed text", "two", "two", "Ready"}));
  EXPECT_EQ(SplitLines(GetWindowTextAll(target.hwnd(), true).GetText()),
            (std::vector<std::string>{"typed text", "two", "two", "Press", "Ready"}));
  EXPECT_EQ(std::string(GetWindowClassList(target.hwnd())),
            "Edit\nListBox\nComboBox\nEdit\nButton\nmsctls_statusbar32\n");
  // A null window yields an empty text rather than every top-level window.
  EXPECT_STREQ(GetWindowTextAll(nullptr, true), "");  // no window: not every top-level window
  EXPECT_STREQ(GetWindowClassList(nullptr), "");
  EXPECT_TRUE(PingWindow(target.hwnd(), 1000));
}

TEST(SysutilMouse, ButtonsAndWheelReachTheWindow) {
  TestTarget target;
  ASSERT_TRUE(target.Start("Pindrel Mouse Target"));
  // Moves the cursor to client point 300,200; the log records that client point.
  POINT p = target.ScreenPoint(300, 200);
  SetCursorPos(p.x, p.y);
  struct Case {
    const char* name;
    const char* down;
    const char* up;
  } cases[] = {{"left", "WM_LBUTTONDOWN", "WM_LBUTTONUP"},    {"RIGHT", "WM_RBUTTONDOWN", "WM_RBUTTONUP"},
               {"Middle", "WM_MBUTTONDOWN", "WM_MBUTTONUP"},  {"primary", "WM_LBUTTONDOWN", "WM_LBUTTONUP"}};
  // Button names ignore case, and "primary" gives the left button's messages.
  for (const Case& c : cases) {
    target.ClearLog();
    MouseButtonDown(c.name);
    MouseButtonUp(c.name);
    // Waits for the up message so the log is complete before it is compared.
    ASSERT_TRUE(target.WaitForMessages(c.up, 1)) << c.name;
    EXPECT_EQ(target.EventLines(), (std::vector<std::string>{std::string("main ") + c.down + " 300 200",
                                                               std::string("main ") + c.up + " 300 200"}))
        << c.name;
  }
  // Brought to front so the wheel messages reach this window.
  ASSERT_TRUE(BringToFront(target.hwnd()));
  target.ClearLog();
  MouseWheelTurn("up");
  MouseWheelTurn("DOWN");
  MouseWheelTurn("sideways");
  ASSERT_TRUE(target.WaitForMessages("WM_MOUSEWHEEL", 3));
  std::vector<std::string> wheel;
  for (const TargetEvent& e : target.Events())
    if (e.message == "WM_MOUSEWHEEL") wheel.push_back(std::to_string(e.a));
  // Up gives +120, and both "DOWN" and the unknown "sideways" give -120.
  EXPECT_EQ(wheel, (std::vector<std::string>{"120", "-120", "-120"}));
}

TEST(SysutilNet, AddressesBeyondTheHostsAreZero) {
  std::string previous;
  for (int n = 0; n <= 5; ++n) {
    // Starts as "junk" so each call must write a valid dotted address.
    char buffer[16] = "junk";
    GetIPAddress(n, buffer);
    EXPECT_NE(inet_addr(buffer), INADDR_NONE) << buffer;
    // Index 0 and 5 never name an address; once an index finds none, no later one does.
    if (n == 0 || n == 5 || previous == "0.0.0.0") {
      EXPECT_STREQ(buffer, "0.0.0.0") << n;
    }
    // previous holds the last address from index 1 on.
    if (n > 0) previous = buffer;
  }
}

namespace {

// A one-connection-at-a-time HTTP server on 127.0.0.1 that serves fixed answers.
class TinyHttpServer {
public:
  TinyHttpServer() {
    WSADATA data;
    // Asks for Winsock 1.1.
    WSAStartup(MAKEWORD(1, 1), &data);
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The zeroed port lets the system pick a free one, which getsockname then reads back.
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    int length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    listen(listener_, 4);
    // Started after listen, so accept has a listening socket.
    thread_ = std::thread([this] { Serve(); });
  }
  ~TinyHttpServer() {
    // Closing the listener makes the blocking accept fail, which ends Serve before the join.
    closesocket(listener_);
    thread_.join();
    WSACleanup();
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  static std::string Body() {
    std::string body;
    // 20000 bytes where i*7%256 runs through every byte value, zeros included.
    for (int i = 0; i < 20000; ++i) body += static_cast<char>(i * 7 % 256);  // binary, several blocks
    return body;
  }

private:
  void Serve() {
    for (;;) {
      SOCKET client = accept(listener_, nullptr, nullptr);
      if (client == INVALID_SOCKET) return;
      std::string request;
      char buffer[1024];
      // Reads until the end of the headers, or until the peer closes or fails.
      while (request.find("\r\n\r\n") == std::string::npos) {
        int n = recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        request.append(buffer, n);
      }
      // rfind at position 0 is a prefix test; any other request gets a 404 with a short body.
      std::string body = request.rfind("GET /file ", 0) == 0 ? Body() : "not here";
      std::string status = request.rfind("GET /file ", 0) == 0 ? "200 OK" : "404 Not Found";
      std::string answer = "HTTP/1.0 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
                           "\r\nConnection: close\r\n\r\n" + body;
      send(client, answer.data(), static_cast<int>(answer.size()), 0);
      closesocket(client);
    }
  }
  SOCKET listener_;
  int port_ = 0;
  std::thread thread_;
};

}  // namespace

TEST(SysutilNet, DownloadWritesTheWholeResource) {
  TinyHttpServer server;
  TempFolder folder;
  bool missing = true;
  std::string file = folder.File("download.bin");
  EXPECT_TRUE(InternetDownload(server.Url("/file").c_str(), file.c_str(), missing));
  // A successful download clears missing.
  EXPECT_FALSE(missing);
  EXPECT_EQ(ReadFileBytes(file), TinyHttpServer::Body());

  std::string absent = folder.File("absent.bin");
  // A 404 returns false, leaves missing false and creates no file.
  EXPECT_FALSE(InternetDownload(server.Url("/nothing").c_str(), absent.c_str(), missing));
  EXPECT_FALSE(missing);
  EXPECT_FALSE(FileExists(absent));
  // The target folder does not exist, so the download cannot write its file.
  EXPECT_FALSE(InternetDownload(server.Url("/file").c_str(), folder.File("no\\such\\folder.bin").c_str(), missing));
}

TEST(SysutilSound, NothingStaysOpenAfterAWaitOrAStop) {
  TempFolder folder;
  std::string data(1600, '\x80');  // 0.2 s of 8-bit mono silence
  auto u32 = [](DWORD v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
  // A 44-byte header: RIFF size of 36 plus the data, a 16-byte fmt chunk for PCM with one channel,
  // 8000 Hz, 8000 bytes per second, block align 1 and 8 bits, then 1600 data bytes of 0x80.
  std::string wav = "RIFF" + u32(36 + 1600) + "WAVEfmt " + u32(16) + std::string("\1\0\1\0", 4) + u32(8000) +
                    u32(8000) + std::string("\1\0\x08\0", 4) + "data" + u32(1600) + data;
  WriteFileBytes(folder.File("silence.wav"), wav);
  char mode[64];
  // Without a wave device (as under Wine here) the open fails and nothing is left open either.
  PlaySoundFile(folder.File("silence.wav").c_str(), true);
  // A nonzero error from the status query means no device is open under the alias PlayMe.
  EXPECT_NE(mciSendStringA("status PlayMe mode", mode, sizeof mode, nullptr), 0u);
  PlaySoundFile(folder.File("silence.wav").c_str(), false);
  // An empty name is played too, and afterwards still nothing stays open.
  PlaySoundFile("", false);
  EXPECT_NE(mciSendStringA("status PlayMe mode", mode, sizeof mode, nullptr), 0u);
}

// Window helpers: windows that answer, thread attachment, the texts and classes of child windows.
#include "script/sysutil/sysutil.h"

#include <algorithm>
#include <vector>

#include "script/builtins/runstop.h"

namespace {

// Caps both the collected lines and a single WM_GETTEXT read.
constexpr int kTextLimit = 32767;

// The texts or class names of a window's children, one a line, up to kTextLimit characters.
struct Collect {
  bool includeHidden;
  CScriptString lines;
  // Threads whose windows did not answer, so one hung program costs one time-out per enumeration,
  // not one per child.
  CSilentThreads silent;
};

// Appends only the room left below kTextLimit, and a newline only while still below it. Once the
// limit is reached, further children add nothing.
void AppendLine(CScriptString& lines, const char* text, int length) {
  int room = kTextLimit - lines.GetLength();
  lines.AppendText(text, std::min(length, std::max(room, 0)));
  if (lines.GetLength() < kTextLimit) lines.AppendChar('\n');
}

}  // namespace

bool CSilentThreads::Knows(DWORD thread) const {
  return std::find(threads_.begin(), threads_.end(), thread) != threads_.end();
}

bool CSilentThreads::Send(const CWindowMessage& message, DWORD_PTR& answer) {
  const DWORD thread = GetWindowThreadProcessId(message.window, nullptr);
  // A thread that timed out before is skipped without sending. Thread 0, a window that is already
  // gone, is never recorded.
  if (Knows(thread)) return false;
  const SendResult sent = SendUnlessStopped(message, kWindowPatienceMs, answer);
  if (sent == SendResult::kNotAnswered && thread) threads_.push_back(thread);
  return sent == SendResult::kAnswered;
}

bool CSilentThreads::ReadText(HWND window, CScriptString& text) {
  // One byte beyond kTextLimit, so the forced terminator below still holds when a window fills the
  // whole read.
  std::vector<char> buffer(kTextLimit + 1, '\0');
  CWindowMessage message{window, WM_GETTEXT, buffer.size()};
  message.out = buffer.data();
  message.size = buffer.size();
  DWORD_PTR copied = 0;
  if (!Send(message, copied)) {
    text.Empty();
    return false;
  }
  buffer[kTextLimit] = '\0';
  text.AssignText(buffer.data());
  return true;
}

bool PingWindow(HWND window, UINT patienceMs) {
  DWORD_PTR answer;
  // WM_NULL does nothing but is answered only by a thread that pumps messages, so it tests whether
  // the window responds.
  return SendUnlessStopped(CWindowMessage{window, WM_NULL}, patienceMs, answer) == SendResult::kAnswered;
}

void AttachToWindowThread(HWND window, bool attach) {
  // Only attaching checks first, so input is not joined to a hung thread; detaching always goes
  // ahead.
  if (attach && !PingWindow(window, kWindowPatienceMs)) return;
  AttachThreadInput(GetCurrentThreadId(), GetWindowThreadProcessId(window, nullptr), attach);
}

BOOL CALLBACK EnumWindowTextProc(HWND child, LPARAM parameter) {
  Collect* collect = reinterpret_cast<Collect*>(parameter);
  // Returning FALSE ends the enumeration as soon as the run is asked to stop.
  if (RunStopRequested()) return FALSE;
  if (!collect->includeHidden && !IsWindowVisible(child)) return TRUE;
  // WM_GETTEXT rather than GetWindowText: it also reads controls of other programs.
  CScriptString text;
  if (collect->silent.ReadText(child, text) && !text.IsEmpty())
    AppendLine(collect->lines, text, text.GetLength());
  return TRUE;
}

BOOL CALLBACK EnumClassNamesProc(HWND child, LPARAM parameter) {
  Collect* collect = reinterpret_cast<Collect*>(parameter);
  char name[256] = "";
  // GetClassNameA returns 0 on failure, which adds an empty line.
  int length = GetClassNameA(child, name, sizeof name);
  AppendLine(collect->lines, name, length);
  return TRUE;
}

CScriptString GetWindowTextAll(HWND window, bool includeHidden) {
  Collect collect = {includeHidden, {}, {}};
  // No window: EnumChildWindows would walk every top-level window.
  if (window) EnumChildWindows(window, EnumWindowTextProc, reinterpret_cast<LPARAM>(&collect));
  return collect.lines;
}

CScriptString GetWindowClassList(HWND window) {
  Collect collect = {false, {}, {}};
  if (window) EnumChildWindows(window, EnumClassNamesProc, reinterpret_cast<LPARAM>(&collect));
  return collect.lines;
}

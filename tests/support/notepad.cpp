// Wine's Notepad as a test's target program.
#include "tests/support/notepad.h"

#include <cstring>

#include "tests/support/test_support.h"

namespace testing_support {

namespace {

struct WindowSearch {
  DWORD pid;
  HWND found;
};

// Takes the first visible window of class "Notepad" owned by the started process, in enumeration
// order.
BOOL CALLBACK MatchNotepad(HWND hwnd, LPARAM lParam) {
  auto* s = reinterpret_cast<WindowSearch*>(lParam);
  DWORD owner = 0;
  char cls[64] = "";
  GetWindowThreadProcessId(hwnd, &owner);
  GetClassNameA(hwnd, cls, sizeof cls);
  if (owner != s->pid || strcmp(cls, "Notepad") != 0 || !IsWindowVisible(hwnd)) return TRUE;
  s->found = hwnd;
  return FALSE;
}

}  // namespace

// The process is terminated rather than asked to close, and the wait is at most 5 seconds; nothing
// happens when Start never created a process.
Notepad::~Notepad() {
  if (!process_) return;
  TerminateProcess(process_, 0);
  WaitForSingleObject(process_, 5000);
  CloseHandle(process_);
}

bool Notepad::Start() {
  DWORD pid = 0;
  if (!StartProcess("notepad.exe", process_, pid)) return false;
  WindowSearch s = {pid, nullptr};
  // The window appears some time after the process starts, so the enumeration is retried for up to
  // 10 seconds; on timeout `s.found` stays null.
  PumpUntil(
      [&] {
        EnumWindows(&MatchNotepad, reinterpret_cast<LPARAM>(&s));
        return s.found != nullptr;
      },
      10000);
  window_ = s.found;
  // Start succeeds only when the first child of class "Edit" is found as well.
  edit_ = window_ ? FindWindowExA(window_, nullptr, "Edit", nullptr) : nullptr;
  return edit_ != nullptr;
}

std::string Notepad::Text() const {
  char text[2048] = "";
  // Gives up after 1 second or on a hung window, and then returns empty text; at most 2047
  // characters are read.
  SendMessageTimeoutA(edit_, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 1000, nullptr);
  return text;
}

std::string Notepad::SettledText() const {
  std::string text = Text();
  // Reads every 300 ms until two reads agree, for up to 50 rounds (about 15 seconds), and then
  // returns the last read.
  for (int i = 0; i < 50; ++i) {
    PumpFor(300);
    std::string now = Text();
    if (now == text) break;
    text = now;
  }
  return text;
}

void Notepad::Clear() const {
  SendMessageTimeoutA(edit_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""), SMTO_ABORTIFHUNG, 1000, nullptr);
}

}  // namespace testing_support

// Small helpers that the window and control built-ins share.
#pragma once

#include <windows.h>

#include <cstring>

#include "script/scriptvalue.h"
#include "script/sysutil/sysutil.h"

// Ties this thread's input to the window's thread while it lives (focus, active window and
// caret of another program can then be read and set).
class CAttachedInput {
public:
  explicit CAttachedInput(HWND window) : window_(window) {
    if (window_) AttachToWindowThread(window_, true);
  }
  ~CAttachedInput() {
    if (window_) AttachToWindowThread(window_, false);
  }
  CAttachedInput(const CAttachedInput&) = delete;
  CAttachedInput& operator=(const CAttachedInput&) = delete;

private:
  HWND window_;
};

// A message sent once to a window of any program (SendUnlessStopped): false when it was not
// answered within 5 s, or when the run is to stop first.
inline bool SendToWindow(const CWindowMessage& message, LRESULT& answer) {
  DWORD_PTR result = 0;
  const bool answered = SendUnlessStopped(message, kWindowPatienceMs, result) == SendResult::kAnswered;
  answer = answered ? static_cast<LRESULT>(result) : 0;
  return answered;
}

inline bool SendToWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& answer) {
  return SendToWindow(CWindowMessage{window, message, wParam, lParam}, answer);
}

// With lParam pointing at a copy of the text (its terminator included).
inline bool SendTextToWindow(HWND window, UINT message, WPARAM wParam, const char* text, LRESULT& answer) {
  CWindowMessage m{window, message, wParam};
  m.in = text;
  m.size = strlen(text) + 1;
  return SendToWindow(m, answer);
}

// The answer of a message, or `failed` when it was not answered.
inline LRESULT SendOr(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT failed) {
  LRESULT answer;
  return SendToWindow(window, message, wParam, lParam, answer) ? answer : failed;
}

// The value becomes the array [x, y, width, height] of the rectangle; false when it cannot.
inline bool SetRectArray(CScriptValue& value, const RECT& rect) {
  if (!CreateArray1D(value, 4)) return false;
  GetArrayElement1D(value, 0)->SetInt(rect.left);
  GetArrayElement1D(value, 1)->SetInt(rect.top);
  GetArrayElement1D(value, 2)->SetInt(rect.right - rect.left);
  GetArrayElement1D(value, 3)->SetInt(rect.bottom - rect.top);
  return true;
}

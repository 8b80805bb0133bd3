// CKeysUpGate: holds a run's first input back until the keys the user pressed to start it are up.
#pragma once

#include <windows.h>

#include <vector>

#include "script/builtins/inputseam.h"

// A robot started by its hotkey begins while the user may still hold that hotkey, and keys or
// clicks played then reach their window with the user's modifiers (a shortcut, or nothing). Put
// in place for such a run, the gate passes everything on to the seam it replaced, but its first
// effect (a key, a click, a pointer move, a posted key, blocked input) waits until none of `keys`
// reads as down, at most `limitMs`, draining messages meanwhile so that the end key stops the
// run; then it steps aside. What the user still holds after that is released as before a key.
class CKeysUpGate : public CInputSeam {
public:
  CKeysUpGate(std::vector<int> keys, DWORD limitMs);
  ~CKeysUpGate() override;
  CKeysUpGate(const CKeysUpGate&) = delete;
  CKeysUpGate& operator=(const CKeysUpGate&) = delete;

  void KeybdEvent(BYTE vk, BYTE scan, DWORD flags) override;
  void UnicodeEvent(WCHAR ch, DWORD flags) override;
  void MouseEvent(DWORD flags, DWORD dx, DWORD dy, DWORD data) override;
  BOOL PostKeyMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL SetCursorPos(int x, int y) override;
  BOOL BlockInput(BOOL block) override;

  void Delay(int milliseconds) override { inner_->Delay(milliseconds); }
  void Pause(DWORD milliseconds) override { inner_->Pause(milliseconds); }
  SHORT AsyncKeyState(int vk) override { return inner_->AsyncKeyState(vk); }
  SHORT KeyState(int vk) override { return inner_->KeyState(vk); }
  BOOL GetCursorPos(POINT& point) override { return inner_->GetCursorPos(point); }
  SHORT ScanChar(char ch) override { return inner_->ScanChar(ch); }
  UINT MapKey(UINT code, UINT mapType) override { return inner_->MapKey(code, mapType); }
  CString LayoutName() override { return inner_->LayoutName(); }

  // Whether the first effect has come (and the wait is over).
  bool IsOpen() const { return open_; }

private:
  void Open();

  std::vector<int> keys_;
  DWORD limitMs_;
  CInputSeam* previous_;  // what SetInputSeam gets back (nullptr: the real system)
  CInputSeam* inner_;     // where everything goes
  bool open_ = false;
};

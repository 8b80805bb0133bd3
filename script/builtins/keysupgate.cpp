// The gate that holds a hotkey-started run's first input until the user has let go of the keys.
#include "script/builtins/keysupgate.h"

#include <mmsystem.h>

#include <utility>

#include "script/builtins/runstop.h"

namespace {

// How often the keys are looked at while the user holds them.
constexpr DWORD kPollMs = 5;

}  // namespace

CKeysUpGate::CKeysUpGate(std::vector<int> keys, DWORD limitMs) : keys_(std::move(keys)), limitMs_(limitMs) {
  previous_ = SetInputSeam(nullptr);
  SetInputSeam(previous_);
  inner_ = &Input();
  SetInputSeam(this);
}

CKeysUpGate::~CKeysUpGate() {
  if (&Input() == this) SetInputSeam(previous_);
}

void CKeysUpGate::Open() {
  if (open_) return;
  open_ = true;
  auto anyDown = [this] {
    for (int vk : keys_)
      if (inner_->AsyncKeyState(vk) < 0) return true;
    return false;
  };
  const DWORD start = timeGetTime();
  while (anyDown() && timeGetTime() - start < limitMs_ && !RunStopRequested()) Sleep(kPollMs);
  if (&Input() == this) SetInputSeam(previous_);
}

void CKeysUpGate::KeybdEvent(BYTE vk, BYTE scan, DWORD flags) {
  Open();
  inner_->KeybdEvent(vk, scan, flags);
}

void CKeysUpGate::UnicodeEvent(WCHAR ch, DWORD flags) {
  Open();
  inner_->UnicodeEvent(ch, flags);
}

void CKeysUpGate::MouseEvent(DWORD flags, DWORD dx, DWORD dy, DWORD data) {
  Open();
  inner_->MouseEvent(flags, dx, dy, data);
}

BOOL CKeysUpGate::PostKeyMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Open();
  return inner_->PostKeyMessage(hWnd, message, wParam, lParam);
}

BOOL CKeysUpGate::SetCursorPos(int x, int y) {
  Open();
  return inner_->SetCursorPos(x, y);
}

BOOL CKeysUpGate::BlockInput(BOOL block) {
  Open();
  return inner_->BlockInput(block);
}

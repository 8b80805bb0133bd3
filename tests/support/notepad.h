// Wine's Notepad as a test's target program: started, its window found, its text read and set.
#pragma once

#include <windows.h>

#include <string>

namespace testing_support {

class Notepad {
public:
  Notepad() = default;
  ~Notepad();
  Notepad(const Notepad&) = delete;
  Notepad& operator=(const Notepad&) = delete;

  // Starts notepad.exe and waits for its visible window and edit control.
  bool Start();
  HWND window() const { return window_; }
  HWND edit() const { return edit_; }
  std::string Text() const;
  // The text once it stays the same for a while: every key sent has been taken.
  std::string SettledText() const;
  void Clear() const;

private:
  HANDLE process_ = nullptr;
  HWND window_ = nullptr;
  HWND edit_ = nullptr;
};

}  // namespace testing_support

// The reading of a hotkey text ("Ctrl + Shift + K", "<F11>") as one key: the main window
// registers robots' hotkeys through it, and the editor saves only texts it reads.
#pragma once

#include <windows.h>

#include "framework/cstring.h"

struct HotkeyReading {
  CString notation;    // the key notation, lower case ("^+k"): the same key, the same notation
  UINT modifiers = 0;  // MOD_ALT, MOD_CONTROL, MOD_SHIFT, MOD_WIN
  UINT vk = 0;
};

// FALSE when the text names no key: "None", a modifier alone, a name no key has.
bool ReadHotkeyText(const CString& text, HotkeyReading& key);

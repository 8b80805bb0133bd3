// Hotkey texts read as keys.
#include "editor/hotkeyreader.h"

#include <cstring>

#include "robot/keynames.h"
#include "script/builtins/sendkeys.h"

namespace {

// A hotkey names exactly one key after its modifiers: one character or one "<name>". Anything
// longer ("None", the text of a key that is not set) is no key, so it never grabs a letter.
bool NamesOneKey(const CString& notation) {
  int i = 0;
  while (i < notation.GetLength() && strchr("^+!#", notation[i])) ++i;
  CString key = notation.Mid(i);
  if (key.GetLength() == 1) return true;
  return key.GetLength() > 2 && key[0] == '<' && key.Find('>') == key.GetLength() - 1;
}

}  // namespace

bool ReadHotkeyText(const CString& text, HotkeyReading& key) {
  key = HotkeyReading();
  CString notation = HotkeyTextToScript(text);
  notation.MakeLower();
  int vk = 0;
  bool shift = false, ctrl = false, alt = false, win = false;
  if (!NamesOneKey(notation) || !CSendKeys::ParseHotkey(notation, vk, shift, ctrl, alt, win)) return false;
  if (shift) key.modifiers |= MOD_SHIFT;
  if (ctrl) key.modifiers |= MOD_CONTROL;
  if (alt) key.modifiers |= MOD_ALT;
  if (win) key.modifiers |= MOD_WIN;
  key.vk = static_cast<UINT>(vk);
  key.notation = notation;
  return true;
}

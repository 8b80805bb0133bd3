// The hotkey entry field.
#include "editor/keyeditctrl.h"

#include "robot/keynames.h"

// The field's text is only ever the key last pressed: the edit control's own ways of changing it
// (paste, cut, clear, undo, its right-click menu, the middle click that pastes under X, another
// program's messages) never run.
BEGIN_MESSAGE_MAP(CKeyEditCtrl, CEdit)
  ON_WM_CHAR()
  ON_WM_KEYDOWN()
  ON_WM_KILLFOCUS()
  ON_MESSAGE(WM_SYSKEYDOWN, &CKeyEditCtrl::OnSysKeyDown)
  ON_MESSAGE(WM_PASTE, &CKeyEditCtrl::OnTextEdit)
  ON_MESSAGE(WM_CUT, &CKeyEditCtrl::OnTextEdit)
  ON_MESSAGE(WM_CLEAR, &CKeyEditCtrl::OnTextEdit)
  ON_MESSAGE(WM_UNDO, &CKeyEditCtrl::OnTextEdit)
  ON_MESSAGE(EM_UNDO, &CKeyEditCtrl::OnTextEdit)
  ON_MESSAGE(EM_REPLACESEL, &CKeyEditCtrl::OnTextEdit)
  ON_MESSAGE(WM_CONTEXTMENU, &CKeyEditCtrl::OnTextEdit)
  ON_MESSAGE(WM_MBUTTONDOWN, &CKeyEditCtrl::OnTextEdit)
END_MESSAGE_MAP()

namespace {

bool IsDown(int vk) { return (::GetKeyState(vk) & 0xFF00) != 0; }

bool IsModifier(UINT vk) { return vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU; }

}  // namespace

bool CKeyEditCtrl::IsRefusedKey(UINT vk) {
  static const struct {
    UINT first, last;
  } kRefused[] = {{3, 3},     {5, 6},     {8, 9},     {12, 13},   {19, 21},   {23, 23},   {25, 25},
                  {27, 31},   {33, 34},   {42, 44},   {46, 47},   {91, 93},   {95, 105},  {144, 144},
                  {146, 150}, {166, 183}, {225, 231}, {233, 236}, {239, 251}, {253, 254}};
  for (const auto& r : kRefused)
    if (vk >= r.first && vk <= r.last) return true;
  return false;
}

CString CKeyEditCtrl::KeyText(UINT vk, BOOL restricted, bool ctrl, bool shift, bool alt) {
  CString name = KeyCodeToName(static_cast<int>(vk));
  if (!restricted) return name;
  if (IsRefusedKey(vk)) return "None";
  if (IsModifier(vk)) name.Empty();
  CString prefix;
  if (ctrl) prefix += "Ctrl + ";
  if (shift) prefix += "Shift + ";
  if (alt) prefix += "Alt + ";
  return prefix + name;
}

BOOL CKeyEditCtrl::PreTranslateMessage(MSG* msg) {
  if (msg->hwnd != m_hWnd) return CEdit::PreTranslateMessage(msg);
  const UINT vk = static_cast<UINT>(msg->wParam);
  if (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) {
    bool ctrl = IsDown(VK_CONTROL), alt = IsDown(VK_MENU);
    if ((vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE) && !ctrl && !alt) {
      // Tab and Shift+Tab leave the field for the next one, Enter saves and Escape asks before
      // the work goes: all three belong to the dialog, and the field keeps its key.
      RestoreKeyBeforeModifiers();
    } else {
      // Modifiers alone are no key: only in restricted mode, where they show as "Ctrl + ".
      bool modifier = m_Restricted && IsModifier(vk);
      if (modifier && !m_ModifiersShown) m_TextBeforeModifiers = GetWindowText();
      m_ModifiersShown = modifier;
      SetWindowText(KeyText(vk, m_Restricted, ctrl, IsDown(VK_SHIFT), alt));
    }
  } else if ((msg->message == WM_KEYUP || msg->message == WM_SYSKEYUP) && IsModifier(vk)) {
    OnModifierUp();
  }
  return CEdit::PreTranslateMessage(msg);
}

void CKeyEditCtrl::OnModifierUp() {
  if (!m_ModifiersShown) return;
  const bool ctrl = IsDown(VK_CONTROL), shift = IsDown(VK_SHIFT), alt = IsDown(VK_MENU);
  if (ctrl || shift || alt) {
    SetWindowText(KeyText(VK_CONTROL, m_Restricted, ctrl, shift, alt));
  } else {
    RestoreKeyBeforeModifiers();
  }
}

void CKeyEditCtrl::RestoreKeyBeforeModifiers() {
  if (m_ModifiersShown) SetWindowText(m_TextBeforeModifiers);
  m_ModifiersShown = false;
}

// Typed characters never reach the field: it shows key names only.
void CKeyEditCtrl::OnChar(UINT, UINT, UINT) {}

// A key press has set the field's text already; the edit control's own keys (Delete, Shift+Delete
// cut, Shift+Insert paste) would change it after that.
void CKeyEditCtrl::OnKeyDown(UINT, UINT, UINT) {}

// Alt+Backspace is the edit control's undo; every other system key keeps its meaning (Alt+F4).
LRESULT CKeyEditCtrl::OnSysKeyDown(WPARAM vk, LPARAM) {
  return vk == VK_BACK ? 0 : Default();
}

LRESULT CKeyEditCtrl::OnTextEdit(WPARAM, LPARAM) { return 0; }

// A click elsewhere while only modifiers are shown: the field keeps the key it had.
void CKeyEditCtrl::OnKillFocus(CWnd*) {
  RestoreKeyBeforeModifiers();
  Default();
}

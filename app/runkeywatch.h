// CRunKeyWatch: the user's own keys while a robot runs, seen by a low-level keyboard hook.
//
// While a robot types, the keystroke engine releases the modifiers that read as down before each
// key, so a registered end hotkey (Ctrl + Alt + E) is never seen whole and its letter lands in the
// robot's text; a modifier the user presses meanwhile reaches the robot's letters (Ctrl + G for
// g). The hook tells the user's key events from injected ones, so it recognises the end keys from
// what the user holds, and holds the user's key combinations back from the window while the
// robot types.
#pragma once

#include <windows.h>

#include <set>
#include <vector>

// An end key: the hotkey identifier it is registered under, its MOD_ bits and virtual key.
struct CEndKey {
  ATOM id;
  UINT modifiers;
  UINT vk;
};

// What the watch makes of each key event; no system calls, so that tests drive it directly.
class CUserKeyFilter {
public:
  enum Verdict { kPass, kHoldBack, kEndKey };  // an end key is held back too

  // The robot typed a key this recently (ms): it is typing, and the user's combinations wait.
  static constexpr DWORD kTypingMs = 150;

  void SetEndKeys(const std::vector<CEndKey>& keys) { endKeys_ = keys; }
  // Only an active filter (a run in progress) recognises end keys and holds presses back; an
  // inactive one still holds back the releases of keys it held back.
  void SetActive(bool active) { active_ = active; }
  // Modifier keys (VK_LCONTROL, VK_RMENU, ...) the user held before the watch began.
  void AddUserKeys(const std::set<UINT>& keys) { userKeys_.insert(keys.begin(), keys.end()); }
  // One key event: its virtual key as the hook gives it, a release or a press, made by a program
  // (injected) or by the user, and its time in ms. For kEndKey, `endKey` is the key's entry.
  Verdict OnKey(UINT vk, bool up, bool injected, DWORD now, CEndKey* endKey = nullptr);
  // Keys held back whose release is still to come.
  bool HoldingBack() const { return !heldBack_.empty(); }
  // The MOD_ bits of the modifiers the user holds.
  UINT UserModifiers() const;
  static bool IsModifier(UINT vk);

private:
  std::vector<CEndKey> endKeys_;
  std::set<UINT> userKeys_;  // modifiers the user holds, held back or not
  std::set<UINT> heldBack_;  // keys whose press was held back
  DWORD lastInjected_ = 0;
  bool injectedSeen_ = false;
  bool active_ = false;
};

// The hook and its thread. One per process; the main dialog starts it with each run and stops it
// when the run is over.
class CRunKeyWatch {
public:
  static CRunKeyWatch& Instance();
  // A run begins: a press of one of `keys` by the user reaches `window` as WM_HOTKEY with the
  // key's identifier (as the registered hotkey would), and is held back from other windows.
  void Start(HWND window, const std::vector<CEndKey>& keys);
  // The run is over: the hook goes once the keys it held back are released.
  void Stop();

private:
  CRunKeyWatch() = default;
  bool EnsureThread();
  static DWORD WINAPI ThreadMain(void* self);
  static LRESULT CALLBACK HookProc(int code, WPARAM wParam, LPARAM lParam);
  void Install();
  void Unhook();

  // On the hook's thread only.
  CUserKeyFilter filter_;
  HHOOK hook_ = nullptr;
  UINT_PTR installTimer_ = 0;
  HWND window_ = nullptr;
  bool running_ = false;

  HANDLE ready_ = nullptr;  // set once the thread's queue takes posts
  DWORD threadId_ = 0;
};

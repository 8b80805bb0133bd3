// CRunKeyWatch: the user's own keys while a robot runs, seen by a low-level keyboard hook.
//
// While a robot types, the keystroke engine releases the modifiers that read as down before each
// key, so a registered end hotkey (Ctrl + Alt + E) is never seen whole and its letter lands in the
// robot's text; a modifier the user presses meanwhile reaches the robot's letters (Ctrl + G for
// g). The hook tells the user's key events from injected ones, so it recognises the end keys from
// what the user holds (and the script's own hotkeys alike), and holds the user's key combinations
// back from the window while the robot types. It also keeps a held start hotkey's repeats from
// the window and from starting the robot again, and at the run's end makes down the modifiers the
// user still holds that the window lacks.
#pragma once

#include <windows.h>

#include <map>
#include <set>
#include <vector>

// An end key: the hotkey identifier it is registered under, its MOD_ bits and virtual key.
struct CEndKey {
  ATOM id;
  UINT modifiers;
  UINT vk;
};

// What the watch makes of each key event; no system calls, so that tests drive it directly. One
// filter serves every run of the process, so what it knows of the user's keys is set again at
// each run's start.
class CUserKeyFilter {
public:
  // An end key or a script hotkey is held back too.
  enum Verdict { kPass, kHoldBack, kEndKey, kScriptKey };

  // The robot typed a key this recently (ms): it is typing, and the user's combinations wait.
  static constexpr DWORD kTypingMs = 150;

  void SetEndKeys(const std::vector<CEndKey>& keys) { endKeys_ = keys; }
  // The hotkeys the running script set (id: the script's slot), acted on as end keys are.
  void SetScriptKeys(const std::vector<CEndKey>& keys) { scriptKeys_ = keys; }
  // Only an active filter (a run in progress) recognises end keys and holds presses back; an
  // inactive one still holds back the releases and repeats of keys it held back.
  void SetActive(bool active) { active_ = active; }
  // A run begins. `down`: the keys the user holds now (modifiers, and the key of the start
  // hotkey), read before the robot pressed any; `startVk`: that key (0: the run was not started
  // by a hotkey). Releases nobody watched since the last run are forgotten with the rest.
  void BeginRun(const std::set<UINT>& down, UINT startVk);
  // Keys not in `down` were let go while no hook watched. Keys in it are not taken as the user's:
  // the robot may hold them.
  void ForgetReleased(const std::set<UINT>& down);
  UINT StartKey() const { return startVk_; }
  // One key event: its virtual key as the hook gives it, a release or a press, made by a program
  // (injected) or by the user, and its time in ms. For kEndKey and kScriptKey, `endKey` is the
  // key's entry.
  Verdict OnKey(UINT vk, bool up, bool injected, DWORD now, CEndKey* endKey = nullptr);
  // Keys held back whose release is still to come, or the start key still down (its repeats go
  // nowhere).
  bool HoldingBack() const;
  // Modifiers the user holds that the window does not have down: their press was held back, or
  // (Ctrl and Shift) they are not in `down`, the keys that read as down (the robot let them go
  // before its keys).
  // They count as passed from now on, and the caller makes them down.
  std::vector<UINT> TakeModifiersToPress(const std::set<UINT>& down);
  // Whether the user holds the key, as far as the filter has seen.
  bool Holds(UINT vk) const { return down_.count(vk) != 0; }
  // The MOD_ bits of the modifiers the user holds.
  UINT UserModifiers() const;
  static bool IsModifier(UINT vk);

private:
  std::vector<CEndKey> endKeys_, scriptKeys_;
  std::map<UINT, bool> down_;  // keys the user holds; true: their press was held back
  UINT startVk_ = 0;           // the start hotkey's key, held since the run began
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
  // `startVk`: the key of the hotkey that started the run, 0 none. Call before the run's first key.
  void Start(HWND window, const std::vector<CEndKey>& keys, UINT startVk);
  // The script's hotkeys changed: a press of one reaches the window's thread as the script's
  // WM_HOTKEY (no window), even while the robot types.
  void SetScriptKeys(const std::vector<CEndKey>& keys);
  // The run is over: modifiers the user holds that were held back are made down, and the hook
  // goes once the keys it held back are released.
  void Stop();

private:
  CRunKeyWatch() = default;
  bool EnsureThread();
  static DWORD WINAPI ThreadMain(void* self);
  static LRESULT CALLBACK HookProc(int code, WPARAM wParam, LPARAM lParam);
  void Install();
  void Unhook();
  void PressUsersModifiers();

  // On the hook's thread only.
  CUserKeyFilter filter_;
  HHOOK hook_ = nullptr;
  UINT_PTR installTimer_ = 0;
  HWND window_ = nullptr;
  DWORD windowThread_ = 0;
  bool running_ = false;

  HANDLE ready_ = nullptr;  // set once the thread's queue takes posts
  DWORD threadId_ = 0;
};

// The user's keys during a run: end keys recognised from the user's own presses, and the user's
// key combinations held back from the window while the robot types.
#include "app/runkeywatch.h"

#include <memory>
#include <set>

#include "script/builtins/sendkeys.h"

namespace {

// Messages to the hook's thread.
constexpr UINT kStartMessage = WM_APP + 1;  // lParam: a StartRequest the thread takes over
constexpr UINT kStopMessage = WM_APP + 2;
constexpr UINT kUnhookMessage = WM_APP + 3;  // the last key held back was released
constexpr UINT kScriptKeysMessage = WM_APP + 4;  // lParam: a std::vector<CEndKey> the thread takes over

// How long after a run begins the hook is set.
constexpr UINT kInstallDelayMs = 30;

struct StartRequest {
  HWND window;
  std::vector<CEndKey> keys;
  std::set<UINT> down;
  UINT startVk;
};

const UINT kModifierKeys[] = {VK_LSHIFT, VK_RSHIFT, VK_LCONTROL, VK_RCONTROL, VK_LMENU, VK_RMENU, VK_LWIN, VK_RWIN};

// The modifiers, and the key `vk` (0 none), that read as down now.
std::set<UINT> KeysDown(UINT vk) {
  std::set<UINT> down;
  for (UINT key : kModifierKeys)
    if (GetAsyncKeyState(static_cast<int>(key)) < 0) down.insert(key);
  if (vk && GetAsyncKeyState(static_cast<int>(vk)) < 0) down.insert(vk);
  return down;
}

}  // namespace

bool CUserKeyFilter::IsModifier(UINT vk) {
  return vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU || (vk >= VK_LSHIFT && vk <= VK_RMENU) || vk == VK_LWIN ||
         vk == VK_RWIN;
}

UINT CUserKeyFilter::UserModifiers() const {
  UINT modifiers = 0;
  for (const auto& [vk, heldBack] : down_) {
    if (vk == VK_SHIFT || vk == VK_LSHIFT || vk == VK_RSHIFT) modifiers |= MOD_SHIFT;
    if (vk == VK_CONTROL || vk == VK_LCONTROL || vk == VK_RCONTROL) modifiers |= MOD_CONTROL;
    if (vk == VK_MENU || vk == VK_LMENU || vk == VK_RMENU) modifiers |= MOD_ALT;
    if (vk == VK_LWIN || vk == VK_RWIN) modifiers |= MOD_WIN;
  }
  return modifiers;
}

void CUserKeyFilter::BeginRun(const std::set<UINT>& down, UINT startVk) {
  // A key whose press passed may have been let go while no hook watched; one held back kept the
  // hook in place, which saw its release.
  for (auto it = down_.begin(); it != down_.end();) it = it->second ? std::next(it) : down_.erase(it);
  for (UINT vk : down) down_.emplace(vk, false);
  startVk_ = startVk && down.count(startVk) ? startVk : 0;
  injectedSeen_ = false;
}

void CUserKeyFilter::ForgetReleased(const std::set<UINT>& down) {
  for (auto it = down_.begin(); it != down_.end();)
    it = it->second || down.count(it->first) ? std::next(it) : down_.erase(it);
  if (!down.count(startVk_)) startVk_ = 0;
}

bool CUserKeyFilter::HoldingBack() const {
  if (startVk_) return true;
  for (const auto& [vk, heldBack] : down_)
    if (heldBack) return true;
  return false;
}

std::vector<UINT> CUserKeyFilter::TakeModifiersToPress(const std::set<UINT>& down) {
  std::vector<UINT> keys;
  for (auto& [vk, heldBack] : down_) {
    // Alt and Win let go by the robot stay up: made down again and then let go by the user they
    // would call the window's menu.
    const bool altOrWin = vk == VK_LMENU || vk == VK_RMENU || vk == VK_MENU || vk == VK_LWIN || vk == VK_RWIN;
    if (!IsModifier(vk) || (!heldBack && (down.count(vk) || altOrWin))) continue;
    heldBack = false;
    keys.push_back(vk);
  }
  return keys;
}

CUserKeyFilter::Verdict CUserKeyFilter::OnKey(UINT vk, bool up, bool injected, DWORD now, CEndKey* endKey) {
  if (injected) {
    lastInjected_ = now;
    injectedSeen_ = true;
    return kPass;
  }
  const bool modifier = IsModifier(vk);
  auto known = down_.find(vk);
  if (up) {
    if (vk == startVk_) startVk_ = 0;
    if (known == down_.end()) return kPass;
    // A release goes where its press went: the window has the key down only if it got the press.
    const bool heldBack = known->second;
    down_.erase(known);
    return heldBack ? kHoldBack : kPass;
  }
  // While the robot types, and while a modifier pressed then is still down, the window would
  // take the user's combination together with the robot's keys.
  auto combination = [&] {
    bool typing = injectedSeen_ && now - lastInjected_ < kTypingMs;
    for (const auto& [key, heldBack] : down_) typing = typing || (heldBack && IsModifier(key));
    return active_ && typing && (modifier || UserModifiers() != 0);
  };
  auto find = [&](const std::vector<CEndKey>& keys) -> const CEndKey* {
    if (!active_ || modifier) return nullptr;
    for (const CEndKey& key : keys)
      if (key.vk == vk && key.modifiers == UserModifiers()) return &key;
    return nullptr;
  };
  if (known != down_.end()) {
    // A key held down repeats: as its press went, but the start key's repeats start nothing
    // and reach no window. A script's hotkey acts at each repeat, as a registered one does.
    if (known->second) {
      const CEndKey* key = find(scriptKeys_);
      if (key && endKey) *endKey = *key;
      return key ? kScriptKey : kHoldBack;
    }
    if (vk == startVk_) return kHoldBack;
    return combination() ? kHoldBack : kPass;
  }
  bool& heldBack = down_[vk];
  if (!active_) return kPass;
  for (const auto* keys : {&endKeys_, &scriptKeys_}) {
    if (const CEndKey* key = find(*keys)) {
      heldBack = true;
      if (endKey) *endKey = *key;
      return keys == &endKeys_ ? kEndKey : kScriptKey;
    }
  }
  if (combination()) {
    heldBack = true;
    return kHoldBack;
  }
  return kPass;
}

CRunKeyWatch& CRunKeyWatch::Instance() {
  // Never destroyed: its thread lives as long as the process, and the process's end ends both.
  static CRunKeyWatch* watch = new CRunKeyWatch;
  return *watch;
}

bool CRunKeyWatch::EnsureThread() {
  if (threadId_) return true;
  if (!ready_) ready_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (!ready_) return false;
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, ThreadMain, this, 0, &id);
  if (!thread) return false;
  // Every key event of the desktop waits for the hook while it is in place.
  SetThreadPriority(thread, THREAD_PRIORITY_HIGHEST);
  CloseHandle(thread);
  // Posts to the thread need its queue.
  WaitForSingleObject(ready_, 5000);
  threadId_ = id;
  return true;
}

void CRunKeyWatch::Start(HWND window, const std::vector<CEndKey>& keys, UINT startVk) {
  if (!EnsureThread()) return;
  // Read here, before the run's first key: the robot's own keys are not the user's.
  auto* request = new StartRequest{window, keys, KeysDown(startVk), startVk};
  if (!PostThreadMessageA(threadId_, kStartMessage, 0, reinterpret_cast<LPARAM>(request))) delete request;
}

void CRunKeyWatch::SetScriptKeys(const std::vector<CEndKey>& keys) {
  if (!threadId_) return;
  auto* copy = new std::vector<CEndKey>(keys);
  if (!PostThreadMessageA(threadId_, kScriptKeysMessage, 0, reinterpret_cast<LPARAM>(copy))) delete copy;
}

void CRunKeyWatch::Stop() {
  if (threadId_) PostThreadMessageA(threadId_, kStopMessage, 0, 0);
}

DWORD WINAPI CRunKeyWatch::ThreadMain(void* p) {
  CRunKeyWatch* self = static_cast<CRunKeyWatch*>(p);
  MSG msg;
  PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
  SetEvent(self->ready_);
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    switch (msg.message) {
      case kStartMessage: {
        std::unique_ptr<StartRequest> request(reinterpret_cast<StartRequest*>(msg.lParam));
        self->window_ = request->window;
        self->windowThread_ = GetWindowThreadProcessId(request->window, nullptr);
        self->running_ = true;
        self->filter_.SetEndKeys(request->keys);
        self->filter_.SetScriptKeys({});
        self->filter_.BeginRun(request->down, request->startVk);
        self->filter_.SetActive(true);
        // The hook comes a moment after the run begins: setting it up takes turns at the system
        // that the run's first click would wait for, and no one presses the end key that soon
        // (the registered hotkey still works meanwhile; a held key repeats later, and the robot
        // presses nothing before the start hotkey's keys are up). A run over by then never has it.
        if (!self->hook_ && !self->installTimer_) self->installTimer_ = SetTimer(nullptr, 0, kInstallDelayMs, nullptr);
        break;
      }
      case kScriptKeysMessage: {
        std::unique_ptr<std::vector<CEndKey>> keys(reinterpret_cast<std::vector<CEndKey>*>(msg.lParam));
        self->filter_.SetScriptKeys(*keys);
        break;
      }
      case WM_TIMER:
        if (msg.wParam != self->installTimer_) break;
        KillTimer(nullptr, self->installTimer_);
        self->installTimer_ = 0;
        if (self->running_ && !self->hook_) self->Install();
        break;
      case kStopMessage:
        self->running_ = false;
        self->filter_.SetActive(false);
        self->filter_.SetScriptKeys({});
        if (self->installTimer_) KillTimer(nullptr, self->installTimer_);
        self->installTimer_ = 0;
        // A start key still held would start the robot again with its repeats.
        if (!self->hook_ && self->filter_.StartKey()) self->Install();
        if (self->hook_) self->PressUsersModifiers();
        if (!self->filter_.HoldingBack()) self->Unhook();
        break;
      case kUnhookMessage:
        if (!self->running_ && !self->filter_.HoldingBack()) self->Unhook();
        break;
      default:
        DispatchMessageA(&msg);
        break;
    }
  }
  return 0;
}

LRESULT CALLBACK CRunKeyWatch::HookProc(int code, WPARAM wParam, LPARAM lParam) {
  CRunKeyWatch& self = Instance();
  if (code == HC_ACTION && self.hook_) {
    const auto* event = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    CEndKey key = {0, 0, 0};
    CUserKeyFilter::Verdict verdict = self.filter_.OnKey(event->vkCode, (event->flags & LLKHF_UP) != 0,
                                                         (event->flags & LLKHF_INJECTED) != 0, GetTickCount(), &key);
    if (verdict == CUserKeyFilter::kEndKey)
      PostMessageA(self.window_, WM_HOTKEY, key.id, MAKELPARAM(key.modifiers, key.vk));
    // A script's hotkey is registered for the thread, without a window.
    if (verdict == CUserKeyFilter::kScriptKey)
      PostThreadMessageA(self.windowThread_, WM_HOTKEY, key.id, MAKELPARAM(key.modifiers, key.vk));
    if (!self.running_ && !self.filter_.HoldingBack()) PostThreadMessageA(self.threadId_, kUnhookMessage, 0, 0);
    if (verdict != CUserKeyFilter::kPass) return 1;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

void CRunKeyWatch::Install() {
  hook_ = SetWindowsHookExA(WH_KEYBOARD_LL, HookProc, GetModuleHandleA(nullptr), 0);
  // What was let go before the hook was there (read once it is, so that no release falls between).
  filter_.ForgetReleased(KeysDown(filter_.StartKey()));
}

void CRunKeyWatch::PressUsersModifiers() {
  // The user's next key is to carry them.
  auto send = [](UINT vk, DWORD up) {
    const BYTE scan = static_cast<BYTE>(MapVirtualKeyA(vk, 0));
    const DWORD extended = vk == VK_RCONTROL || vk == VK_RMENU || vk == VK_LWIN || vk == VK_RWIN ? KEYEVENTF_EXTENDEDKEY : 0;
    keybd_event(static_cast<BYTE>(vk), scan, extended | up, 0);
  };
  const std::vector<UINT> keys = filter_.TakeModifiersToPress(KeysDown(0));
  for (UINT vk : keys) {
    send(vk, 0);
    if (vk != VK_LMENU && vk != VK_RMENU && vk != VK_LWIN && vk != VK_RWIN) continue;
    // A key no keyboard has makes their release an ordinary one, not a call for a menu.
    keybd_event(CSendKeys::kNeutralKey, 0, 0, 0);
    keybd_event(CSendKeys::kNeutralKey, 0, KEYEVENTF_KEYUP, 0);
  }
  // The hook takes the user's events while these are sent: a key let go meanwhile may have come
  // up before it went down here.
  for (UINT vk : keys)
    if (!filter_.Holds(vk)) send(vk, KEYEVENTF_KEYUP);
}

void CRunKeyWatch::Unhook() {
  if (hook_) UnhookWindowsHookEx(hook_);
  hook_ = nullptr;
}

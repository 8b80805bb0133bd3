// The user's keys during a run: end keys recognised from the user's own presses, and the user's
// key combinations held back from the window while the robot types.
#include "app/runkeywatch.h"

#include <memory>
#include <set>

namespace {

// Messages to the hook's thread.
constexpr UINT kStartMessage = WM_APP + 1;  // lParam: a StartRequest the thread takes over
constexpr UINT kStopMessage = WM_APP + 2;
constexpr UINT kUnhookMessage = WM_APP + 3;  // the last key held back was released

// How long after a run begins the hook is set.
constexpr UINT kInstallDelayMs = 30;

struct StartRequest {
  HWND window;
  std::vector<CEndKey> keys;
};

const UINT kModifierKeys[] = {VK_LSHIFT, VK_RSHIFT, VK_LCONTROL, VK_RCONTROL, VK_LMENU, VK_RMENU, VK_LWIN, VK_RWIN};

}  // namespace

bool CUserKeyFilter::IsModifier(UINT vk) {
  return vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU || (vk >= VK_LSHIFT && vk <= VK_RMENU) || vk == VK_LWIN ||
         vk == VK_RWIN;
}

UINT CUserKeyFilter::UserModifiers() const {
  UINT modifiers = 0;
  for (UINT vk : userKeys_) {
    if (vk == VK_SHIFT || vk == VK_LSHIFT || vk == VK_RSHIFT) modifiers |= MOD_SHIFT;
    if (vk == VK_CONTROL || vk == VK_LCONTROL || vk == VK_RCONTROL) modifiers |= MOD_CONTROL;
    if (vk == VK_MENU || vk == VK_LMENU || vk == VK_RMENU) modifiers |= MOD_ALT;
    if (vk == VK_LWIN || vk == VK_RWIN) modifiers |= MOD_WIN;
  }
  return modifiers;
}

CUserKeyFilter::Verdict CUserKeyFilter::OnKey(UINT vk, bool up, bool injected, DWORD now, CEndKey* endKey) {
  if (injected) {
    lastInjected_ = now;
    injectedSeen_ = true;
    return kPass;
  }
  const bool modifier = IsModifier(vk);
  if (up) {
    if (modifier) userKeys_.erase(vk);
    return heldBack_.erase(vk) ? kHoldBack : kPass;
  }
  if (modifier) userKeys_.insert(vk);
  if (heldBack_.count(vk)) return kHoldBack;  // a key held down repeats
  if (!active_) return kPass;
  if (!modifier) {
    for (const CEndKey& key : endKeys_) {
      if (key.vk != vk || key.modifiers != UserModifiers()) continue;
      heldBack_.insert(vk);
      if (endKey) *endKey = key;
      return kEndKey;
    }
  }
  // While the robot types, and while a modifier pressed then is still down, the window would
  // take the user's combination together with the robot's keys.
  bool typing = injectedSeen_ && now - lastInjected_ < kTypingMs;
  for (UINT held : heldBack_) typing = typing || IsModifier(held);
  if (typing && (modifier || UserModifiers() != 0)) {
    heldBack_.insert(vk);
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

void CRunKeyWatch::Start(HWND window, const std::vector<CEndKey>& keys) {
  if (!EnsureThread()) return;
  auto* request = new StartRequest{window, keys};
  if (!PostThreadMessageA(threadId_, kStartMessage, 0, reinterpret_cast<LPARAM>(request))) delete request;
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
        self->running_ = true;
        self->filter_.SetEndKeys(request->keys);
        self->filter_.SetActive(true);
        // The hook comes a moment after the run begins: setting it up takes turns at the system
        // that the run's first click would wait for, and no one presses the end key that soon
        // (the registered hotkey still works meanwhile). A run over by then never has it.
        if (!self->hook_ && !self->installTimer_) self->installTimer_ = SetTimer(nullptr, 0, kInstallDelayMs, nullptr);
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
        if (self->installTimer_) KillTimer(nullptr, self->installTimer_);
        self->installTimer_ = 0;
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
    if (!self.running_ && !self.filter_.HoldingBack()) PostThreadMessageA(self.threadId_, kUnhookMessage, 0, 0);
    if (verdict != CUserKeyFilter::kPass) return 1;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

void CRunKeyWatch::Install() {
  // Modifiers the user held before the hook was there.
  std::set<UINT> held;
  for (UINT vk : kModifierKeys)
    if (GetAsyncKeyState(static_cast<int>(vk)) < 0) held.insert(vk);
  filter_.AddUserKeys(held);
  hook_ = SetWindowsHookExA(WH_KEYBOARD_LL, HookProc, GetModuleHandleA(nullptr), 0);
}

void CRunKeyWatch::Unhook() {
  if (hook_) UnhookWindowsHookEx(hook_);
  hook_ = nullptr;
}

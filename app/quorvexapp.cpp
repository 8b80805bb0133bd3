// Start-up: the single-instance rule, the hand-over of a second instance's request, the main
// dialog and the tray icon.
#include "app/quorvexapp.h"

#include "app/quorvexdlg.h"
#include "res/resource.h"
#include "robot/datafolder.h"
#include "robot/robot.h"
#include "robot/robotname.h"

namespace {

const char kMutexName[] = "Vantorel Pindrel Mutex";
const char kTooltip[] = "Vantorel Pindrel";
constexpr int kMoreTries = 5;
// How often a second instance asks again while the first one does not take its request.
constexpr DWORD kAskAgainMs = 100;
// How often a request makes sure that the instance still answers while it waits for its run,
// and how long the instance may stay silent before the request gives up.
constexpr DWORD kProbeMs = 1000;
constexpr DWORD kNotAnsweringMs = 20000;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The request travels on a thread of its own: the instance answers only when the run is over,
// and meanwhile this thread watches that it still answers at all.
struct PendingRequest {
  HWND window;
  LPARAM index;
  DWORD_PTR answer = 0;
  BOOL sent = FALSE;
};

DWORD WINAPI SendPendingRequest(LPVOID parameter) {
  auto* pending = static_cast<PendingRequest*>(parameter);
  pending->sent = SendMessageTimeoutA(pending->window, WM_SCHEDULED_RUN, 0, pending->index, SMTO_NORMAL, INFINITE,
                                      &pending->answer) != 0;
  return 0;
}

enum class Sent { kAnswered, kFailed, kNotAnswering };

// Sends the request and waits for its answer while the instance keeps answering.
Sent SendRequest(HWND window, LPARAM index, DWORD_PTR& answer) {
  auto* pending = new PendingRequest{window, index};
  HANDLE thread = CreateThread(nullptr, 0, &SendPendingRequest, pending, 0, nullptr);
  if (!thread) {
    SendPendingRequest(pending);
  } else {
    DWORD silentSince = 0;
    bool silent = false;
    while (WaitForSingleObject(thread, kProbeMs) != WAIT_OBJECT_0) {
      DWORD_PTR ignored = 0;
      if (SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, kProbeMs, &ignored) ||
          !IsWindow(window)) {
        silent = false;  // a window that is gone ends the send by itself
        continue;
      }
      if (!silent) {
        silent = true;
        silentSince = GetTickCount();
      } else if (GetTickCount() - silentSince >= kNotAnsweringMs) {
        // The thread still waits on the request and keeps what it writes to: both end with
        // this process, which ends now.
        CloseHandle(thread);
        return Sent::kNotAnswering;
      }
    }
    CloseHandle(thread);
  }
  answer = pending->answer;
  const bool sent = pending->sent;
  delete pending;
  return sent ? Sent::kAnswered : Sent::kFailed;
}

BOOL CALLBACK MatchMainWindow(HWND hwnd, LPARAM lParam) {
  // By the main dialog's mark, not by its caption, which a robot may have changed.
  if (GetPropA(hwnd, kMainWindowMark) != hwnd) return TRUE;
  *reinterpret_cast<HWND*>(lParam) = hwnd;
  return FALSE;
}

// A job of the Task Scheduler may start this program on a desktop of its own (Wine's service
// does): a second instance then looks for the first one on the desktop that takes the user's
// input. Only a thread without windows can change its desktop, so this runs before any is made.
void UseInputDesktop() {
  const ACCESS_MASK access = DESKTOP_READOBJECTS | DESKTOP_WRITEOBJECTS | DESKTOP_ENUMERATE;
  // Wine hands a service's process a desktop of its own that it also calls the input desktop:
  // the user's desktop is asked for by name first.
  HDESK input = OpenDesktopA("Default", 0, FALSE, access);
  if (!input) input = OpenInputDesktop(0, FALSE, access);
  if (input && !SetThreadDesktop(input)) CloseDesktop(input);
}

}  // namespace

HWND FindFirstInstanceWindow() {
  HWND found = nullptr;
  EnumWindows(&MatchMainWindow, reinterpret_cast<LPARAM>(&found));
  return found;
}

// The running instance's window, on this desktop or on the one that takes the user's input.
static HWND FindInstanceWindowOnAnyDesktop() {
  HWND first = FindFirstInstanceWindow();
  if (!first) {
    UseInputDesktop();
    first = FindFirstInstanceWindow();
  }
  return first;
}

bool IsSameRobotName(const CString& a, const CString& b) {
  // The system's rule, as the file system and the lower-casing of the command line follow it:
  // letters outside ASCII fold too.
  return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a, -1, b, -1) == CSTR_EQUAL;
}

int FindRobotFileIndex(const CString& name) {
  CString folder = GetRobotFolder();
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA(folder + "\\*.txt", &found);
  if (find == INVALID_HANDLE_VALUE) return 0;
  int index = 0;
  do {
    if (!IsRobotFile(found)) continue;
    // Only the name is needed, and the file name is the robot's name: no file is read, so an
    // unrelated broken file cannot stop an unattended run on a message box.
    if (IsSameRobotName(RobotNameOfFile(found.cFileName), name)) break;
    ++index;
  } while (FindNextFileA(find, &found));
  FindClose(find);
  return index;
}

CQuorvexApp::~CQuorvexApp() {
  if (mainDialog_) {
    DestroyMainDialog();
    mainDialog_ = nullptr;
  }
}

void CQuorvexApp::DestroyMainDialog() {
  if (mainDialog_->m_hWnd) {
    RemovePropA(mainDialog_->m_hWnd, kMainWindowMark);
    mainDialog_->DestroyWindow();
  }
  delete mainDialog_;
}

int CQuorvexApp::ExitInstance() {
  return handOverExitCode_ >= 0 ? handOverExitCode_ : CWinApp::ExitInstance();
}

CQuorvexApp::CommandLine CQuorvexApp::ParseCommandLine(CString& name) const {
  CString line = commandLine_;
  line.TrimLeft(" \t");
  line.MakeLower();
  if (line.IsEmpty()) return CommandLine::kPlain;
  if (line.Left(2) == "-a" && (line.GetLength() == 2 || IsBlank(line[2]))) {
    // Blanks and tabs around the name are no part of it: no file name ends in a blank.
    name = line.Mid(2);
    name.Trim(" \t");
    // A name written in double quotes (as shells and shortcuts quote names with blanks) is the
    // name inside them.
    if (name.GetLength() >= 2 && name[0] == '"' && name[name.GetLength() - 1] == '"') {
      name = name.Mid(1, name.GetLength() - 2);
      name.Trim(" \t");
    }
    return name.IsEmpty() ? CommandLine::kNoRobotNamed : CommandLine::kRobot;
  }
  if (line[0] == '-' || line[0] == '/') return CommandLine::kUnknownSwitch;
  return CommandLine::kPlain;
}

BOOL CQuorvexApp::InitInstance() {
  AfxSetAppName(AppText(IDS_APP_TITLE));
  AfxSetProfileFile(GetDataFolder() + "\\pindrel.ini");
  CString name;
  const CommandLine kind = ParseCommandLine(name);
  // A command line that names no robot, or that the program does not know, plays nothing and
  // ends at once with its own code: its starter may be a program that waits for it.
  if (kind == CommandLine::kNoRobotNamed || kind == CommandLine::kUnknownSwitch) {
    handOverExitCode_ = kind == CommandLine::kNoRobotNamed ? kNoRobotNamedExitCode : kUnknownSwitchExitCode;
    return FALSE;
  }
  HANDLE mutex = CreateMutexA(nullptr, TRUE, kMutexName);
  if (!mutex) return TRUE;
  if (GetLastError() != ERROR_ALREADY_EXISTS) {
    // Held until the main window exists (Run), so that a second instance that gets the mutex
    // finds the window; the handle stays open for the life of the process.
    startMutex_ = mutex;
    return TRUE;
  }
  return ServeAsSecondInstance(mutex, kind, name) ? TRUE : FALSE;
}

bool CQuorvexApp::ServeAsSecondInstance(HANDLE mutex, CommandLine kind, const CString& name) {
  // Second instances are served one at a time: each holds the mutex until its request is
  // answered. Waiting second instances keep the mutex alive after the instance has ended, so
  // getting it says nothing about an instance: its window does. (An owner that ended without
  // releasing it leaves it abandoned, which is ownership too.)
  WaitForSingleObject(mutex, INFINITE);
  // The search may move this thread to the user's desktop, where it may not make windows.
  HDESK ownDesktop = GetThreadDesktop(GetCurrentThreadId());
  HWND first = FindInstanceWindowOnAnyDesktop();
  const bool request = kind == CommandLine::kRobot;
  // An instance started for a command line plays its robot and ends: a plain start neither
  // brings it to the front (the robot would type into it) nor is left with nothing once it
  // ends. It waits for it and then starts as the instance.
  while (first && !request && GetPropA(first, kCommandLineRunMark) == first) {
    Sleep(kAskAgainMs);
    first = FindInstanceWindowOnAnyDesktop();
  }
  if (first && !request) {
    // Only a start without a robot brings the running instance to the front: a robot asked for
    // plays into the window the user works in, never into the robot list.
    ShowWindow(first, SW_SHOWNORMAL);
    SetFocus(first);
    SetForegroundWindow(first);
  }
  const Handover handover = first && request ? HandOver(first, name) : Handover::kAnswered;
  if (!first || handover == Handover::kNoInstance) {
    // No instance runs (any more) and none took the request: this one starts as the instance,
    // holding the mutex until its window exists, and plays the robot itself, on its own desktop
    // as an instance started first would.
    if (ownDesktop) SetThreadDesktop(ownDesktop);
    startMutex_ = mutex;
    return true;
  }
  ReleaseMutex(mutex);
  // The code says it: a box would hold whoever waits for this request.
  if (handover == Handover::kCutShort) handOverExitCode_ = kRunCutShortExitCode;
  if (handover == Handover::kNotAnswering) handOverExitCode_ = kInstanceNotAnsweringExitCode;
  return false;
}

CQuorvexApp::Handover CQuorvexApp::HandOver(HWND first, const CString& name) {
  // The instance sets the event when it takes the request, so a send that gets no answer tells
  // whether the robot may have started.
  HANDLE taken = CreateEventA(nullptr, TRUE, FALSE, kRequestTakenEvent);
  Handover result = Handover::kCutShort;
  for (;;) {
    if (taken) ResetEvent(taken);
    // The instance runs the robot inside the handler: the answer comes when the run is over, and
    // is the code this instance ends with. The index is looked up afresh each time: the folder
    // may change while the request waits.
    DWORD_PTR answer = 0;
    const Sent sent = SendRequest(first, FindRobotFileIndex(name), answer);
    if (sent == Sent::kNotAnswering) {
      result = Handover::kNotAnswering;
      break;
    }
    if (sent == Sent::kAnswered) {
      if (static_cast<LRESULT>(answer) != kRequestNotTaken) {
        handOverExitCode_ = static_cast<int>(answer);
        result = Handover::kAnswered;
        break;
      }
    } else {
      // No answer: the instance ended (killed, or quitting) or its window went. A request it had
      // taken is never played again; without the event nothing tells, so it counts as taken.
      if (!taken || WaitForSingleObject(taken, 0) == WAIT_OBJECT_0) break;
      first = FindInstanceWindowOnAnyDesktop();
      if (!first) {
        result = Handover::kNoInstance;
        break;
      }
    }
    Sleep(kAskAgainMs);
  }
  if (taken) CloseHandle(taken);
  return result;
}

int CQuorvexApp::Run() {
  bool created = false;
  for (int tries = 0; tries <= kMoreTries && !created; ++tries) created = CreateMainWindow();
  if (startMutex_) {
    // The main window exists (or never will): second instances may look for it now.
    ReleaseMutex(startMutex_);
    startMutex_ = nullptr;
  }
  // Without a main window nothing could ever end the message loop: it ends at once, with 0.
  if (!created) PostQuitMessage(0);
  return CWinApp::Run();
}

BOOL CQuorvexApp::CreateMainWindow() {
  if (!hiddenWnd_.m_hWnd &&
      !hiddenWnd_.CreateEx(0, nullptr, "", WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                           nullptr, nullptr)) {
    return FALSE;
  }
  if (mainDialog_) DestroyMainDialog();
  mainDialog_ = new CQuorvexDlg(nullptr);
  CString name;
  const bool commandLineRun = ParseCommandLine(name) == CommandLine::kRobot;
  if (commandLineRun) {
    mainDialog_->m_CommandLineRun = TRUE;
    mainDialog_->m_CommandLineRobot = name;
  }
  mainDialog_->Create(IDD_PINDREL_DIALOG, nullptr);
  m_pMainWnd = mainDialog_;
  // A command-line run shows no window and no tray icon, which would take the keyboard from
  // the window the robot plays into; it ends when its robot has played.
  if (!commandLineRun) mainDialog_->ShowWindow(SW_SHOWNORMAL);
  if (hiddenWnd_.m_hWnd) hiddenWnd_.DestroyWindow();
  if (!commandLineRun) SetupTrayIcon();
  return TRUE;
}

void CQuorvexApp::SetupTrayIcon() {
  trayIcon_.SetInstance(m_hInstance);
  trayIcon_.LoadIconForType(IDI_TRAY, kTrayIconType);
  if (!trayIcon_.m_hWnd) trayIcon_.CreateNotifyWindow(mainDialog_);
  trayIcon_.SetMenuId(IDR_TRAYMENU);
  trayIcon_.SetTooltipText(kTooltip);
  BOOL added = trayIcon_.AddIcon(kTrayIconType);
  trayIcon_.SetOwner(mainDialog_);
  for (int tries = 0; !added && tries < kMoreTries; ++tries) added = trayIcon_.AddIcon(kTrayIconType);
}

void CQuorvexApp::HideTrayIcon() { trayIcon_.RemoveIcon(); }

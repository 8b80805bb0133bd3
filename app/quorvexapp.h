// CQuorvexApp: the application object. One running instance: a second instance hands its
// "-a <robot>" request to the first one's main window and waits until that run is over, or,
// when no instance runs any more, plays the robot itself. The first instance creates the main
// dialog and the tray icon and runs the message loop.
#pragma once

#include "app/trayicon.h"
#include "framework/ui.h"

class CQuorvexDlg;

// The hidden window of the start-up: a plain window with no behaviour of its own.
class CQuorvexHiddenWnd : public CWnd {};

// The icon type under which the tray icon keeps its icon.
constexpr UINT kTrayIconType = 5000;

class CQuorvexApp : public CWinApp {
public:
  CQuorvexApp() = default;
  ~CQuorvexApp() override;

  // The arguments after the program name, as WinMain received them.
  void SetCommandLine(const char* commandLine) { commandLine_ = commandLine ? commandLine : ""; }

  BOOL InitInstance() override;
  int Run() override;
  // A second instance that handed a run over ends with the code the first instance gave.
  int ExitInstance() override;
  // Builds the hidden window and the main dialog; FALSE only when the hidden window fails.
  BOOL CreateMainWindow();
  void SetupTrayIcon();
  void HideTrayIcon();

  CQuorvexDlg* GetMainDialog() const { return mainDialog_; }

private:
  // What the command line asks for.
  enum class CommandLine {
    kPlain,          // nothing: the program, or the running instance, comes up
    kRobot,          // "-a <name>": a robot is played
    kNoRobotNamed,   // "-a" without a name
    kUnknownSwitch,  // a switch the program does not know
  };
  // Reads the command line; the robot name of "-a <name>" (lower-cased, without the blanks,
  // tabs and quotes around it) goes into `name`.
  CommandLine ParseCommandLine(CString& name) const;
  // What became of a request handed to the running instance.
  enum class Handover {
    kAnswered,      // the instance answered: handOverExitCode_ holds the code
    kCutShort,      // the instance ended after it took the request: the robot may have played
    kNoInstance,    // the instance ended without taking it, and none runs now
    kNotAnswering,  // the instance stopped answering: the robot may play later, or never
  };
  // Waits for the mutex and finds the running instance: brings it to the front, or hands it the
  // request. True when no instance runs (any more) and none took the request: this one then
  // starts as the instance and plays the robot itself.
  bool ServeAsSecondInstance(HANDLE mutex, CommandLine kind, const CString& name);
  // Asks the instance until it takes the request, then waits for its answer.
  Handover HandOver(HWND first, const CString& name);
  void DestroyMainDialog();

  CString commandLine_;
  CQuorvexHiddenWnd hiddenWnd_;
  CQuorvexDlg* mainDialog_ = nullptr;
  CTrayIcon trayIcon_;
  int handOverExitCode_ = -1;  // set by a second instance that handed a run over
  HANDLE startMutex_ = nullptr;  // the instance mutex, held until the main window exists
};

// The main window of a running first instance: the window that carries the main dialog's mark
// (never a message box of the same caption, and found whatever its caption); null when none.
HWND FindFirstInstanceWindow();
// Whether two robot names are the same name (any case, by the system's rule).
bool IsSameRobotName(const CString& a, const CString& b);
// The position of the robot's file among the files of the robot folder, in the folder's order
// (names compared without regard to case); the number of files when no robot has that name.
int FindRobotFileIndex(const CString& name);

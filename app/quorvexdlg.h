// CQuorvexDlg: the main window. It lists the robots of the robot folder, keeps their global
// hotkeys registered, starts and repeats robot runs, and at start-up runs the robot named on the
// command line. The dialog and its list live in quorvexdlg.cpp, hotkeys and runs in robotruns.cpp,
// adding and editing robots in robotedit.cpp.
#pragma once

#include <set>
#include <vector>

#include "controls/buttonst.h"
#include "controls/sortlist.h"
#include "editor/hotkeyowner.h"
#include "framework/ui.h"
#include "robot/robot.h"
#include "schedule/scheduledtask.h"

struct CEndKey;

// WM_USER+2: a second instance asks for a run; lParam = the robot file's index in the folder.
constexpr UINT WM_SCHEDULED_RUN = WM_USER + 2;
// Timers of the main dialog: the command-line run, the tip of the day.
constexpr UINT_PTR kCommandLineTimer = 1027;
constexpr UINT_PTR kTipTimer = 1031;
// The process exit code after the user quits, and after a command-line run.
constexpr int kQuitExitCode = 18;
// The exit code of a command-line run that found no robot of the name.
constexpr int kRobotNotFoundExitCode = 2;
// The exit code of a command-line run whose robot file cannot be read.
constexpr int kRobotUnreadableExitCode = 3;
// The exit code of a command-line run that was refused: the robot's linked robot has no file, or
// its script has an error found before it starts. Nothing was played.
constexpr int kRunRefusedExitCode = 4;
// The exit code of a request whose running instance ended while it played the request's robot
// (or had taken the request): the robot may have played in part, and it is not played again.
constexpr int kRunCutShortExitCode = 5;
// The exit code of a run that played and stopped on an error of its script (or on a window it
// could not find): the robot played in part.
constexpr int kRunFailedExitCode = 6;
// The exit code of a command line "-a" without a robot name, and of a command line with a switch
// the program does not know: nothing was played.
constexpr int kNoRobotNamedExitCode = 7;
constexpr int kUnknownSwitchExitCode = 8;
// The exit code of a request whose running instance stopped answering for a long while: the
// robot may play when the instance answers again, without the request.
constexpr int kInstanceNotAnsweringExitCode = 9;
// The running instance's answer to a request it does not take now (it plays a robot, is ending,
// or plays only its own command line): nothing was played, and the request asks again. No exit
// code has this value.
constexpr LRESULT kRequestNotTaken = -1;
// The event an instance sets when it takes a request: a request whose instance ends before it
// answers learns from it whether its robot may have started.
constexpr char kRequestTakenEvent[] = "Vantorel Pindrel Request Taken";
// The window property that marks the main dialog for a second instance: a robot may change the
// caption, not this.
constexpr char kMainWindowMark[] = "Vantorel Pindrel Main Window";
// The mark of a main dialog that plays its command line's robot and then ends: a plain start
// beside it waits for it instead of bringing it to the front.
constexpr char kCommandLineRunMark[] = "Vantorel Pindrel Command Line Run";

// The robot file of a name: <robot folder>\<name>.txt.
CString RobotFilePath(const CString& name);
// Whether the system's error code for a robot file means that no such file is there (a name the
// code page could not hold, or a path too long for the system's calls, is there all the same).
BOOL IsRobotFileMissing(const CString& path, DWORD error);
// What to tell the user when a robot file cannot be read: that it cannot be found, or that it
// cannot be read and why (the system's error code).
CString RobotFileFailureText(const CString& path, DWORD error);
// A text of the program's string table.
CString AppText(UINT id);
// "option.ini" of the data folder; its "showtip=" value read over `showTip` (kept when the file
// cannot be read or names no value) and written whole.
CString OptionFilePath();
int ReadShowTip(const CString& path, int showTip);
BOOL WriteShowTip(const CString& path, int showTip);
// Sizes the window so that its client area is `client` and centres it over its parent, or on
// the screen without one.
void CenterWindowWithClientSize(CWnd* wnd, const CRect& client);

// What became of a run asked for.
enum class RunOutcome {
  kPlayed,       // the robot played (also when it was stopped)
  kScriptError,  // the robot played and stopped on an error of its script
  kNotFound,     // no robot file of the name
  kUnreadable,   // the robot file cannot be read, or does not read as a robot
  kRefused,      // the linked robot has no file, or the script does not prepare
  kBusy,         // another run is starting or playing, or the program ends
};
// The exit code that tells the starter of a command-line run or a request the outcome.
int ExitCodeOf(RunOutcome outcome);

class CQuorvexDlg : public CDialog, public CHotkeyOwner {
public:
  explicit CQuorvexDlg(CWnd* parent = nullptr);
  ~CQuorvexDlg() override;

  // ---- the list ---------------------------------------------------------------------------
  // Reads every robot file of the robot folder again and lists it; enabled robots are ticked,
  // which registers their hotkeys.
  void LoadRobotList();
  // The check box of a row (1 ticked, 0 not) through its state image.
  void SetItemChecked(int row, BOOL checked);
  BOOL GetItemChecked(int row) const;
  // The array entry of the robot with this name, or -1.
  int FindRobot(const CString& name) const;
  // The first selected row, or -1.
  int GetSelectedRow() const;
  void OpenHelpFile();
  // The start-up tip: reads the option file and, unless tips are off, shows the tip of the day;
  // "Do not show this again" writes the option file.
  void ShowTipOfTheDay();
  // Reads "option.ini" of the data folder into m_ShowTip / writes it.
  void LoadOptions();
  void SaveOptions();

  // ---- hotkeys ----------------------------------------------------------------------------
  // The hotkey identifier (a global atom of the key notation) of a hotkey text, with its
  // modifier bits and virtual key; 0 when the text names no key.
  static ATOM ParseHotkeyText(const CString& text, UINT& modifiers, UINT& vk);
  // TRUE when the key is this window's hotkey now (also when a robot that shares it holds it)
  // or the text names no key.
  BOOL RegisterRobotHotkey(const CString& text);
  void UnregisterRobotHotkey(const CString& text);
  void RegisterHotkeys(BOOL startKeysOnly);
  void UnregisterHotkeys(BOOL startKeysOnly);
  BOOL IsStartHotkeyFree(const CString& text) override;
  BOOL IsEndHotkeyFree(const CString& text) override;

  // ---- runs -------------------------------------------------------------------------------
  // Plays the robot file once per repetition; FALSE when the run was refused.
  BOOL RunRobot(const CString& path);
  BOOL RunCurrentRobot();
  BOOL RunRobotByName(const CString& name);
  // The same, saying what became of the run. A run for a request (another program waits for its
  // outcome) shows no box of its own: its outcome is the answer.
  RunOutcome PlayRobot(const CString& path);
  RunOutcome PlayRobotByName(const CString& name);
  // The outcome of the last run asked for.
  RunOutcome LastOutcome() const { return m_LastOutcome; }
  // The name of the index-th robot file of the robot folder (files only), "" when none.
  CString GetRobotNameByIndex(int index);
  // Ends the program: releases every hotkey and posts the quit message with the exit code. A
  // run in progress ends before its next line.
  void QuitApplication(int exitCode = kQuitExitCode);

  BOOL IsRunning() const { return m_Running; }
  // The robot editor is open: no hotkey is registered meanwhile.
  BOOL IsEditorOpen() const { return m_EditorOpen; }
  const CArray<CRobot>& GetRobots() const { return m_Robots; }
  CSortListCtrl& GetRobotList() { return m_RobotList; }

  // Set by the application object before the dialog is created.
  BOOL m_CommandLineRun = FALSE;
  CString m_CommandLineRobot;
  int m_ShowTip = 1;
  // The robot the editor works on ("" when adding): the hotkey checks skip it.
  CString m_EditedRobot;

protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnCancel() override;

  void OnPaint();
  void OnTimer(UINT_PTR id);
  HCURSOR OnQueryDragIcon();
  void OnSchedule();
  void OnRunRobot();
  void OnOptions();
  LRESULT OnSysCommand(WPARAM wParam, LPARAM lParam);
  void OnHelp();
  void OnAddRobot();
  void OnEditRobot();
  void OnRemoveRobot();
  // The sharing page of the selected robot (command 1148, from the robot list's context menu).
  void OnShareRobot();
  LRESULT OnContextMenu(WPARAM wParam, LPARAM lParam);
  void OnHotKey(UINT id, UINT modifiers, UINT vk);
  LRESULT OnScheduledRun(WPARAM wParam, LPARAM lParam);
  void OnRobotListItemChanged(NMHDR* hdr, LRESULT* result);
  DECLARE_MESSAGE_MAP()

private:
  void InitButtons();
  void InitRobotList();
  void HideTrayIcon();
  // Registers again the keys of the enabled robots that a single unregistration may have taken
  // from them (robots can share a key); start keys only while no run is in progress, and the
  // running robot's end key while one is.
  void RestoreSharedHotkeys();
  // Whether the key is the start or end key of a ticked robot.
  bool IsKeyOfEnabledRobot(const CString& text) const;
  void StopRun();
  // The end keys that stop the run in progress: the running robot's and every ticked robot's.
  std::vector<CEndKey> RunEndKeys() const;
  // Tells, once per robot, that a tick is not saved (the text says why).
  void NoteUnsavedTick(const CString& name, const CString& text);
  // The text for a tick whose rewrite failed with the system's error.
  CString WriteFailedText(const CString& name, DWORD error) const;
  // Adds to m_HotkeyProblems the keys of the robot that name no key; TRUE when there is one.
  BOOL NoteUnreadableKeys(const CRobot& robot);
  // Adds to m_HotkeyProblems why the keys of a robot just ticked do not work: taken by another
  // program (not registered), or clashing with another ticked robot's start key.
  void NoteHotkeyProblems(const CRobot& robot, BOOL startRegistered, BOOL endRegistered);
  // Tells the user, in one box, about every problem noted; nothing when there is none.
  void ShowHotkeyProblems();
  static DWORD KeyCombination(UINT modifiers, UINT vk) { return modifiers << 16 | vk; }
  // The body of PlayRobot, once the running guard is set.
  RunOutcome PlayGuarded(const CString& path);
  // Shows a text of the string table in the dialog's own box. A program started for a
  // command-line run shows none: nobody may be there, and its starter waits for its exit code.
  int Message(UINT textId, UINT type = MB_OK);
  int Message(const CString& text, UINT type = MB_OK);

  CIcon m_hIcon, m_hSmallIcon;
  CBitmap m_Background;
  CSortListCtrl m_RobotList;
  CButtonST m_btnRun, m_btnSchedule, m_btnHelp, m_btnAdd, m_btnEdit, m_btnRemove;
  CButton m_btnOptions;
  CArray<CRobot> m_Robots;  // robot-folder order; rows are matched to entries by name
  CTaskScheduler m_TaskScheduler;  // this program's scheduler jobs, refilled by Schedule

  // The key combinations this window holds as hotkeys.
  std::set<DWORD> m_HeldHotkeys;
  // Lines about keys that do not work, gathered while the list loads and shown once.
  CString m_HotkeyProblems;
  // Robot files the list could not read, shown once with the hotkey problems.
  CString m_UnreadableFiles;
  BOOL m_LoadingList = FALSE;
  // Robots whose unsaved tick the user was told about.
  CStringArray m_ToldUnsaved;

  // Run state.
  CString m_CurrentRobotPath;
  CString m_RunEndKey;  // the running robot's end key, registered for the run
  std::vector<int> m_StartKeys;  // the keys of the start hotkey that started the run, if one did
  BYTE m_StopRun = 0;
  BOOL m_Running = FALSE;
  BOOL m_Quitting = FALSE;
  BOOL m_EditorOpen = FALSE;
  RunOutcome m_LastOutcome = RunOutcome::kPlayed;
  // The run in progress serves a request: another program waits for its outcome, and nobody
  // may be there to answer a box.
  BOOL m_ServingRequest = FALSE;
};

// COptionsDlg: backs the robots up to a folder the user picks (each robot file copied as
// <name>.robo) and brings them back, and offers a shortcut to adding a robot.
#pragma once

#include <vector>

#include "framework/ui.h"
#include "robot/robot.h"

class CQuorvexDlg;

// 0 when the file opens for writing without being created, otherwise the cause in the file
// error numbering (2: the file does not exist, 3: its folder does not, 5: access denied, 7:
// sharing violation, 1: anything else).
int GetFileOpenError(const char* path);
// TRUE when the path names a folder; FALSE when nothing is found there.
BOOL IsDirectoryPath(const char* path);
// The menu item of a window's system menu that opens the options dialog (an item is added
// once, above the Close item).
void AddOptionsToSystemMenu(CWnd* wnd);

class COptionsDlg : public CDialog {
public:
  explicit COptionsDlg(CQuorvexDlg* owner);

  // Asks the user for a folder (the shell's folder browser); FALSE when none was chosen.
  // Tests replace it.
  using ChooseFolder = BOOL (*)(CWnd* owner, CString& folder);
  static ChooseFolder s_ChooseFolder;

  // The two directions on a given folder; each returns the number of robots copied and ends
  // with a box that says so.
  int ExportTo(CString folder);
  int ImportFrom(CString folder);

  // Set by "Start": the owner adds a robot once this dialog has closed.
  BOOL m_AddRobot = FALSE;

protected:
  void OnExport();
  void OnImport();
  void OnStart();
  DECLARE_MESSAGE_MAP()

private:
  // What one export or import did, for the box that ends it.
  struct CopyReport {
    int copied = 0;
    CString failed;     // "name: reason" a line: copies that failed, names no robot can have
    CString notRobots;  // "file: reason" a line: files the robot list would not load
    CString clashes;    // one line per hotkey of an imported robot that a robot there has
  };
  // The robots whose hotkeys are registered, and those imported so far: an imported robot must
  // not take a key from them.
  struct KeyHolder {
    CString name;
    ATOM start = 0, end = 0;
  };

  // Yes, No or Cancel for an existing target; the question ends with `rest`.
  int AskOverwrite(const CString& name, const char* rest);
  // Copies every file of `from` matching the pattern (folders left out) to `to` under its name
  // with the other extension, asking before it overwrites; Cancel ends the copying. A copy is
  // written beside its target and put in its place only once it is whole, so a failed copy
  // keeps the file that was there. With `importing`, only files that the robot list would load
  // are copied, and a ticked robot whose hotkeys belong to a ticked robot already there comes in
  // unticked.
  void CopyRobots(const CString& from, const char* pattern, const CString& to, const char* extension,
                  const char* question, bool importing, CopyReport& report);
  // The lines on the keys of `robot` that one of `holders` has; "" when none.
  static CString KeyClashes(const CRobot& robot, const std::vector<KeyHolder>& holders);
  // Ends an export or import with one box: what was done, then what was not and why.
  void Report(const CString& done, const CopyReport& report);

  CQuorvexDlg* owner_;
};

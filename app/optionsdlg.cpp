// The options dialog: robot export and import.
#include "app/optionsdlg.h"

#include <shlobj.h>

#include "app/quorvexdlg.h"
#include "res/resource.h"
#include "robot/datafolder.h"
#include "robot/robot.h"
#include "robot/robotfile.h"
#include "robot/robotname.h"

namespace {

const char kFolderTitle[] = "Select a folder to store your robots";
const char kExistsInOutput[] = " already exists in output folder. Do you wish to overwrite existing robot in output folder?";
const char kExists[] = " already exists. Do you wish to overwrite existing robot?";
const char kCopyFailed[] = "These robots could not be copied:\n";
const char kNotRobots[] = "These files are not Vantorel Pindrel robots and were not imported:\n";
const char kKeptAsItWas[] = " The file that was there is kept as it was.";
const char kClashes[] =
    "These imported robots are unticked, so that the robots you already have keep their hotkeys. Please choose "
    "other hotkeys for them before you tick them:\n";
const char kOptionsMenuText[] = "Options...";

BOOL BrowseForFolder(CWnd* owner, CString& folder) {
  ::OleInitialize(nullptr);
  BROWSEINFOA info = {};
  info.hwndOwner = owner ? owner->m_hWnd : nullptr;
  info.lpszTitle = kFolderTitle;
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_RETURNFSANCESTORS | BIF_EDITBOX | BIF_VALIDATE | BIF_NEWDIALOGSTYLE;
  LPITEMIDLIST item = ::SHBrowseForFolderA(&info);
  BOOL chosen = FALSE;
  if (item) {
    char path[MAX_PATH] = "";
    chosen = ::SHGetPathFromIDListA(item, path) && path[0];
    if (chosen) folder = path;
    ::CoTaskMemFree(item);
  }
  ::OleUninitialize();
  return chosen;
}

// The entry's name without its last extension.
CString BaseName(const char* fileName) {
  CString name = fileName;
  int dot = name.ReverseFind('.');
  return dot >= 0 ? name.Left(dot) : name;
}

// "1 robot", "5 robots".
CString RobotCount(int count) {
  CString text;
  text.Format(count == 1 ? "%d robot" : "%d robots", count);
  return text;
}

// Shows the wait cursor while it lives.
class WaitCursor {
public:
  WaitCursor() : old_(::SetCursor(::LoadCursorA(nullptr, MAKEINTRESOURCEA(32514)))) {}
  ~WaitCursor() { ::SetCursor(old_); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

private:
  HCURSOR old_;
};

}  // namespace

int GetFileOpenError(const char* path) {
  HANDLE file = ::CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    ::CloseHandle(file);
    return 0;
  }
  switch (::GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
      return 2;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
      return 3;
    case ERROR_ACCESS_DENIED:
      return 5;
    case ERROR_SHARING_VIOLATION:
      return 7;
    default:
      return 1;
  }
}

BOOL IsDirectoryPath(const char* path) {
  DWORD attributes = ::GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void AddOptionsToSystemMenu(CWnd* wnd) {
  HMENU menu = ::GetSystemMenu(wnd->m_hWnd, FALSE);
  if (!menu || ::GetMenuState(menu, IDM_SYS_OPTIONS, MF_BYCOMMAND) != static_cast<UINT>(-1)) return;
  int close = -1;
  for (int i = 0; i < ::GetMenuItemCount(menu); ++i)
    if (::GetMenuItemID(menu, i) == SC_CLOSE) close = i;
  if (close < 0) {
    ::AppendMenuA(menu, MF_STRING, IDM_SYS_OPTIONS, kOptionsMenuText);
    return;
  }
  ::InsertMenuA(menu, close, MF_BYPOSITION | MF_STRING, IDM_SYS_OPTIONS, kOptionsMenuText);
  ::InsertMenuA(menu, close + 1, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
}

COptionsDlg::ChooseFolder COptionsDlg::s_ChooseFolder = &BrowseForFolder;

BEGIN_MESSAGE_MAP(COptionsDlg, CDialog)
  ON_BN_CLICKED(IDC_EXPORT, &COptionsDlg::OnExport)
  ON_BN_CLICKED(IDC_IMPORT, &COptionsDlg::OnImport)
  ON_BN_CLICKED(IDC_ADD_ADVANCED, &COptionsDlg::OnStart)
END_MESSAGE_MAP()

COptionsDlg::COptionsDlg(CQuorvexDlg* owner) : CDialog(IDD_OPTIONS, owner), owner_(owner) {}

int COptionsDlg::AskOverwrite(const CString& name, const char* rest) {
  return ShowMessageBox(m_hWnd, "Vantorel Pindrel robot \"" + name + "\"" + rest, AfxGetAppName(),
                        MB_YESNOCANCEL | MB_ICONQUESTION);
}

void COptionsDlg::Report(const CString& done, const CopyReport& report) {
  CString text = done;
  if (!report.failed.IsEmpty()) text += "\n\n" + (kCopyFailed + report.failed);
  if (!report.notRobots.IsEmpty()) text += "\n\n" + (kNotRobots + report.notRobots);
  if (!report.clashes.IsEmpty()) text += "\n\n" + (kClashes + report.clashes);
  text.TrimRight("\n");
  ShowMessageBox(m_hWnd, text, AfxGetAppName(), MB_OK);
}

void COptionsDlg::OnExport() {
  CString folder;
  WaitCursor wait;
  if (s_ChooseFolder(this, folder)) ExportTo(folder);
}

void COptionsDlg::OnImport() {
  CString folder;
  WaitCursor wait;
  if (s_ChooseFolder(this, folder)) ImportFrom(folder);
}

int COptionsDlg::ExportTo(CString folder) {
  if (folder.Right(1) == "\\") folder = folder.Left(folder.GetLength() - 1);
  CopyReport report;
  CopyRobots(GetRobotFolder() + "\\", "*.txt", folder + "\\", ".robo", kExistsInOutput, false, report);
  // Under Wine the folder browser may take another folder than the one typed: the user is told
  // which one it was.
  Report(RobotCount(report.copied) + " exported to " + folder, report);
  return report.copied;
}

int COptionsDlg::ImportFrom(CString folder) {
  if (folder.Right(1) != "\\") folder += "\\";
  CString robots = GetRobotFolder();
  CreateFolderPath(robots);
  CopyReport report;
  CopyRobots(folder, "*.robo", robots + "\\", ".txt", kExists, true, report);
  // The list shows what the robot folder holds, also after a Cancel at a later question.
  if (report.copied > 0 && owner_) owner_->LoadRobotList();
  Report(RobotCount(report.copied) + " imported", report);
  return report.copied;
}

CString COptionsDlg::KeyClashes(const CRobot& robot, const std::vector<KeyHolder>& holders) {
  UINT modifiers = 0, vk = 0;
  const ATOM start = CQuorvexDlg::ParseHotkeyText(robot.StartKey, modifiers, vk);
  const ATOM end = CQuorvexDlg::ParseHotkeyText(robot.EndKey, modifiers, vk);
  CString lines, line;
  // The clashes the robot list reports: a start key that is another's start or end key, an end
  // key that is another's start key (end keys may be shared).
  for (const KeyHolder& other : holders) {
    if (other.name.CompareNoCase(robot.Name) == 0) continue;  // the robot it replaces
    if (start && start == other.start) {
      line.Format("Robot \"%s\": start key %s is the start key of robot \"%s\".\n", robot.Name.GetString(),
                  robot.StartKey.GetString(), other.name.GetString());
      lines += line;
    }
    if (start && start == other.end) {
      line.Format("Robot \"%s\": start key %s is the end key of robot \"%s\".\n", robot.Name.GetString(),
                  robot.StartKey.GetString(), other.name.GetString());
      lines += line;
    }
    if (end && end == other.start) {
      line.Format("Robot \"%s\": end key %s is the start key of robot \"%s\".\n", robot.Name.GetString(),
                  robot.EndKey.GetString(), other.name.GetString());
      lines += line;
    }
  }
  return lines;
}

void COptionsDlg::CopyRobots(const CString& from, const char* pattern, const CString& to, const char* extension,
                             const char* question, bool importing, CopyReport& report) {
  std::vector<KeyHolder> holders;
  auto hold = [&holders](const CRobot& robot) {
    KeyHolder holder;
    UINT modifiers = 0, vk = 0;
    holder.name = robot.Name;
    holder.start = CQuorvexDlg::ParseHotkeyText(robot.StartKey, modifiers, vk);
    holder.end = CQuorvexDlg::ParseHotkeyText(robot.EndKey, modifiers, vk);
    holders.push_back(holder);
  };
  if (importing && owner_) {
    for (const CRobot& robot : owner_->GetRobots())
      if (robot.Enable) hold(robot);
  }
  const CString toFolder = to.Left(to.GetLength() - 1);
  WIN32_FIND_DATAA found;
  HANDLE find = ::FindFirstFileA(from + pattern, &found);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    CString source = from + found.cFileName;
    if (lstrcmpA(found.cFileName, ".") == 0 || lstrcmpA(found.cFileName, "..") == 0 || IsDirectoryPath(source))
      continue;
    CString name = BaseName(found.cFileName);
    CString target = to + name + extension;
    // A name no robot can have would be written and then lost (or not found again): such a file
    // is listed, under its file name, with the copies that failed.
    if (CheckRobotName(name, GetRobotFolder()) != RobotNameProblem::kNone || target.GetLength() > kMaxRobotPath) {
      report.failed += CString(found.cFileName) + "\n";
      continue;
    }
    // The same reader and the same test as the robot list: what the list would load comes in.
    CRobot robot;
    if (importing) {
      robot.LoadFromFile(source, FALSE);
      if (robot.FileError) {
        report.notRobots += CString(found.cFileName) + ": " + SystemErrorText(robot.FileError) + "\n";
        continue;
      }
      robot.Name = name;
    }
    // Only a target that is there is asked about: a path that cannot be opened for another
    // reason is no robot to overwrite.
    const bool replacing = ::GetFileAttributesA(target) != INVALID_FILE_ATTRIBUTES;
    if (replacing) {
      int answer = AskOverwrite(name, question);
      if (answer == IDCANCEL) break;
      if (answer != IDYES) continue;
    }
    // A ticked robot whose keys a ticked robot here has would take them at the next start (the
    // first in the folder wins): it comes in unticked, and the user is told.
    CString clashes = importing && robot.Enable ? KeyClashes(robot, holders) : CString();
    BOOL copied = FALSE;
    if (clashes.IsEmpty()) {
      copied = CopyFileSafely(source, toFolder, target);
    } else {
      CStringArray lines;
      DWORD error = 0;
      if (ReadRobotFileLines(source, lines, &error)) {
        // The reader takes the sixth line for the tick, whatever it holds.
        if (lines.GetSize() > 5) lines[5] = "Enable=0";
        RobotFileWriter file(toFolder, target);
        for (const CString& line : lines) file.Line(line);
        copied = file.Commit();
        error = file.Error();
      }
      if (!copied) ::SetLastError(error);
    }
    if (copied) {
      ++report.copied;
      report.clashes += clashes;
      if (importing && clashes.IsEmpty() && robot.Enable) hold(robot);
    } else {
      report.failed += name + ": " + RobotFileErrorText(::GetLastError()) + (replacing ? kKeptAsItWas : "") + "\n";
    }
  } while (::FindNextFileA(find, &found));
  ::FindClose(find);
}

void COptionsDlg::OnStart() {
  m_AddRobot = TRUE;
  EndDialog(IDOK);
}

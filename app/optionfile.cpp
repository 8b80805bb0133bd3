// The main dialog's option file "option.ini" in the data folder and the tip of the day at start.
#include "app/doyouknowdlg.h"
#include "app/quorvexdlg.h"
#include "framework/stdiofile.h"
#include "robot/datafolder.h"
#include "robot/robotfile.h"

namespace {
const char kShowTipKey[] = "showtip=";
}

CString OptionFilePath() { return GetDataFolder() + "\\option.ini"; }

int ReadShowTip(const CString& path, int showTip) {
  CStdioFile file;
  if (!file.Open(path, CStdioFile::modeRead | CStdioFile::typeText)) return showTip;
  // Only a line that starts with the key counts; the last such line wins.
  const int keyLength = static_cast<int>(sizeof kShowTipKey) - 1;
  CString line;
  while (file.ReadString(line)) {
    if (line.Left(keyLength) != kShowTipKey) continue;
    showTip = line.Mid(keyLength) == "0" ? 0 : 1;
  }
  return showTip;
}

// Written beside the file and put in its place once whole: emptied in place, a full disk would
// leave no file, and the tips would come back.
BOOL WriteShowTip(const CString& path, int showTip) {
  BOOL written = FALSE;
  DWORD error = 0;
  {
    RobotFileWriter file(path.Left(path.ReverseFind('\\')), path);
    CString line;
    line.Format("showtip=%d", showTip);
    file.Line(line);
    written = file.Commit();
    error = file.Error();
  }
  if (!written) SetLastError(error);
  return written;
}

void CQuorvexDlg::LoadOptions() { m_ShowTip = ReadShowTip(OptionFilePath(), m_ShowTip); }

// On a first start the data folder may not exist yet: the choice must still be kept.
void CQuorvexDlg::SaveOptions() {
  CreateFolderPath(GetDataFolder());
  if (WriteShowTip(OptionFilePath(), m_ShowTip)) return;
  CString text;
  text.Format("Your choice not to show the tips again could not be saved in\n%s\n\n%s\n\nThe tips will show again at the "
              "next start.",
              OptionFilePath().GetString(), RobotFileErrorText(GetLastError()).GetString());
  Message(text);
}

void CQuorvexDlg::ShowTipOfTheDay() {
  LoadOptions();
  if (!m_ShowTip) return;
  CDoYouKnowDlg tips;
  if (!tips.LoadTips()) return;
  tips.DoModal();
  m_ShowTip = tips.m_ShowAgain;
  if (!m_ShowTip) SaveOptions();
}

// The main dialog's global hotkeys and robot runs: registration under global atoms, dispatch of
// WM_HOTKEY, the running guard, repetitions, and the requests of a second instance.
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/quorvexapp.h"
#include "app/quorvexdlg.h"
#include "app/runkeywatch.h"
#include "editor/hotkeyreader.h"
#include "res/resource.h"
#include "robot/datafolder.h"
#include "robot/keynames.h"
#include "robot/robotfile.h"
#include "robot/robotname.h"
#include "script/builtins/keysupgate.h"
#include "script/builtins/sendkeys.h"
#include "script/interpreter.h"

#include <mmsystem.h>

namespace {

bool IsUnsetKey(const CString& text) { return text.IsEmpty() || text == "None"; }

// The longest a run started by its hotkey holds its first input back while the user still holds
// the hotkey; after that the keys still down are released as before any key.
constexpr DWORD kStartKeysUpLimitMs = 2000;
// A pass of a robot that repeats until stopped that ends this soon played nothing (every line
// left out at the faster speed, or only waits it skips): the next pass waits a little first,
// instead of keeping a processor busy until the end key.
constexpr DWORD kEmptyPassMs = 2;
constexpr DWORD kEmptyPassPauseMs = 10;

// The keys that make up a hotkey: its modifiers and its key.
std::vector<int> HotkeyKeys(UINT modifiers, UINT vk) {
  std::vector<int> keys = {static_cast<int>(vk)};
  if (modifiers & MOD_CONTROL) keys.push_back(VK_CONTROL);
  if (modifiers & MOD_ALT) keys.push_back(VK_MENU);
  if (modifiers & MOD_SHIFT) keys.push_back(VK_SHIFT);
  if (modifiers & MOD_WIN) keys.insert(keys.end(), {VK_LWIN, VK_RWIN});
  return keys;
}

// The script's hotkeys, for the key filter of the run.
void ScriptHotKeysChanged(const CQuorvex_Script& script) {
  std::vector<CEndKey> keys;
  for (int i = 0; i < CQuorvex_Script::kHotKeySlots; ++i)
    if (const auto& key = script.HotKeys[i])
      keys.push_back({static_cast<ATOM>(i), key->keyCode & 0xFFFF, key->keyCode >> 16});
  CRunKeyWatch::Instance().SetScriptKeys(keys);
}

}  // namespace

ATOM CQuorvexDlg::ParseHotkeyText(const CString& text, UINT& modifiers, UINT& vk) {
  // Each text is parsed, and its atom looked up, once per process: hotkey dispatch and every
  // (un)registration go through here, and an atom look-up is a round trip to the system.
  struct Parsed {
    ATOM atom;
    UINT modifiers, vk;
  };
  static std::unordered_map<std::string, Parsed> parsed;
  auto known = parsed.find(text.str());
  if (known == parsed.end()) {
    Parsed p = {0, 0, 0};
    HotkeyReading key;
    if (ReadHotkeyText(text, key)) {
      p.modifiers = key.modifiers;
      p.vk = key.vk;
      p.atom = GlobalAddAtomA(key.notation);
      if (!p.atom) return 0;  // asked again next time
    }
    known = parsed.emplace(text.str(), p).first;
  }
  if (!known->second.atom) return 0;
  modifiers |= known->second.modifiers;
  vk = known->second.vk;
  return known->second.atom;
}

BOOL CQuorvexDlg::RegisterRobotHotkey(const CString& text) {
  UINT modifiers = 0, vk = 0;
  ATOM id = ParseHotkeyText(text, modifiers, vk);
  if (!id) return TRUE;  // nothing to register
  if (::RegisterHotKey(m_hWnd, id, modifiers, vk)) {
    m_HeldHotkeys.insert(KeyCombination(modifiers, vk));
    return TRUE;
  }
  // Robots share keys: a key this window holds already is not lost.
  return m_HeldHotkeys.count(KeyCombination(modifiers, vk)) != 0;
}

void CQuorvexDlg::UnregisterRobotHotkey(const CString& text) {
  UINT modifiers = 0, vk = 0;
  ATOM id = ParseHotkeyText(text, modifiers, vk);
  if (id && ::UnregisterHotKey(m_hWnd, id)) m_HeldHotkeys.erase(KeyCombination(modifiers, vk));
}

void CQuorvexDlg::RegisterHotkeys(BOOL startKeysOnly) {
  for (const CRobot& robot : m_Robots) {
    if (!robot.Enable) continue;
    RegisterRobotHotkey(robot.StartKey);
    if (!startKeysOnly) RegisterRobotHotkey(robot.EndKey);
  }
}

void CQuorvexDlg::UnregisterHotkeys(BOOL startKeysOnly) {
  for (const CRobot& robot : m_Robots) {
    if (!robot.Enable) continue;
    UnregisterRobotHotkey(robot.StartKey);
    if (!startKeysOnly) UnregisterRobotHotkey(robot.EndKey);
  }
}

void CQuorvexDlg::RestoreSharedHotkeys() {
  // While the editor is open no key is registered: it takes keys for its hotkey fields.
  if (m_Quitting || m_EditorOpen) return;
  for (const CRobot& robot : m_Robots) {
    if (!robot.Enable) continue;
    if (!m_Running) RegisterRobotHotkey(robot.StartKey);
    RegisterRobotHotkey(robot.EndKey);
  }
  // The running robot's own end key stops it even when the robot is not ticked.
  if (m_Running) RegisterRobotHotkey(m_RunEndKey);
}

bool CQuorvexDlg::IsKeyOfEnabledRobot(const CString& text) const {
  UINT modifiers = 0, vk = 0;
  ATOM id = ParseHotkeyText(text, modifiers, vk);
  if (!id) return false;
  for (const CRobot& robot : m_Robots) {
    if (!robot.Enable) continue;
    if (ParseHotkeyText(robot.StartKey, modifiers, vk) == id || ParseHotkeyText(robot.EndKey, modifiers, vk) == id)
      return true;
  }
  return false;
}

void CQuorvexDlg::NoteHotkeyProblems(const CRobot& robot, BOOL startRegistered, BOOL endRegistered) {
  NoteUnreadableKeys(robot);
  UINT modifiers = 0, vk = 0;
  ATOM start = ParseHotkeyText(robot.StartKey, modifiers, vk);
  ATOM end = ParseHotkeyText(robot.EndKey, modifiers, vk);
  // A robot without keys shares none: the others are not looked at (a long list loads faster).
  const int self = start || end ? FindRobot(robot.Name) : -1;
  for (int i = 0; (start || end) && i < m_Robots.GetSize(); ++i) {
    const CRobot& other = m_Robots[i];
    if (i == self || !other.Enable) continue;
    ATOM otherStart = ParseHotkeyText(other.StartKey, modifiers, vk);
    ATOM otherEnd = ParseHotkeyText(other.EndKey, modifiers, vk);
    CString line;
    // A start key that two robots share starts the first of them in the list only.
    if (start && start == otherStart) {
      bool selfFirst = self >= 0 && self < i;
      line.Format(AppText(IDS_START_KEY_SHARED), (selfFirst ? other : robot).Name.GetString(),
                  robot.StartKey.GetString(), (selfFirst ? robot : other).Name.GetString());
      m_HotkeyProblems += line;
    }
    // While nothing runs, a key that is one robot's start key and another's end key starts.
    if (end && end == otherStart) {
      line.Format(AppText(IDS_END_KEY_IS_START_KEY), robot.Name.GetString(), robot.EndKey.GetString(),
                  other.Name.GetString());
      m_HotkeyProblems += line;
    }
    if (start && start == otherEnd) {
      line.Format(AppText(IDS_END_KEY_IS_START_KEY), other.Name.GetString(), other.EndKey.GetString(),
                  robot.Name.GetString());
      m_HotkeyProblems += line;
    }
  }
  struct Key {
    BOOL registered;
    UINT which;
    const CString& text;
  } const keys[] = {{startRegistered, IDS_START_KEY_WORD, robot.StartKey}, {endRegistered, IDS_END_KEY_WORD, robot.EndKey}};
  for (const Key& key : keys) {
    if (key.registered) continue;
    CString line;
    line.Format(AppText(IDS_KEY_TAKEN_BY_PROGRAM), robot.Name.GetString(), AppText(key.which).GetString(),
                key.text.GetString());
    m_HotkeyProblems += line;
  }
}

BOOL CQuorvexDlg::NoteUnreadableKeys(const CRobot& robot) {
  BOOL any = FALSE;
  struct Key {
    UINT which;
    const CString& text;
  } const keys[] = {{IDS_START_KEY_WORD, robot.StartKey}, {IDS_END_KEY_WORD, robot.EndKey}};
  for (const Key& key : keys) {
    UINT modifiers = 0, vk = 0;
    if (key.text.IsEmpty() || key.text.CompareNoCase("None") == 0 || ParseHotkeyText(key.text, modifiers, vk)) continue;
    CString line;
    line.Format(AppText(IDS_KEY_UNREADABLE), robot.Name.GetString(), AppText(key.which).GetString(), key.text.GetString());
    m_HotkeyProblems += line;
    any = TRUE;
  }
  return any;
}

void CQuorvexDlg::ShowHotkeyProblems() {
  if (!m_UnreadableFiles.IsEmpty()) {
    CString text;
    text.Format(AppText(IDS_LIST_UNREADABLE), m_UnreadableFiles.GetString());
    text.TrimRight("\n");
    // Cleared first, as below.
    m_UnreadableFiles.Empty();
    Message(text);
  }
  if (m_HotkeyProblems.IsEmpty()) return;
  CString text;
  text.Format(AppText(IDS_HOTKEY_PROBLEMS), m_HotkeyProblems.GetString());
  // Cleared first: the box pumps messages, and a tick meanwhile reports on its own.
  m_HotkeyProblems.Empty();
  Message(text);
}

BOOL CQuorvexDlg::IsStartHotkeyFree(const CString& text) {
  if (IsUnsetKey(text)) return TRUE;
  for (const CRobot& robot : m_Robots) {
    if (!m_EditedRobot.IsEmpty() && robot.Name == m_EditedRobot) continue;
    if (text.CompareNoCase(robot.StartKey) == 0 || text.CompareNoCase(robot.EndKey) == 0) {
      Message(AppText(IDS_START_KEY_TAKEN) + AppText(IDS_HOTKEY_EXAMPLES));
      return FALSE;
    }
  }
  return TRUE;
}

BOOL CQuorvexDlg::IsEndHotkeyFree(const CString& text) {
  if (IsUnsetKey(text)) return TRUE;
  for (const CRobot& robot : m_Robots) {
    if (!m_EditedRobot.IsEmpty() && robot.Name == m_EditedRobot) continue;
    // An end hotkey may be shared: only another robot's start key is a clash.
    if (text.CompareNoCase(robot.StartKey) == 0) {
      Message(AppText(IDS_END_KEY_TAKEN) + AppText(IDS_HOTKEY_EXAMPLES));
      return FALSE;
    }
  }
  return TRUE;
}

void CQuorvexDlg::OnHotKey(UINT id, UINT, UINT) {
  UINT modifiers = 0, vk = 0;
  // The end key of any enabled robot, and the running robot's own, stops whatever runs; while a
  // robot runs that holds also for a key that is a start key too.
  bool endKey = m_Running && ParseHotkeyText(m_RunEndKey, modifiers, vk) == id;
  for (const CRobot& robot : m_Robots)
    if (robot.Enable && ParseHotkeyText(robot.EndKey, modifiers, vk) == id) endKey = true;
  if (m_Running) {
    if (endKey) StopRun();
    return;
  }
  for (const CRobot& robot : m_Robots) {
    modifiers = 0;
    if (!robot.Enable || ParseHotkeyText(robot.StartKey, modifiers, vk) != id) continue;
    // The run pumps messages, which may change the array: take the name first.
    m_CurrentRobotPath = RobotFilePath(robot.Name);
    m_StartKeys = HotkeyKeys(modifiers, vk);
    RunCurrentRobot();
    m_StartKeys.clear();
    return;
  }
  // With nothing running the stop is cleared again by the next run.
  if (endKey) StopRun();
}

std::vector<CEndKey> CQuorvexDlg::RunEndKeys() const {
  std::vector<CEndKey> keys;
  auto add = [&](const CString& text) {
    UINT modifiers = 0, vk = 0;
    ATOM id = ParseHotkeyText(text, modifiers, vk);
    if (id) keys.push_back({id, modifiers, vk});
  };
  add(m_RunEndKey);
  for (const CRobot& robot : m_Robots)
    if (robot.Enable) add(robot.EndKey);
  return keys;
}

void CQuorvexDlg::StopRun() {
  g_Script.StopRun = 1;
  m_StopRun = 1;
}

int ExitCodeOf(RunOutcome outcome) {
  switch (outcome) {
    case RunOutcome::kPlayed:
      return kQuitExitCode;
    case RunOutcome::kScriptError:
      return kRunFailedExitCode;
    case RunOutcome::kNotFound:
      return kRobotNotFoundExitCode;
    case RunOutcome::kUnreadable:
      return kRobotUnreadableExitCode;
    case RunOutcome::kRefused:
    case RunOutcome::kBusy:
      break;
  }
  return kRunRefusedExitCode;
}

BOOL CQuorvexDlg::RunRobot(const CString& path) {
  const RunOutcome outcome = PlayRobot(path);
  return outcome == RunOutcome::kPlayed || outcome == RunOutcome::kScriptError;
}

RunOutcome CQuorvexDlg::PlayRobot(const CString& path) {
  if (m_Running || m_Quitting) return RunOutcome::kBusy;
  // The guard holds from the first step: reading and preparing the robot can show boxes, whose
  // messages would otherwise let a hotkey, a click or a request start a second run on the one
  // script store.
  m_Running = TRUE;
  CQuorvex_ScriptFile& store = g_Script.ScriptFile();
  const bool quiet = m_ServingRequest || m_CommandLineRun;
  g_Script.QuietErrors = store.QuietErrors = quiet;
  const RunOutcome outcome = PlayGuarded(path);
  g_Script.QuietErrors = store.QuietErrors = false;
  m_Running = FALSE;
  m_LastOutcome = outcome;
  return outcome;
}

RunOutcome CQuorvexDlg::PlayGuarded(const CString& path) {
  m_StopRun = 0;
  // A request's caller learns the outcome from its answer; a box would hold it.
  auto say = [&](const CString& text) {
    if (!m_ServingRequest) Message(text);
  };
  if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) {
    DWORD error = GetLastError();
    say(RobotFileFailureText(path, error));
    return IsRobotFileMissing(path, error) ? RunOutcome::kNotFound : RunOutcome::kUnreadable;
  }
  // Read once, for the robot's settings and for playback.
  CStringArray lines;
  DWORD readError = 0;
  BOOL read = ReadRobotFileLines(path, lines, &readError);
  if (!read) {
    // Nothing of a file that cannot be read is played, and the user learns why.
    say(RobotFileFailureText(path, readError));
    return RunOutcome::kUnreadable;
  }
  CRobot robot;
  robot.LoadFromLines(lines, path, FALSE);  // the playback reader below reports a broken file
  if (!robot.TriggerRobot.IsEmpty() &&
      GetFileAttributesA(RobotFilePath(robot.TriggerRobot)) == INVALID_FILE_ATTRIBUTES) {
    CString text;
    text.Format(AppText(IDS_TRIGGER_MISSING), robot.TriggerRobot.GetString());
    say(text);
    return RunOutcome::kRefused;
  }

  CQuorvex_ScriptFile& store = g_Script.ScriptFile();
  store.RobotSpeedMode = robot.RobotSpeedMode;
  // A broken file, or one that is no robot, is not played in part (its reader has said why).
  if (!store.LoadRobotLines(lines, path, 0)) {
    g_Script.ClearScript();
    return RunOutcome::kUnreadable;
  }
  lines.RemoveAll();
  store.BuildLineArray();
  if (g_Script.PrepareScript(path)) {
    g_Script.ClearScript();
    return RunOutcome::kRefused;
  }
  // Only a background run takes the pointer back to where the user left it. Asking where it is
  // goes to the display server, a wait before the first action that other runs need not pay.
  POINT cursor = {0, 0};
  if (robot.RunAtBackground) GetCursorPos(&cursor);
  g_Script.SetRunParameters(robot.RunAtBackground, cursor.x, cursor.y);
  g_Script.UseSimilarWin = robot.UseSimilarWin;
  g_Script.UseRecWin = robot.UseRecWin;
  char directory[MAX_PATH] = "";
  GetCurrentDirectoryA(MAX_PATH, directory);

  m_RunEndKey = robot.EndKey;
  UnregisterHotkeys(TRUE);
  // Unregistering the start keys took any end key that is also a start key with them.
  RestoreSharedHotkeys();
  // The run is over when the user stops it or quits, or when the script reports an error: an
  // error is not played again in every repetition.
  const int errorsBefore = g_Script.ErrorReports;
  auto over = [&] {
    return g_Script.StopRun || m_StopRun || m_Quitting || g_Script.IsQuitting() ||
           g_Script.ErrorReports != errorsBefore;
  };
  // The user may still hold the start key: the robot's first key or click waits for it.
  std::unique_ptr<CKeysUpGate> gate;
  if (!m_StartKeys.empty()) gate = std::make_unique<CKeysUpGate>(m_StartKeys, kStartKeysUpLimitMs);
  CRunKeyWatch::Instance().Start(m_hWnd, RunEndKeys(), m_StartKeys.empty() ? 0 : static_cast<UINT>(m_StartKeys[0]));
  g_Script.HotKeysChanged = ScriptHotKeysChanged;
  if (robot.RepeatOption == 1) {
    do {
      const DWORD passStart = timeGetTime();
      g_Script.Execute(1, 1);
      if (timeGetTime() - passStart < kEmptyPassMs && !over()) Sleep(kEmptyPassPauseMs);
    } while (!over());
  } else {
    for (int i = 0; i < robot.RepeatTimes && !over(); ++i) g_Script.Execute(1, 1);
  }
  CRunKeyWatch::Instance().Stop();
  gate.reset();

  g_Script.ClearScript();
  // The run's variables go with it: what a script built (an array grown to most of the memory)
  // is not kept until the next run.
  g_Script.Variables().Clear();
  SetCurrentDirectoryA(directory);
  if (!m_Quitting && !g_Script.IsQuitting()) {
    // The end key of a robot that is not ticked was registered for this run only; while the
    // editor is open no key is registered at all.
    if (m_EditorOpen || !IsKeyOfEnabledRobot(m_RunEndKey)) UnregisterRobotHotkey(m_RunEndKey);
    if (!m_EditorOpen) RegisterHotkeys(TRUE);
  }
  m_RunEndKey.Empty();
  return g_Script.ErrorReports != errorsBefore ? RunOutcome::kScriptError : RunOutcome::kPlayed;
}

BOOL CQuorvexDlg::RunCurrentRobot() {
  if (m_CurrentRobotPath.IsEmpty()) return FALSE;
  return RunRobot(m_CurrentRobotPath);
}

BOOL CQuorvexDlg::RunRobotByName(const CString& name) {
  const RunOutcome outcome = PlayRobotByName(name);
  return outcome == RunOutcome::kPlayed || outcome == RunOutcome::kScriptError;
}

RunOutcome CQuorvexDlg::PlayRobotByName(const CString& name) {
  if (m_Running || m_Quitting) return RunOutcome::kBusy;
  auto notFound = [&] {
    if (!m_ServingRequest) Message(IDS_SCHEDULED_MISSING);
    return m_LastOutcome = RunOutcome::kNotFound;
  };
  // A name with a folder part (or a device name) would reach a file outside the robot folder.
  if (name.IsEmpty() || !IsRobotName(name)) return notFound();
  m_CurrentRobotPath = RobotFilePath(name);
  if (GetFileAttributesA(m_CurrentRobotPath) == INVALID_FILE_ATTRIBUTES) {
    DWORD error = GetLastError();
    // A file that is there but cannot be reached is said by the run, with the reason. A path the
    // system's calls cannot take (a name longer than any file's) is there only when the robot
    // folder lists a robot of that name.
    if (IsRobotFileMissing(m_CurrentRobotPath, error) || GetRobotNameByIndex(FindRobotFileIndex(name)).IsEmpty())
      return notFound();
  }
  return PlayRobot(m_CurrentRobotPath);
}

CString CQuorvexDlg::GetRobotNameByIndex(int index) {
  CString folder = GetRobotFolder();
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA(folder + "\\*.txt", &found);
  if (find == INVALID_HANDLE_VALUE) return CString();
  CString name;
  int files = 0;
  do {
    if (!IsRobotFile(found)) continue;
    if (files++ == index) {
      name = RobotNameOfFile(found.cFileName);  // the run reads (and reports) the file itself
      break;
    }
  } while (FindNextFileA(find, &found));
  FindClose(find);
  return name;
}

LRESULT CQuorvexDlg::OnScheduledRun(WPARAM, LPARAM lParam) {
  // The result is the sender's exit code: a scheduler or a calling script learns from it what
  // became of the run, as it does from a command-line run with no instance running. Nobody may
  // be there to answer a box, so the run shows none: the answer says it all, and it comes as
  // soon as the run is over.
  // No run starts inside another, nor while the program ends, and a program started for a
  // command-line run plays that robot only and ends: the sender asks again until its turn comes
  // (CQuorvexApp::ServeAsSecondInstance), or plays the robot itself once this program has ended.
  // Nothing else is done meanwhile, not even reading the robot folder.
  if (m_Running || m_Quitting || m_CommandLineRun) return kRequestNotTaken;
  // Should this program end from here on before it answers, the sender must not play the robot
  // again: it may have started.
  if (HANDLE taken = ::OpenEventA(EVENT_MODIFY_STATE, FALSE, kRequestTakenEvent)) {
    ::SetEvent(taken);
    ::CloseHandle(taken);
  }
  m_ServingRequest = TRUE;
  CString name = GetRobotNameByIndex(static_cast<int>(lParam));
  RunOutcome outcome = RunOutcome::kNotFound;
  if (name.IsEmpty()) {
    m_LastOutcome = outcome;
  } else {
    outcome = PlayRobotByName(name);  // returns when the run is over, so the sender waits for it
  }
  m_ServingRequest = FALSE;
  return outcome == RunOutcome::kBusy ? kRequestNotTaken : ExitCodeOf(outcome);
}

void CQuorvexDlg::QuitApplication(int exitCode) {
  m_Quitting = TRUE;
  // A run in progress ends before its next line and plays no further repetition.
  StopRun();
  UnregisterHotkeys(FALSE);
  if (m_Running) UnregisterRobotHotkey(m_RunEndKey);
  PostQuitMessage(exitCode);
}

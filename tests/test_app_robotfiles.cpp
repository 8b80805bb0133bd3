// Robot files the real program must survive at start-up and on its command line: files named
// like devices, a robot of about 100 MB, "-a" names that reach outside the robot folder, files
// in older header layouts, files it cannot read (held by another program, a path too long, a
// name the code page cannot hold), the writer's stale temporaries, and a rename in letter case.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "robot/datafolder.h"
#include "robot/robotfile.h"
#include "tests/support/pindrel_process.h"
#include "tests/support/robot_folder.h"
#include "tests/support/test_support.h"
#include "tests/support/ui_support.h"

using namespace testing_support;

namespace {

// A file whose name is a device name can only be made and removed by its literal path.
std::string Literal(const std::string& path) { return "\\\\?\\" + path; }

bool WriteLiteral(const std::string& path, const std::string& bytes) {
  HANDLE file = CreateFileA(Literal(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  return ok && written == bytes.size();
}

std::string BoxOf(const PindrelProcess& app, int timeoutMs) {
  HWND box = app.WaitForMessageBox(timeoutMs);
  return box ? PindrelProcess::BoxText(box) : "(no box)";
}

// The program's next box, answered with the button: its text without line ends (a box breaks
// a long path where it likes).
std::string Answer(const PindrelProcess& app, int button = IDOK) {
  HWND box = app.WaitForMessageBox(20000);
  if (!box) return "(no box)";
  std::string text = PindrelProcess::BoxText(box);
  PostMessageA(box, WM_COMMAND, button, 0);
  PumpUntil([&] { return !IsWindow(box); }, 5000);
  text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
  return text;
}

// Clicks a button of the main window on the robot's row.
void Click(const PindrelProcess& app, const std::string& robot, int button) {
  app.SelectRow(app.RowOf(robot));
  PostMessageA(app.main(), WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
}
const int kRunRobot = 1002, kEditRobot = 1006, kRemoveRobot = 1007;
const char kListUnreadable[] = "These robot files cannot be read, so their robots are listed unticked and without hotkeys:";

// A robot file made through the wide calls (which reach names the ANSI calls do not), deleted
// however the test ends: the robot folder's own clean-up reaches only what the ANSI calls reach.
struct WideFile {
  WideFile(const std::string& folder, const std::wstring& name, const std::string& bytes)
      : path(L"\\\\?\\" + std::wstring(folder.begin(), folder.end()) + L"\\" + name) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
  }
  ~WideFile() { DeleteFileW(path.c_str()); }
  bool Exists() const { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }
  std::wstring path;
};

}  // namespace

TEST(AppRobotFiles, FilesNamedLikeDevicesAreNotRobots) {
  RobotFolder folder;
  folder.Write({"Plain", "None", "None", 0, 0, 1, {"WAIT(10)"}});
  const std::vector<std::string> devices = {"COM1.txt", "AUX.txt", "nul.robot.txt", "Lpt9 .txt"};
  for (const std::string& name : devices) ASSERT_TRUE(WriteLiteral(folder.path() + "\\" + name, RobotFileText({"Dev"})));

  PindrelProcess app;
  ASSERT_TRUE(app.Start());
  ASSERT_TRUE(app.WaitForMainWindow(20000)) << "start-up reads a device";
  EXPECT_EQ(app.ListRows(), std::vector<std::string>{"- Plain | None | None"});
  // A second instance asked for a robot that does not exist neither reads a device nor waits
  // on one: the running instance answers that the robot cannot be found.
  PindrelProcess second;
  ASSERT_TRUE(second.Start("-a nosuch"));
  EXPECT_EQ(second.WaitForExit(20000), 2);
  app.Kill();
  for (const std::string& name : devices) DeleteFileA(Literal(folder.path() + "\\" + name).c_str());
}

// About 100 MB: the normal head and MouseMove lines (made here, never kept in the sources).
TEST(AppRobotFiles, ARobotOfAHundredMegabytesLoadsAtStartUp) {
  RobotFolder folder;
  std::string text = RobotFileText({"Large", "Ctrl + Shift + Alt + L", "None", 1});
  const std::string line = "MouseMove(1, 1)\r\n";
  text.reserve(100u << 20);
  while (text.size() + line.size() <= (100u << 20)) text += line;
  WriteFileBytes(folder.File("Large"), text);
  text.clear();
  text.shrink_to_fit();

  PindrelProcess app;
  ASSERT_TRUE(app.Start());
  ASSERT_TRUE(app.WaitForMainWindow(120000));
  EXPECT_EQ(app.ListRows(), std::vector<std::string>{"x Large | Ctrl + Shift + Alt + L | None"});
  EXPECT_EQ(app.WaitForMessageBox(1000), nullptr);
}

// "-a" takes a robot's name: one that names a folder too is refused, with or without an
// instance running, and the robot file it reaches is never played.
TEST(AppRobotFiles, ACommandLineNameWithAFolderPartIsRefused) {
  RobotFolder folder;
  TempFolder outside("pdloutside");
  const std::string played = outside.File("played.txt");
  // Reached as ..\..\..\<folder>\trav from the robot folder (three levels below the profile's).
  std::string appData = GetDataFolder().GetString();
  for (int i = 0; i < 2; ++i) appData = appData.substr(0, appData.rfind('\\'));
  const std::string outsideRobot = appData + "\\pdlreach.txt";
  WriteFileBytes(outsideRobot, RobotFileText({"trav", "None", "None", 0, 0, 1,
                                              {"$f = FileOpen(\"" + played + "\", 2)", "FileWriteLine($f, \"x\")",
                                               "FileClose($f)"}}));
  for (const char* name : {"..\\..\\..\\pdlreach", "../../../pdlreach", "c:pdlreach"}) {
    SCOPED_TRACE(name);
    PindrelProcess alone;
    ASSERT_TRUE(alone.Start(std::string("-a ") + name));
    EXPECT_EQ(alone.WaitForExit(20000), 2);
  }
  PindrelProcess app;
  ASSERT_TRUE(app.Start());
  ASSERT_TRUE(app.WaitForMainWindow());
  PindrelProcess second;
  ASSERT_TRUE(second.Start("-a ..\\..\\..\\pdlreach"));
  EXPECT_EQ(second.WaitForExit(20000), 2);
  app.Kill();
  EXPECT_FALSE(FileExists(played));
  DeleteFileA(outsideRobot.c_str());
}

// A name longer than any file name can be names no robot: with no instance running it ends as
// every other unknown name does, not as a file that cannot be read.
TEST(AppRobotFiles, ACommandLineNameTooLongForAFileIsNoRobot) {
  RobotFolder folder;
  PindrelProcess alone;
  ASSERT_TRUE(alone.Start("-a \"" + std::string(3000, 'a') + "\""));
  EXPECT_EQ(alone.WaitForExit(20000), 2);
}

// The nine-line header of files written before the four later settings, and one with only two
// of them, are read whole: a tick and the editor write them in the full layout, without a box.
// (The list's own ticks at start-up rewrite only files already in the full layout.)
TEST(AppRobotFiles, OlderHeaderLayoutsAreTickedAndEditedInTheFullLayout) {
  RobotFolder folder;
  auto older = [](const RobotFixture& robot, const char* dropped) {
    std::string text = RobotFileText(robot);
    size_t from = text.find(dropped);
    return text.erase(from, text.find("[Script]") - from);
  };
  const RobotFixture ticked{"Ticked", "Ctrl + Alt + T", "None", 0, 0, 1, {"WAIT(10)"}};
  const RobotFixture plain{"Plain", "Ctrl + Alt + P", "Ctrl + Alt + Q", 0, 0, 2, {"WAIT(20)"}};
  WriteFileBytes(folder.File("Ticked"), older(ticked, "TriggerRobot="));
  WriteFileBytes(folder.File("Plain"), older(plain, "UseSimilarWin="));
  PindrelProcess app;
  ASSERT_TRUE(app.Start());
  ASSERT_TRUE(app.WaitForMainWindow());
  ASSERT_TRUE(BringToFront(app.main()));
  ClickAt(app.CheckBoxPoint(app.RowOf("Ticked")));
  // The file is read once the tick shows, and with it the write is done: Wine does not replace a
  // file that is open, so reading it while the tick writes it would make the write fail.
  EXPECT_TRUE(PumpUntil([&] { return app.ListRows()[app.RowOf("Ticked")] == "x Ticked | Ctrl + Alt + T | None"; }, 5000))
      << Answer(app);
  EXPECT_EQ(ReadFileBytes(folder.File("Ticked")),
            RobotFileText({"Ticked", "Ctrl + Alt + T", "None", 1, 0, 1, {"WAIT(10)"}}));
  Click(app, "Plain", kEditRobot);
  HWND editor = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (editor = app.FindWindowOfProcess("#32770", "Edit Robot")) != nullptr; }, 10000))
      << Answer(app);
  PostMessageA(editor, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(PumpUntil([&] { return !IsWindow(editor); }, 10000));
  EXPECT_EQ(ReadFileBytes(folder.File("Plain")), RobotFileText({"Plain", "Ctrl + Alt + P", "Ctrl + Alt + Q", 1, 0, 2, {"WAIT(20)"}}));
}

// A file another program holds without sharing: the list, Run Robot, Edit Robot, a tick and a
// command-line run say that it cannot be read and why; the command line ends with a code that
// is neither a played run's nor a missing robot's.
TEST(AppRobotFiles, AFileThatCannotBeReadIsSaidWithTheReasonEverywhere) {
  RobotFolder folder;
  folder.Write({"Held", "Ctrl + Alt + H", "None", 1, 0, 1, {"WAIT(10)"}});
  HANDLE held = CreateFileA(folder.File("Held").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const std::string reason = SystemErrorText(ERROR_SHARING_VIOLATION).GetString();
  const std::string unreadable = "The robot file cannot be read:" + folder.File("Held") + reason;
  PindrelProcess app;
  ASSERT_TRUE(app.Start());
  ASSERT_TRUE(app.WaitForMainWindow());
  EXPECT_EQ(Answer(app), kListUnreadable + folder.File("Held") + reason);
  EXPECT_EQ(app.ListRows(), std::vector<std::string>{"- Held |  | "});
  Click(app, "Held", kRunRobot);
  EXPECT_EQ(Answer(app), unreadable) << "Run Robot";
  Click(app, "Held", kEditRobot);
  EXPECT_EQ(Answer(app), unreadable) << "Edit Robot";
  ASSERT_TRUE(BringToFront(app.main()));
  ClickAt(app.CheckBoxPoint(app.RowOf("Held")));
  EXPECT_EQ(Answer(app), unreadable + "Ticking or unticking this robot lasts until Pindrel ends.") << "a tick";
  app.Kill();
  PindrelProcess alone;
  ASSERT_TRUE(alone.Start("-a Held"));
  // Nobody may be there to answer a box: the code says that the file cannot be read.
  EXPECT_EQ(alone.WaitForExit(20000), 3);
  CloseHandle(held);
}

// Files the system's ANSI calls cannot reach (a path too long, a name the code page cannot hold)
// are listed as unreadable and never opened empty in the editor; Remove deletes the first and
// says that it cannot delete the other, whose row stays.
TEST(AppRobotFiles, FilesTheAnsiCallsCannotReachAreListedAsUnreadable) {
  RobotFolder folder;
  const std::string longName(MAX_PATH + 10 - folder.path().size() - 5, 'L');
  WideFile tooLong(folder.path(), std::wstring(longName.begin(), longName.end()) + L".txt",
                   RobotFileText({longName, "Ctrl + Alt + L", "None", 1, 0, 1, {"WAIT(10)"}}));
  WideFile foreign(folder.path(), L"\x673A\x5668\x4EBA.txt", RobotFileText({"Robot", "Ctrl + Alt + R"}));
  const std::string longReason = folder.File(longName) + SystemErrorText(ERROR_FILENAME_EXCED_RANGE).GetString();
  const std::string foreignReason = folder.File("???") + "Its name has characters that this system's code page cannot hold.";
  PindrelProcess app;
  ASSERT_TRUE(app.Start());
  ASSERT_TRUE(app.WaitForMainWindow());
  std::string listed = Answer(app);
  EXPECT_EQ(listed.size(), std::string(kListUnreadable).size() + longReason.size() + foreignReason.size()) << listed;
  EXPECT_NE(listed.find(longReason), std::string::npos) << listed;
  EXPECT_NE(listed.find(foreignReason), std::string::npos) << listed;
  std::vector<std::string> rows = app.ListRows();
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (std::vector<std::string>{"- ??? |  | ", "- " + longName + " |  | "}));
  for (const auto& [name, reason] : {std::pair(longName, longReason), std::pair(std::string("???"), foreignReason)}) {
    Click(app, name, kEditRobot);
    EXPECT_EQ(Answer(app), "The robot file cannot be read:" + reason) << "Edit Robot";
    Click(app, name, kRunRobot);
    EXPECT_EQ(Answer(app), "The robot file cannot be read:" + reason) << "Run Robot";
    Click(app, name, kRemoveRobot);
    EXPECT_EQ(Answer(app, IDYES), "Are you sure you want to delete the selected robot?");
  }
  EXPECT_EQ(Answer(app), "The robot file cannot be deleted:" + foreignReason + "The robot stays in the list.");
  EXPECT_EQ(app.ListRows(), std::vector<std::string>{"- ??? |  | "});
  EXPECT_FALSE(tooLong.Exists());
  EXPECT_TRUE(foreign.Exists());
  EXPECT_EQ(app.FindWindowOfProcess("#32770", "Edit Robot"), nullptr);
}

// A write ended half-way leaves its temporary file behind: the next start removes the writer's
// own temporaries and nothing else.
TEST(AppRobotFiles, StartUpRemovesTheWritersStaleTemporaries) {
  RobotFolder folder;
  folder.Write({"Plain"});
  const std::vector<std::string> stale = {"rob13BC.tmp", "rob1.tmp", "robffff.tmp"};
  std::vector<std::string> kept = {"rob12345.tmp", "robot.tmp", "pdl0001.tmp", "notes.tmp"};
  for (const std::string& name : stale) WriteFileBytes(folder.path() + "\\" + name, std::string(1000, 'x'));
  for (const std::string& name : kept) WriteFileBytes(folder.path() + "\\" + name, std::string(1000, 'x'));
  PindrelProcess app;
  ASSERT_TRUE(app.Start());
  ASSERT_TRUE(app.WaitForMainWindow());
  std::vector<std::string> left;
  for (const std::string& path : FilesIn(folder.path(), "*.tmp")) left.push_back(path.substr(folder.path().size() + 1));
  std::sort(left.begin(), left.end());
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(left, kept);
}

// A rename in letter case alone renames the file, so the next start keeps the new name.
TEST(AppRobotFiles, ARenameInLetterCaseRenamesTheFile) {
  RobotFolder folder;
  const RobotFixture renamed("PLAIN", "Ctrl + Alt + P", "<F11>", 1, 0, 1, {"WAIT(10)"});
  folder.Write({"plain", "Ctrl + Alt + P", "<F11>", 1, 0, 1, {"WAIT(10)"}});
  {
    PindrelProcess app;
    ASSERT_TRUE(app.Start());
    ASSERT_TRUE(app.WaitForMainWindow());
    app.SelectRow(app.RowOf("plain"));
    PostMessageA(app.main(), WM_COMMAND, MAKEWPARAM(1006, BN_CLICKED), 0);
    HWND editor = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (editor = app.FindWindowOfProcess("#32770", "Edit Robot")) != nullptr; }, 10000));
    SendMessageA(GetDlgItem(editor, 1028), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("PLAIN"));
    PostMessageA(editor, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(editor); }, 5000)) << BoxOf(app, 1000);
    EXPECT_EQ(FilesIn(folder.path(), "*.txt"), std::vector<std::string>{folder.File("PLAIN")});
    EXPECT_EQ(ReadFileBytes(folder.File("PLAIN")), RobotFileText(renamed));
  }
  PindrelProcess again;
  ASSERT_TRUE(again.Start());
  ASSERT_TRUE(again.WaitForMainWindow());
  EXPECT_EQ(again.ListRows(), std::vector<std::string>{"x PLAIN | Ctrl + Alt + P | <F11>"});
  EXPECT_EQ(ReadFileBytes(folder.File("PLAIN")), RobotFileText(renamed));
}

namespace {

struct ClassSearch {
  const char* cls;
  HWND found;
};

BOOL CALLBACK MatchClass(HWND child, LPARAM p) {
  auto* s = reinterpret_cast<ClassSearch*>(p);
  char name[64] = "";
  GetClassNameA(child, name, sizeof name);
  if (_stricmp(name, s->cls) != 0) return TRUE;
  s->found = child;
  return FALSE;
}

// The control of this class inside the window ("SysTreeView32", "Edit").
HWND ChildOfClass(HWND window, const char* cls) {
  ClassSearch search = {cls, nullptr};
  EnumChildWindows(window, MatchClass, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::string TextOf(HWND hwnd) {
  char text[512] = "";
  SendMessageA(hwnd, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  return text;
}

void XClickAt(POINT p) {
  Xdo("mousemove " + std::to_string(p.x) + " " + std::to_string(p.y));
  PumpFor(200);
  Xdo("click 1");
}

POINT CentreOf(HWND hwnd) {
  RECT r;
  GetWindowRect(hwnd, &r);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Opens Options... from the main window's system menu as a person does: a click on the icon at
// the left of its caption, then the item, reached with the arrow keys.
HWND OpenOptions(const PindrelProcess& app) {
  RECT r;
  GetWindowRect(app.main(), &r);
  POINT icon = {0, 0};
  for (int x = r.left; x < r.left + 60 && !icon.x; ++x)
    for (int y = r.top; y < r.top + 40 && !icon.x; ++y)
      if (SendMessageA(app.main(), WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTSYSMENU) icon = {x + 4, y + 4};
  if (!icon.x) return nullptr;
  XClickAt(icon);
  if (!PumpUntil([&] { return app.FindWindowOfProcess("#32768") != nullptr; }, 5000)) return nullptr;
  // Restore, Move, Size, Minimize, Maximize, then Options... (the separator is passed over).
  Xdo("key Down Down Down Down Down Down Return");
  HWND options = nullptr;
  PumpUntil([&] { return (options = app.FindWindowOfProcess("#32770", "Options")) != nullptr; }, 5000);
  return options;
}

}  // namespace

namespace {

// A fresh folder of the host under /tmp, reached in the folder browser through its "/" item;
// removed again when this goes.
class HostFolder {
public:
  explicit HostFolder(const char* tag) : name_(tag + std::to_string(GetCurrentProcessId())), path_(WinePath("/tmp/" + name_)) {
    RemoveTree(path_);
    CreateDirectoryA(path_.c_str(), nullptr);
  }
  ~HostFolder() { RemoveTree(path_); }
  HostFolder(const HostFolder&) = delete;
  HostFolder& operator=(const HostFolder&) = delete;
  const std::string& name() const { return name_; }
  const std::string& path() const { return path_; }
  std::string File(const std::string& file) const { return path_ + "\\" + file; }

private:
  std::string name_, path_;
};

// Options... > Export or Import (the button's id), then the host folder picked in the folder
// browser by typing as a person does; gives the box that ends the copying, answered.
std::string CopyThroughOptions(const PindrelProcess& app, int button, const HostFolder& folder) {
  if (!BringToFront(app.main())) return "(main window not in front)";
  PumpFor(300);
  HWND options = OpenOptions(app);
  if (!options) return "(no Options dialog)";
  PumpFor(300);
  XClickAt(CentreOf(GetDlgItem(options, button)));
  HWND browser = nullptr;
  if (!PumpUntil([&] { return (browser = app.FindWindowOfProcess("#32770", "Browse for Folder")) != nullptr; }, 10000))
    return "(no folder browser)";
  HWND tree = ChildOfClass(browser, "SysTreeView32"), chosen = ChildOfClass(browser, "Edit");
  if (!tree || !chosen) return "(no tree in the folder browser)";
  PumpFor(500);
  // Into the tree below its items (a click on the chosen item would rename it), then down to the
  // folder by typing the names: "/", "tmp", the folder's own.
  RECT box;
  GetWindowRect(tree, &box);
  XClickAt({box.right - 30, box.bottom - 30});
  PumpFor(300);
  for (const std::string& step : {std::string("/"), std::string("tmp"), folder.name()}) {
    Xdo("type --delay 50 '" + step + "'");
    if (!PumpUntil([&] { return TextOf(chosen) == step; }, 10000)) return "(folder browser at " + TextOf(chosen) + ")";
    if (step != folder.name()) Xdo("key Right");
    PumpFor(500);
  }
  Xdo("key Return");
  HWND said = app.WaitForMessageBox(10000);
  std::string text = said ? PindrelProcess::BoxText(said) : "(no box)";
  if (said) {
    PostMessageA(said, WM_COMMAND, IDOK, 0);
    PumpUntil([&] { return !IsWindow(said); }, 5000);
  }
  PostMessageA(options, WM_COMMAND, IDOK, 0);
  PumpUntil([&] { return !IsWindow(options); }, 5000);
  return text;
}
const int kExport = 1111, kImport = 1112;

// A robot file as a person writes it by hand: only the lines that matter to them.
const char kShortRobot[] =
    "[General]\r\nName=Short\r\nStartKey=Ctrl + Alt + S\r\nEndKey=Ctrl + Alt + T\r\nEnable=1\r\n[Script]\r\nWAIT(10)\r\n";

}  // namespace

// Import takes every file that the robot list would load, a short one written by hand too, and
// names the others (an empty file, random bytes) with the reason, without copying them; one box
// says what was done.
TEST(AppRobotFiles, ImportTakesWhatTheListLoadsAndNamesTheRestWithTheReason) {
  RobotFolder folder;
  HostFolder from("pdlimport");
  const RobotFixture good("Good", "Ctrl + Alt + G", "Ctrl + Alt + H", 1, 0, 1, {"WAIT(10)"});
  WriteFileBytes(from.File("Good.robo"), RobotFileText(good));
  WriteFileBytes(from.File("Short.robo"), kShortRobot);
  WriteFileBytes(from.File("Empty.robo"), "");
  std::string junk;
  for (unsigned seed = 7; junk.size() < 300;) junk += static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16);
  WriteFileBytes(from.File("Junk.robo"), junk);

  PindrelProcess app;
  ASSERT_TRUE(app.Start());
  ASSERT_TRUE(app.WaitForMainWindow());
  const std::string text = CopyThroughOptions(app, kImport, from);
  EXPECT_EQ(text.rfind("2 robots imported\n\nThese files are not Vantorel Pindrel robots and were not imported:\n", 0), 0u)
      << text;
  for (const char* file : {"\nEmpty.robo: The file is empty.", "\nJunk.robo: "})
    EXPECT_NE(text.find(file), std::string::npos) << text;
  EXPECT_EQ(text.find("Good"), std::string::npos) << text;
  EXPECT_EQ(text.find("Short"), std::string::npos) << text;
  EXPECT_EQ(FilesIn(folder.path(), "*"), (std::vector<std::string>{folder.File("Good"), folder.File("Short")}));
  EXPECT_EQ(ReadFileBytes(folder.File("Good")), RobotFileText(good));
  EXPECT_EQ(ReadFileBytes(folder.File("Short")), kShortRobot);
  std::vector<std::string> rows = app.ListRows();
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (std::vector<std::string>{"- Short | Ctrl + Alt + S | Ctrl + Alt + T",
                                            "x Good | Ctrl + Alt + G | Ctrl + Alt + H"}));
  app.Kill();
}

// Export and import end with one line that says how many robots went where: under Wine the
// folder browser may take another folder than the one typed.
TEST(AppRobotFiles, ExportAndImportSayHowManyRobotsWentWhere) {
  RobotFolder folder;
  HostFolder out("pdlexport");
  folder.Write({"One", "Ctrl + Alt + O", "None", 0, 0, 1, {"WAIT(10)"}});
  folder.Write({"Two", "None", "None", 0, 0, 1, {"WAIT(10)"}});
  PindrelProcess app;
  ASSERT_TRUE(app.Start());
  ASSERT_TRUE(app.WaitForMainWindow());
  EXPECT_EQ(CopyThroughOptions(app, kExport, out), "2 robots exported to " + out.path());
  EXPECT_EQ(FilesIn(out.path(), "*"), (std::vector<std::string>{out.File("One.robo"), out.File("Two.robo")}));
  folder.Clear();
  DeleteFileA(out.File("Two.robo").c_str());
  EXPECT_EQ(CopyThroughOptions(app, kImport, out), "1 robot imported");
  EXPECT_EQ(app.ListRows(), std::vector<std::string>{"- One | Ctrl + Alt + O | None"});
  app.Kill();
}

// An imported robot whose start key a ticked robot already has comes in unticked and the clash is
// named: the robot the user had keeps its key, also at the next start.
TEST(AppRobotFiles, AnImportedRobotTakesNoHotkeyFromARobotAlreadyThere) {
  RobotFolder folder;
  HostFolder from("pdlclash");
  const RobotFixture good("Good", "Ctrl + Alt + G", "Ctrl + Alt + H", 1, 0, 1, {"WAIT(10)"});
  const RobotFixture arrived("Arrived", "Ctrl + Alt + G", "Ctrl + Alt + N", 1, 0, 1, {"WAIT(20)"});
  folder.Write(good);
  WriteFileBytes(from.File("Arrived.robo"), RobotFileText(arrived));
  const std::vector<std::string> rows = {"- Arrived | Ctrl + Alt + G | Ctrl + Alt + N",
                                         "x Good | Ctrl + Alt + G | Ctrl + Alt + H"};
  auto sortedRows = [](const PindrelProcess& app) {
    std::vector<std::string> listed = app.ListRows();
    std::sort(listed.begin(), listed.end());
    return listed;
  };
  {
    PindrelProcess app;
    ASSERT_TRUE(app.Start());
    ASSERT_TRUE(app.WaitForMainWindow());
    EXPECT_EQ(CopyThroughOptions(app, kImport, from),
              "1 robot imported\n\nThese imported robots are unticked, so that the robots you already have keep their "
              "hotkeys. Please choose other hotkeys for them before you tick them:\n"
              "Robot \"Arrived\": start key Ctrl + Alt + G is the start key of robot \"Good\".");
    EXPECT_EQ(sortedRows(app), rows);
    EXPECT_EQ(BoxOf(app, 1000), "(no box)");
    app.Kill();
  }
  RobotFixture unticked = arrived;
  unticked.enable = 0;
  EXPECT_EQ(ReadFileBytes(folder.File("Arrived")), RobotFileText(unticked));
  // The next start: no robot has lost a key.
  PindrelProcess again;
  ASSERT_TRUE(again.Start());
  ASSERT_TRUE(again.WaitForMainWindow());
  EXPECT_EQ(BoxOf(again, 2000), "(no box)");
  EXPECT_EQ(sortedRows(again), rows);
  again.Kill();
}

// A robot file saved as Unicode is named in the start-up note of files that cannot be read, and
// listed without keys; stray CRs at the line ends (CR CR LF) are no part of the keys.
TEST(AppRobotFiles, UnicodeRobotFilesAreNamedAndStrayCarriageReturnsIgnored) {
  RobotFolder folder;
  const RobotFixture wide("Wide", "Ctrl + Alt + W", "Ctrl + Alt + X", 1, 0, 1, {"WAIT(10)"});
  std::string utf16;
  for (char c : RobotFileText(wide)) utf16 += std::string{c, '\0'};
  WriteFileBytes(folder.File("Wide"), "\xFF\xFE" + utf16);
  WriteFileBytes(folder.File("Bare"), utf16);
  std::string doubled;
  for (char c : RobotFileText({"Crs", "Ctrl + Alt + K", "Ctrl + Alt + L", 1, 0, 1, {"WAIT(10)"}}))
    doubled += c == '\n' ? std::string("\r\n") : std::string(1, c);
  WriteFileBytes(folder.File("Crs"), doubled);

  PindrelProcess app;
  ASSERT_TRUE(app.Start());
  ASSERT_TRUE(app.WaitForMainWindow());
  const std::string reason = "It is saved as Unicode (UTF-16) text; a robot file is ANSI text. Save it again as ANSI.";
  const std::string note = Answer(app);
  EXPECT_EQ(note.rfind(kListUnreadable, 0), 0u) << note;
  for (const char* name : {"Wide", "Bare"}) EXPECT_NE(note.find(folder.File(name) + reason), std::string::npos) << note;
  EXPECT_EQ(BoxOf(app, 1000), "(no box)");
  std::vector<std::string> rows = app.ListRows();
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (std::vector<std::string>{"- Bare |  | ", "- Wide |  | ", "x Crs | Ctrl + Alt + K | Ctrl + Alt + L"}));
  app.Kill();
}

// A start takes the keys and ticks of robot files that have not changed since the last start
// from what it noted then; a file changed since, even to the same size, is read again, and a
// robot listed from the note keeps its actions when it is ticked.
TEST(AppRobotFiles, AStartShowsWhatEachRobotFileHoldsNow) {
  RobotFolder folder;
  const RobotFixture changed("Changed", "Ctrl + Alt + A", "None", 1, 0, 1, {"WAIT(10)", "WAIT(20)"});
  const RobotFixture same("Same", "Ctrl + Alt + S", "None", 1, 0, 1, {"WAIT(30)", "WAIT(40)"});
  folder.Write(changed);
  folder.Write(same);
  Sleep(2500);  // files written in the last seconds are read at every start
  for (int start = 0; start < 2; ++start) {
    PindrelProcess app;
    ASSERT_TRUE(app.Start());
    ASSERT_TRUE(app.WaitForMainWindow());
    EXPECT_EQ(app.ListRows(), (std::vector<std::string>{"x Changed | Ctrl + Alt + A | None", "x Same | Ctrl + Alt + S | None"}))
        << start;
    app.Kill();
  }
  RobotFixture now = changed;
  now.startKey = "Ctrl + Alt + B";
  now.enable = 0;
  ASSERT_EQ(RobotFileText(now).size(), RobotFileText(changed).size());
  folder.Write(now);

  PindrelProcess app;
  ASSERT_TRUE(app.Start());
  ASSERT_TRUE(app.WaitForMainWindow());
  EXPECT_EQ(app.ListRows(), (std::vector<std::string>{"- Changed | Ctrl + Alt + B | None", "x Same | Ctrl + Alt + S | None"}));
  ASSERT_TRUE(BringToFront(app.main()));
  ClickAt(app.CheckBoxPoint(app.RowOf("Same")));
  RobotFixture unticked = same;
  unticked.enable = 0;
  EXPECT_TRUE(PumpUntil([&] { return ReadFileBytes(folder.File("Same")) == RobotFileText(unticked); }, 5000))
      << ReadFileBytes(folder.File("Same"));
  app.Kill();
}

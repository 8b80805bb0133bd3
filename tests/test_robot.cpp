// The robot file: exact bytes written, the positional reader's quirks, and safe saving.
#include <gtest/gtest.h>

#include "robot/robot.h"
#include "robot/robotfile.h"
#include "tests/support/host_files.h"
#include "tests/support/test_support.h"

using namespace testing_support;

namespace {

// Builds one window record from its parts. The handle is set to a non-null value so that
// RoundTripsEveryField can show that a loaded record comes back with a null handle.
RecWinInfo Record(int index, const char* title, const char* path, int level, RECT rect) {
  RecWinInfo r;
  r.WinIndex = index;
  r.WinTitle = title;
  r.WinPath = path;
  r.WinParentLevel = level;
  r.WinRect = rect;
  r.hWnd = reinterpret_cast<HWND>(0x1234);  // never written
  return r;
}

// Fills every field with values that test the writer. The description holds "=" and ";",
// RepeatOption is negative, and one action line has leading blanks. There are two records, and the
// second has a negative level and negative rectangle corners. The robot is saved as "Clicker.txt"
// because its name is "Clicker".
CRobot SampleRobot() {
  CRobot r;
  r.Name = "Clicker";
  r.TriggerRobot = "Other";
  r.StartKey = "Ctrl + Shift + Alt + M";
  r.EndKey = "<F2>";
  r.Description = "clicks, = and ; stay as they are";
  r.Enable = 1;
  r.RepeatOption = -3;
  r.RepeatTimes = 7;
  // Speed mode 1 is written as "OriginalSpeed=0", as kSampleFile and SpeedModeTexts expect.
  r.RobotSpeedMode = 1;
  r.UseSimilarWin = 1;
  r.UseRecWin = 1;
  r.RunAtBackground = 0;
  r.ActionLines.Add("MouseMove(10, 20, 0)");
  r.ActionLines.Add("  MouseClick(\"left\") -> At Win [1]");
  r.ActionLines.Add("Wait(100) => [remove on faster speed]");
  r.AddWindowRecord(Record(1, "Untitled - Notepad", "C:\\windows\\notepad.exe", 0, {1, 2, 300, 400}));
  r.AddWindowRecord(Record(2, "Calc", "C:\\calc.exe", -1, {-5, -6, 7, 8}));
  return r;
}

// The exact bytes SaveToFile must produce for SampleRobot. Every line ends in CRLF. The General
// keys come in a fixed order: TriggerRobot follows UseRecWin, whatever order the fields were set
// in. Each record is five keys, and WinRect is four comma-separated numbers with no blanks. The
// header plus twelve keys, "[Script]" and three action lines make the 17 lines counted in
// NoRecordsMeansNoRecWinInfoSection.
const char kSampleFile[] =
    "[General]\r\n"
    "Name=Clicker\r\n"
    "StartKey=Ctrl + Shift + Alt + M\r\n"
    "EndKey=<F2>\r\n"
    "Description=clicks, = and ; stay as they are\r\n"
    "Enable=1\r\n"
    "RepeatOption=-3\r\n"
    "RepeatTimes=7\r\n"
    "OriginalSpeed=0\r\n"
    "UseSimilarWin=1\r\n"
    "UseRecWin=1\r\n"
    "TriggerRobot=Other\r\n"
    "RunAtBackground=0\r\n"
    "[Script]\r\n"
    "MouseMove(10, 20, 0)\r\n"
    "  MouseClick(\"left\") -> At Win [1]\r\n"
    "Wait(100) => [remove on faster speed]\r\n"
    "[RecWinInfo]\r\n"
    "WinIndex=1\r\n"
    "WinTitle=Untitled - Notepad\r\n"
    "WinPath=C:\\windows\\notepad.exe\r\n"
    "WinParentLevel=0\r\n"
    "WinRect=1,2,300,400\r\n"
    "WinIndex=2\r\n"
    "WinTitle=Calc\r\n"
    "WinPath=C:\\calc.exe\r\n"
    "WinParentLevel=-1\r\n"
    "WinRect=-5,-6,7,8\r\n";

// Compares every field the file holds. The handle, FileError and FileReadsBack are left out. The
// ASSERTs on the sizes return from this helper before the indexed loops could read past the
// shorter array.
void ExpectSameRobot(const CRobot& a, const CRobot& b) {
  EXPECT_EQ(a.Name, b.Name);
  EXPECT_EQ(a.TriggerRobot, b.TriggerRobot);
  EXPECT_EQ(a.StartKey, b.StartKey);
  EXPECT_EQ(a.EndKey, b.EndKey);
  EXPECT_EQ(a.Description, b.Description);
  EXPECT_EQ(a.Enable, b.Enable);
  EXPECT_EQ(a.RepeatOption, b.RepeatOption);
  EXPECT_EQ(a.RepeatTimes, b.RepeatTimes);
  EXPECT_EQ(a.RobotSpeedMode, b.RobotSpeedMode);
  EXPECT_EQ(a.UseSimilarWin, b.UseSimilarWin);
  EXPECT_EQ(a.UseRecWin, b.UseRecWin);
  EXPECT_EQ(a.RunAtBackground, b.RunAtBackground);
  ASSERT_EQ(a.ActionLines.GetSize(), b.ActionLines.GetSize());
  for (int i = 0; i < a.ActionLines.GetSize(); ++i) EXPECT_EQ(a.ActionLines[i], b.ActionLines[i]);
  ASSERT_EQ(a.WinRecords.GetSize(), b.WinRecords.GetSize());
  for (int i = 0; i < a.WinRecords.GetSize(); ++i) {
    const RecWinInfo &x = a.WinRecords[i], &y = b.WinRecords[i];
    EXPECT_EQ(x.WinIndex, y.WinIndex);
    EXPECT_EQ(x.WinTitle, y.WinTitle);
    EXPECT_EQ(x.WinPath, y.WinPath);
    EXPECT_EQ(x.WinParentLevel, y.WinParentLevel);
    EXPECT_TRUE(EqualRect(&x.WinRect, &y.WinRect));
  }
}

// A robot file of the given lines, named "<name>.txt" in the folder.
std::string WriteRobotFile(const TempFolder& folder, const char* name, const std::vector<std::string>& lines) {
  // Every line, the last one included, gets a CRLF, so these files always end with a line end.
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  // The loaded robot's name comes from this file name, not from its Name= line (see
  // NameComesFromTheFileName).
  std::string path = folder.File(std::string(name) + ".txt");
  WriteFileBytes(path, text);
  return path;
}

// Gives the first nine General lines in the writer's order, ending at OriginalSpeed. The four
// later settings are left out so that tests can add some, all or none of them. A speed of "1"
// loads as RobotSpeedMode 0.
std::vector<std::string> GeneralPart(const char* name, const char* speed) {
  return {"[General]", std::string("Name=") + name, "StartKey=<F3>", "EndKey=<F4>", "Description=d", "Enable=1",
          "RepeatOption=2", "RepeatTimes=5", std::string("OriginalSpeed=") + speed};
}

}  // namespace

// The whole file is compared. Any change to key order, line ends or number format fails this test.
TEST(RobotFile, WritesTheExactFormat) {
  TempFolder folder;
  ASSERT_TRUE(SampleRobot().SaveToFile(folder.path().c_str()));
  EXPECT_EQ(ReadFileBytes(folder.File("Clicker.txt")), kSampleFile);
}

TEST(RobotFile, RoundTripsEveryField) {
  TempFolder folder;
  CRobot saved = SampleRobot();
  ASSERT_TRUE(saved.SaveToFile(folder.path().c_str()));
  CRobot loaded;
  ASSERT_EQ(loaded.LoadFromFile(folder.File("Clicker.txt").c_str()), 1);
  ExpectSameRobot(loaded, saved);
  // The handle is not part of the file, so the non-null value from Record is not restored.
  EXPECT_EQ(loaded.WinRecords[0].hWnd, nullptr);
}

TEST(RobotFile, NoRecordsMeansNoRecWinInfoSection) {
  TempFolder folder;
  CRobot r = SampleRobot();
  r.WinRecords.RemoveAll();
  ASSERT_TRUE(r.SaveToFile(folder.path().c_str()));
  std::vector<std::string> lines = SplitLines(ReadFileBytes(folder.File("Clicker.txt")));
  // With no records the file stops after the last action line: 13 General lines, "[Script]" and 3
  // actions. There is no empty record header.
  ASSERT_EQ(lines.size(), 17u);
  EXPECT_EQ(lines.back(), "Wait(100) => [remove on faster speed]");
  for (const std::string& l : lines) EXPECT_NE(l, "[RecWinInfo]");
}

// Writing maps mode 0 to "1", mode 1 to "0", and any other mode (2, 7) to "2". Reading maps "0" to
// 1 and "2" to 2. Mode 7 therefore comes back as 2.
TEST(RobotFile, SpeedModeTexts) {
  struct Case {
    int mode;
    const char* written;
    int readBack;
  } cases[] = {{0, "OriginalSpeed=1", 0}, {1, "OriginalSpeed=0", 1}, {2, "OriginalSpeed=2", 2}, {7, "OriginalSpeed=2", 2}};
  TempFolder folder;
  for (const Case& c : cases) {
    CRobot r = SampleRobot();
    r.RobotSpeedMode = c.mode;
    ASSERT_TRUE(r.SaveToFile(folder.path().c_str()));
    // Index 8 is the ninth line, OriginalSpeed.
    EXPECT_EQ(SplitLines(ReadFileBytes(folder.File("Clicker.txt")))[8], c.written);
    CRobot back;
    ASSERT_EQ(back.LoadFromFile(folder.File("Clicker.txt").c_str()), 1);
    EXPECT_EQ(back.RobotSpeedMode, c.readBack) << c.mode;
  }
  // Only the exact texts count. "5", an empty value, a leading zero and a leading blank all read
  // as mode 0.
  for (const char* odd : {"5", "", "01", " 2"}) {
    std::vector<std::string> lines = GeneralPart("Odd", odd);
    lines.push_back("[Script]");
    CRobot r;
    ASSERT_EQ(r.LoadFromFile(WriteRobotFile(folder, "Odd", lines).c_str()), 1);
    EXPECT_EQ(r.RobotSpeedMode, 0) << "'" << odd << "'";
  }
}

// The Name= line is ignored even when it differs only in letter case. "fast" inside "Fast.txt"
// still loads as "Fast".
TEST(RobotFile, NameComesFromTheFileName) {
  TempFolder folder;
  for (const char* nameLine : {"Slow", "fast", "Fast"}) {
    std::vector<std::string> lines = GeneralPart(nameLine, "1");
    lines.push_back("[Script]");
    CRobot r;
    ASSERT_EQ(r.LoadFromFile(WriteRobotFile(folder, "Fast", lines).c_str()), 1);
    EXPECT_EQ(r.Name, "Fast");
  }
  // Only the last "." ends the base name.
  std::vector<std::string> lines = GeneralPart("x", "1");
  lines.push_back("[Script]");
  CRobot r;
  ASSERT_EQ(r.LoadFromFile(WriteRobotFile(folder, "v1.2", lines).c_str()), 1);
  EXPECT_EQ(r.Name, "v1.2");
}

// The line after OriginalSpeed is already the script header, written here in lower case. The
// reader accepts that header and treats the four later settings as absent.
TEST(RobotFile, OldFilesWithoutTheFourSettings) {
  TempFolder folder;
  std::vector<std::string> lines = GeneralPart("Old", "1");
  lines.insert(lines.end(), {"[script]", "first action", "second action"});
  CRobot r;
  // These values are preset to non-defaults to show that the load resets absent settings to 0 and
  // empty rather than keeping them.
  r.UseRecWin = r.UseSimilarWin = r.RunAtBackground = 1;
  r.TriggerRobot = "stale";
  ASSERT_EQ(r.LoadFromFile(WriteRobotFile(folder, "Old", lines).c_str()), 1);
  EXPECT_EQ(r.UseSimilarWin, 0);
  EXPECT_EQ(r.UseRecWin, 0);
  EXPECT_EQ(r.RunAtBackground, 0);
  EXPECT_EQ(r.TriggerRobot, "");
  ASSERT_EQ(r.ActionLines.GetSize(), 2);
  EXPECT_EQ(r.ActionLines[0], "first action");
  EXPECT_EQ(r.StartKey, "<F3>");
  EXPECT_EQ(r.RepeatOption, 2);
  EXPECT_EQ(r.RepeatTimes, 5);
}

// Each case gives the first one, two or three of the four settings in the writer's order. The
// reader takes them by position until the script header. Every setting not given reads as 0 or
// empty, and an empty "TriggerRobot=" value also reads as empty.
TEST(RobotFile, FilesWithSomeOfTheSettings) {
  struct Case {
    std::vector<std::string> settings;
    int similar, rec, background;
    const char* trigger;
  } cases[] = {
      {{"UseSimilarWin=1"}, 1, 0, 0, ""},
      {{"UseSimilarWin=1", "UseRecWin=1"}, 1, 1, 0, ""},
      {{"UseSimilarWin=0", "UseRecWin=1", "TriggerRobot="}, 0, 1, 0, ""},
      {{"UseSimilarWin=0", "UseRecWin=0", "TriggerRobot=Next"}, 0, 0, 0, "Next"},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    std::vector<std::string> lines = GeneralPart("Part", "1");
    lines.insert(lines.end(), c.settings.begin(), c.settings.end());
    lines.insert(lines.end(), {"[Script]", "act"});
    CRobot r;
    ASSERT_EQ(r.LoadFromFile(WriteRobotFile(folder, "Part", lines).c_str()), 1);
    EXPECT_EQ(r.UseSimilarWin, c.similar);
    EXPECT_EQ(r.UseRecWin, c.rec);
    EXPECT_EQ(r.RunAtBackground, c.background);
    EXPECT_EQ(r.TriggerRobot, c.trigger);
    ASSERT_EQ(r.ActionLines.GetSize(), 1);
    EXPECT_EQ(r.ActionLines[0], "act");
  }
}

TEST(RobotFile, GeneralKeysAreNeverCompared) {
  TempFolder folder;
  // Each value is the line without as many characters as the expected key has.
  std::vector<std::string> lines = {"[General]", "Name=N",        "EndKey=<F5>",     "StartKey=<F6>",
                                    "Description", "Enable=abc",  "RepeatTimes=12",  "RepeatOption=9",
                                    "OriginalSpeed=2", "UseRecWin=1", "UseSimilarWin=1", "TriggerRobot=ab",
                                    "RunAtBackground=1", "not the script header", "a1"};
  CRobot r;
  ASSERT_EQ(r.LoadFromFile(WriteRobotFile(folder, "N", lines).c_str()), 1);
  EXPECT_EQ(r.StartKey, "5>");         // "EndKey=<F5>" cut by len("StartKey=")
  EXPECT_EQ(r.EndKey, "y=<F6>");       // "StartKey=<F6>" cut by len("EndKey=")
  EXPECT_EQ(r.Description, "");        // shorter than its key
  // "Enable=abc" cut by len("Enable=") leaves "abc", which reads as 0.
  EXPECT_EQ(r.Enable, 0);
  EXPECT_EQ(r.RepeatOption, 2);        // "RepeatTimes=12" cut by 13 characters
  EXPECT_EQ(r.RepeatTimes, 0);         // "RepeatOption=9" cut by 12 characters: "=9"
  // "OriginalSpeed=2" cut by 14 characters leaves "2", which reads as mode 2.
  EXPECT_EQ(r.RobotSpeedMode, 2);
  EXPECT_EQ(r.UseSimilarWin, 0);       // "UseRecWin=1" cut by 14 characters
  EXPECT_EQ(r.UseRecWin, 0);           // "UseSimilarWin=1" cut by 10: "milarWin=1"
  // "TriggerRobot=ab" cut by 13 characters leaves "ab".
  EXPECT_EQ(r.TriggerRobot, "ab");
  EXPECT_EQ(r.RunAtBackground, 1);
  // The line after RunAtBackground is dropped unread, whatever it holds.
  ASSERT_EQ(r.ActionLines.GetSize(), 1);
  EXPECT_EQ(r.ActionLines[0], "a1");
}

// A General part of only three lines still loads with result 1. The lines it lacks read as empty
// strings and zeros, and there are no action lines.
TEST(RobotFile, ShortGeneralPartReadsAsEmpty) {
  TempFolder folder;
  CRobot r;
  r.StartKey = "x";
  ASSERT_EQ(r.LoadFromFile(WriteRobotFile(folder, "Short", {"[General]", "Name=Short", "StartKey=<F1>"}).c_str()), 1);
  EXPECT_EQ(r.StartKey, "<F1>");
  EXPECT_EQ(r.EndKey, "");
  EXPECT_EQ(r.RepeatTimes, 0);
  EXPECT_EQ(r.ActionLines.GetSize(), 0);
}

// A lower-case records header is accepted. A record is added at its WinRect line, and any key it
// omits keeps the value from the record before. Unknown lines are skipped. A fifth rectangle
// number is ignored, giving {10, 20, 30, 40}. The final "WinIndex=9" has no WinRect, so it adds
// nothing.
TEST(RobotFile, RecordsInheritOmittedKeys) {
  TempFolder folder;
  std::vector<std::string> lines = GeneralPart("Inh", "1");
  lines.insert(lines.end(), {"[Script]", "a", "[recwininfo]", "WinIndex=1", "WinTitle=T1", "WinPath=P1",
                             "WinParentLevel=2", "WinRect=1,2,3,4", "something else", "WinIndex=5",
                             "WinRect=10,20,30,40,50", "WinIndex=9", "WinTitle=dropped"});
  CRobot r;
  ASSERT_EQ(r.LoadFromFile(WriteRobotFile(folder, "Inh", lines).c_str()), 1);
  ASSERT_EQ(r.WinRecords.GetSize(), 2);
  EXPECT_EQ(r.WinRecords[1].WinIndex, 5);
  EXPECT_EQ(r.WinRecords[1].WinTitle, "T1");
  EXPECT_EQ(r.WinRecords[1].WinPath, "P1");
  EXPECT_EQ(r.WinRecords[1].WinParentLevel, 2);
  RECT expected = {10, 20, 30, 40};
  EXPECT_TRUE(EqualRect(&r.WinRecords[1].WinRect, &expected));
}

// "wintitle=" is not recognised. The record added at WinRect therefore keeps the defaults: an
// empty title and level -1, as in NewRecordsHaveDefinedValues.
TEST(RobotFile, RecordKeysAreCaseSensitive) {
  TempFolder folder;
  std::vector<std::string> lines = GeneralPart("Case", "1");
  lines.insert(lines.end(), {"[Script]", "[RecWinInfo]", "wintitle=lower", "WinRect=1,1,1,1"});
  CRobot r;
  ASSERT_EQ(r.LoadFromFile(WriteRobotFile(folder, "Case", lines).c_str()), 1);
  ASSERT_EQ(r.WinRecords.GetSize(), 1);
  EXPECT_EQ(r.WinRecords[0].WinTitle, "");
  EXPECT_EQ(r.WinRecords[0].WinParentLevel, -1);
}

// The second record's rectangle has only three numbers. The load returns 0 and shows exactly one
// message box naming the file. Everything read before the bad line stays: speed "0" as mode 1, the
// trigger, both actions and the first record. The third record is never read.
TEST(RobotFile, BadRectangleFailsTheLoadButKeepsWhatWasRead) {
  TempFolder folder;
  std::vector<std::string> lines = GeneralPart("Bad", "0");
  lines.insert(lines.end(), {"UseSimilarWin=1", "UseRecWin=1", "TriggerRobot=T", "RunAtBackground=1", "[Script]",
                             "a", "b", "[RecWinInfo]", "WinIndex=1", "WinRect=1,2,3,4", "WinIndex=2",
                             "WinRect=1,2,3", "WinIndex=3", "WinRect=5,6,7,8"});
  MessageBoxCapture boxes;
  CRobot r;
  std::string path = WriteRobotFile(folder, "Bad", lines);
  EXPECT_EQ(r.LoadFromFile(path.c_str()), 0);
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, "Failed to load record Window info\n" + path);
  EXPECT_EQ(boxes.boxes()[0].caption, "Vantorel Pindrel");
  // Masking keeps only the button and icon bits. MB_OK is 0, so this requires an OK-only box with
  // no icon.
  EXPECT_EQ(boxes.boxes()[0].type & (MB_TYPEMASK | MB_ICONMASK), static_cast<UINT>(MB_OK));
  EXPECT_EQ(r.RobotSpeedMode, 1);
  EXPECT_EQ(r.TriggerRobot, "T");
  EXPECT_EQ(r.ActionLines.GetSize(), 2);
  EXPECT_EQ(r.WinRecords.GetSize(), 1);
}

// Leading and trailing blanks, tabs and an empty last action line must all survive a save and a
// load unchanged.
TEST(RobotFile, ActionLinesKeepEveryByte) {
  TempFolder folder;
  CRobot r = SampleRobot();
  r.ActionLines.RemoveAll();
  for (const char* line : {"   leading blanks", "trailing blanks   ", "Send(\"{TAB}\") -> At Win [0]", "tab\there", ""})
    r.ActionLines.Add(line);
  ASSERT_TRUE(r.SaveToFile(folder.path().c_str()));
  CRobot back;
  ASSERT_EQ(back.LoadFromFile(folder.File("Clicker.txt").c_str()), 1);
  ExpectSameRobot(back, r);
}

// The load empties the action lines and records of the sample, even though this file has neither.
TEST(RobotFile, LoadingEmptiesEarlierLinesAndRecords) {
  TempFolder folder;
  std::vector<std::string> lines = GeneralPart("E", "1");
  lines.push_back("[Script]");
  CRobot r = SampleRobot();
  ASSERT_EQ(r.LoadFromFile(WriteRobotFile(folder, "E", lines).c_str()), 1);
  EXPECT_EQ(r.ActionLines.GetSize(), 0);
  EXPECT_EQ(r.WinRecords.GetSize(), 0);
}

TEST(RobotFile, MissingFileLoadsNothing) {
  TempFolder folder;
  CRobot r;
  // A file that cannot be opened loads as 0.
  EXPECT_EQ(r.LoadFromFile(folder.File("nope.txt").c_str()), 0);
}

TEST(RobotFile, FailedSaveKeepsTheOldFile) {
  TempFolder folder;
  CRobot r = SampleRobot();
  ASSERT_TRUE(r.SaveToFile(folder.path().c_str()));
  std::string before = ReadFileBytes(folder.File("Clicker.txt"));

  // The target is locked against replacement: the save fails and the old file stays whole.
  HANDLE lock = CreateFileA(folder.File("Clicker.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            0, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  // The extra line makes a successful save change the bytes, so the comparison below would catch
  // an overwrite.
  r.ActionLines.Add("more");
  EXPECT_FALSE(r.SaveToFile(folder.path().c_str()));
  CloseHandle(lock);
  EXPECT_EQ(ReadFileBytes(folder.File("Clicker.txt")), before);

  // A folder that does not exist cannot be written to.
  EXPECT_FALSE(r.SaveToFile((folder.path() + "\\missing").c_str()));

  // No temporary file is left behind.
  WIN32_FIND_DATAA fd;
  // Only "*.tmp" names directly in the folder are searched for.
  HANDLE h = FindFirstFileA((folder.path() + "\\*.tmp").c_str(), &fd);
  EXPECT_EQ(h, INVALID_HANDLE_VALUE);
  if (h != INVALID_HANDLE_VALUE) FindClose(h);
}

// A failed save says why: the caller's message names the real cause.
TEST(RobotFile, AFailedSaveGivesItsCauseAndAReadOnlyFileIsKept) {
  TempFolder folder;
  CRobot r = SampleRobot();
  ASSERT_TRUE(r.SaveToFile(folder.path().c_str()));
  const std::string path = folder.File("Clicker.txt");
  ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
  r.ActionLines.Add("more");
  SetLastError(0);
  EXPECT_FALSE(r.SaveToFile(folder.path().c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_READ_ONLY));
  EXPECT_EQ(ReadFileBytes(path), kSampleFile);
  EXPECT_EQ(GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_READONLY, static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  // The attribute is made normal again so that later handling of the file is not blocked by it.
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);

  // A disk with 8 KB left takes part of a 100 KB robot and then no more.
  TempFolder full("pdlfull");
  FullDisk disk(full.path(), 8192);
  ASSERT_TRUE(disk.ok());
  CRobot large = SampleRobot();
  // Each line is 19 characters plus CRLF, or 21 bytes. 5000 of them are 105000 bytes, far past the
  // 8192 left.
  for (int i = 0; i < 5000; ++i) large.ActionLines.Add("MouseMove(100, 200)");
  SetLastError(0);
  EXPECT_FALSE(large.SaveToFile(full.path().c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
}

// A file written back from what was read is replaced only while it is still what was read:
// lines another program added meanwhile are never cut off.
TEST(RobotFile, ARewriteLeavesAFileThatChangedSinceItWasRead) {
  TempFolder folder;
  const std::string path = folder.File("Clicker.txt");
  WriteFileBytes(path, kSampleFile);
  CRobot r;
  ASSERT_EQ(r.LoadFromFile(path.c_str()), 1);
  const std::string grown = std::string(kSampleFile) + "MouseMove(1, 1)\r\n";
  WriteFileBytes(path, grown);
  // Enable is changed so that a rewrite that did happen would show in the file.
  r.Enable = 0;
  SetLastError(0);
  EXPECT_FALSE(r.RewriteFile(folder.path().c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  EXPECT_EQ(ReadFileBytes(path), grown);
  ASSERT_EQ(r.LoadFromFile(path.c_str()), 1);
  r.Enable = 0;
  EXPECT_TRUE(r.RewriteFile(folder.path().c_str()));
  // The CRLFs on both sides make only a whole "Enable=0" line match.
  EXPECT_NE(ReadFileBytes(path).find("\r\nEnable=0\r\n"), std::string::npos);
}

TEST(RobotFile, SaveReplacesAnExistingFile) {
  TempFolder folder;
  // The old file is longer than the new text, so an exact match shows that no tail of it is left.
  WriteFileBytes(folder.File("Clicker.txt"), std::string(5000, 'x'));
  ASSERT_TRUE(SampleRobot().SaveToFile(folder.path().c_str()));
  EXPECT_EQ(ReadFileBytes(folder.File("Clicker.txt")), kSampleFile);
}

// The copy constructor and assignment give separate arrays: a change to b leaves a unchanged.
// Assignment also drops c's own earlier line, and self-assignment keeps the contents.
TEST(RobotRecord, CopiesAreIndependent) {
  CRobot a = SampleRobot();
  CRobot b(a);
  b.ActionLines[0] = "changed";
  b.WinRecords[0].WinTitle = "changed";
  EXPECT_EQ(a.ActionLines[0], "MouseMove(10, 20, 0)");
  EXPECT_EQ(a.WinRecords[0].WinTitle, "Untitled - Notepad");
  CRobot c;
  c.ActionLines.Add("old");
  c = a;
  ExpectSameRobot(c, a);
  c = c;
  ExpectSameRobot(c, a);
}

TEST(RobotRecord, NewRecordsHaveDefinedValues) {
  CRobot r;
  EXPECT_EQ(r.Name, "");
  EXPECT_EQ(r.RobotSpeedMode, 0);
  EXPECT_EQ(r.UseRecWin, 0);
  EXPECT_EQ(r.ActionLines.GetSize(), 0);
  RecWinInfo w;
  EXPECT_EQ(w.WinIndex, 0);
  EXPECT_EQ(w.hWnd, nullptr);
  EXPECT_EQ(w.WinParentLevel, -1);
  EXPECT_EQ(w.WinTitle, "");
  RECT zero = {0, 0, 0, 0};
  EXPECT_TRUE(EqualRect(&w.WinRect, &zero));
}

// A literal with its NUL bytes.
template <size_t N>
std::string Bytes(const char (&text)[N]) {
  // N counts the literal's closing NUL, so N - 1 bytes are taken. The pointer-and-length
  // constructor keeps inner NULs where a plain char* constructor would stop.
  return std::string(text, N - 1);
}

// Bytes that a text-mode reader mishandles: a NUL inside a line, Ctrl-Z, LF-only and CR-only
// line ends. Each file is loaded, written back and compared byte for byte.
TEST(RobotFile, OddBytesInLinesSurviveALoadAndSave) {
  // find gives the start of "[Script]". Adding 10 covers its 8 characters plus CR and LF, so head
  // ends just after that line.
  const std::string head = std::string(kSampleFile).substr(0, std::string(kSampleFile).find("[Script]\r\n") + 10);
  struct Case {
    const char* what;
    std::string script;              // the bytes after "[Script]"
    std::vector<std::string> lines;  // the action lines read
    std::string rewritten;           // the bytes after "[Script]" once saved ("" = as read)
  } cases[] = {
      {"NUL", Bytes("Send(\"a\0b\")\r\nnext\r\n"), {Bytes("Send(\"a\0b\")"), "next"}, ""},
      {"Ctrl-Z", "one\x1Atwo\r\n\x1A\r\nthree\r\n", {"one\x1Atwo", "\x1A", "three"}, ""},
      {"LF only", "a\nb\n", {"a", "b"}, "a\r\nb\r\n"},
      {"no last line end", "a\r\nb", {"a", "b"}, "a\r\nb\r\n"},
      {"a last line ending in CR", "a\r\nb\r", {"a", "b"}, "a\r\nb\r\n"},
      {"CR inside, CR CR LF", "a\rb\r\r\nc\r\n", {"a\rb", "c"}, "a\rb\r\nc\r\n"},
  };
  // NUL and Ctrl-Z bytes pass through unchanged. LF-only ends, a missing last line end and a last
  // line ending in a lone CR are all written back with CRLF. A CR inside a line is kept, while
  // "\r\r\n" counts as one line end.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    WriteFileBytes(folder.File("Clicker.txt"), head + c.script);
    CRobot r;
    ASSERT_EQ(r.LoadFromFile(folder.File("Clicker.txt").c_str()), 1);
    ASSERT_EQ(r.ActionLines.GetSize(), static_cast<int>(c.lines.size()));
    for (size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(r.ActionLines[i].str(), c.lines[i]) << i;
    ASSERT_TRUE(r.SaveToFile(folder.path().c_str()));
    // An empty rewritten value means the saved bytes must equal the bytes that were read.
    EXPECT_EQ(ReadFileBytes(folder.File("Clicker.txt")), head + (c.rewritten.empty() ? c.script : c.rewritten));
  }
}

// A file that is no robot file says why, and gives nothing of itself: the list would show junk.
TEST(RobotFile, AFileThatIsNoRobotFileSaysWhy) {
  std::string utf16;
  // Each byte is followed by a NUL, which gives the text in little-endian UTF-16.
  for (char c : std::string(kSampleFile)) utf16 += std::string{c, '\0'};
  struct Case {
    const char* what;
    std::string bytes;
    DWORD error;
  } cases[] = {
      {"UTF-16 with its mark", "\xFF\xFE" + utf16, kRobotFileIsUtf16},
      {"UTF-16 without", utf16, kRobotFileIsUtf16},
      {"big-endian UTF-16", "\xFE\xFF\0[", kRobotFileIsUtf16},
      {"empty", "", kRobotFileIsEmpty},
      {"only a UTF-8 mark", "\xEF\xBB\xBF", kRobotFileIsEmpty},
      {"another program's text", "Name=Clicker\r\n" + std::string(kSampleFile), kRobotFileNoHeader},
      {"fine, in other case and with blanks", " [general] \r\n" + std::string(kSampleFile).substr(11), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    WriteFileBytes(folder.File("Clicker.txt"), c.bytes);
    CRobot r;
    // A load returns 0 for any of these file errors and 1 when FileError stays 0. An empty
    // StartKey after a failure shows that nothing from the file was taken in.
    EXPECT_EQ(r.LoadFromFile(folder.File("Clicker.txt").c_str()), c.error ? 0 : 1);
    EXPECT_EQ(r.FileError, c.error);
    EXPECT_EQ(r.StartKey, c.error ? "" : "Ctrl + Shift + Alt + M");
  }
}

// Only a file that holds exactly what the writer writes may be written back by the robot list.
TEST(RobotFile, OnlyAFileInTheWritersLayoutReadsBackWhole) {
  std::string sample = kSampleFile;
  // Replaces the first occurrence in a copy of the sample. The text to replace must be present,
  // since find's result is used unchecked.
  auto replace = [&sample](const std::string& from, const std::string& to) {
    std::string s = sample;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  struct Case {
    const char* what;
    std::string bytes;
    BOOL readsBack;
  } cases[] = {
      {"as written", sample, TRUE},
      {"another name line", replace("Name=Clicker", "Name=Other"), TRUE},
      {"LF line ends", [&] {
         std::string s = sample;
         // Each pass erases the CR of the first CRLF left, and the search restarts from the
         // beginning every time.
         for (size_t at; (at = s.find("\r\n")) != std::string::npos;) s.erase(at, 1);
         return s;
       }(), TRUE},
      {"eight-line header", replace("OriginalSpeed=0\r\nUseSimilarWin=1\r\nUseRecWin=1\r\nTriggerRobot=Other\r\n"
                                    "RunAtBackground=0\r\n", ""), FALSE},
      {"an extra key", replace("RunAtBackground=0\r\n", "RunAtBackground=0\r\nExtra=1\r\n"), FALSE},
      {"keys in another order", replace("UseSimilarWin=1\r\nUseRecWin=1\r\n", "UseRecWin=1\r\nUseSimilarWin=1\r\n"), FALSE},
      {"a number written otherwise", replace("RepeatTimes=7", "RepeatTimes=07"), FALSE},
      {"a fifth rectangle number", replace("WinRect=1,2,300,400", "WinRect=1,2,300,400,5"), FALSE},
      {"records header without records", replace(sample.substr(sample.find("WinIndex=1")), ""), FALSE},
      {"lower-case records header", replace("[RecWinInfo]", "[recwininfo]"), FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    WriteFileBytes(folder.File("Clicker.txt"), c.bytes);
    CRobot r;
    ASSERT_EQ(r.LoadFromFile(folder.File("Clicker.txt").c_str()), 1);
    EXPECT_EQ(r.FileReadsBack, c.readsBack);
  }
}

// "[RecWinInfo]" ends the action lines in any letter case, as for the playback reader.
TEST(RobotFile, RecordsHeaderInAnyCaseEndsTheActionLines) {
  std::string sample = kSampleFile;
  sample.replace(sample.find("[RecWinInfo]"), 12, "[RECWININFO]");
  TempFolder folder;
  WriteFileBytes(folder.File("Clicker.txt"), sample);
  CRobot r;
  ASSERT_EQ(r.LoadFromFile(folder.File("Clicker.txt").c_str()), 1);
  EXPECT_EQ(r.ActionLines.GetSize(), 3);
  EXPECT_EQ(r.WinRecords.GetSize(), 2);
}

TEST(RobotFile, ABrokenRecordIsShownOnlyWhenAsked) {
  TempFolder folder;
  std::string sample = kSampleFile;
  // "WinRect=1,2,300,400" is 19 characters, and it is replaced by a rectangle of only two numbers.
  sample.replace(sample.find("WinRect=1,2,300,400"), 19, "WinRect=1,2");
  WriteFileBytes(folder.File("Clicker.txt"), sample);
  MessageBoxCapture boxes;
  CRobot r;
  // Passing FALSE as the second argument stops the message box. The load still returns 0 and marks
  // the file as not reading back.
  EXPECT_EQ(r.LoadFromFile(folder.File("Clicker.txt").c_str(), FALSE), 0);
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_FALSE(r.FileReadsBack);
  EXPECT_EQ(r.LoadFromFile(folder.File("Clicker.txt").c_str()), 0);
  EXPECT_EQ(boxes.boxes().size(), 1u);
}

// A UTF-8 byte-order mark (an editor may add one) is not part of the first line.
TEST(RobotFile, AUtf8ByteOrderMarkIsSkipped) {
  TempFolder folder;
  WriteFileBytes(folder.File("Clicker.txt"), std::string("\xEF\xBB\xBF") + kSampleFile);
  CStringArray lines;
  ASSERT_TRUE(ReadRobotFileLines(folder.File("Clicker.txt").c_str(), lines));
  EXPECT_EQ(lines[0].str(), "[General]");
  CRobot r;
  ASSERT_EQ(r.LoadFromFile(folder.File("Clicker.txt").c_str()), 1);
  EXPECT_TRUE(r.FileReadsBack);
}

// The real program's played input as people meet it: a robot started by its hotkey while the
// user still holds the hotkey, the end key pressed while a robot types, and background play,
// each driven through X (xdotool) into Wine's Notepad or the logging target window.
#include <gtest/gtest.h>

#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/runkeywatch.h"
#include "script/builtins/keysupgate.h"
#include "tests/support/hotkey_probe.h"
#include "tests/support/input_recorder.h"
#include "tests/support/notepad.h"
#include "tests/support/pindrel_process.h"
#include "tests/support/robot_folder.h"
#include "tests/support/test_support.h"
#include "tests/support/test_target.h"

using namespace testing_support;

namespace {

std::string At(const char* statement, POINT p) {
  return std::string(statement) + "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

std::string KeySend(const char* key) { return std::string("KeySend(\"\",\"\",\"\",\"") + key + "\", 1)"; }

std::string Letters(size_t count, char first = 'a') {
  std::string letters;
  for (size_t i = 0; i < count; ++i) letters += static_cast<char>(first + i % 26);
  return letters;
}

class PlayedInput : public ::testing::Test {
protected:
  void TearDown() override { app.Kill(); }

  void StartApp() {
    ASSERT_TRUE(app.Start());
    ASSERT_TRUE(app.WaitForMainWindow());
  }
  // X keys reach Wine only while one of its windows has the X focus, which follows Wine's
  // foreground window a moment later.
  void Front(HWND window) {
    ASSERT_TRUE(BringToFront(window));
    PumpFor(150);
  }
  // A robot's run is over once its start key is registered again.
  bool WaitForRunEnd(const char* startKey) {
    PumpFor(300);
    return WaitUntilKeyTaken(startKey, 15000);
  }

  // Runs after which a program once kept a wrong idea of the keys the user holds: the end key's
  // press was then taken for the user's own combination. Writes the robots they play.
  struct EarlierRun {
    const char* name;
    std::function<void()> run;
  };
  std::vector<EarlierRun> EarlierRuns() {
    folder.Write({"Waiter", "Ctrl + Alt + Y", "Ctrl + Alt + E", 1, 0, 1, {"WAIT(10000)"}});
    folder.Write({"Capitals", "None", "None", 0, 0, 1, {"Send(\"" + Letters(150, 'A') + "\")"}});
    folder.Write({"Short", "Ctrl + Alt + O", "None", 1, 0, 1, {"Send(\"k\")"}});
    return {
        {"a waiting robot stopped by Ctrl + Alt + E with the E let go first",
         [this] {
           Xdo("key ctrl+alt+y");
           ASSERT_TRUE(PumpUntil([] { return !KeyTaken("Ctrl + Alt + Y"); }, 10000)) << "the run began";
           PumpFor(300);
           Xdo("keydown ctrl+alt sleep 0.1 keydown e sleep 0.3 keyup e sleep 0.4 keyup ctrl+alt");
           EXPECT_TRUE(WaitForRunEnd("Ctrl + Alt + Y"));
         }},
        {"a robot typing capitals asked for by a second instance",
         [] {
           PindrelProcess second;
           ASSERT_TRUE(second.Start("-a Capitals"));
           EXPECT_EQ(second.WaitForExit(20000), 18);
         }},
        {"a hotkey run whose modifiers the user holds until it has ended",
         [this] {
           Xdo("keydown ctrl+alt+o sleep 0.2 keyup o sleep 2.6 keyup ctrl+alt");
           EXPECT_TRUE(WaitForRunEnd("Ctrl + Alt + O"));
         }},
    };
  }

  RobotFolder folder;
  PindrelProcess app;
};

// How a person presses the start key: at once, or holding it a while.
const char* const kStartPresses[] = {"key ctrl+alt+y", "keydown ctrl+alt+y sleep 0.4 keyup ctrl+alt+y"};

}  // namespace

TEST_F(PlayedInput, ARobotStartedByItsHotkeyTypesEveryKeyWhetherTheKeyIsLetGoAtOnceOrHeld) {
  folder.Write({"Typist", "Ctrl + Alt + Y", "None", 1, 0, 1,
                {KeySend("A"), KeySend("B"), KeySend("C"), "WAIT(300)", KeySend("D")}});
  folder.Write({"One Key", "Ctrl + Alt + O", "None", 1, 0, 1, {KeySend("K")}});
  StartApp();
  Notepad notepad;
  ASSERT_TRUE(notepad.Start());
  struct Case {
    const char* press;
    const char* startKey;
    const char* typed;
  } const cases[] = {{kStartPresses[0], "Ctrl + Alt + Y", "abcd"},
                     {kStartPresses[1], "Ctrl + Alt + Y", "abcd"},
                     {"keydown ctrl+alt+o sleep 0.4 keyup ctrl+alt+o", "Ctrl + Alt + O", "k"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.press);
    notepad.Clear();
    Front(notepad.window());
    Xdo(c.press);
    PumpUntil([&] { return notepad.Text().size() >= strlen(c.typed); }, 10000);
    EXPECT_TRUE(WaitForRunEnd(c.startKey));
    EXPECT_EQ(notepad.SettledText(), c.typed);
  }
}

TEST_F(PlayedInput, ARobotStartedByItsHotkeyClicksPlainlyWhetherTheKeyIsLetGoAtOnceOrHeld) {
  TestTarget target;
  ASSERT_TRUE(target.Start("Pindrel Clicks", 20, 60));
  folder.Write({"Clicker", "Ctrl + Alt + Y", "None", 1, 0, 1,
                {At("MouseMove", target.ScreenPoint(60, 20)), "MouseClick(\"left\", 1)"}});
  StartApp();
  for (const char* press : kStartPresses) {
    SCOPED_TRACE(press);
    target.ClearLog();
    Front(target.hwnd());
    Xdo(press);
    EXPECT_TRUE(target.WaitForMessages("WM_LBUTTONUP", 1, 10000));
    EXPECT_TRUE(WaitForRunEnd("Ctrl + Alt + Y"));
    std::vector<std::string> clicks;
    for (const TargetEvent& e : target.Events())
      if (e.message.find("BUTTON") != std::string::npos)
        clicks.push_back(e.message + " " + std::to_string(e.a) + " " + std::to_string(e.b) + " keys " +
                         std::to_string(e.keys));
    EXPECT_EQ(clicks, (std::vector<std::string>{"WM_LBUTTONDOWN 60 20 keys 0", "WM_LBUTTONUP 60 20 keys 0"}));
    PumpFor(600);  // beyond the double-click time
  }
}

namespace {

std::string EditText(const TestTarget& target) {
  char text[128] = "";
  SendMessageA(target.Control(TestTarget::kEdit), WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  return text;
}

}  // namespace

// Characters the keyboard layout has no key for reach the window as themselves, typed as text or
// by their code: the multiplication sign has no key on a US keyboard (and the X keyboard of the
// tests has none for the brackets either); {ASC n} counts in the OEM code page, {ASC 0n} in the
// ANSI one.
TEST_F(PlayedInput, CharactersWithoutAKeyOnTheLayoutAreTypedAsThemselves) {
  TestTarget target;
  ASSERT_TRUE(target.Start("Pindrel Typed Characters", 20, 60));
  folder.Write({"Typist", "Ctrl + Alt + Y", "None", 1, 0, 1,
                {"Send(\"a(b)c\xD7\")", "Send(\"{ASC 40}{ASC 41}{ASC 0215}{ASC 65}\")"}});
  StartApp();
  Front(target.hwnd());
  const POINT field = target.ScreenPoint(60, 20);  // the edit control
  Xdo("mousemove " + std::to_string(field.x) + " " + std::to_string(field.y) + " click 1");
  ASSERT_TRUE(PumpUntil([&] { return target.WaitForMessages("WM_LBUTTONUP", 1, 100); }, 5000));
  Xdo(kStartPresses[1]);
  const std::string typed = "a(b)c\xD7()\xD7" "A";
  PumpUntil([&] { return EditText(target).size() >= typed.size(); }, 10000);
  EXPECT_TRUE(WaitForRunEnd("Ctrl + Alt + Y"));
  PumpFor(300);
  EXPECT_EQ(EditText(target), typed);
}

// The end key, pressed as a person presses it while a robot types one long text; three times.
TEST_F(PlayedInput, TheEndKeyStopsARobotThatTypesAndNoneOfTheUsersKeysReachItsText) {
  std::string letters;
  for (int i = 0; i < 400; ++i) letters += static_cast<char>('a' + i % 26);
  folder.Write({"Typist", "Ctrl + Alt + Y", "Ctrl + Alt + E", 1, 0, 1, {"Send(\"" + letters + "\")"}});
  StartApp();
  Notepad notepad;
  ASSERT_TRUE(notepad.Start());
  for (int attempt = 1; attempt <= 3; ++attempt) {
    SCOPED_TRACE(attempt);
    notepad.Clear();
    Front(notepad.window());
    Xdo(kStartPresses[0]);
    ASSERT_TRUE(PumpUntil([&] { return !notepad.Text().empty(); }, 10000));
    PumpFor(600);
    // Ctrl and Alt go down a moment before the letter, as a person's fingers do. The letter is
    // held a little longer than a quick press: on a busy machine Notepad can be a few dozen of the
    // robot's letters behind, and it catches up while the key is down; a robot that went on past
    // the press would type several times as many meanwhile.
    Xdo("keydown ctrl+alt sleep 0.1 keydown e sleep 0.8 keyup e keyup ctrl+alt");
    const size_t whenLetGo = notepad.Text().size();
    EXPECT_TRUE(WaitForRunEnd("Ctrl + Alt + Y"));
    const std::string typed = notepad.SettledText();
    EXPECT_LT(typed.size(), letters.size());
    EXPECT_LE(typed.size(), whenLetGo + 20) << "stopped while the key was down";
    EXPECT_EQ(typed, letters.substr(0, typed.size())) << "only the robot's letters, in order";
  }
}

namespace {

// The characters a target took, in order.
std::string Typed(const TestTarget& target) {
  std::string typed;
  for (const TargetEvent& e : target.Events())
    if (e.message == "WM_CHAR") typed += static_cast<char>(e.a);
  return typed;
}

// The characters once no more come.
std::string SettledTyped(const TestTarget& target) {
  std::string typed = Typed(target);
  for (;;) {
    PumpFor(400);
    std::string now = Typed(target);
    if (now == typed) return typed;
    typed = now;
  }
}

void PutClipboard(const std::string& text) {
  if (!OpenClipboard(nullptr)) return;
  EmptyClipboard();
  if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1)) {
    memcpy(GlobalLock(memory), text.c_str(), text.size() + 1);
    GlobalUnlock(memory);
    if (!SetClipboardData(CF_TEXT, memory)) GlobalFree(memory);
  }
  CloseClipboard();
}

}  // namespace

// Each run starts from the keys the user holds at its start: a plain end key stops a typing robot
// at its press after any earlier run of the same program, whatever that run saw of the user's
// keys (let go while nothing watched them) or of the robot's own Shift.
TEST_F(PlayedInput, APlainEndKeyStopsATypingRobotAtItsPressWhateverEarlierRunsSawOfTheKeys) {
  const std::string letters = Letters(400);
  folder.Write({"Typist", "<F9>", "<F11>", 1, 0, 1, {"Send(\"" + letters + "\")"}});
  TestTarget target;
  ASSERT_TRUE(target.Start("Pindrel Keys After Runs", 20, 60));
  const std::vector<EarlierRun> cases = EarlierRuns();
  for (const EarlierRun& c : cases) {
    SCOPED_TRACE(c.name);
    app.Kill();
    StartApp();
    target.ClearLog();
    Front(target.hwnd());
    c.run();
    PumpFor(300);
    target.ClearLog();
    Front(target.hwnd());
    Xdo("key F9");
    ASSERT_TRUE(PumpUntil([&] { return !Typed(target).empty(); }, 10000));
    PumpFor(300);
    Xdo("keydown F11 sleep 0.3 keyup F11");
    const size_t whenLetGo = Typed(target).size();
    EXPECT_TRUE(WaitForRunEnd("<F9>"));
    const std::string typed = SettledTyped(target);
    EXPECT_LE(typed.size(), whenLetGo + 20) << "stopped while the key was down";
    EXPECT_EQ(typed, letters.substr(0, typed.size())) << "only the robot's letters, in order";
  }
}

// A robot that types in a loop until its own hotkey, with a modifier, ends it.
TEST_F(PlayedInput, AScriptHotkeyWithAModifierActsWhileItsRobotTypes) {
  folder.Write({"Quitter", "<F9>", "<F11>", 1, 0, 1,
                {"HotKeySet(\"^q\", \"Quit\")", "While 1", "  Send(\"abcdefghij\")", "Wend", "Func Quit()", "  Exit",
                 "EndFunc"}});
  StartApp();
  TestTarget target;
  ASSERT_TRUE(target.Start("Pindrel Script Hotkey", 20, 60));
  Front(target.hwnd());
  Xdo("key F9");
  ASSERT_TRUE(PumpUntil([&] { return !Typed(target).empty(); }, 10000));
  PumpFor(300);
  Xdo("keydown ctrl sleep 0.1 keydown q sleep 0.3 keyup q keyup ctrl");
  EXPECT_TRUE(WaitUntilKeyTaken("<F9>", 5000)) << "the run went on";
  if (!KeyTaken("<F9>")) Xdo("key F11");
  const std::string typed = SettledTyped(target);
  EXPECT_EQ(typed.find_first_not_of("abcdefghij"), std::string::npos) << typed;
}

// A start hotkey held long: its repeats reach no window and start nothing, the robot plays once
// (each run adds an "r" to the clipboard), and the key is up once the user lets go. A robot
// without a key or click ends before the key is let go.
TEST_F(PlayedInput, AStartHotkeyHeldLongStartsItsRobotOnceAndItsRepeatsGoNowhere) {
  const std::string countRun = "ClipPut(ClipGet() & \"r\")";
  folder.Write({"Combination", "Ctrl + Alt + Y", "None", 1, 0, 1, {countRun, "Send(\"k\")"}});
  folder.Write({"Plain", "<F7>", "None", 1, 0, 1, {countRun, "Send(\"k\")"}});
  folder.Write({"Quiet", "<F8>", "None", 1, 0, 1, {countRun}});
  StartApp();
  TestTarget target;
  ASSERT_TRUE(target.Start("Pindrel Held Start Key", 20, 60));
  struct Case {
    const char* press;
    const char* startKey;
    int vk;
    const char* typed;
  } const cases[] = {{"keydown ctrl+alt+y sleep 1.2 keyup y keyup ctrl+alt", "Ctrl + Alt + Y", 'Y', "k"},
                     {"keydown F7 sleep 3 keyup F7", "<F7>", VK_F7, "k"},
                     {"keydown F8 sleep 1.5 keyup F8", "<F8>", VK_F8, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.press);
    PutClipboard("runs: ");
    target.ClearLog();
    Front(target.hwnd());
    Xdo(c.press);
    EXPECT_TRUE(WaitForRunEnd(c.startKey));
    EXPECT_EQ(SettledTyped(target), c.typed);
    EXPECT_EQ(ClipboardText(), "runs: r");
    int pressesOfTheKey = 0;
    for (const TargetEvent& e : target.Events())
      if ((e.message == "WM_KEYDOWN" || e.message == "WM_SYSKEYDOWN") && e.a == c.vk) ++pressesOfTheKey;
    EXPECT_EQ(pressesOfTheKey, 0);
    EXPECT_GE(GetAsyncKeyState(c.vk), 0) << "left down";
  }
}

// A modifier the user presses while the robot types and holds past the run's end is down for the
// user's next key.
TEST_F(PlayedInput, AModifierHeldFromWhileTheRobotTypedToAfterItsEndReachesTheNextKey) {
  folder.Write({"Typist", "<F9>", "None", 1, 0, 1, {"Send(\"" + Letters(120) + "\")"}});
  StartApp();
  TestTarget target;
  ASSERT_TRUE(target.Start("Pindrel Modifier After Run", 20, 60));
  struct Case {
    const char* modifier;
    const char* key;
    const char* typed;
  } const cases[] = {{"ctrl", "c", "\x03"}, {"shift", "x", "X"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.modifier);
    target.ClearLog();
    Front(target.hwnd());
    Xdo("key F9");
    ASSERT_TRUE(PumpUntil([&] { return !Typed(target).empty(); }, 10000));
    PumpFor(300);
    Xdo(std::string("keydown ") + c.modifier);
    EXPECT_TRUE(WaitForRunEnd("<F9>"));
    SettledTyped(target);
    target.ClearLog();
    Xdo(std::string("keydown ") + c.key + " sleep 0.3 keyup " + c.key + " sleep 0.1 keyup " + c.modifier);
    EXPECT_EQ(SettledTyped(target), c.typed);
  }
}

// A robot that only moves the pointer stops at the press of its end key, held long as a person may
// hold it, after any earlier run of the same program; the key's press and release reach no window.
TEST_F(PlayedInput, TheEndKeyStopsAPointerMovingRobotAtItsPressWhateverEarlierRunsSawOfTheKeys) {
  TestTarget target;
  ASSERT_TRUE(target.Start("Pindrel Pointer Robot", 20, 60));
  folder.Write({"Mover", "<F9>", "Ctrl + Alt + E", 1, 0, 1,
                {"While 1", At("MouseMove", target.ScreenPoint(300, 200)), At("MouseMove", target.ScreenPoint(340, 240)),
                 "Wend"}});
  const std::vector<EarlierRun> cases = EarlierRuns();
  auto lastMove = [&] {
    long long last = 0;
    for (const TargetEvent& e : target.Events(true))
      if (e.message == "WM_MOUSEMOVE") last = e.micros;
    return last;
  };
  for (const EarlierRun& c : cases) {
    SCOPED_TRACE(c.name);
    app.Kill();
    StartApp();
    target.ClearLog();
    Front(target.hwnd());
    c.run();
    PumpFor(300);
    Front(target.hwnd());
    target.ClearLog();
    Xdo("key F9");
    ASSERT_TRUE(PumpUntil([&] { return lastMove() != 0; }, 10000)) << "the pointer moved";
    PumpFor(300);
    target.ClearLog();
    Xdo("keydown ctrl+alt sleep 0.1 keydown e");
    const long long pressed = NowMicroseconds();
    PumpFor(1500);
    Xdo("keyup e sleep 0.05 keyup ctrl+alt");
    EXPECT_TRUE(WaitForRunEnd("<F9>"));
    PumpFor(300);
    EXPECT_LT((lastMove() - pressed) / 1000, 500) << "ms from the press to the pointer's last move, held 1,500 ms";
    std::vector<std::string> keysOfE;
    for (const TargetEvent& e : target.Events())
      if (e.a == 'E' && e.message.find("KEY") != std::string::npos) keysOfE.push_back(e.message);
    EXPECT_EQ(keysOfE, std::vector<std::string>{});
  }
}

// The hook's decisions, event by event: "u" the user's, "p" a program's; "+" press, "-" release.
// One filter serves every run, as in the program: each case is a run that begins with the keys
// down then (read before the robot's first key) and the start hotkey's key; between runs no hook
// watches, so releases after a case's last step go unseen.
TEST(UserKeyFilter, RecognisesEndKeysFromTheUsersOwnKeysAndHoldsTheirCombinationsBackWhileARobotTypes) {
  const CEndKey ctrlAltE = {0xC123, MOD_CONTROL | MOD_ALT, 'E'}, f11 = {0xC124, 0, VK_F11};
  const CEndKey ctrlQ = {5, MOD_CONTROL, 'Q'};  // a script's hotkey, in its slot 5
  struct Step {
    const char* event;  // who, press or release, virtual key
    UINT vk;
    DWORD at;
    CUserKeyFilter::Verdict verdict;
  };
  using V = CUserKeyFilter::Verdict;
  const struct Case {
    const char* name;
    std::set<UINT> down;  // at the run's start
    UINT startVk;
    std::vector<Step> steps;
  } cases[] = {
      {"end key while the robot types",
       {},
       0,
       {{"p+", 'A', 0, V::kPass}, {"u+", VK_LCONTROL, 10, V::kHoldBack}, {"p+", VK_CONTROL, 11, V::kPass},
        {"u+", VK_LMENU, 60, V::kHoldBack}, {"u+", 'E', 120, V::kEndKey}, {"u+", 'E', 150, V::kHoldBack},
        {"u-", 'E', 400, V::kHoldBack}, {"u-", VK_LMENU, 410, V::kHoldBack}, {"u-", VK_LCONTROL, 420, V::kHoldBack}}},
      {"end key while the robot waits: the modifiers pass, and are let go after the run",
       {},
       0,
       {{"p+", 'A', 0, V::kPass}, {"u+", VK_RCONTROL, 500, V::kPass}, {"u+", VK_RMENU, 510, V::kPass},
        {"u+", 'E', 520, V::kEndKey}, {"u-", 'E', 600, V::kHoldBack}}},
      {"a plain end key in the next run, while the robot types",
       {},
       0,
       {{"p+", 'A', 1000, V::kPass}, {"u+", VK_F11, 1010, V::kEndKey}, {"u-", VK_F11, 1100, V::kHoldBack}}},
      {"other keys of the user",
       {},
       0,
       {{"u+", 'E', 0, V::kPass}, {"u-", 'E', 10, V::kPass}, {"p+", 'A', 20, V::kPass},
        {"u+", 'Q', 30, V::kPass}, {"u+", VK_LSHIFT, 40, V::kHoldBack}, {"u+", 'Q', 500, V::kHoldBack},
        {"u-", 'Q', 510, V::kPass}, {"u-", VK_LSHIFT, 520, V::kHoldBack}, {"u+", 'Q', 530, V::kPass},
        {"u-", 'Q', 540, V::kPass}}},
      {"Ctrl + E and Ctrl + Alt + Shift + E are not the end key",
       {},
       0,
       {{"u+", VK_LCONTROL, 0, V::kPass}, {"u+", 'E', 10, V::kPass}, {"u+", VK_LMENU, 20, V::kPass},
        {"u+", VK_LSHIFT, 30, V::kPass}, {"u+", 'E', 40, V::kPass}}},
      {"the user still holds Ctrl + Alt of the start key Ctrl + Alt + T; its repeats go nowhere",
       {VK_LCONTROL, VK_LMENU, 'T'},
       'T',
       {{"u+", 'T', 0, V::kHoldBack}, {"u-", 'T', 10, V::kPass}, {"u+", 'E', 20, V::kEndKey},
        {"u-", VK_LCONTROL, 30, V::kPass}, {"u-", VK_LMENU, 40, V::kPass}, {"u-", 'E', 50, V::kHoldBack}}},
      {"a script's hotkey while the robot types: it acts at each repeat, as a registered one does",
       {},
       0,
       {{"p+", 'A', 0, V::kPass}, {"u+", VK_LCONTROL, 10, V::kHoldBack}, {"u+", 'Q', 20, V::kScriptKey},
        {"u+", 'Q', 50, V::kScriptKey}, {"u-", 'Q', 60, V::kHoldBack}, {"u-", VK_LCONTROL, 70, V::kHoldBack}}},
  };
  CUserKeyFilter filter;
  filter.SetEndKeys({ctrlAltE, f11});
  filter.SetScriptKeys({ctrlQ});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    filter.BeginRun(c.down, c.startVk);
    filter.SetActive(true);
    for (const Step& step : c.steps) {
      CEndKey key = {0, 0, 0};
      V verdict = filter.OnKey(step.vk, step.event[1] == '-', step.event[0] == 'p', step.at, &key);
      EXPECT_EQ(verdict, step.verdict) << step.event << " " << step.vk << " at " << step.at;
      EXPECT_EQ(key.id, verdict == V::kEndKey ? (step.vk == 'E' ? ctrlAltE.id : f11.id)
                        : verdict == V::kScriptKey ? ctrlQ.id
                                                   : 0);
    }
    filter.SetActive(false);
  }
  // A run that is over recognises nothing, but still holds back the releases of what it held;
  // modifiers it held back that the user still holds are to be made down.
  filter.BeginRun({}, 0);
  filter.SetActive(true);
  EXPECT_EQ(filter.OnKey('A', false, true, 0, nullptr), CUserKeyFilter::kPass);
  EXPECT_EQ(filter.OnKey(VK_LCONTROL, false, false, 5, nullptr), CUserKeyFilter::kHoldBack);
  EXPECT_EQ(filter.OnKey('C', false, false, 6, nullptr), CUserKeyFilter::kHoldBack);
  filter.SetActive(false);
  EXPECT_TRUE(filter.HoldingBack());
  EXPECT_EQ(filter.OnKey(VK_LMENU, false, false, 7, nullptr), CUserKeyFilter::kPass);
  EXPECT_EQ(filter.OnKey('E', false, false, 8, nullptr), CUserKeyFilter::kPass);
  EXPECT_EQ(filter.TakeModifiersToPress({VK_LMENU}), std::vector<UINT>{VK_LCONTROL});
  EXPECT_EQ(filter.TakeModifiersToPress({VK_LMENU, VK_LCONTROL}), std::vector<UINT>{});
  EXPECT_EQ(filter.OnKey(VK_LCONTROL, true, false, 9, nullptr), CUserKeyFilter::kPass);
  EXPECT_TRUE(filter.HoldingBack());
  EXPECT_EQ(filter.OnKey('C', true, false, 10, nullptr), CUserKeyFilter::kHoldBack);
  EXPECT_FALSE(filter.HoldingBack());
  // The robot's own Shift, down when the hook came, is not the user's; a key let go unseen is
  // forgotten.
  filter.BeginRun({VK_LMENU}, 0);
  filter.ForgetReleased({VK_LSHIFT});
  filter.SetActive(true);
  EXPECT_EQ(filter.UserModifiers(), 0u);
  EXPECT_EQ(filter.OnKey(VK_F11, false, false, 20, nullptr), CUserKeyFilter::kEndKey);
}

// The gate passes what the robot asks for unchanged, its first effect once the keys are up or its
// time is over; then the seam it replaced is back in place.
TEST(KeysUpGate, HoldsTheFirstEffectUntilTheKeysAreUpOrItsTimeIsOver) {
  for (bool held : {false, true}) {
    SCOPED_TRACE(held ? "keys held throughout" : "keys up");
    InputRecorder rec;
    if (held) rec.down = {VK_CONTROL};
    const DWORD start = GetTickCount();
    DWORD firstEffect = 0;
    {
      CKeysUpGate gate({'Y', VK_CONTROL, VK_MENU}, 300);
      EXPECT_EQ(&Input(), &gate);
      EXPECT_EQ(Input().AsyncKeyState(VK_CONTROL) < 0, held);
      Input().Delay(5);
      EXPECT_FALSE(gate.IsOpen()) << "a wait is no effect";
      Input().KeybdEvent('A', 0, 0);
      firstEffect = GetTickCount() - start;
      EXPECT_TRUE(gate.IsOpen());
      EXPECT_EQ(&Input(), &rec);
      Input().MouseEvent(MOUSEEVENTF_LEFTDOWN, 0, 0, 0);
    }
    EXPECT_EQ(&Input(), &rec);
    EXPECT_EQ(rec.events, Seq("wait 5, down 65, mouse 2 0 0 0"));
    EXPECT_EQ(firstEffect >= 250, held) << firstEffect << " ms";
  }
}

namespace {

// A robot file that plays in the background ("Run clicks at background") and at a faster speed
// when asked.
void WriteRobot(const RobotFolder& folder, const RobotFixture& robot, bool background, bool faster) {
  std::string text = RobotFileText(robot);
  auto set = [&](const std::string& from, const std::string& to) { text.replace(text.find(from), from.size(), to); };
  if (background) set("RunAtBackground=0", "RunAtBackground=1");
  if (faster) set("OriginalSpeed=1", "OriginalSpeed=0");
  WriteFileBytes(folder.File(robot.name), text);
}

// The processor time the threads of a process have used so far, in ms, read from one snapshot
// of its threads; -1 when there is none, or a thread of the process whose times cannot be read,
// or none at all.
// (Wine gives another process's own times as nothing; its threads' times are the system's.)
double ThreadsProcessorMs(DWORD pid) {
  double ms = 0;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return -1;
  THREADENTRY32 entry = {};
  entry.dwSize = sizeof entry;
  int threads = 0;
  bool read = true;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID != pid) continue;
    HANDLE thread = OpenThread(THREAD_QUERY_INFORMATION, FALSE, entry.th32ThreadID);
    // Wine's snapshot also lists threads that have ended: no such thread is no thread.
    if (!thread && GetLastError() == ERROR_INVALID_PARAMETER) continue;
    FILETIME created, exited, kernel, user;
    if (thread && GetThreadTimes(thread, &created, &exited, &kernel, &user)) {
      auto toMs = [](FILETIME t) { return ((static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 10000.0; };
      ms += toMs(kernel) + toMs(user);
      ++threads;
    } else {
      read = false;
    }
    if (thread) CloseHandle(thread);
  }
  CloseHandle(snapshot);
  return read && threads > 0 ? ms : -1;
}

// The same, asked again should a thread be caught as it ends.
double ProcessorMs(DWORD pid) {
  double ms = -1;
  for (int attempt = 0; attempt < 3 && ms < 0; ++attempt) ms = ThreadsProcessorMs(pid);
  return ms;
}

}  // namespace

// The robot clicks left and then right in its own window while the user's pointer rests on the
// user's window: each click returns the pointer and the focus to the user, and the user's window
// never takes the returns for a double click.
TEST_F(PlayedInput, BackgroundClicksReturnToTheUserWithoutADoubleClick) {
  TestTarget user, robots;
  ASSERT_TRUE(user.Start("Pindrel User Window", 20, 60));
  ASSERT_TRUE(robots.Start("Pindrel Robot Window", 700, 60));
  const POINT rest = user.ScreenPoint(300, 200), there = robots.ScreenPoint(300, 200);
  WriteRobot(folder,
             {"Background", "None", "None", 0, 0, 1,
              {At("MouseMove", there), "MouseClick(\"left\", 1)", At("MouseMove", there), "MouseClick(\"right\", 1)"}},
             true, false);
  Front(user.hwnd());
  Xdo("mousemove " + std::to_string(rest.x) + " " + std::to_string(rest.y));
  PumpFor(600);  // beyond the double-click time of any click before
  user.ClearLog();
  ASSERT_TRUE(app.Start("-a Background"));
  EXPECT_EQ(app.WaitForExit(20000), 18);
  EXPECT_TRUE(robots.WaitForMessages("WM_RBUTTONUP", 1));
  std::vector<std::string> clicks;
  for (const std::string& line : user.EventLines())
    if (line.find("BUTTON") != std::string::npos) clicks.push_back(line);
  EXPECT_EQ(clicks, (std::vector<std::string>{"main WM_LBUTTONDOWN 300 200", "main WM_LBUTTONUP 300 200"}));
  POINT pointer = {0, 0};
  GetCursorPos(&pointer);
  EXPECT_EQ(pointer.x, rest.x);
  EXPECT_EQ(pointer.y, rest.y);
  EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == user.hwnd(); }, 3000)) << "the focus is the user's again";
}

// A robot started by its hotkey clicks into a field of its own window in the background and then
// types there, as text and as key presses: every key goes to the field it clicked, none to the
// user's window, which the click after each of the robot's clicks gave back to the user.
TEST_F(PlayedInput, InABackgroundRunKeysGoToTheWindowTheRobotClickedNotToTheUsers) {
  TestTarget user, robots;
  ASSERT_TRUE(user.Start("Pindrel User Window", 20, 60));
  ASSERT_TRUE(robots.Start("Pindrel Robot Window", 700, 60));
  const POINT rest = user.ScreenPoint(300, 200), field = robots.ScreenPoint(60, 20);
  WriteRobot(folder,
             {"Background", "Ctrl + Alt + Y", "None", 1, 0, 1,
              {At("MouseMove", field), "MouseClick(\"left\", 1)", "Send(\"hello{LEFT}{BS}\")", KeySend("X"),
               "Send(\"(w)\")"}},
             true, false);
  StartApp();
  Front(user.hwnd());
  Xdo("mousemove " + std::to_string(rest.x) + " " + std::to_string(rest.y));
  PumpFor(600);
  user.ClearLog();
  Xdo(kStartPresses[1]);
  PumpUntil([&] { return EditText(robots).size() >= 8; }, 10000);
  EXPECT_TRUE(WaitForRunEnd("Ctrl + Alt + Y"));
  PumpFor(300);
  EXPECT_EQ(EditText(robots), "helx(w)o");
  // The user's window has seen only the start key, which the user pressed there.
  std::vector<std::string> keys;
  for (const TargetEvent& e : user.Events()) {
    const bool press = e.message == "WM_KEYDOWN" || e.message == "WM_SYSKEYDOWN";
    const bool startKey = e.a == VK_CONTROL || e.a == VK_MENU || e.a == 'Y';
    if ((press && !startKey) || e.message == "WM_CHAR" || e.message == "WM_SYSCHAR")
      keys.push_back(e.control + " " + e.message + " " + std::to_string(e.a));
  }
  EXPECT_EQ(keys, std::vector<std::string>{});
  EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == user.hwnd(); }, 3000)) << "the focus is the user's again";
}

// A robot repeated until stopped whose lines are all left out at the faster speed (a line marked
// for it, a short wait) has nothing to play in a pass: it waits for the end key without keeping a
// processor busy.
TEST_F(PlayedInput, ARobotWithNothingToPlayAtTheFasterSpeedRepeatsWithoutSpinning) {
  TestTarget target;
  ASSERT_TRUE(target.Start("Pindrel Idle Robot", 20, 60));
  WriteRobot(folder,
             {"Idle", "Ctrl + Alt + Y", "Ctrl + Alt + E", 1, 1, 1,
              {"MouseMove(10, 10)=> [remove on faster speed]", "WAIT(100)"}},
             true, true);
  StartApp();
  Front(target.hwnd());
  Xdo(kStartPresses[0]);
  ASSERT_TRUE(PumpUntil([] { return !KeyTaken("Ctrl + Alt + Y"); }, 10000)) << "the run began";
  PumpFor(300);
  const double before = ProcessorMs(app.pid());
  PumpFor(1000);
  const double after = ProcessorMs(app.pid());
  ASSERT_GE(before, 0) << "the program's processor time could not be read";
  ASSERT_GE(after, 0) << "the program's processor time could not be read";
  EXPECT_LT(after - before, 200) << "ms of processor time in one second";
  Front(target.hwnd());
  Xdo("keydown ctrl+alt+e sleep 0.3 keyup ctrl+alt+e");
  EXPECT_TRUE(WaitForRunEnd("Ctrl + Alt + Y"));
}

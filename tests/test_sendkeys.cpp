// The keystroke engine: key sequences through the recording seam, hotkey parsing, and real keys
// reaching a real window.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "robot/keynames.h"
#include "script/builtins/sendkeys.h"
#include "tests/support/input_recorder.h"
#include "tests/support/script_harness.h"
#include "tests/support/test_support.h"
#include "tests/support/test_target.h"

using namespace testing_support;

namespace {

// Key events of a plain press, without the waits.
std::string Tap(int vk, const char* flags = "") {
  // flags is appended to both codes, as in ' ext' for keys that carry the extended flag.
  return "down " + std::to_string(vk) + flags + ", up " + std::to_string(vk) + flags;
}

// Wraps a tap in 16's press and release, the Shift key, as the recorder shows a shifted character.
std::string Shifted(int vk) { return "down 16, " + Tap(vk) + ", up 16"; }

// Joins the parts with ', ' and puts no separator before the first.
std::string Join(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& p : parts) text += (text.empty() ? "" : ", ") + p;
  return text;
}

// Repeat(Tap(65), 3) gives three taps joined into one line.
std::string Repeat(const std::string& part, int times) { return Join(std::vector<std::string>(times, part)); }

// A window of this test program to post to or bring to the front.
class PlainWindow {
public:
  // RegisterClassA's result is not checked: when a later window registers the same class again the
  // call fails, and CreateWindowExA uses the class already registered.
  explicit PlainWindow(bool visible) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "PindrelSendKeysTest";
    RegisterClassA(&wc);
    // visible decides whether the popup is shown; the hidden form serves only as a target for
    // posted messages.
    hwnd_ = CreateWindowExA(0, wc.lpszClassName, "send keys", WS_POPUP | WS_BORDER | (visible ? WS_VISIBLE : 0), 50,
                            50, 200, 100, nullptr, nullptr, wc.hInstance, nullptr);
  }
  ~PlainWindow() { DestroyWindow(hwnd_); }
  // Copying is deleted so that only one object destroys the window.
  PlainWindow(const PlainWindow&) = delete;
  PlainWindow& operator=(const PlainWindow&) = delete;
  HWND hwnd() const { return hwnd_; }

private:
  HWND hwnd_;
};

}  // namespace

TEST(SendKeys, EventsAndDelaysOfATap) {
  struct Case {
    const char* keys;
    const char* events;
  } cases[] = {
      {"+a", "down 16, wait 1, down 65, wait 1, up 65, wait 5, up 16, wait 5"},
      {"A", "down 16, wait 1, down 65, wait 1, up 65, wait 5, up 16, wait 5"},  // Shift from the layout
      {"a", "wait 1, down 65, wait 1, up 65, wait 5, wait 5"},
      {"{ENTER 3}", "wait 1, down 13, wait 1, up 13, wait 5, down 13, wait 1, up 13, wait 5, down 13, wait 1, "
                    "up 13, wait 5, wait 5"},
      {"{a down}", "down 65"},
      {"{a up}", "up 65"},
      {"{ALTDOWN}{ALTDOWN}", "down 18"},
      {"{ALTUP}", ""},
      {"{CTRLUP}{SHIFTUP}{LWINUP}{RWINUP}", ""},
      {"{CTRLDOWN}c{CTRLUP}", "down 17, wait 1, down 67, wait 1, up 67, wait 5, wait 5, up 17"},
      {"{CAPSLOCK on}", "down 20, wait 1, up 20, wait 5"},
      {"{CAPSLOCK off}", ""},
      {"{ASC 65}", "down U+0041, wait 1, up U+0041, wait 5"},
  };
  // Each character is sent as its modifier presses, wait 1, key down, wait 1, key up, wait 5,
  // modifier releases and a final wait 5, and the waits stay even with no modifier. {key down},
  // {key up} and the held-modifier tokens send bare events. A second ALTDOWN or an unmatched up
  // token sends nothing. CAPSLOCK on taps the key only when CapsLock is off, as it is in a fresh
  // recorder.
  for (const Case& c : cases) {
    InputRecorder rec;
    CSendKeys keys;
    keys.Send(c.keys);
    EXPECT_EQ(rec.events, Seq(c.events)) << c.keys;
  }
}

// SendKeyDelay replaces the 5 after each release and SendKeyDownDelay replaces the 1 after each
// press; -1 is passed through as given.
TEST(SendKeys, DelaysAreTheOptions) {
  InputRecorder rec;
  CSendKeys keys;
  keys.SendKeyDelay = 20;
  keys.SendKeyDownDelay = -1;
  keys.Send("^x");
  EXPECT_EQ(rec.events, Seq("down 17, wait -1, down 88, wait -1, up 88, wait 20, up 17, wait 20"));
}

// Keys() leaves out the waits. A prefix ^, ! or # presses its modifier before the one next key and
// releases it afterwards, with the releases in reverse order of the presses. An unclosed brace is
// typed as '{' itself. A repeat count below 1 or not a number sends the key once. Key names ignore
// case, and the navigation keys carry the extended flag.
TEST(SendKeys, KeySequences) {
  struct Case {
    const char* keys;
    std::string expected;
  } cases[] = {
      {"^c", "down 17, " + Tap(67) + ", up 17"},
      {"!#x", "down 91, down 18, " + Tap(88) + ", up 18, up 91"},
      {"+{a", Shifted(219) + ", " + Shifted(65)},  // the unclosed brace keeps Shift for the next key
      {"{abc", Join({Shifted(219), Tap(65), Tap(66), Tap(67)})},
      {"{a 5}", Repeat(Tap(65), 5)},
      {"{! 3}", "down 16, " + Repeat(Tap(49), 3) + ", up 16"},
      {"{{}", Shifted(219)},
      {"{+}", Shifted(187)},
      {"{enter}{Tab}", Tap(13) + ", " + Tap(9)},
      {"{DEL}{LEFT 2}", Join({Tap(46, " ext"), Tap(37, " ext"), Tap(37, " ext")})},
      {"{NUMPADENTER}", Tap(13, " ext")},
      {"{NUMPADENTER down}{NUMPADENTER up}", Tap(13)},
      {"{TAB 0}{TAB -2}{TAB x}", Repeat(Tap(9), 3)},
      {"{TAB \t 2}", Repeat(Tap(9), 2)},
      {"{ALT}", Tap(18)},
      {"{ALT down}{ALT up}", Tap(18)},
      {"{ALTDOWN}{ALT}{ALTUP}", Tap(18)},
      {"{SHIFTDOWN}ab{SHIFTUP}", "down 16, " + Tap(65) + ", " + Tap(66) + ", up 16"},
      {"{SHIFTDOWN}A{SHIFTUP}", "down 16, " + Tap(65) + ", up 16"},
      {"{LWINDOWN}r{LWINUP}", "down 91 ext, " + Tap(82) + ", up 91 ext"},
      {"{RWINDOWN}{RWINDOWN}{RWINUP}", Tap(92, " ext")},
      {"{F12}{f1}{NUMPAD5 2}", Join({Tap(123), Tap(112), Tap(101), Tap(101)})},
      {"^{HOME}", "down 17, " + Tap(36, " ext") + ", up 17"},
      // The character of that code: OEM code page, ANSI with a leading 0, modulo 256, digits only.
      {"{ASC 6x5}", "down U+0041, up U+0041"},
      {"{ASC 130}{ASC 0233}{ASC 21}{ASC 0215}{ASC 321}",
       "down U+00E9, up U+00E9, down U+00E9, up U+00E9, down U+00A7, up U+00A7, down U+00D7, up U+00D7, "
       "down U+0041, up U+0041"},
      {"{ALTDOWN}{ASC 66}{ALTUP}", "down 18, down U+0042, up U+0042, up 18"},
      {"{ASC}{ASC 0}{ASC 256}{ASC 09}", ""},  // no digits, or a control character
      {"\x7F", ""},  // no key on the layout, below 128: nothing
      {"", ""},
  };
  for (const Case& c : cases) {
    InputRecorder rec;
    CSendKeys keys;
    keys.Send(c.keys);
    EXPECT_EQ(rec.Keys(), Seq(c.expected)) << c.keys;
    // After every sequence no modifier stays recorded except those set by the held-modifier
    // tokens.
    EXPECT_EQ(keys.GetModifiers() & ~CSendKeys::kHeldMask, 0u) << c.keys;
  }
}

// SendRaw types each character literally, so braces and modifier symbols become shifted keystrokes
// of their own.
TEST(SendKeys, RawTypesEverythingLiterally) {
  InputRecorder rec;
  CSendKeys keys;
  keys.SendRaw("{a}+!^#");
  EXPECT_EQ(rec.Keys(), Seq(Join({Shifted(219), Tap(65), Shifted(221), Shifted(187), Shifted(49), Shifted(54),
                                  Shifted(51)})));
}

// Held modifiers last across Send calls: the second Send types x without pressing them again.
// ReleaseHeldModifiers lets them go, clears the held flags, and leaves no key down in the
// recorder.
TEST(SendKeys, HeldModifiersStayUntilReleased) {
  InputRecorder rec;
  CSendKeys keys;
  keys.Send("{CTRLDOWN}{SHIFTDOWN}");
  keys.Send("x");  // a second send: still held, not pressed again
  EXPECT_EQ(keys.GetModifiers(), CSendKeys::kHeldCtrl | CSendKeys::kHeldShift);
  keys.ReleaseHeldModifiers();
  EXPECT_EQ(rec.Keys(), Seq("down 17, down 16, " + Tap(88) + ", up 17, up 16"));
  EXPECT_EQ(keys.GetModifiers(), 0u);
  EXPECT_TRUE(rec.down.empty());
}

TEST(SendKeys, ModifiersTheUserStillHoldsAreReleasedFirst) {
  // Alt and Win get a press of a key no keyboard has (232) before their release, so that the
  // release opens no menu.
  struct Case {
    std::set<int> held;
    std::string expected;
  } cases[] = {
      {{VK_SHIFT, VK_CONTROL, VK_LWIN}, "up 17, wait 5, up 16, wait 5, down 232, up 232, up 91 ext, wait 5"},
      {{VK_SHIFT, VK_MENU}, "down 232, up 232, up 18, wait 5, up 16, wait 5"},
      {{VK_RWIN}, "down 232, up 232, up 92 ext, wait 5"},
      {{VK_CONTROL}, "up 17, wait 5"},
  };
  // The releases come in the order Ctrl, Alt, Shift, Win, each followed by wait 5, whatever order
  // the set lists; the 232 press and release carry no wait.
  for (const Case& c : cases) {
    InputRecorder rec;
    // Marks these keys as already down before the send starts.
    rec.down = c.held;
    CSendKeys keys;
    keys.Send("a");
    EXPECT_EQ(rec.events, Seq(c.expected + ", wait 1, down 65, wait 1, up 65, wait 5, wait 5"));
  }
}

// With SendCapslockMode 1, a CapsLock that is on is tapped off before typing and tapped on again
// after. Mode 0 does no switching of its own. When the text sets CapsLock itself, the state it
// asked for is kept at the end.
TEST(SendKeys, CapsLockIsOffWhileTypingAndRestoredAfter) {
  struct Case {
    BYTE mode;
    bool capsOn;
    const char* keys;
    std::string expected;
    bool capsAfter;
  } cases[] = {
      {1, true, "ab", Join({Tap(20), Tap(65), Tap(66), Tap(20)}), true},
      {1, false, "ab", Join({Tap(65), Tap(66)}), false},
      {0, true, "ab", Join({Tap(65), Tap(66)}), true},
      // A text that sets CapsLock keeps what it asked for.
      {1, true, "{CAPSLOCK off}a", Join({Tap(20), Tap(65)}), false},
      {1, false, "{CAPSLOCK on}", Tap(20), true},
      {1, true, "{CAPSLOCK on}", Join({Tap(20), Tap(20)}), true},
      {0, true, "{CAPSLOCK on}", "", true},
  };
  for (const Case& c : cases) {
    InputRecorder rec;
    // toggledOn holds the recorder's CapsLock state, so the CapsLock taps change it and it can be
    // checked afterwards.
    if (c.capsOn) rec.toggledOn.insert(VK_CAPITAL);
    CSendKeys keys;
    keys.SendCapslockMode = c.mode;
    keys.Send(c.keys);
    EXPECT_EQ(rec.Keys(), Seq(c.expected)) << c.keys << " mode " << int(c.mode) << " on " << c.capsOn;
    EXPECT_EQ(rec.toggledOn.count(VK_CAPITAL) == 1, c.capsAfter) << c.keys;
  }
}

TEST(SendKeys, CharactersTheLayoutLacks) {
  // Layout keys: French has the grave accent, circumflex, tilde and diaeresis as dead keys but no
  // acute accent; German has the acute accent and an ordinary tilde.
  const std::map<unsigned char, SHORT> french = {{'`', 0x0637}, {'^', 0x00DD}, {'~', 0x0632}, {0xA8, 0x01DD}};
  const std::map<unsigned char, SHORT> german = {{'`', 0x01DD}, {'^', 0x00DC}, {'~', 0x06BB}, {0xB4, 0x00DD}};
  // altGr7 and altGr2 press Ctrl and Alt together around the 7 and 2 keys, which is how the French
  // cases below reach their dead keys.
  const std::string altGr7 = "down 17, down 18, " + Tap(55) + ", up 18, up 17";
  const std::string altGr2 = "down 17, down 18, " + Tap(50) + ", up 18, up 17";
  struct Case {
    const char* layout;  // nullptr: the system's (US)
    const std::map<unsigned char, SHORT>* keys;
    const char* text;
    std::string expected;
  } cases[] = {
      {nullptr, nullptr, "\xE9", "down U+00E9, up U+00E9"},  // by its OEM code 130
      {nullptr, nullptr, "\xA7", "down U+00A7, up U+00A7"},  // by its OEM code 21
      {nullptr, nullptr, "\x80", "down U+20AC, up U+20AC"},
      {nullptr, nullptr, "\xD7", "down U+00D7, up U+00D7"},
      {nullptr, nullptr, "\xC0", "down U+00C0, up U+00C0"},  // an English layout has no dead keys
      {"0000040C", &french, "\xC0", altGr7 + ", " + Shifted(65)},
      {"0000040C", &french, "\xE3", altGr2 + ", " + Tap(65)},
      {"0000040C", &french, "\xC2", Tap(221) + ", " + Shifted(65)},
      {"0000040C", &french, "\xCB", Shifted(221) + ", " + Shifted(69)},
      {"0000040C", &french, "\xC1", "down U+00C1, up U+00C1"},  // no acute accent on this layout
      {"00000407", &german, "\xC1", Tap(221) + ", " + Shifted(65)},
      {"00000407", &german, "\xE3", "down U+00E3, up U+00E3"},  // the German tilde is no dead key
      {"00000407", &german, "\xFD", Tap(221) + ", " + Tap(89)},
  };
  // A character the layout can build is typed as its dead key followed by the base letter, with
  // Shift where the letter is uppercase. One it cannot build, and each high character tried under
  // the system layout, is sent as a Unicode event.
  for (const Case& c : cases) {
    InputRecorder rec;
    if (c.layout) rec.SetLayout(c.layout, *c.keys);
    CSendKeys keys;
    keys.Send(c.text);
    EXPECT_EQ(rec.Keys(), Seq(c.expected)) << c.layout << " " << static_cast<int>(static_cast<unsigned char>(c.text[0]));
  }
}

// '(' has no key on this layout, so each of its forms is typed as a Unicode event without Shift.
// 0x7F, which also has no key, sends nothing, while x still types normally, and no modifier is
// left afterwards.
TEST(SendKeys, CharactersBelow128WithoutAKeyAreTypedAsThemselves) {
  InputRecorder rec;
  rec.SetLayout("00000409", {{'(', -1}, {'\0', -1}, {'\x7F', -1}});
  CSendKeys keys;
  keys.Send("+({}{( 3}{( down}\x7Fx");
  const std::string bracket = "down U+0028, up U+0028";
  EXPECT_EQ(rec.Keys(), Seq(Join({bracket, bracket, bracket, bracket, Tap(88)})));
  EXPECT_EQ(keys.GetModifiers(), 0u);
}

// With PostToWindow, key presses are posted to the target as messages while modifiers and lock
// keys still go out as input events. lParam carries a repeat count of 1 and the scan code in bits
// 16-23, and releases add bits 30 and 31, so 001E0001 becomes C01E0001. Keys under Alt use the
// WM_SYS messages with bit 29 set, DEL adds the extended bit 24, and a character by code is posted
// as WM_CHAR.
TEST(SendKeys, BackgroundPlayPostsKeysToTheTarget) {
  PlainWindow target(false);
  struct Case {
    const char* keys;
    const char* expected;
  } cases[] = {
      {"a", "post WM_KEYDOWN 65 001E0001, post WM_KEYUP 65 C01E0001"},
      // Modifiers and lock keys are always synthesised.
      {"+a", "down 16, post WM_KEYDOWN 65 001E0001, post WM_KEYUP 65 C01E0001, up 16"},
      {"!f", "down 18, post WM_SYSKEYDOWN 70 20210001, post WM_SYSKEYUP 70 E0210001, up 18"},
      {"^!x", "down 17, down 18, post WM_KEYDOWN 88 002D0001, post WM_KEYUP 88 C02D0001, up 18, up 17"},
      {"{DEL}", "post WM_KEYDOWN 46 01530001, post WM_KEYUP 46 C1530001"},
      {"{ENTER}", "post WM_KEYDOWN 13 001C0001, post WM_KEYUP 13 C01C0001"},
      {"{ALTDOWN}{ALTUP}", "post WM_SYSKEYDOWN 18 20380001, post WM_SYSKEYUP 18 E0380001"},
      {"{CAPSLOCK on}{NUMLOCK on}", "down 20, up 20, down 144, up 144"},
      {"{ASC 0215}", "post WM_CHAR 215 00000001"},
  };
  for (const Case& c : cases) {
    InputRecorder rec;
    CSendKeys keys;
    keys.PostToWindow = TRUE;
    keys.Send(c.keys, target.hwnd());
    EXPECT_EQ(rec.Keys(), Seq(c.expected)) << c.keys;
    // Each post must go to the window that was passed to Send.
    for (HWND h : rec.postedTo) EXPECT_EQ(h, target.hwnd()) << c.keys;
  }
}

// Without a target window, the foreground window receives the posts. The expected events show the
// first 'a' pressed as an input event, down 65, with only its release posted.
TEST(SendKeys, BackgroundPlayWithoutTargetFollowsTheForegroundWindow) {
  PlainWindow front(true);
  ASSERT_TRUE(BringToFront(front.hwnd()));
  InputRecorder rec;
  CSendKeys keys;
  keys.PostToWindow = TRUE;
  keys.Send("ab");
  EXPECT_EQ(rec.Keys(), Seq("down 65, post WM_KEYUP 65 C01E0001, post WM_KEYDOWN 66 00300001, "
                            "post WM_KEYUP 66 C0300001"));
  for (HWND h : rec.postedTo) EXPECT_EQ(h, front.hwnd());
}

// ParseHotkey reads prefix modifiers and then one key, given either as a character or as a name in
// angle brackets. An uppercase letter adds Shift from the layout. A character the layout lacks
// gives 255 with Shift, Ctrl and Alt set. A missing key, an unclosed bracket, an unknown name or a
// token that is no plain key fails.
TEST(SendKeys, ParseHotkey) {
  struct Case {
    const char* text;
    bool ok;
    int vk;
    bool shift, ctrl, alt, win;
  } cases[] = {
      {"^+<F2>", true, 113, true, true, false, false},
      {"!a", true, 65, false, false, true, false},
      {"a", true, 65, false, false, false, false},
      {"A", true, 65, true, false, false, false},  // Shift from the layout
      {"#+!^<f5>", true, 116, true, true, true, true},
      {"^<enter>", true, 13, false, true, false, false},
      {"<LWIN>", true, 91, false, false, false, false},
      {"^1", true, 49, false, true, false, false},
      {"\xE9", true, 255, true, true, true, false},  // no key on the layout
      {"<ASC>", false, 0, false, false, false, false},
      {"^<ALTDOWN>", false, 0, false, true, false, false},
      {"<F2", false, 0, false, false, false, false},
      {"<nokey>", false, 0, false, false, false, false},
      {"^+", false, 0, true, true, false, false},
      {"", false, 0, false, false, false, false},
  };
  InputRecorder rec;
  for (const Case& c : cases) {
    int vk = -1;
    // The outputs start as -1 and true, so the checks show that every flag is written even on
    // failure, where the flags keep only the modifiers read before the error.
    bool shift = true, ctrl = true, alt = true, win = true;
    EXPECT_EQ(CSendKeys::ParseHotkey(c.text, vk, shift, ctrl, alt, win), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(vk, c.vk) << c.text;
    }
    EXPECT_EQ(shift, c.shift) << c.text;
    EXPECT_EQ(ctrl, c.ctrl) << c.text;
    EXPECT_EQ(alt, c.alt) << c.text;
    EXPECT_EQ(win, c.win) << c.text;
  }
  // Parsing sends no input.
  EXPECT_TRUE(rec.events.empty());
}

TEST(SendKeys, HotkeyDisplayTextToKeyAndModifiers) {
  // The way a robot's hotkey is registered: display text, key notation in lower case, parsed.
  struct Case {
    int code;
    bool ctrl, shift, alt;
    bool ok;
  } cases[] = {
      {'M', true, true, true, true}, {113, false, false, false, true}, {123, false, true, false, true},
      {'7', true, false, true, true}, {13, false, false, true, true},   {36, true, false, false, true},
      {164, false, false, true, false},  // "<L Menu>" is no brace-token name
  };
  for (const Case& c : cases) {
    CString text = HotkeyDisplayText(c.code, c.ctrl, c.shift, c.alt);
    CString notation = HotkeyTextToScript(text);
    notation.MakeLower();
    // HotkeyDisplayText gives the shown text for a code and its modifiers, and HotkeyTextToScript
    // turns that into key notation for ParseHotkey.
    int vk = 0;
    bool shift, ctrl, alt, win;
    ASSERT_EQ(CSendKeys::ParseHotkey(notation, vk, shift, ctrl, alt, win), c.ok) << text.GetString();
    if (!c.ok) continue;
    EXPECT_EQ(vk, c.code) << text.GetString();
    EXPECT_EQ(ctrl, c.ctrl) << text.GetString();
    EXPECT_EQ(shift, c.shift) << text.GetString();
    EXPECT_EQ(alt, c.alt) << text.GetString();
    // Win never appears, since the display text is built without a Win flag.
    EXPECT_FALSE(win);
  }
}

// ForceForegroundWindow must both restore a minimized target and make it the foreground window
// while another of the test's windows is in front.
TEST(SendKeysEndToEnd, ForceForegroundRestoresAndActivates) {
  TestTarget target;
  ASSERT_TRUE(target.Start("Forced Target", 150, 150));
  PlainWindow other(true);
  ASSERT_TRUE(BringToFront(other.hwnd()));
  ShowWindow(target.hwnd(), SW_MINIMIZE);
  // Waits until the minimize has taken effect, so the later check sees the restore that
  // ForceForegroundWindow makes.
  ASSERT_TRUE(PumpUntil([&] { return IsIconic(target.hwnd()) != 0; }, 3000));

  ForceForegroundWindow(target.hwnd());
  EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == target.hwnd() && !IsIconic(target.hwnd()); }, 3000));
}

// Sending a character by its code to a control first brings the control's window forward when
// another window is in front, and sleeps 250 before typing. When the target is already in front,
// no sleep is recorded.
TEST(SendKeysEndToEnd, ACharacterByItsCodeBringsTheTargetsParentForwardFirst) {
  TestTarget target;
  ASSERT_TRUE(target.Start("Alt Numpad Target", 150, 150));
  PlainWindow other(true);
  const std::string keyed = "down U+0037, wait 1, up U+0037, wait 5";
  struct Case {
    HWND front;
    std::string events;
  } cases[] = {
      {other.hwnd(), "sleep 250, " + keyed},  // brought forward, then a pause for it to settle
      {target.hwnd(), keyed},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(BringToFront(c.front));
    InputRecorder rec;
    CSendKeys keys;
    keys.Send("{ASC 55}", target.Control(TestTarget::kEdit));
    EXPECT_EQ(rec.events, Seq(c.events));
  }
}

namespace {

// The log lines of the given messages, "message a" (or "message a b" with the flags).
std::vector<std::string> KeyLog(const TestTarget& target, const std::vector<std::string>& messages, bool flags) {
  std::vector<std::string> lines;
  // Walks the log in event order, so the lines keep the order in which the target received the
  // messages; each event is checked against every requested name.
  for (const TargetEvent& e : target.Events())
    for (const std::string& m : messages)
      if (e.message == m)
        lines.push_back(e.control + " " + m + " " + std::to_string(e.a) + (flags ? " " + std::to_string(e.b) : ""));
  return lines;
}

}  // namespace

// Real input reaches the focused edit control: each character gives WM_KEYDOWN then WM_CHAR, Shift
// shows as its own key down before H and A, and {LEFT} gives a key down with no character.
TEST(SendKeysEndToEnd, TextReachesTheFocusedWindowInOrder) {
  TestTarget target;
  ASSERT_TRUE(target.Start("Send Keys Target", 150, 150));
  ASSERT_TRUE(BringToFront(target.hwnd()));
  target.ClearLog();

  CSendKeys keys;
  keys.Send("Hi +a{ENTER}{LEFT}");
  ASSERT_TRUE(target.WaitForMessages("WM_KEYUP", 8));
  std::vector<std::string> expected = {
      "edit WM_KEYDOWN 16", "edit WM_KEYDOWN 72", "edit WM_CHAR 72",  "edit WM_KEYDOWN 73", "edit WM_CHAR 105",
      "edit WM_KEYDOWN 32", "edit WM_CHAR 32",   "edit WM_KEYDOWN 16", "edit WM_KEYDOWN 65", "edit WM_CHAR 65",
      "edit WM_KEYDOWN 13", "edit WM_CHAR 13",   "edit WM_KEYDOWN 37",
  };
  EXPECT_EQ(KeyLog(target, {"WM_KEYDOWN", "WM_CHAR"}, false), expected);
  // Reads the edit's text by message into a 64-byte buffer; the final {LEFT} only moves the caret,
  // so the text to expect is 'Hi A'.
  auto editText = [&] {
    char text[64] = "";
    SendMessageA(target.Control(TestTarget::kEdit), WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return std::string(text);
  };
  // PumpUntil's result is ignored; the check that follows reports the text if it never arrived.
  PumpUntil([&] { return editText() == "Hi A"; }, 2000);
  EXPECT_EQ(editText(), "Hi A");
}

// Posted keys reach the edit control without its window being brought forward. The logged high
// words match the lParam layout above: 30 = 0x1E is a's scan code, 49182 = 0xC01E its release, and
// 339 = 0x153 is DEL with the extended bit 0x100.
TEST(SendKeysEndToEnd, BackgroundPlayPostsToTheTargetControl) {
  TestTarget target;
  ASSERT_TRUE(target.Start("Posted Keys Target", 150, 150));
  target.ClearLog();

  CSendKeys keys;
  keys.PostToWindow = TRUE;
  HWND edit = target.Control(TestTarget::kEdit);
  keys.Send("ab{DEL}", edit);
  ASSERT_TRUE(target.WaitForMessages("WM_KEYUP", 3));
  // The high word of lParam: scan code, extended bit (0x100), previous state and transition.
  std::vector<std::string> expected = {
      "edit WM_KEYDOWN 65 30",  "edit WM_KEYUP 65 49182",  "edit WM_KEYDOWN 66 48",
      "edit WM_KEYUP 66 49200", "edit WM_KEYDOWN 46 339", "edit WM_KEYUP 46 49491",
  };
  EXPECT_EQ(KeyLog(target, {"WM_KEYDOWN", "WM_KEYUP"}, true), expected);
}

namespace {

// Builds a text argument for the builtin calls below.
CScriptValue Text(const char* text) {
  CScriptValue v;
  v.SetString(text);
  return v;
}

// Builds a number argument for the builtin calls below.
CScriptValue Number(double n) {
  CScriptValue v;
  v.SetNumber(n);
  return v;
}

}  // namespace

// SEND types its first argument as key notation, or literally when the second argument is
// non-zero. 0.5 counts as non-zero, so '!' is typed as Shift+1, while a text that is no number
// counts as 0. Each call returns 1, clears the error and shows no message box.
TEST(SendBuiltin, NotationOrRawByTheFlag) {
  struct Case {
    std::vector<CScriptValue> args;
    std::string expected;
  } cases[] = {
      {{Text("+{TAB}")}, Shifted(9)},
      {{Text("+{TAB}"), Number(0)}, Shifted(9)},
      {{Text("+{TAB}"), Number(1)}, Join({Shifted(187), Shifted(219), Shifted(84), Shifted(65), Shifted(66), Shifted(221)})},
      {{Text("!"), Number(0.5)}, Shifted(49)},
      {{Text("!"), Text("yes")}, ""},  // a text that is no number counts as 0: a lone "!" sends nothing
  };
  ScriptHarness harness;
  int send = harness.script().FindBuiltin("SEND");
  ASSERT_GE(send, 0);
  for (const Case& c : cases) {
    InputRecorder rec;
    CValueList args;
    for (const CScriptValue& v : c.args) args.Add(v);
    CScriptValue result;
    // Sets error 7 first, so the check below shows that the call resets it to 0.
    harness.script().SetError(7);
    EXPECT_EQ(harness.script().CallBuiltin(send, args, result), 0);
    EXPECT_EQ(result.GetInt(), 1);
    EXPECT_EQ(harness.script().GetError(), 0);
    EXPECT_EQ(rec.Keys(), Seq(c.expected)) << c.args[0].GetString();
  }
  EXPECT_TRUE(harness.boxes().empty());
}

// The first argument of SetRunParameters switches PostToWindow on the script's key sender: 1 turns
// it on and 0 turns it off.
TEST(SendBuiltin, RunParametersSwitchBackgroundPlay) {
  ScriptHarness harness;
  CQuorvex_Script& script = harness.script();
  script.SetRunParameters(1, 10, 20);
  EXPECT_TRUE(script.SendKeys.PostToWindow);
  script.SetRunParameters(0, 10, 20);
  EXPECT_FALSE(script.SendKeys.PostToWindow);
}

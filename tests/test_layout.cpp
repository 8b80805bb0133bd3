// The program's windows at 96, 120 and 144 DPI on the screen this test program runs on: CTest
// runs it on the suite's 1280x1024 screen, and on 1366x768 and 1280x720 screens whose bottom a
// task bar takes (scripts/wine-run-screen.sh). The main window, the robot editor and the sharing
// window lie inside the work area, no visible control reaches out of the window that holds it,
// and no caption of a main window's button and no title of a list's column is cut.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/inputrobotdlg.h"
#include "res/resource.h"
#include "tests/support/pindrel_process.h"
#include "tests/support/robot_folder.h"
#include "tests/support/test_support.h"
#include "tests/support/ui_support.h"

using namespace testing_support;

namespace {

const DWORD kDpis[] = {96, 120, 144};

std::string SizeText(const RECT& r) {
  return std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
}

MONITORINFO Screen() {
  MONITORINFO monitor = {sizeof monitor, {}, {}, 0};
  GetMonitorInfoA(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
  return monitor;
}

// "1366x768 screen, work area 1366x708", for the failure messages.
std::string ScreenText() {
  return SizeText(Screen().rcMonitor) + " screen, work area " + SizeText(Screen().rcWork);
}

std::string Where(DWORD dpi) { return std::to_string(dpi) + " DPI on a " + ScreenText(); }

// Starts the program at this DPI with one robot in the list.
bool StartAt(PindrelProcess& app, DWORD dpi) {
  LogPixels pixels(dpi);
  return app.Start() && app.WaitForMainWindow();
}

void ExpectNothingCutOff(HWND top, DWORD dpi) {
  for (const std::string& line : CutOffWindows(top)) ADD_FAILURE() << Where(dpi) << ": " << line;
}

std::string TextOf(HWND hwnd) {
  char text[256] = "";
  SendMessageA(hwnd, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  return text;
}

// The program's dialog font (8 points of "MS Shell Dlg") as the program makes it at this DPI.
class DialogFont {
public:
  explicit DialogFont(DWORD dpi)
      : font_(CreateFontA(-MulDiv(8, static_cast<int>(dpi), 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                          DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                          "MS Shell Dlg")) {}
  ~DialogFont() { DeleteObject(font_); }
  DialogFont(const DialogFont&) = delete;
  DialogFont& operator=(const DialogFont&) = delete;

  // The text on one line.
  SIZE Extent(const std::string& text) const {
    RECT r = Measure(text, 0, DT_SINGLELINE);
    return {r.right, r.bottom};
  }
  // The text wrapped at word breaks into lines of this width, as a button wraps its caption
  // (wider than the width when a word is).
  RECT Measure(const std::string& text, int width, UINT format) const {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font_);
    RECT r = {0, 0, width, 0};
    DrawTextA(dc, text.c_str(), -1, &r, format | DT_CALCRECT);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return r;
  }

private:
  HFONT font_;
};

// The width of an icon of the program as its buttons load it (at the resource's own size).
int ProgramIconWidth(int id) {
  HMODULE module = LoadLibraryExA((ProgramFolder() + "\\pindrel.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!module) return -1;
  int width = -1;
  if (HICON icon = static_cast<HICON>(LoadImageA(module, MAKEINTRESOURCEA(id), IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR))) {
    ICONINFO info = {};
    if (GetIconInfo(icon, &info)) {
      width = static_cast<int>(info.xHotspot * 2);
      DeleteObject(info.hbmColor);
      DeleteObject(info.hbmMask);
    }
    DestroyIcon(icon);
  }
  FreeLibrary(module);
  return width;
}

RECT WindowRect(HWND hwnd) {
  RECT r;
  GetWindowRect(hwnd, &r);
  return r;
}

int HeaderHeight(HWND list) {
  HWND header = FindWindowExA(list, nullptr, "SysHeader32", nullptr);
  if (!header) return 0;
  const RECT r = WindowRect(header);
  return r.bottom - r.top;
}

// Each column of the list view is wide enough for its title and the margins beside it.
void ExpectTitlesWhole(HWND list, const std::vector<const char*>& titles, int margins, const DialogFont& font,
                       DWORD dpi) {
  for (size_t i = 0; i < titles.size(); ++i) {
    const int width = static_cast<int>(SendMessageA(list, LVM_GETCOLUMNWIDTH, i, 0));
    EXPECT_LE(font.Extent(titles[i]).cx + margins, width)
        << Where(dpi) << ": the title \"" << titles[i] << "\" is cut in a column of " << width << " pixels";
  }
}

HWND OpenAddRobot(PindrelProcess& app) {
  PostMessageA(app.main(), WM_COMMAND, MAKEWPARAM(1005, BN_CLICKED), 0);
  HWND editor = nullptr;
  PumpUntil([&] { return (editor = app.FindWindowOfProcess("#32770", "Add Robot")) != nullptr; }, 10000);
  PumpFor(300);
  return editor;
}

HWND OpenSharingWindow(PindrelProcess& app, const std::string& robot) {
  app.SelectRow(app.RowOf(robot));
  PostMessageA(app.main(), WM_COMMAND, MAKEWPARAM(1148, 0), 0);
  HWND share = nullptr;
  PumpUntil([&] { return (share = app.FindWindowOfProcess("#32770", "Upload Macro")) != nullptr; }, 10000);
  PumpFor(300);
  return share;
}

}  // namespace

// Each button shows its icon and its caption whole; each column header its whole title, sorted
// or not; and the window with every control lies inside the work area.
TEST(MainWindowLayout, NoControlAndNoCaptionIsCutAt96To144Dpi) {
  RobotFolder folder;
  folder.Write({"Alpha"});
  const struct {
    int id, icon;
  } buttons[] = {{1002, 133}, {999, 195}, {1004, 136}, {1005, 134}, {1006, 135}, {1007, 138}};
  for (DWORD dpi : kDpis) {
    PindrelProcess app;
    ASSERT_TRUE(StartAt(app, dpi)) << Where(dpi);
    ASSERT_TRUE(BringToFront(app.main()));
    PumpFor(300);
    SaveWindowBitmap(app.main(), ArtifactFolder() + "\\main-" + SizeText(Screen().rcMonitor) + "-" +
                                     std::to_string(dpi) + ".bmp");
    ExpectNothingCutOff(app.main(), dpi);
    const DialogFont font(dpi);
    for (const auto& b : buttons) {
      HWND button = GetDlgItem(app.main(), b.id);
      RECT r;
      GetClientRect(button, &r);
      const std::string caption = TextOf(button);
      // The caption takes what the icon and its 3-pixel margin leave.
      const int iconWidth = ProgramIconWidth(b.icon);
      ASSERT_GT(iconWidth, 0) << b.icon;
      const int room = r.right - iconWidth - 3;
      const RECT text = font.Measure(caption, room, DT_WORDBREAK | DT_CENTER);
      EXPECT_LE(text.right, room) << Where(dpi) << ": a word of \"" << caption << "\" is wider than the "
                                  << room << " pixels beside its icon";
      EXPECT_LE(text.bottom, r.bottom) << Where(dpi) << ": the lines of \"" << caption << "\" are taller than the "
                                       << r.bottom << " pixels of its button";
    }
    // Beside its title a header keeps three edges on either side; a sorted column a quarter
    // of the header's height on either side and three more for its arrow.
    const int quarter = HeaderHeight(app.list()) / 4;
    ExpectTitlesWhole(app.list(), {"Enable", "Name", "Start Key", "End Key"},
                      std::max<int>(6 * GetSystemMetrics(SM_CXEDGE), 5 * quarter), font, dpi);
    app.Kill();
  }
}

// The editor opens inside the work area with every control of its own and of its panes whole,
// and the titles of its action list whole.
TEST(EditorLayout, EveryControlIsWholeInsideTheWorkAreaAt96To144Dpi) {
  RobotFolder folder;
  for (DWORD dpi : kDpis) {
    PindrelProcess app;
    ASSERT_TRUE(StartAt(app, dpi)) << Where(dpi);
    HWND editor = OpenAddRobot(app);
    ASSERT_TRUE(editor) << Where(dpi);
    SaveWindowBitmap(editor, ArtifactFolder() + "\\editor-" + SizeText(Screen().rcMonitor) + "-" + std::to_string(dpi) +
                                 ".bmp");
    ExpectNothingCutOff(editor, dpi);
    ExpectTitlesWhole(Control(editor, 1039), {"Steps", "Robot Actions Description"},
                      6 * GetSystemMetrics(SM_CXEDGE), DialogFont(dpi), dpi);
    app.Kill();
  }
}

// The sharing window opens maximised inside the work area; restored by a double click on its
// caption, and then made larger by a program that keeps its place, it stays inside it.
TEST(ShareLayout, TheSharingWindowStaysInsideTheWorkAreaMaximisedAndRestoredAt96To144Dpi) {
  RobotFolder folder;
  folder.Write({"Alpha"});
  for (DWORD dpi : kDpis) {
    PindrelProcess app;
    ASSERT_TRUE(StartAt(app, dpi)) << Where(dpi);
    HWND share = OpenSharingWindow(app, "Alpha");
    ASSERT_TRUE(share) << Where(dpi);
    EXPECT_TRUE(IsZoomed(share)) << Where(dpi);
    ExpectNothingCutOff(share, dpi);

    const RECT maximised = WindowRect(share);
    DoubleClickAt({maximised.left + 60, maximised.top + GetSystemMetrics(SM_CYFRAME) + 8});
    EXPECT_TRUE(PumpUntil([&] { return !IsZoomed(share); }, 5000)) << Where(dpi) << ": not restored";
    PumpFor(300);
    ExpectNothingCutOff(share, dpi);

    // Wider and taller than the work area, asked to keep the window's place.
    SetWindowPos(share, nullptr, 0, 0, 5000, 5000, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    PumpFor(300);
    EXPECT_FALSE(IsZoomed(share)) << Where(dpi);
    for (const std::string& line : CutOffWindows(share))
      ADD_FAILURE() << Where(dpi) << ", after a size change that keeps the place: " << line;
    SaveWindowBitmap(share, ArtifactFolder() + "\\share-" + SizeText(Screen().rcMonitor) + "-" + std::to_string(dpi) +
                                ".bmp");
    app.Kill();
  }
}

namespace {

// The screen's work area as the program's windows see it, for a test that needs a smaller one.
class FakeWorkArea {
public:
  explicit FakeWorkArea(RECT work) {
    area_ = work;
    CWnd::SetMonitorWorkAreaSource([](HWND) { return area_; });
  }
  ~FakeWorkArea() { CWnd::SetMonitorWorkAreaSource(nullptr); }
  FakeWorkArea(const FakeWorkArea&) = delete;
  FakeWorkArea& operator=(const FakeWorkArea&) = delete;

private:
  static RECT area_;
};
RECT FakeWorkArea::area_;

bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

RECT ScreenClientRect(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

BOOL CALLBACK Collect(HWND child, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
  return TRUE;
}

}  // namespace

// On a work area shorter than the panes (a wide screen with a tall task bar), the editor still
// lies inside it, and its pane stack scrolls every control of the panes into view, a line at a
// time as its scroll bar's arrow does.
TEST(EditorLayout, OnAWorkAreaShorterThanThePanesThePaneStackScrollsThemIntoView) {
  RobotFolder folder;
  const RECT work = {0, 0, 1280, 360};
  FakeWorkArea fake(work);
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, "editor owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  CInputRobotDlg editor;
  editor.m_pParentWnd = &owner;
  ASSERT_TRUE(editor.Create(IDD_INPUT_ROBOT, &owner));
  editor.ShowWindow(SW_SHOW);
  PumpUiFor(100);

  EXPECT_TRUE(Inside(WindowRect(editor.m_hWnd), work)) << "the editor is not inside the work area";
  HWND stack = editor.GetPaneStack()->m_hWnd;
  ASSERT_TRUE(GetWindowLongA(stack, GWL_STYLE) & WS_VSCROLL) << "the panes fit: the test's work area is too tall";
  const RECT editorClient = ScreenClientRect(editor.m_hWnd);
  for (HWND child = GetWindow(editor.m_hWnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child)) continue;
    EXPECT_TRUE(Inside(WindowRect(child), editorClient)) << GetDlgCtrlID(child);
  }
  std::vector<HWND> controls;
  EnumChildWindows(stack, &Collect, reinterpret_cast<LPARAM>(&controls));
  int scrolledTo = 0;
  for (HWND control : controls) {
    if (!IsWindowVisible(control)) continue;
    if (GetParent(control) == stack) {  // a pane: beside the scroll bar, not under it
      const RECT pane = WindowRect(control), room = ScreenClientRect(stack);
      EXPECT_TRUE(pane.left >= room.left && pane.right <= room.right) << "a pane is cut by the scroll bar";
      continue;
    }
    editor.GetPaneStack()->GetScroller().ScrollVertTo(0);
    bool seen = Inside(WindowRect(control), ScreenClientRect(stack));
    for (int line = 0; !seen && line < 50; ++line) {
      SendMessageA(stack, WM_VSCROLL, SB_LINEDOWN, 0);
      seen = Inside(WindowRect(control), ScreenClientRect(stack));
      scrolledTo += seen;
    }
    EXPECT_TRUE(seen) << "control " << GetDlgCtrlID(control) << " of a pane is never whole in view";
  }
  EXPECT_GT(scrolledTo, 0) << "no control needed the scroll bar";
  PumpUiFor(200);
  SaveWindowBitmap(editor.m_hWnd, ArtifactFolder() + "\\editor-scrolled.bmp");
  editor.DestroyWindow();
  owner.DestroyWindow();
}

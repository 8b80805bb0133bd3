// Window and control search: windows by title (four match modes) and text, controls by class
// and instance number or by text.
#include "script/windowsearch.h"

#include <cstdio>
#include <cstring>

#include "script/builtins/runstop.h"
#include "script/interpreter.h"
#include "script/sysutil/sysutil.h"

namespace {

// Size of the local buffers for window titles and control texts; GetWindowTextA cuts longer texts,
// so at most 1023 characters of a title take part in any comparison.
constexpr int kTitleLimit = 1024;
// Characters read from each child in the GetWindowTextA text mode; the buffer is asked for with
// this size and GetWindowTextA is given one more for the terminating zero.
constexpr int kChildTextLimit = 32767;

// Starts with `prefix`, ignoring case; `rest` then points after it.
bool HasPrefixNoCase(const char* text, const char* prefix, const char*& rest) {
  // Compares only the first strlen(prefix) characters: "ClassName=Edit" against "classname="
  // succeeds with `rest` at "Edit"; on failure `rest` is left untouched.
  size_t n = strlen(prefix);
  if (_strnicmp(text, prefix, n) != 0) return false;
  rest = text + n;
  return true;
}

// State carried through the LPARAM of MatchWindowProc; `found` stays null unless some window
// passes both the title and the text test.
struct WindowEnum {
  CQuorvex_Script* script;
  HWND found;
};

// State carried into MatchChildTextProc; one `childText` string is reused for every child of the
// enumeration.
struct ChildTextEnum {
  const char* text;
  bool includeHidden;
  bool useGetWindowText;
  CSilentThreads* silent;
  bool matched;
  CScriptString childText;  // the text of the child in hand
};

// `search` points at the shared search state, so the class pass can count instances in it across
// children.
struct ControlEnum {
  CWindowSearch* search;
  HWND found;
};

// Returning FALSE stops the enumeration and TRUE moves on, so the first window in enumeration
// order that matches both title and text is the one found.
BOOL CALLBACK MatchWindowProc(HWND window, LPARAM parameter) {
  WindowEnum* e = reinterpret_cast<WindowEnum*>(parameter);
  if (RunStopRequested()) return FALSE;  // the run ends: nothing is found
  // The title is tested first, so the walk over child texts runs only for windows whose title
  // already matches.
  if (!e->script->WindowTitleMatches(window) || !e->script->WindowTextMatches(window)) return TRUE;
  e->found = window;
  return FALSE;
}

// Sets `matched` at the first child whose text contains the wanted text as a case-sensitive
// substring, and stops there.
BOOL CALLBACK MatchChildTextProc(HWND child, LPARAM parameter) {
  ChildTextEnum* e = reinterpret_cast<ChildTextEnum*>(parameter);
  if (RunStopRequested()) return FALSE;
  // Hidden children count only when the caller asked for hidden text.
  if (!e->includeHidden && !IsWindowVisible(child)) return TRUE;
  CScriptString& text = e->childText;
  if (e->useGetWindowText) {
    GetWindowTextA(child, text.GetBuffer(kChildTextLimit), kChildTextLimit + 1);
    text.SetLength(-1);
  } else {
    // A child of another thread may hang even when its top-level window answers.
    e->silent->ReadText(child, text);
  }
  // An empty wanted text never reaches this point, because WindowTextMatches accepts the window
  // before enumerating when the search text is empty.
  if (!text.IsEmpty() && strstr(text, e->text)) {
    e->matched = true;
    return FALSE;
  }
  return TRUE;
}

// The rest of `id` after `className` is the instance number: one or more decimal digits.
bool IsClassInstance(const char* id, const char* className) {
  size_t n = strlen(className);
  if (n == 0 || strncmp(id, className, n) != 0) return false;
  const char* digits = id + n;
  if (!*digits) return false;
  for (const char* p = digits; *p; ++p)
    if (*p < '0' || *p > '9') return false;
  return true;
}

BOOL CALLBACK ControlByClassProc(HWND child, LPARAM parameter) {
  ControlEnum* e = reinterpret_cast<ControlEnum*>(parameter);
  char className[256] = "";
  GetClassNameA(child, className, sizeof className);
  // Only children whose class name is followed by an instance number in the id count: an id
  // such as "RichEdit20A1" must not count "RichEdit" children.
  if (!IsClassInstance(e->search->ControlId, className)) return TRUE;
  // Children of the class are numbered from 1 in enumeration order. For the id "Edit2", the first
  // Edit child builds "Edit1" and is passed over, and the second builds "Edit2" and is taken.
  // FindControl resets Instance to 0 before this pass.
  ++e->search->Instance;
  // 300 bytes hold a class name of up to 255 characters plus the digits of any int.
  char name[300];
  snprintf(name, sizeof name, "%s%d", className, e->search->Instance);
  if (strcmp(name, e->search->ControlId) != 0) return TRUE;
  e->found = child;
  return FALSE;
}

// Runs only after the class pass found nothing; it needs an exact, case-sensitive equality between
// the child's text and the control id.
BOOL CALLBACK ControlByTextProc(HWND child, LPARAM parameter) {
  ControlEnum* e = reinterpret_cast<ControlEnum*>(parameter);
  char text[kTitleLimit] = "";
  GetWindowTextA(child, text, sizeof text);
  if (strcmp(text, e->search->ControlId) != 0) return TRUE;
  e->found = child;
  return FALSE;
}

}  // namespace

void WindowHandleText(HWND window, char* buffer) {
  // Writes 8 uppercase hex digits and a terminating zero, so `buffer` needs at least 9 bytes;
  // handle 0x1A2B becomes "00001A2B".
  snprintf(buffer, 9, "%08lX", static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(window)));
}

// The first argument is the title; the optional second is the text, and when it is absent the text
// is empty, which lets WindowTextMatches accept any window.
void CQuorvex_Script::SetWindowSearch(const CValueList& args) {
  Search.Title.AssignText(args.GetAt(0).GetString());
  Search.Text.AssignText(args.GetCount() >= 2 ? args.GetAt(1).GetString() : "");
}

// Shortcuts come before any enumeration. In mode 4, an empty title or "last" reuses the previous
// window if it still exists, and "active" takes the foreground window. In other modes, an empty
// title with empty text also means the foreground window.
BOOL CQuorvex_Script::FindWindowByTitle() {
  const char* title = Search.Title;
  if (WinTitleMatchMode == 4) {
    if (!*title || _stricmp(title, "last") == 0) {
      // The last window found, while it still exists.
      Search.Found = Search.FoundWindow != nullptr && IsWindow(Search.FoundWindow);
      return Search.Found;
    }
    if (_stricmp(title, "active") == 0) {
      Search.FoundWindow = GetForegroundWindow();
      // GetForegroundWindow can return null, yet Found is still set; FindControl checks for a null
      // window afterwards.
      return Search.Found = true;
    }
  } else if (!*title && Search.Text.IsEmpty()) {
    Search.FoundWindow = GetForegroundWindow();
    return Search.Found = true;
  }

  Search.Found = false;
  // A fresh CSilentThreads is set up for each enumeration, so nothing from an earlier search
  // carries into Ping or ReadText.
  Search.Silent = CSilentThreads();
  WindowEnum e = {this, nullptr};
  // With WinSearchChildren set to 1, every descendant of the desktop is tested, not only top-level
  // windows.
  if (WinSearchChildren == 1)
    EnumChildWindows(GetDesktopWindow(), MatchWindowProc, reinterpret_cast<LPARAM>(&e));
  else
    EnumWindows(MatchWindowProc, reinterpret_cast<LPARAM>(&e));
  if (!e.found) return FALSE;
  Search.FoundWindow = e.found;
  return Search.Found = true;
}

BOOL CQuorvex_Script::WindowExists() { return FindWindowByTitle(); }

BOOL CQuorvex_Script::IsWindowActive() {
  // Succeeds only when the window that was found is also the foreground window.
  return FindWindowByTitle() && Search.FoundWindow == GetForegroundWindow();
}

// Mode 2 matches a substring, mode 3 an exact title, and mode 4 the classname= or handle= forms.
// Mode 1, any other mode, and mode 4 without one of those forms fall through to a starts-with
// test. All comparisons are case-sensitive except the handle and the keywords. An empty wanted
// title matches every window, because strncmp compares zero characters.
bool CQuorvex_Script::WindowTitleMatches(HWND window) {
  const char* wanted = Search.Title;
  char title[kTitleLimit] = "";
  switch (WinTitleMatchMode) {
    case 2:
      GetWindowTextA(window, title, sizeof title);
      return strstr(title, wanted) != nullptr;
    case 3:
      GetWindowTextA(window, title, sizeof title);
      return strcmp(title, wanted) == 0;
    case 4: {
      const char* rest;
      if (HasPrefixNoCase(wanted, "classname=", rest)) {
        char className[256] = "";
        GetClassNameA(window, className, sizeof className);
        // The class name must be exactly equal: "classname=Edit" does not match "RichEdit" or
        // "edit".
        return strcmp(className, rest) == 0;
      }
      if (HasPrefixNoCase(wanted, "handle=", rest)) {
        char handle[16];
        WindowHandleText(window, handle);
        // Compared ignoring case, so "handle=00001a2b" matches; the 8 digits including the leading
        // zeros must all be given.
        return _stricmp(handle, rest) == 0;
      }
      break;
    }
  }
  GetWindowTextA(window, title, sizeof title);
  return strncmp(title, wanted, strlen(wanted)) == 0;
}

bool CQuorvex_Script::WindowTextMatches(HWND window) {
  // Mode 1 first pings the window and rejects it when it does not answer. Mode 2 reads each child
  // with GetWindowTextA. All other modes read through Search.Silent.
  if (Search.Text.IsEmpty()) return true;
  if (WinTextMatchMode == 1 && !Search.Silent.Ping(window)) return false;
  ChildTextEnum e = {Search.Text, WinDetectHiddenText == 1, WinTextMatchMode == 2, &Search.Silent, false, {}};
  EnumChildWindows(window, MatchChildTextProc, reinterpret_cast<LPARAM>(&e));
  return e.matched;
}

BOOL CQuorvex_Script::FindControl(const char* title, const char* text, const char* control) {
  // Null arguments count as empty strings. All control state is reset before the window search, so
  // a failed call leaves nothing from an earlier find.
  Search.Title.AssignText(title ? title : "");
  Search.Text.AssignText(text ? text : "");
  Search.ControlId.AssignText(control ? control : "");
  Search.ControlFound = false;
  Search.FoundControl = nullptr;
  Search.Instance = 0;
  Search.TextPass = false;
  if (!FindWindowByTitle()) return FALSE;
  // With no control id, the window itself is the control.
  if (Search.ControlId.IsEmpty()) {
    Search.FoundControl = Search.FoundWindow;
    return Search.ControlFound = true;
  }
  if (!Search.FoundWindow) return FALSE;  // no foreground window has no controls
  ControlEnum e = {&Search, nullptr};
  EnumChildWindows(Search.FoundWindow, ControlByClassProc, reinterpret_cast<LPARAM>(&e));
  if (!e.found) {
    // TextPass records that the class pass failed and the text pass ran; Instance keeps the number
    // of class children counted.
    Search.TextPass = true;
    EnumChildWindows(Search.FoundWindow, ControlByTextProc, reinterpret_cast<LPARAM>(&e));
  }
  if (!e.found) return FALSE;
  Search.FoundControl = e.found;
  return Search.ControlFound = true;
}

// The file and folder built-ins: copy, move, delete and recycle by pattern, folders, sizes,
// attributes, times, versions and long and short names.
#include <windows.h>

#include <shellapi.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "script/interpreter.h"
#include "script/sysutil/sysutil.h"

namespace {

// Search results include "." and ".." for the folder itself and its parent; skipping them keeps a
// recursive walk from visiting the same folder again or climbing out of the tree.
bool IsDots(const char* name) { return strcmp(name, ".") == 0 || strcmp(name, "..") == 0; }

// The path of a search's match: the pattern's folder and the match's name.
std::string MatchPath(const char* pattern, const WIN32_FIND_DATAA& found) {
  // Points just past the last '\', '/' or ':' so the pattern's folder part is kept as typed:
  // "C:\logs\*.txt" with the match "a.txt" gives "C:\logs\a.txt", and "D:*.log" with "b.log" gives
  // "D:b.log".
  const char* name = pattern;
  for (const char* p = pattern; *p; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
  return std::string(pattern, name) + found.cFileName;
}

// Calls `action` with the full path of every match of `pattern` in `folder` (ending in a
// backslash), then, with `recurse`, of every folder below it. `changed` counts the calls;
// false at the first failed action.
template <typename Action>
bool ChangeInFolder(const std::string& folder, const std::string& pattern, bool recurse, Action& action,
                    int& changed) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + pattern).c_str(), &found);
  bool ok = true;
  if (search != INVALID_HANDLE_VALUE) {
    do {
      if (IsDots(found.cFileName)) continue;
      // Counted before the action runs, so a match whose action fails is still counted.
      ++changed;
      ok = action((folder + found.cFileName).c_str());
    } while (ok && FindNextFileA(search, &found));
    FindClose(search);
  }
  // The second pass lists every subfolder with "*.*" rather than with the pattern, since a pattern
  // such as "*.txt" would miss most folder names.
  if (!ok || !recurse) return ok;
  search = FindFirstFileA((folder + "*.*").c_str(), &found);
  // A folder whose contents cannot be listed ends its branch without failing the walk.
  if (search == INVALID_HANDLE_VALUE) return true;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || IsDots(found.cFileName)) continue;
    // Depth follows the folder tree; the first failure anywhere below stops every level above it
    // through `ok`.
    ok = ChangeInFolder(folder + found.cFileName + "\\", pattern, recurse, action, changed);
  } while (ok && FindNextFileA(search, &found));
  FindClose(search);
  return ok;
}

// FILESETTIME and FILESETATTRIB: a folder named on its own is changed itself (and, with
// `recurse`, everything below it); otherwise every match of the pattern in its folder (and in
// the folders below). Works on full paths, so the current directory is never touched. False at
// the first failure, and when nothing matched.
template <typename Action>
bool ChangeMatches(const char* pattern, bool recurse, Action action) {
  char stripped[MAX_PATH], full[MAX_PATH];
  // The trailing backslash is stripped so "C:\data\" names the folder itself and the split below
  // finds its parent.
  CopyTextLimited(stripped, pattern, MAX_PATH);
  StripTrailingBackslash(stripped);
  DWORD length = GetFullPathNameA(stripped, MAX_PATH, full, nullptr);
  // A length of MAX_PATH or more is the size the buffer would have needed, so a path that long is
  // refused.
  if (length == 0 || length >= MAX_PATH) return false;
  const char* slash = strrchr(full, '\\');
  if (!slash) return false;
  // For "logs\*.txt" with the current folder "C:\work", full is "C:\work\logs\*.txt", folder
  // "C:\work\logs\" and name "*.txt".
  std::string folder(static_cast<const char*>(full), slash + 1), name(slash + 1);
  // A folder is changed first; with `recurse` its whole contents follow through "*.*" in that
  // folder.
  if (IsDirectory(full)) {
    if (!action(full)) return false;
    if (!recurse) return true;
    folder = std::string(full) + "\\";
    name = "*.*";
  }
  int changed = 0;
  // changed > 0 makes a pattern that matched nothing a failure rather than a silent success.
  return ChangeInFolder(folder, name, recurse, action, changed) && changed > 0;
}

// FILESETTIME's time text: "" is now; else YYYY[MM[DD[hh[mm[ss]]]]] in local time. False when
// the text is too short, holds other than digits, or names no real time.
bool ParseFileTimeText(const char* text, FILETIME& utc) {
  SYSTEMTIME time = {};
  size_t length = strlen(text);
  // An empty text means the current local time; it is converted to UTC below like any other.
  if (length == 0) {
    GetLocalTime(&time);
  } else {
    if (length < 4) return false;
    // Reads `digits` characters at `at` as a decimal number, returning false at the first
    // non-digit.
    auto number = [&](size_t at, size_t digits, WORD& field) {
      int value = 0;
      for (size_t i = at; i < at + digits; ++i) {
        if (!isdigit(static_cast<unsigned char>(text[i]))) return false;
        value = value * 10 + (text[i] - '0');
      }
      field = static_cast<WORD>(value);
      return true;
    };
    // Month and day default to 1 and the time to midnight, so "2024" is 1 January 2024 at
    // 00:00:00.
    time.wMonth = time.wDay = 1;
    if (!number(0, 4, time.wYear)) return false;
    WORD* fields[] = {&time.wMonth, &time.wDay, &time.wHour, &time.wMinute, &time.wSecond};
    size_t at = 4;
    for (WORD* field : fields) {
      // Fields are taken in pairs while two characters remain: "20240315" gives 15 March 2024,
      // 00:00:00.
      if (length - at < 2) break;
      if (!number(at, 2, *field)) return false;
      at += 2;
    }
  }
  FILETIME local;
  // SystemTimeToFileTime refuses fields outside their ranges, such as month 13 or day 32, which
  // makes "names no real time" false; the local result then becomes UTC.
  return SystemTimeToFileTime(&time, &local) && LocalFileTimeToFileTime(&local, &utc);
}

// FILESETATTRIB's text: "+" adds, "-" removes the letters that follow (adding at the start).
bool ParseAttributeText(const char* text, DWORD& set, DWORD& clear) {
  static const struct {
    char letter;
    DWORD bit;
  } kLetters[] = {{'R', FILE_ATTRIBUTE_READONLY}, {'A', FILE_ATTRIBUTE_ARCHIVE},    {'S', FILE_ATTRIBUTE_SYSTEM},
                  {'H', FILE_ATTRIBUTE_HIDDEN},   {'N', FILE_ATTRIBUTE_NORMAL},     {'O', FILE_ATTRIBUTE_OFFLINE},
                  {'T', FILE_ATTRIBUTE_TEMPORARY}};
  set = clear = 0;
  // `adding` starts true so plain letters such as "RH" add; `signPending` makes a sign with no
  // letter after it, as in "+R-", refuse the whole text.
  bool adding = true, signPending = false;
  for (const char* p = text; *p; ++p) {
    if (*p == '+' || *p == '-') {
      adding = *p == '+';
      signPending = true;
      continue;
    }
    DWORD bit = 0;
    for (const auto& entry : kLetters)
      if (toupper(static_cast<unsigned char>(*p)) == entry.letter) bit = entry.bit;
    // A letter outside the table refuses the whole text, so nothing is changed by a partly valid
    // one.
    if (!bit) return false;
    (adding ? set : clear) |= bit;
    signPending = false;
  }
  return !signPending;
}

}  // namespace

int CQuorvex_Script::F_FileCopy(CValueList& args, CScriptValue& result) {
  Files.ForgetLines();  // the built-ins that may write files: no line mark may trust them
  // The last argument picks copy (false) or move (true); the third turns a nonzero script value
  // into the overwrite flag.
  result.SetInt(FileCopyMovePattern(args.GetAt(0).GetString(), args.GetAt(1).GetString(),
                                    args.GetAt(2).GetInt() != 0, false));
  return 0;
}

int CQuorvex_Script::F_FileMove(CValueList& args, CScriptValue& result) {
  Files.ForgetLines();
  result.SetInt(FileCopyMovePattern(args.GetAt(0).GetString(), args.GetAt(1).GetString(),
                                    args.GetAt(2).GetInt() != 0, true));
  return 0;
}

int CQuorvex_Script::F_FileInstall(CValueList& args, CScriptValue& result) { return F_FileCopy(args, result); }

int CQuorvex_Script::F_FileDelete(CValueList& args, CScriptValue& result) {
  Files.ForgetLines();
  result.SetInt(FileDeletePattern(args.GetAt(0).GetString()));
  return 0;
}

int CQuorvex_Script::F_FileExists(CValueList& args, CScriptValue& result) {
  result.SetInt(FileExistsPattern(args.GetAt(0).GetString()));
  return 0;
}

// A full path is built first; FOF_ALLOWUNDO sends the file to the Recycle Bin instead of deleting
// it.
int CQuorvex_Script::F_FileRecycle(CValueList& args, CScriptValue& result) {
  Files.ForgetLines();
  char full[MAX_PATH];
  result.SetInt(GetFullPathNoSlash(args.GetAt(0).GetString(), full) &&
                ShellFileOperation(FO_DELETE, full, std::string(), FOF_ALLOWUNDO));
  return 0;
}

int CQuorvex_Script::F_FileRecycleEmpty(CValueList& args, CScriptValue& result) {
  // SHEmptyRecycleBinA is looked up at run time and the library freed after the call; with no
  // argument the root is null, which empties the bins of every drive.
  typedef HRESULT(WINAPI * EmptyBinFn)(HWND, LPCSTR, DWORD);
  HMODULE shell = LoadLibraryA("shell32.dll");
  auto empty = shell ? reinterpret_cast<EmptyBinFn>(reinterpret_cast<void*>(GetProcAddress(shell, "SHEmptyRecycleBinA"))) : nullptr;
  // Only S_OK counts as success; an empty bin or any other answer gives 0.
  bool ok = empty && empty(nullptr, args.GetCount() > 0 ? args.GetAt(0).GetString() : nullptr,
                           SHERB_NOCONFIRMATION | SHERB_NOPROGRESSUI | SHERB_NOSOUND) == S_OK;
  if (shell) FreeLibrary(shell);
  result.SetInt(ok);
  return 0;
}

int CQuorvex_Script::F_FileChangeDir(CValueList& args, CScriptValue& result) {
  // No ForgetLines here: changing the current folder writes no file.
  result.SetInt(SetCurrentDirectoryA(args.GetAt(0).GetString()) != FALSE);
  return 0;
}

int CQuorvex_Script::F_DirCreate(CValueList& args, CScriptValue& result) {
  result.SetInt(CreateDirectoryPath(args.GetAt(0).GetString()));
  return 0;
}

int CQuorvex_Script::F_DirRemove(CValueList& args, CScriptValue& result) {
  Files.ForgetLines();
  result.SetInt(DirRemoveHelper(args.GetAt(0).GetString(), args.GetAt(1).GetInt() != 0));
  return 0;
}

int CQuorvex_Script::F_DirCopy(CValueList& args, CScriptValue& result) {
  Files.ForgetLines();
  result.SetInt(DirCopyHelper(args.GetAt(0).GetString(), args.GetAt(1).GetString(), args.GetAt(2).GetInt() != 0));
  return 0;
}

int CQuorvex_Script::F_DirMove(CValueList& args, CScriptValue& result) {
  Files.ForgetLines();
  result.SetInt(DirMoveHelper(args.GetAt(0).GetString(), args.GetAt(1).GetString(), args.GetAt(2).GetInt() != 0));
  return 0;
}

int CQuorvex_Script::F_FileGetSize(CValueList& args, CScriptValue& result) {
  const char* pattern = args.GetAt(0).GetString();
  WIN32_FIND_DATAA found;
  // A device path is never searched, so it fails below like a missing file.
  HANDLE search = IsDevicePath(pattern) ? INVALID_HANDLE_VALUE : FindFirstFileA(pattern, &found);
  bool matched = search != INVALID_HANDLE_VALUE;
  // Only the first match is used: a wildcard pattern gives the size of the first file found.
  if (matched) FindClose(search);
  // A device has no size, whatever the search says of it: it fails as a missing file does.
  if (matched && !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    matched = IsDiskFileOrAbsent(MatchPath(pattern, found).c_str());
  if (!matched) {
    result.SetInt(0);
    SetError(1);
    return 0;
  }
  // The high and low 32-bit halves join into one 64-bit size: high 1 and low 0 give 4294967296.
  result.SetNumber(static_cast<double>((static_cast<unsigned long long>(found.nFileSizeHigh) << 32) |
                                       found.nFileSizeLow));
  return 0;
}

int CQuorvex_Script::F_FileGetAttrib(CValueList& args, CScriptValue& result) {
  static const struct {
    DWORD bit;
    char letter;
  } kLetters[] = {{FILE_ATTRIBUTE_READONLY, 'R'}, {FILE_ATTRIBUTE_ARCHIVE, 'A'},   {FILE_ATTRIBUTE_SYSTEM, 'S'},
                  {FILE_ATTRIBUTE_HIDDEN, 'H'},   {FILE_ATTRIBUTE_NORMAL, 'N'},    {FILE_ATTRIBUTE_DIRECTORY, 'D'},
                  {FILE_ATTRIBUTE_OFFLINE, 'O'},  {FILE_ATTRIBUTE_COMPRESSED, 'C'}, {FILE_ATTRIBUTE_TEMPORARY, 'T'}};
  DWORD attributes = GetFileAttributesA(args.GetAt(0).GetString());
  CScriptString letters;
  // A path that cannot be read gives "" with @error 1.
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    SetError(1);
  } else {
    for (const auto& entry : kLetters)
      if (attributes & entry.bit) letters.AppendChar(entry.letter);
  }
  result.SetString(letters);
  return 0;
}

int CQuorvex_Script::F_FileSetAttrib(CValueList& args, CScriptValue& result) {
  DWORD set, clear;
  bool ok = ParseAttributeText(args.GetAt(1).GetString(), set, clear) &&
            ChangeMatches(args.GetAt(0).GetString(), args.GetAt(2).GetInt() == 1, [&](const char* path) {
              DWORD attributes = GetFileAttributesA(path);
              return attributes != INVALID_FILE_ATTRIBUTES &&
                     SetFileAttributesA(path, (attributes | set) & ~clear) != FALSE;
            });
  result.SetInt(ok);
  return 0;
}

int CQuorvex_Script::F_FileGetTime(CValueList& args, CScriptValue& result) {
  // Shares writing too: a log the script holds open still tells its times.
  // A folder opens too (with backup semantics); a device never.
  const char* path = args.GetAt(0).GetString();
  HANDLE file = IsDevicePath(path) ? INVALID_HANDLE_VALUE
                                   : CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    SetError(1);
    return 0;
  }
  FILETIME created, accessed, written;
  BOOL read = GetFileTime(file, &created, &accessed, &written);
  CloseHandle(file);
  int type = args.GetAt(1).GetInt();
  FILETIME local;
  SYSTEMTIME time;
  // Type 1 is the creation time, 2 the last access, any other the last write.
  if (!read || !FileTimeToLocalFileTime(type == 1 ? &created : type == 2 ? &accessed : &written, &local) ||
      !FileTimeToSystemTime(&local, &time) || !CreateArray1D(result, 6)) {
    SetError(1);
    return 0;
  }
  const int fields[6] = {time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond};
  for (int i = 0; i < 6; ++i) {
    char text[16];
    // The year is padded to four places, the rest to two digits: 5 March 2024, 09:07:00 gives
    // "2024", "03", "05", "09", "07", "00".
    snprintf(text, sizeof text, i == 0 ? "%4d" : "%02d", fields[i]);
    GetArrayElement1D(result, i)->SetString(text);
  }
  return 0;
}

int CQuorvex_Script::F_FileSetTime(CValueList& args, CScriptValue& result) {
  Files.ForgetLines();
  int type = args.GetAt(2).GetInt();
  // A type outside 0 to 2 falls back to 0.
  if (type < 0 || type > 2) type = 0;
  FILETIME time;
  // A time that does not convert changes nothing.
  bool ok = ParseFileTimeText(args.GetAt(1).GetString(), time) &&
            ChangeMatches(args.GetAt(0).GetString(), args.GetCount() >= 4 && args.GetAt(3).GetInt() == 1,
                          [&](const char* path) { return SetFileTimeEx(path, time, type); });
  result.SetInt(ok);
  return 0;
}

int CQuorvex_Script::F_FileGetVersion(CValueList& args, CScriptValue& result) {
  char version[32];
  if (!GetFileVersionText(args.GetAt(0).GetString(), version)) {
    // On failure the script still gets a version text in the usual form, with @error 1.
    strcpy(version, "0.0.0.0");
    SetError(1);
  }
  result.SetString(version);
  return 0;
}

int CQuorvex_Script::F_FileGetLongName(CValueList& args, CScriptValue& result) {
  char path[MAX_PATH];
  if (!GetLongPathViaShell(args.GetAt(0).GetString(), path)) SetError(1);
  result.SetString(path);
  return 0;
}

int CQuorvex_Script::F_FileGetShortName(CValueList& args, CScriptValue& result) {
  const char* name = args.GetAt(0).GetString();
  char path[MAX_PATH];
  DWORD length = GetShortPathNameA(name, path, MAX_PATH);
  // A result of MAX_PATH or more is the size the buffer would need, so it counts as a failure and
  // the name is returned as given.
  if (length == 0 || length >= MAX_PATH) {
    SetError(1);
    result.SetString(name);
    return 0;
  }
  result.SetString(path);
  return 0;
}

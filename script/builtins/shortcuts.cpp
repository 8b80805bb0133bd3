// The shortcut built-ins of the file family: making and reading .lnk files.
#include <windows.h>

#include <objbase.h>
#include <shlobj.h>

#include <cstring>
#include <string>

#include "script/builtins/comutil.h"
#include "script/interpreter.h"
#include "script/sysutil/sysutil.h"

namespace {

// Appends ".lnk" unless the name already ends with it in any case. For example, "Desk" becomes
// "Desk.lnk" and "a.LNK" is kept, while any name shorter than four characters always gets the
// suffix.
std::string LinkName(const char* name) {
  std::string link = name;
  if (link.size() < 4 || lstrcmpiA(link.c_str() + link.size() - 4, ".lnk") != 0) link += ".lnk";
  return link;
}

}  // namespace

// The arguments by position are: 0 target, 1 link name, 2 working directory, 3 arguments, 4
// description, 5 icon file, 6 hotkey text, 7 icon index and 8 show command. The result stays 0
// unless the final Save succeeds.
int CQuorvex_Script::F_FileCreateShortcut(CValueList& args, CScriptValue& result) {
  Files.ForgetLines();
  CComScope com;
  CComRef<IShellLinkA> link;
  CComRef<IPersistFile> file;
  result.SetInt(0);
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, link.Out())))
    return 0;
  int count = args.GetCount();
  const char* iconFile = args.GetAt(5).GetString();
  link->SetPath(args.GetAt(0).GetString());
  if (count > 2) link->SetWorkingDirectory(args.GetAt(2).GetString());
  if (count > 3) link->SetArguments(args.GetAt(3).GetString());
  if (count > 4) link->SetDescription(args.GetAt(4).GetString());
  if (count > 5) link->SetIconLocation(iconFile, 0);
  int vk = 0;
  bool shift = false, ctrl = false, alt = false, win = false;
  // Empty hotkey text is skipped before parsing. Of what ParseHotkey returns, only the key and the
  // Shift flag are used.
  if (count > 6 && args.GetAt(6).GetString()[0] && CSendKeys::ParseHotkey(args.GetAt(6).GetString(), vk, shift, ctrl, alt, win)) {
    // A shortcut key is always Ctrl + Alt, with Shift when the text asks for it.
    BYTE modifiers = HOTKEYF_CONTROL | HOTKEYF_ALT | (shift ? HOTKEYF_SHIFT : 0);
    link->SetHotkey(MAKEWORD(vk, modifiers));
  }
  // With an icon index given, this call sets the icon location again and replaces the index 0 set
  // above.
  if (count > 7) link->SetIconLocation(iconFile, args.GetAt(7).GetInt());
  if (count > 8) link->SetShowCmd(args.GetAt(8).GetInt());
  std::string name = LinkName(args.GetAt(1).GetString());
  std::wstring path = Wide(name);
  // The link is written only when the name converts to a wide path, passes IsDiskFileOrAbsent and
  // the link exposes IPersistFile. Otherwise the result stays 0.
  if (path.empty() || !IsDiskFileOrAbsent(name.c_str()) || FAILED(link->QueryInterface(IID_IPersistFile, file.Out()))) return 0;
  result.SetInt(SUCCEEDED(file->Save(path.c_str(), TRUE)));
  return 0;
}

// Error 1 remains set unless every step succeeds. The result is a 7-element array: target,
// directory, arguments, description, icon file, icon index and show command.
int CQuorvex_Script::F_FileGetShortcut(CValueList& args, CScriptValue& result) {
  SetError(1);
  std::string name = LinkName(args.GetAt(0).GetString());
  // The file must already exist, which the attribute query checks, as well as pass
  // IsDiskFileOrAbsent.
  if (GetFileAttributesA(name.c_str()) == INVALID_FILE_ATTRIBUTES || !IsDiskFileOrAbsent(name.c_str())) return 0;
  CComScope com;
  CComRef<IShellLinkA> link;
  CComRef<IPersistFile> file;
  std::wstring path = Wide(name);
  if (path.empty() ||
      FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, link.Out())) ||
      FAILED(link->QueryInterface(IID_IPersistFile, file.Out())) || FAILED(file->Load(path.c_str(), STGM_READ)))
    return 0;
  // Buffers start empty, so a getter that writes nothing leaves an empty string in its element.
  char target[MAX_PATH] = "", directory[MAX_PATH] = "", arguments[MAX_PATH] = "", description[MAX_PATH] = "",
       icon[MAX_PATH] = "";
  int iconIndex = 0, show = 0;
  link->GetPath(target, MAX_PATH, nullptr, 0);
  link->GetWorkingDirectory(directory, MAX_PATH);
  link->GetArguments(arguments, MAX_PATH);
  link->GetDescription(description, MAX_PATH);
  link->GetIconLocation(icon, MAX_PATH, &iconIndex);
  link->GetShowCmd(&show);
  if (!CreateArray1D(result, 7)) return 0;
  const char* texts[] = {target, directory, arguments, description, icon};
  for (int i = 0; i < 5; ++i) GetArrayElement1D(result, i)->SetString(texts[i]);
  GetArrayElement1D(result, 5)->SetInt(iconIndex);
  GetArrayElement1D(result, 6)->SetInt(show);
  SetError(0);
  return 0;
}

// CQuorvex_Script: construction, the built-in call, the error report and the run parameters.
#include "script/interpreter.h"

#include <mmsystem.h>


#include <cstdio>
#include <cstring>

#include "framework/msgbox.h"

void BuildBuiltinTable(std::vector<CBuiltinEntry>& table, std::unordered_map<std::string, int>& index);

// A null line store or variable store falls back to the process-wide g_ScriptFile or
// g_ScriptVariables, so the interpreter always holds a valid pointer to each.
CQuorvex_Script::CQuorvex_Script(CQuorvex_ScriptFile* file, CScriptVariables* variables)
    : file_(file ? file : &g_ScriptFile), variables_(variables ? variables : &g_ScriptVariables) {
  BuildBuiltinTable(builtins_, builtinIndex_);
}

CQuorvex_Script::~CQuorvex_Script() {
  // Slot i was registered with id i and no window, so unregistering with a null window and the
  // same id matches it; empty slots are skipped.
  for (int i = 0; i < kHotKeySlots; ++i)
    if (HotKeys[i]) UnregisterHotKey(nullptr, i);
  EndWaitTimer();
  EndWindowsAndProcesses();
}

int CQuorvex_Script::FindBuiltin(const char* upperName) const {
  auto it = builtinIndex_.find(upperName);
  return it == builtinIndex_.end() ? -1 : it->second;
}

int CQuorvex_Script::CallBuiltin(int index, CValueList& args, CScriptValue& result) {
  // An index outside the table is reported against the call's column and yields 1, the same answer
  // a handler gives after its own report.
  if (index < 0 || index >= GetBuiltinCount()) return FatalError("Unable to parse line.", callColumn_);
  result.SetInt(1);
  SetError(0);
  callIndex_ = index;
  // A built-in that leaves windows, input and the queue alone runs straight away, with no drain
  // before it and no drain marked due after it.
  if (!builtins_[index].drainsQueue) return (this->*builtins_[index].handler)(args, result);
  // Messages that came before it are handled first; a quit request among them ends the run
  // before the built-in does anything.
  if (DrainMessages()) return 0;
  int status = (this->*builtins_[index].handler)(args, result);
  DrainDue = true;  // and those it caused before the next line
  return status;
}

CQuorvex_Script::CCallArgsLease::CCallArgsLease(CQuorvex_Script& script) : script_(script) {
  // An empty pool gives a new set; otherwise the set returned last is taken again, so a call
  // nested inside another gets its own set.
  if (script_.callArgs_.empty()) {
    args_ = std::make_unique<CCallArgs>();
  } else {
    args_ = std::move(script_.callArgs_.back());
    script_.callArgs_.pop_back();
  }
}

// Returning a set to the pool empties it here, so the next borrower never sees values or
// references left over from an earlier call.
CQuorvex_Script::CCallArgsLease::~CCallArgsLease() {
  // The lists keep their room; what they hold is let go now.
  args_->builtin.Clear();
  for (CScriptValue& value : args_->values) value.Reset();
  for (std::shared_ptr<CScriptValue>& reference : args_->references) reference.reset();
  script_.callArgs_.push_back(std::move(args_));
}

namespace {

// "Line n:" or "Line n  (File "path"):", an empty line, the line's text and a line end.
CScriptString ReportHead(CQuorvex_ScriptFile& file, int line) {
  char head[64];
  CScriptString text;
  // The line's number in its source file, and the name of the include file it came from, or null
  // for a line of the main script.
  int number = file.GetLineNumber(line);
  const char* include = file.GetIncludeFileName(file.GetLineIncludeIndex(line));
  if (include) {
    snprintf(head, sizeof head, "Line %d  (File \"", number);
    text.AppendText(head);
    text.AppendText(include);
    text.AppendText("\"):\n\n");
  } else {
    snprintf(head, sizeof head, "Line %d:\n\n", number);
    text.AppendText(head);
  }
  const char* source = file.GetLine(line);
  text.AppendText(source ? source : "");
  text.AppendChar('\n');
  return text;
}

}  // namespace

int CQuorvex_Script::FatalError(const char* message, int column) {
  CScriptString text = ReportHead(*file_, Run.CurrentLine);
  if (column >= 0) {
    const char* source = file_->GetLine(Run.CurrentLine);
    if (!source) source = "";
    int length = static_cast<int>(strlen(source));
    // The caret is clamped to the line's length: with column 10 on a 6-character line, all 6
    // characters are copied and "^ ERROR" follows them.
    text.AppendText(source, column < length ? column : length);
    text.AppendText("^ ERROR\n");
  }
  text.AppendText("\nError: ");
  text.AppendText(message);
  lastErrorText_ = text;
  ++ErrorReports;
  if (!QuietErrors) ShowMessageBox(nullptr, text, "Internal Error", MB_ICONERROR | MB_SYSTEMMODAL | MB_SETFOREGROUND);
  // WAIT_END stops the run before its next line; a nested run that ends this way also ends the
  // outer run when its CNestedRun is restored.
  Run.WaitState = WAIT_END;
  return 1;
}

int CQuorvex_Script::FatalErrorDetail(const char* message, const char* detail) {
  CScriptString text = ReportHead(*file_, Run.CurrentLine);
  text.AppendText("\n\nError: ");
  text.AppendText(message);
  text.AppendText("\n\n");
  text.AppendText(detail ? detail : "");
  lastErrorText_ = text;
  ++ErrorReports;
  if (!QuietErrors) ShowMessageBox(nullptr, text, "Internal Error", MB_ICONERROR | MB_SYSTEMMODAL | MB_SETFOREGROUND);
  Run.WaitState = WAIT_END;
  return 1;
}

void CQuorvex_Script::SetRunParameters(int background, int cursorX, int cursorY) {
  RunAtBackground = background;
  SendKeys.PostToWindow = background;
  // Clearing the keys window here makes a background run send nothing to a window picked by an
  // earlier run.
  SendKeys.SetKeysWindow(nullptr);  // no click of this run yet
  UserCursorX = cursorX;
  UserCursorY = cursorY;
  // Without a return click yet in this run, the first one cannot be taken for the second click of
  // a double click.
  ReturnClicked = false;
}

void CQuorvex_Script::ClearScript() {
  file_->Clear();
  userFuncs_.DeleteAll();
  tagStack_.Clear();
  tagLines_.clear();
  lineTokens_.clear();
}

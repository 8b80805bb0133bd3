// Cost per line of reading a file by line number (FileReadLine($h, $k) for $k = 1 to n) through
// the real run loop, at 300 and 3,000 lines, beside reading the same lines in order
// (FileReadLine($h)) and python3 reading them in order and by index; a While loop reading 50,000
// lines in order until @error, 200 random lines of the 50,000 by number, and 10,000 lines
// appended through a handle and by the file's name, each beside python3 doing the same (its
// appends flushed line by line).
//
// ./scripts/bench.sh bench_filelines [runs]   (the script runs bench_filelines.py first and hands
// its figures on as "--python inorder_300=ns,..."; each figure is the best of `runs`, default 3)
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_common.h"
#include "framework/msgbox.h"
#include "script/interpreter.h"

namespace {

std::map<std::string, double> g_python;
int g_runs = 3;

double Python(const std::string& key) {
  auto found = g_python.find(key);
  return found == g_python.end() ? 0 : found->second;
}

// Line k of the test file, without its end.
std::string LineText(long k) {
  char text[64];
  snprintf(text, sizeof text, "line %06ld of the file, some words after it", k);
  return text;
}

// A file of n lines ending in CR LF, in the temporary folder; its path. `varied`: line k has
// k % 23 dots more.
std::string WriteLines(long n, bool varied = false) {
  char folder[MAX_PATH];
  GetTempPathA(MAX_PATH, folder);
  std::string path = std::string(folder) + "pindrel_bench_lines_" + std::to_string(n) + (varied ? "v" : "") + ".txt";
  std::string bytes;
  for (long k = 1; k <= n; ++k) bytes += LineText(k) + std::string(varied ? k % 23 : 0, '.') + "\r\n";
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  return path;
}

// Reads lines 1..n of the file, by number or in order; the nanoseconds per line of the fastest
// of g_runs runs, or -1 when a run did not end with the last line.
double NsPerLine(const std::string& path, long n, bool byNumber) {
  std::string text = "$h = FileOpen(\"" + path + "\", 0)\nFor $k = 1 To " + std::to_string(n) + "\n" +
                     (byNumber ? "$line = FileReadLine($h, $k)\n" : "$line = FileReadLine($h)\n") +
                     "Next\nFileClose($h)\n";
  CScriptVariables variables;
  CQuorvex_ScriptFile file;
  CQuorvex_Script script(&file, &variables);
  Load(file, text);
  if (script.PrepareScript("bench.txt")) return -1;
  double best = -1;
  for (int run = 0; run < g_runs; ++run) {
    LARGE_INTEGER begin, finish;
    QueryPerformanceCounter(&begin);
    script.Execute(1, 1);
    QueryPerformanceCounter(&finish);
    CScriptValue* line = nullptr;
    if (!variables.GetRef("LINE", line, SCOPE_ANY) || LineText(n) != line->GetString()) return -1;
    double ns = Seconds(begin, finish) * 1e9 / n;
    if (best < 0 || ns < best) best = ns;
  }
  return best;
}

// Runs the script `g_runs` times; the nanoseconds per `count` of the fastest run, or -1 when a
// run did not leave $done at 1.
double NsPerStep(const std::string& text, long count, const std::string& before = "") {
  CScriptVariables variables;
  CQuorvex_ScriptFile file;
  CQuorvex_Script script(&file, &variables);
  Load(file, text);
  if (script.PrepareScript("bench.txt")) return -1;
  double best = -1;
  for (int run = 0; run < g_runs; ++run) {
    if (!before.empty()) DeleteFileA(before.c_str());
    LARGE_INTEGER begin, finish;
    QueryPerformanceCounter(&begin);
    script.Execute(1, 1);
    QueryPerformanceCounter(&finish);
    CScriptValue* done = nullptr;
    if (!variables.GetRef("DONE", done, SCOPE_ANY) || done->GetInt() != 1) return -1;
    double ns = Seconds(begin, finish) * 1e9 / count;
    if (best < 0 || ns < best) best = ns;
  }
  return best;
}

// The 200 line numbers of the random reads (python's twin draws its own of the same range).
std::vector<long> RandomLines(long lines) {
  std::mt19937 rng(52);
  std::vector<long> picked;
  for (int i = 0; i < 200; ++i) picked.push_back(1 + static_cast<long>(rng() % lines));
  return picked;
}

void PrintRow(const char* what, double ns, double python) {
  printf("%-44s %10.0f %10.0f %8.2fx\n", what, ns, python, python > 0 && ns > 0 ? ns / python : 0.0);
}

// The While loop of a script that reads a file to its end, reads by number at random, and
// appends through a handle and by name; each beside python3.
void LargeFile() {
  const long kLines = 50000, kAppends = 10000;
  std::string path = WriteLines(kLines), quoted = "\"" + path + "\"";
  printf("\n%-44s %10s %10s %9s\n", "ns per line", "script", "python3", "ratio");
  const std::string loop = "$h = FileOpen(" + quoted +
                           ", 0)\n$n = 0\nWhile 1\n$l = FileReadLine($h)\nIf @error = -1 Then ExitLoop\n"
                           "$n = $n + 1\nWend\nFileClose($h)\n$done = $n = " + std::to_string(kLines) + "\n";
  PrintRow("in order, While loop to @error, 50,000 lines", NsPerStep(loop, kLines), Python("loop_50000"));
  std::string variedPath = WriteLines(kLines, true);
  std::string variedLoop = loop;
  variedLoop.replace(variedLoop.find(path), path.size(), variedPath);
  PrintRow("the same, lines of 46 to 68 bytes", NsPerStep(variedLoop, kLines), Python("loop_varied"));
  DeleteFileA(variedPath.c_str());
  // The same loop with an assignment in place of the read: what the read itself costs is the
  // difference.
  const std::string bare = "$n = 0\nWhile 1\n$l = $n\nIf $n = " + std::to_string(kLines) +
                           " Then ExitLoop\n$n = $n + 1\nWend\n$done = 1\n";
  PrintRow("the same loop without the read", NsPerStep(bare, kLines), 0);
  std::string random = "$h = FileOpen(" + quoted + ", 0)\n";
  std::vector<long> picked = RandomLines(kLines);
  for (long k : picked) random += "$l = FileReadLine($h, " + std::to_string(k) + ")\n";
  random += "FileClose($h)\n$done = $l == \"" + LineText(picked.back()) + "\"\n";
  PrintRow("by number, 200 random lines of 50,000", NsPerStep(random, 200), Python("random_50000"));
  DeleteFileA(path.c_str());

  const std::string log = path + ".log", quotedLog = "\"" + log + "\"";
  const std::string text = "\"line \" & $k & \" of the log, some words after it\"";
  const std::string through = "$h = FileOpen(" + quotedLog + ", 1)\nFor $k = 1 To " + std::to_string(kAppends) +
                              "\nFileWriteLine($h, " + text + ")\nNext\nFileClose($h)\n$done = 1\n";
  PrintRow("append through a handle, 10,000 lines", NsPerStep(through, kAppends, log), Python("append_handle"));
  const std::string byName = "For $k = 1 To " + std::to_string(kAppends) + "\nFileWriteLine(" + quotedLog + ", " +
                             text + ")\nNext\n$done = 1\n";
  PrintRow("append by name, 10,000 lines", NsPerStep(byName, kAppends, log), Python("append_name"));
  DeleteFileA(log.c_str());
  printf("targets: in order within 5x python3; appends through a handle within 5x python3's flushed writes\n");
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--python") == 0 && i + 1 < argc)
      ReadPythonFigures(argv[++i], g_python);
    else if (atoi(argv[i]) > 0)
      g_runs = atoi(argv[i]);
  }
  SetMessageBoxSink([](HWND, const char* text, const char*, UINT) {
    printf("script error: %s\n", text);
    return IDOK;
  });
  printf("%-22s %7s %16s %12s\n", "ns per line", "lines", "by number/index", "in order");
  double byNumber[2] = {}, inOrder[2] = {};
  const long sizes[2] = {300, 3000};
  for (int i = 0; i < 2; ++i) {
    std::string path = WriteLines(sizes[i]);
    byNumber[i] = NsPerLine(path, sizes[i], true);
    inOrder[i] = NsPerLine(path, sizes[i], false);
    DeleteFileA(path.c_str());
    std::string n = std::to_string(sizes[i]);
    printf("%-22s %7ld %16.0f %12.0f\n", "FileReadLine", sizes[i], byNumber[i], inOrder[i]);
    printf("%-22s %7ld %16.0f %12.0f\n", "python3", sizes[i], Python("byindex_" + n), Python("inorder_" + n));
  }
  if (byNumber[0] > 0 && byNumber[1] > 0 && inOrder[1] > 0) {
    printf("by number, 3,000 against 300 lines: %.2fx (target: within 2x)\n", byNumber[1] / byNumber[0]);
    printf("by number against in order, 3,000 lines: %.2fx (target: within 5x)\n", byNumber[1] / inOrder[1]);
  } else {
    printf("a run did not read the file to its last line\n");
  }
  LargeFile();
  return 0;
}

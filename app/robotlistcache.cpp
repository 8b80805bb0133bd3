// The robot list's cache file: one line a robot file, fields apart by tabs.
#include "app/robotlistcache.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "robot/robotfile.h"

namespace {

const char kHeader[] = "Vantorel Pindrel robot list 1";
constexpr size_t kFields = 9;  // name, size, written (high, low), created (high, low), tick, start, end

// A text the line form can hold: no tab, no line end, no NUL.
bool Plain(const std::string& text) {
  for (char c : text)
    if (c == '\t' || c == '\r' || c == '\n' || c == '\0') return false;
  return true;
}

bool ToNumber(const std::string& text, unsigned long long& value) {
  if (text.empty() || text.size() > 20) return false;
  char* end = nullptr;
  value = strtoull(text.c_str(), &end, 10);
  return end && *end == '\0' && text[0] >= '0' && text[0] <= '9';
}

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> fields(1);
  for (char c : line) {
    if (c == '\t') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

constexpr unsigned long long kSettledTicks = 2ull * 10000000;  // two seconds in 100 ns

unsigned long long Ticks(const FILETIME& time) {
  return (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

bool SameTime(const FILETIME& a, const FILETIME& b) {
  return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

}  // namespace

CRobotListCache::Entry CRobotListCache::EntryOf(const WIN32_FIND_DATAA& found) {
  Entry entry;
  entry.size = (static_cast<unsigned long long>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
  entry.written = found.ftLastWriteTime;
  entry.created = found.ftCreationTime;
  return entry;
}

// The cache is used only when its first line matches the header; otherwise read_ stays empty and
// every robot file is opened.
void CRobotListCache::Load() {
  RobotFileReader reader(path_);
  CString line;
  if (!reader.Next(line) || line.str() != kHeader) return;
  std::map<std::string, Entry> read;
  while (reader.Next(line)) {
    std::vector<std::string> fields = Split(line.str());
    unsigned long long numbers[6] = {};
    // A line in the wrong form abandons the whole file rather than keeping the lines parsed so
    // far, so read_ is never a partial map.
    if (fields.size() != kFields || fields[0].empty()) return;
    for (size_t i = 0; i < 6; ++i)
      if (!ToNumber(fields[i + 1], numbers[i]) || (i > 0 && numbers[i] > 0xFFFFFFFFull)) return;
    Entry entry;
    entry.size = numbers[0];
    // FILETIME lists its low part first while the line stores high before low, hence numbers[2]
    // before numbers[1].
    entry.written = {static_cast<DWORD>(numbers[2]), static_cast<DWORD>(numbers[1])};
    entry.created = {static_cast<DWORD>(numbers[4]), static_cast<DWORD>(numbers[3])};
    entry.enable = numbers[5] ? 1 : 0;
    entry.start = fields[7];
    entry.end = fields[8];
    // A name given twice keeps its later line.
    read[fields[0]] = entry;
  }
  // A read that stopped early discards everything parsed, just as a malformed line does.
  if (reader.Failed()) return;
  read_.swap(read);
}

BOOL CRobotListCache::Take(const WIN32_FIND_DATAA& found, CRobot& robot) {
  auto at = read_.find(found.cFileName);
  if (at == read_.end()) return FALSE;
  const Entry now = EntryOf(found);
  const Entry& noted = at->second;
  // Any difference in size, write time or creation time means the file changed: FALSE sends the
  // caller to read the file itself.
  if (noted.size != now.size || !SameTime(noted.written, now.written) || !SameTime(noted.created, now.created))
    return FALSE;
  robot = CRobot();
  robot.Name = RobotNameOfFile(found.cFileName);
  robot.StartKey = CString(noted.start.c_str());
  robot.EndKey = CString(noted.end.c_str());
  robot.Enable = noted.enable;
  robot.FileIsCurrent = TRUE;
  robot.FileReadsWhole = TRUE;
  // Save writes only seen_, so an entry neither taken nor noted this start (a deleted robot) is
  // dropped.
  seen_[found.cFileName] = noted;
  return TRUE;
}

void CRobotListCache::Note(const WIN32_FIND_DATAA& found, const CRobot& robot) {
  // Set before the checks below, so a file that is not recorded still makes Save rewrite the cache
  // without its stale entry.
  changed_ = true;
  if (robot.FileError || !robot.FileIsCurrent || !robot.FileReadsWhole) return;
  Entry entry = EntryOf(found);
  // A file's time has the resolution of the system's clock tick: a file written within the last
  // seconds may change again under the same time and size, so it is read again next time.
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  // Example: written at T and noted at T + 1.5 s gives 15,000,000 ticks, below the 20,000,000
  // needed, so nothing is noted; a write time later than now is skipped too.
  if (Ticks(now) < Ticks(entry.written) + kSettledTicks) return;
  entry.enable = robot.Enable ? 1 : 0;
  entry.start = robot.StartKey.str();
  entry.end = robot.EndKey.str();
  const std::string name = found.cFileName;
  // A tab or line end in any text would change the field count that Load checks.
  if (!Plain(name) || !Plain(entry.start) || !Plain(entry.end)) return;
  seen_[name] = entry;
}

void CRobotListCache::Save() {
  // Without a Note, seen_ only grows through Take from read_, so equal sizes mean every cached
  // file was taken unchanged.
  if (!changed_ && seen_.size() == read_.size()) return;
  const int slash = path_.ReverseFind('\\');
  // For a path without a backslash the folder part is empty.
  RobotFileWriter file(path_.Left(slash > 0 ? slash : 0), path_);
  file.Line(kHeader);
  char numbers[128];
  for (const auto& [name, entry] : seen_) {
    // The numbers start and end with a tab, so name, six numbers, start and end make the nine
    // fields Load expects.
    snprintf(numbers, sizeof numbers, "\t%llu\t%lu\t%lu\t%lu\t%lu\t%d\t", entry.size,
             static_cast<unsigned long>(entry.written.dwHighDateTime), static_cast<unsigned long>(entry.written.dwLowDateTime),
             static_cast<unsigned long>(entry.created.dwHighDateTime), static_cast<unsigned long>(entry.created.dwLowDateTime),
             entry.enable);
    file.Line(CString((name + numbers + entry.start + "\t" + entry.end).c_str()));
  }
  file.Commit();
}

// What the robot list took from each robot file at the last start (its keys and tick), with the
// file's size and times: a start with many robots then opens only the files that changed, each
// file costing the Wine server three requests.
#pragma once

#include <windows.h>

#include <map>
#include <string>

#include "robot/robot.h"

class CRobotListCache {
public:
  explicit CRobotListCache(const CString& path) : path_(path) {}

  // Reads the cache file; one that cannot be read, or is not wholly in its form, is not used.
  void Load();
  // Fills the list's fields of `robot` from the cache when the found file is the one noted
  // (same name, size, last-write and creation time). The record holds no action lines and is
  // never written back (FileReadsBack stays FALSE); runs, the editor and ticks read the file.
  BOOL Take(const WIN32_FIND_DATAA& found, CRobot& robot);
  // Notes what the list read from a file; only a file read whole and in the writer's layout.
  void Note(const WIN32_FIND_DATAA& found, const CRobot& robot);
  // Writes the cache (beside it first, then in its place) when it differs from what was read.
  // A failure is not reported: the next start reads the files.
  void Save();

private:
  struct Entry {
    unsigned long long size = 0;
    FILETIME written = {}, created = {};
    int enable = 0;
    std::string start, end;
  };
  static Entry EntryOf(const WIN32_FIND_DATAA& found);

  CString path_;
  std::map<std::string, Entry> read_, seen_;  // by file name
  bool changed_ = false;
};

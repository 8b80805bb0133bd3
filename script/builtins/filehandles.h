// The script's table of open files and file searches: 64 numbered slots owned by the interpreter.
#pragma once

#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>

// One open file or file search of a script.
struct CFileHandle {
  enum Kind { kFile, kSearch };
  enum Mode { kRead = 0, kAppend = 1, kWrite = 2 };

  Kind kind = kFile;
  // kFile: the stream and its mode. A file opened for writing is written to `tempPath` beside
  // `targetPath` and replaces it only when it is closed with every write done, so a failing disk
  // or path never leaves the old file cut short.
  FILE* stream = nullptr;
  HANDLE system = INVALID_HANDLE_VALUE;  // the stream's own system handle
  int mode = kRead;
  std::string targetPath, tempPath;
  bool writeFailed = false;
  // kFile: the last line FILEREADLINE read by number (0: none): where it starts and where the
  // line after it starts, its text and the bytes before it, and the file's size, last write time
  // and change time then (the change time moves with every write, also when the last write time
  // is set back). A later line is read on from there while the file still shows all of that,
  // instead of reading the file from its start again (see ReadNumberedLine in files.cpp). A write
  // of this program to the file forgets the mark (CFileHandleTable::ForgetLines).
  struct LineMark {
    int line = 0;
    long long start = 0, next = 0;
    std::string text, before;
    long long size = 0, written = 0, changed = 0;
  } numbered;
  // kFile: room for the lines and the blocks of the file a read by number goes through, kept so
  // that a loop allocates none.
  std::string lineRoom;
  std::unique_ptr<char[]> lineBlock;
  // kFile, mode kRead: where the next read in order starts. Reads go to the file through the
  // system handle from there every time, so they see the file as it is now (a line added after
  // the end was met, another program's rewrite); a file now shorter than that is at its end.
  long long readAt = 0;
  // The first read of a line: the last line's bytes when the two lines before had the same
  // length (a file of equal lines is then read one line a call, and the handle's place is where
  // the next read starts), else about twice that.
  int readAhead = 256;
  int lastLineBytes = 0;
  long long systemAt = -1;  // where the system handle's own place is (-1: not known)
  // kFile: the file's number on its volume (0: not known), to tell the handles of one file.
  unsigned long long fileIndex = 0;
  // kSearch: the search and the first match, kept until FILEFINDNEXTFILE returns it.
  HANDLE search = INVALID_HANDLE_VALUE;
  std::string firstName;
  bool firstPending = false;

  CFileHandle() = default;
  CFileHandle(const CFileHandle&) = delete;
  CFileHandle& operator=(const CFileHandle&) = delete;
  ~CFileHandle() { Close(); }
  // Ends the search or closes the stream (putting a written file in place); false when the data
  // of a file could not be saved.
  bool Close();
};

class CFileHandleTable {
public:
  enum { kSlots = 64 };
  // The size of the blocks a file is read in (lineBlock, NamedBlock).
  static constexpr int kBlock = 65536;

  CFileHandleTable() = default;
  CFileHandleTable(const CFileHandleTable&) = delete;
  CFileHandleTable& operator=(const CFileHandleTable&) = delete;
  ~CFileHandleTable() { CloseAll(); }

  int GetCount() const { return count_; }
  bool IsFull() const { return count_ >= kSlots; }
  // The record in slot n, or null when n is out of range or the slot is free.
  CFileHandle* Get(int n) const { return (n >= 0 && n < kSlots) ? slots_[n].get() : nullptr; }
  // Puts the record in the lowest free slot and returns its number; -1 when every slot is taken.
  int Add(std::unique_ptr<CFileHandle> handle);
  // Closes slot n and frees it; false when the record's data could not be saved.
  bool Close(int n);
  // Forgets the line marks of the handles on the file with that number, or of every handle when
  // the number is 0: this program wrote the file, which no check of a mark may see.
  void ForgetLines(unsigned long long fileIndex = 0);
  // Closes every open file and search (the end of the interpreter, with the process: a run's
  // handles stay open for the runs after it).
  void CloseAll();
  // Room for the blocks a read of a file named in place of a handle goes through, kept so that
  // a loop allocates none.
  char* NamedBlock();

private:
  std::unique_ptr<char[]> namedBlock_;
  std::unique_ptr<CFileHandle> slots_[kSlots];
  int count_ = 0;
};

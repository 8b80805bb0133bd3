// The file-handle built-ins: opening and closing files, reading and writing lines and
// characters, and file searches, over the interpreter's table of 64 handles.
#include <io.h>
#include <winternl.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "script/interpreter.h"
#include "script/sysutil/sysutil.h"

namespace {

const char kHandleInvalid[] = "File handle invalid.  Make sure that the FileOpen command succeeded.";
const char kTooManyFiles[] = "Unable to open file, the maximum number of open files has been exceeded.";

// Longest line FILEREADLINE returns; the rest of a longer line is skipped.
constexpr int kLineRoom = 65535;
// FILEREAD grows its text by this much at a time, so a huge count costs only what is read.
constexpr int kReadChunk = 65536;

// A file's folder with its final backslash ("C:\" for a file in a drive's root).
std::string FolderOfFile(const char* fullPath) {
  const char* slash = strrchr(fullPath, '\\');
  return slash ? std::string(fullPath, slash + 1) : std::string();
}

// Mode 2: the stream writes a temporary file beside the target, which FILECLOSE puts in place.
bool OpenForWriting(const char* name, CFileHandle& handle) {
  size_t length = strlen(name);
  if (length == 0 || name[length - 1] == '\\' || name[length - 1] == '/') return false;  // a folder's name
  char full[MAX_PATH];
  if (IsDevicePath(name) || !GetFullPathNoSlash(name, full) || IsDirectory(full)) return false;
  // Opening fails now, as it would have without the temporary, when the file cannot be
  // written; a missing file is made (empty) at once.
  HANDLE probe = OpenDiskFile(full, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL);
  if (probe == INVALID_HANDLE_VALUE) return false;
  CloseHandle(probe);
  char temp[MAX_PATH];
  if (!MakeScriptTemporary(FolderOfFile(full).c_str(), temp)) return false;
  handle.stream = OpenDiskStream(temp, "w+b");
  if (!handle.stream) {
    DeleteFileA(temp);
    return false;
  }
  handle.targetPath = full;
  handle.tempPath = temp;
  return true;
}

// The stream a read or write built-in works on: an open handle, or a file named by a string
// argument that is opened for this call only.
class CStreamArg {
public:
  CStreamArg() = default;
  CStreamArg(const CStreamArg&) = delete;
  CStreamArg& operator=(const CStreamArg&) = delete;
  ~CStreamArg() {
    if (owned_ && stream) fclose(stream);
  }
  // 1: ready; 0: a named file that does not open; -1: a bad handle, reported as fatal.
  int Open(CQuorvex_Script& script, const CScriptValue& arg, const char* fileMode) {
    if (arg.IsString()) {
      stream = OpenDiskStream(arg.GetString(), fileMode);
      owned_ = true;
      if (stream) system = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
      return stream ? 1 : 0;
    }
    CFileHandle* handle = script.Files.Get(arg.GetInt());
    if (!handle || handle->kind != CFileHandle::kFile) {
      script.FatalError(kHandleInvalid);
      return -1;
    }
    record = handle;
    stream = handle->stream;
    system = handle->system;
    return 1;
  }
  // Open for a read built-in: as Open, where a named file that does not open and a handle not
  // opened for reading set @error 1 and answer 0.
  int OpenForReading(CQuorvex_Script& script, const CScriptValue& arg) {
    int state = Open(script, arg, "rb");
    if (state == 0 || (state > 0 && record && record->mode != CFileHandle::kRead)) {
      script.SetError(1);
      return 0;
    }
    return state;
  }

  // Where a read in order starts: a handle's place, or a named file's start.
  long long ReadAt() const { return record ? record->readAt : 0; }

  FILE* stream = nullptr;
  HANDLE system = INVALID_HANDLE_VALUE;
  CFileHandle* record = nullptr;

private:
  bool owned_ = false;
};

HANDLE SystemHandle(FILE* stream) { return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))); }

// The file's number on its volume, or 0 when the system does not tell it. (The documented call
// that also gives it reads the volume too, which takes about a millisecond under Wine.)
unsigned long long FileIndexOf(FILE* stream) {
  typedef NTSTATUS(NTAPI * QueryFn)(HANDLE, PIO_STATUS_BLOCK, PVOID, ULONG, FILE_INFORMATION_CLASS);
  static const QueryFn query = reinterpret_cast<QueryFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryInformationFile")));
  IO_STATUS_BLOCK status;
  LARGE_INTEGER index;
  if (!query || query(SystemHandle(stream), &status, &index, sizeof index, FileInternalInformation) < 0) return 0;
  return static_cast<unsigned long long>(index.QuadPart);
}

// The file's size, last write time and change time into the mark: a write of another program
// changes them (setting the last write time back moves the change time).
bool ReadFileStamp(HANDLE file, CFileHandle::LineMark& stamp) {
  LARGE_INTEGER size;
  FILE_BASIC_INFO times;
  if (!GetFileSizeEx(file, &size) || !GetFileInformationByHandleEx(file, FileBasicInfo, &times, sizeof times))
    return false;
  stamp.size = size.QuadPart;
  stamp.written = times.LastWriteTime.QuadPart;
  stamp.changed = times.ChangeTime.QuadPart;
  return true;
}

bool SameStamp(const CFileHandle::LineMark& one, const CFileHandle::LineMark& other) {
  return one.size == other.size && one.written == other.written && one.changed == other.changed;
}

// Reads up to `size` bytes of the file from `at`; false when the read fails, a read past the end
// gives 0 bytes. `systemAt` is where the handle's own place is (-1: not known): the handle is put
// there only when it is not there yet. (A read that names its place, with OVERLAPPED, takes tens
// of microseconds under Wine, against a few tenths for the two calls.)
bool ReadAt(HANDLE file, long long at, char* into, DWORD size, DWORD& got, long long& systemAt) {
  got = 0;
  LARGE_INTEGER where;
  where.QuadPart = at;
  if ((systemAt != at && !SetFilePointerEx(file, where, nullptr, FILE_BEGIN)) || !ReadFile(file, into, size, &got, nullptr)) {
    got = 0;
    systemAt = -1;
    return false;
  }
  systemAt = at + got;
  return true;
}

// How many bytes before a remembered line must still be there, besides the line itself.
constexpr int kBytesBeforeMark = 64;

// Reads a file through its system handle from any place, a block at a time, and splits it into
// lines as ReadFileLine does. The handle's stream is left alone (its place is set again before
// it reads).
class CDiskLines {
public:
  enum { kBlock = CFileHandleTable::kBlock };
  // `block` holds kBlock bytes, kept by the caller (a frame that large costs about a microsecond
  // a call under Wine).
  // `systemAt`: where the handle's own place is (see ReadAt), kept by the caller.
  CDiskLines(HANDLE file, char* block, long long& systemAt) : file_(file), block_(block), systemAt_(systemAt) {}
  CDiskLines(const CDiskLines&) = delete;
  CDiskLines& operator=(const CDiskLines&) = delete;

  // Reading goes on at `at`, with a first read of `expected` bytes.
  void Seek(long long at, int expected = 2048) {
    blockAt_ = at;
    used_ = length_ = 0;
    readSize_ = std::min(std::max(expected, 16), static_cast<int>(kBlock));
  }
  long long Position() const { return blockAt_ + used_; }
  // The bytes from `from` up to `to` (at most where reading goes on), when the block still holds
  // them.
  bool Behind(long long from, long long to, std::string& bytes) const {
    if (from < blockAt_) return false;
    bytes.assign(block_ + (from - blockAt_), static_cast<size_t>(to - from));
    return true;
  }
  // Whether the next bytes are `bytes`.
  bool Matches(const std::string& bytes) {
    for (size_t done = 0; done < bytes.size();) {
      if (used_ == length_ && !Fill()) return false;
      size_t part = std::min(bytes.size() - done, static_cast<size_t>(length_ - used_));
      if (memcmp(block_ + used_, bytes.data() + done, part) != 0) return false;
      used_ += static_cast<int>(part);
      done += part;
    }
    return true;
  }
  // The next `count` bytes; false when the file ends first.
  bool Take(int count, std::string& bytes) {
    bytes.clear();
    while (static_cast<int>(bytes.size()) < count) {
      if (used_ == length_ && !Fill()) return false;
      int part = std::min(count - static_cast<int>(bytes.size()), length_ - used_);
      bytes.append(block_ + used_, part);
      used_ += part;
    }
    return true;
  }
  // One line, without its end and cut at `room` - 1 characters; false at the end of the file.
  bool ReadLine(std::string& text, int room) {
    text.clear();
    if (used_ == length_ && !Fill()) return false;
    for (;;) {
      const char* from = block_ + used_;
      const char* end = block_ + length_;
      const char* stop = from;
      while (stop < end && *stop != '\n' && *stop != '\r') ++stop;
      size_t keep = std::min(static_cast<size_t>(stop - from), static_cast<size_t>(room - 1) - text.size());
      text.append(from, keep);
      used_ = static_cast<int>(stop - block_);
      if (stop < end) {
        ++used_;
        // CR LF is one line end; the byte after a lone CR starts the next line.
        if (*stop == '\r' && (used_ < length_ || Fill()) && block_[used_] == '\n') ++used_;
        return true;
      }
      if (!Fill()) return true;  // the file ends the line
    }
  }

private:
  // Reads the block after the one read last: small at first (most reads want a line or two),
  // larger as a read goes on through the file.
  bool Fill() {
    blockAt_ += used_;
    used_ = length_ = 0;
    DWORD got = 0;
    if (!ReadAt(file_, blockAt_, block_, readSize_, got, systemAt_)) return false;
    readSize_ = std::min(readSize_ * 8, static_cast<int>(kBlock));
    length_ = static_cast<int>(got);
    return got > 0;
  }

  HANDLE file_;
  char* block_;
  long long& systemAt_;
  long long blockAt_ = 0;
  int used_ = 0, length_ = 0;
  int readSize_ = 2048;
};

// Whether the file still holds the remembered line where it was, with the same bytes before it;
// the line is then in `text` and the reader stands after it.
bool MarkHolds(CDiskLines& lines, const CFileHandle::LineMark& mark, std::string& text) {
  const long long before = static_cast<long long>(mark.before.size());
  // One read for the bytes before, the line and most lines after it.
  lines.Seek(mark.start - before, static_cast<int>(std::min(before + (mark.next - mark.start) + 256, 65536LL)));
  return lines.Matches(mark.before) && lines.ReadLine(text, kLineRoom) && text == mark.text &&
         lines.Position() == mark.next;
}

// Reads line `wanted` (from 1) of the file as a read from its start finds it, into `text`; false
// past its end. The stream of a handle is to go on after that line, as it would after reading
// from the start. A handle remembers the line it read last by number, so a later line is read on
// from there (a loop over the lines by number reads each line about once, not the whole file up
// to it every time) while nothing can have changed before it: this program has not written the
// file since (every write of its own forgets the mark), and the file's size, last write time,
// change time and the bytes of that line and just before it are as they were.
bool ReadNumberedLine(HANDLE file, CFileHandle* record, char* block, long long& systemAt, int wanted,
                      std::string& text) {
  CDiskLines lines(file, block, systemAt);
  CFileHandle::LineMark stamp;
  // No mark without the file's stamp.
  CFileHandle::LineMark* mark = record && ReadFileStamp(file, stamp) ? &record->numbered : nullptr;
  const bool held = mark && mark->line > 0 && wanted >= mark->line && SameStamp(stamp, *mark) &&
                    MarkHolds(lines, *mark, text);
  if (!held) lines.Seek(0);
  int line = held ? mark->line : 0;  // lines read
  long long start = held ? mark->start : 0;
  for (; line < wanted; ++line) {
    start = lines.Position();
    if (!lines.ReadLine(text, kLineRoom)) {
      if (record) record->readAt = lines.Position();
      return false;
    }
  }
  if (record) record->readAt = lines.Position();
  if (!mark || (held && wanted == mark->line)) return true;  // the mark stays as it is
  mark->line = wanted;
  mark->start = start;
  mark->next = lines.Position();
  mark->text.assign(text);
  mark->size = stamp.size;
  mark->written = stamp.written;
  mark->changed = stamp.changed;
  const long long from = std::max(0LL, start - kBytesBeforeMark);
  if (!lines.Behind(from, start, mark->before)) {
    lines.Seek(from);
    if (!lines.Take(static_cast<int>(start - from), mark->before)) mark->line = 0;  // the file shrank meanwhile
  }
  return true;
}

}  // namespace

// ---- the handle table ----------------------------------------------------------------------

bool CFileHandle::Close() {
  if (kind == kSearch) {
    if (search != INVALID_HANDLE_VALUE) FindClose(search);
    search = INVALID_HANDLE_VALUE;
    firstName.clear();
    firstPending = false;
    return true;
  }
  if (!stream) return true;
  if (fclose(stream) != 0) writeFailed = true;
  stream = nullptr;
  if (tempPath.empty()) return !writeFailed;
  // Another handle on the target (which does not share deletion) blocks the replace: the data
  // is then copied over it instead.
  bool saved = !writeFailed && (MoveFileExA(tempPath.c_str(), targetPath.c_str(),
                                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ||
                                CopyFileA(tempPath.c_str(), targetPath.c_str(), FALSE));
  DeleteFileA(tempPath.c_str());
  tempPath.clear();
  return saved;
}

char* CFileHandleTable::NamedBlock() {
  if (!namedBlock_) namedBlock_.reset(new char[kBlock]);
  return namedBlock_.get();
}

int CFileHandleTable::Add(std::unique_ptr<CFileHandle> handle) {
  for (int n = 0; n < kSlots; ++n) {
    if (slots_[n]) continue;
    slots_[n] = std::move(handle);
    ++count_;
    return n;
  }
  return -1;
}

bool CFileHandleTable::Close(int n) {
  if (!Get(n)) return true;
  bool saved = slots_[n]->Close();
  slots_[n].reset();
  --count_;
  return saved;
}

void CFileHandleTable::ForgetLines(unsigned long long fileIndex) {
  for (const std::unique_ptr<CFileHandle>& handle : slots_)
    if (handle && (fileIndex == 0 || handle->fileIndex == fileIndex)) handle->numbered.line = 0;
}

void CFileHandleTable::CloseAll() {
  for (int n = 0; n < kSlots; ++n) Close(n);
}

// ---- built-ins -----------------------------------------------------------------------------

int CQuorvex_Script::F_FileOpen(CValueList& args, CScriptValue& result) {
  if (Files.IsFull()) return FatalError(kTooManyFiles);
  auto handle = std::make_unique<CFileHandle>();
  const char* name = args.GetAt(0).GetString();
  int mode = args.GetAt(1).GetInt();
  handle->mode = mode;
  bool opened = false;
  if (mode == CFileHandle::kRead) {
    opened = (handle->stream = OpenDiskStream(name, "rb")) != nullptr;
  } else if (mode == CFileHandle::kAppend) {
    opened = (handle->stream = OpenDiskStream(name, "a+b")) != nullptr;
    if (opened) fseek(handle->stream, 0, SEEK_END);
  } else if (mode == CFileHandle::kWrite) {
    opened = OpenForWriting(name, *handle);
  }
  if (opened) handle->system = SystemHandle(handle->stream);
  if (opened && mode != CFileHandle::kWrite) handle->fileIndex = FileIndexOf(handle->stream);
  result.SetInt(opened ? Files.Add(std::move(handle)) : -1);
  return 0;
}

int CQuorvex_Script::F_FileClose(CValueList& args, CScriptValue& result) {
  int n = args.GetAt(0).GetInt();
  CFileHandle* handle = Files.Get(n);
  if (!handle) return FatalError(kHandleInvalid);
  // Closing writes what a writing stream still holds (a file opened for writing is put in
  // place, under a number of its own).
  const bool writes = handle->kind == CFileHandle::kFile && handle->mode != CFileHandle::kRead;
  const unsigned long long written = handle->mode == CFileHandle::kAppend ? handle->fileIndex : 0;
  // A written file that could not be put in place is a failure, not a success.
  if (!Files.Close(n)) result.SetInt(0);
  if (writes) Files.ForgetLines(written);
  return 0;
}

int CQuorvex_Script::F_FileReadLine(CValueList& args, CScriptValue& result) {
  result.SetString("");
  CStreamArg source;
  int state = source.OpenForReading(*this, args.GetAt(0));
  if (state <= 0) return state < 0 ? 1 : 0;
  CFileHandle* record = source.record;
  if (record && !record->lineBlock) record->lineBlock.reset(new char[CFileHandleTable::kBlock]);
  char* block = record ? record->lineBlock.get() : Files.NamedBlock();
  std::string named;
  std::string& text = record ? record->lineRoom : named;
  long long namedAt = -1;
  long long& systemAt = record ? record->systemAt : namedAt;
  if (args.GetCount() >= 2) {
    int wanted = args.GetAt(1).GetInt();
    if (wanted <= 0) {
      if (record) record->readAt = 0;
      return 0;
    }
    if (!ReadNumberedLine(source.system, record, block, systemAt, wanted, text)) {
      SetError(-1);
      return 0;
    }
    result.SetString(text.c_str());  // the line ends at a zero byte
    return 0;
  }
  // The next line from the handle's place, read from the file as it is now.
  CDiskLines lines(source.system, block, systemAt);
  const long long start = source.ReadAt();
  lines.Seek(start, record ? record->readAhead : 256);
  if (!lines.ReadLine(text, kLineRoom)) {
    SetError(-1);
    return 0;
  }
  if (record) {
    record->readAt = lines.Position();
    const int bytes = static_cast<int>(std::min<long long>(record->readAt - start, CFileHandleTable::kBlock / 2));
    record->readAhead = bytes == record->lastLineBytes ? bytes : 2 * bytes + 16;
    record->lastLineBytes = bytes;
  }
  result.SetString(text.c_str());  // the line ends at a zero byte
  return 0;
}

int CQuorvex_Script::F_FileRead(CValueList& args, CScriptValue& result) {
  result.SetString("");
  CStreamArg source;
  int state = source.OpenForReading(*this, args.GetAt(0));
  if (state <= 0) return state < 0 ? 1 : 0;
  double count = args.GetAt(1).GetNumber();
  std::string text;
  char chunk[kReadChunk];
  long long at = source.ReadAt();
  long long namedAt = -1;
  long long& systemAt = source.record ? source.record->systemAt : namedAt;
  // One character past the longest text is enough to tell that the text would be too long.
  while (count > text.size() && text.size() <= static_cast<size_t>(TextLengthLimit())) {
    double left = count - text.size();
    DWORD want = left < kReadChunk ? static_cast<DWORD>(left) : kReadChunk;
    DWORD got = 0;
    ReadAt(source.system, at, chunk, want, got, systemAt);
    text.append(chunk, got);
    at += got;
    if (got < want) break;
  }
  if (source.record) source.record->readAt = at;
  if (text.empty()) {
    SetError(-1);
    return 0;
  }
  result.SetString(text.c_str());  // the text ends at a zero byte
  return 0;
}

namespace {

// FILEWRITE and FILEWRITELINE: 1 written, 0 not, -1 after a fatal report.
int WriteText(CQuorvex_Script& script, CValueList& args, bool lineEnd) {
  CStreamArg target;
  int state = target.Open(script, args.GetAt(0), "a+b");
  if (state <= 0) return state;
  if (target.record && target.record->mode == CFileHandle::kRead) return 0;
  const CScriptValue& value = args.GetAt(1);
  const char* text = value.GetString();
  size_t length = static_cast<size_t>(value.GetStringLength());
  bool ok = fwrite(text, 1, length, target.stream) == length;
  if (lineEnd && (length == 0 || (text[length - 1] != '\r' && text[length - 1] != '\n')))
    ok = ok && fwrite("\r\n", 1, 2, target.stream) == 2;
  // Every write reaches the file before the call returns: the file holds what the script wrote,
  // in its order, for whoever reads it (also a line written by name meanwhile), and a write that
  // fails says so now.
  if (fflush(target.stream) != 0) ok = false;
  if (!ok && target.record) target.record->writeFailed = true;
  // What reaches the file (a file opened for writing gets it only when it is closed).
  if (!target.record)
    script.Files.ForgetLines(FileIndexOf(target.stream));
  else if (target.record->mode == CFileHandle::kAppend)
    script.Files.ForgetLines(target.record->fileIndex);
  return ok ? 1 : 0;
}

}  // namespace

int CQuorvex_Script::F_FileWrite(CValueList& args, CScriptValue& result) {
  int written = WriteText(*this, args, false);
  if (written < 0) return 1;
  result.SetInt(written);
  return 0;
}

int CQuorvex_Script::F_FileWriteLine(CValueList& args, CScriptValue& result) {
  int written = WriteText(*this, args, true);
  if (written < 0) return 1;
  result.SetInt(written);
  return 0;
}

int CQuorvex_Script::F_FileFindFirstFile(CValueList& args, CScriptValue& result) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(args.GetAt(0).GetString(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    result.SetInt(-1);
    return 0;
  }
  if (Files.IsFull()) {
    FindClose(search);  // the run ends, the search must not outlive it
    return FatalError(kTooManyFiles);
  }
  auto handle = std::make_unique<CFileHandle>();
  handle->kind = CFileHandle::kSearch;
  handle->search = search;
  handle->firstName = found.cFileName;
  handle->firstPending = true;
  result.SetInt(Files.Add(std::move(handle)));
  return 0;
}

int CQuorvex_Script::F_FileFindNextFile(CValueList& args, CScriptValue& result) {
  CFileHandle* handle = Files.Get(args.GetAt(0).GetInt());
  if (!handle || handle->kind != CFileHandle::kSearch) return FatalError(kHandleInvalid);
  if (handle->firstPending) {
    handle->firstPending = false;
    result.SetString(handle->firstName.c_str());
    handle->firstName.clear();
    return 0;
  }
  WIN32_FIND_DATAA found;
  if (!FindNextFileA(handle->search, &found)) {
    result.SetString("");
    SetError(1);
    return 0;
  }
  result.SetString(found.cFileName);
  return 0;
}

// ---- INI files -----------------------------------------------------------------------------

namespace {

// WritePrivateProfileStringA (a null value deletes the key) on a copy beside the file, which
// then replaces it: a write that fails half-way leaves the old file whole.
bool WriteIniSafely(const char* file, const char* section, const char* key, const char* value) {
  char full[MAX_PATH];
  if (IsDevicePath(file) || !GetFullPathNoSlash(file, full) || !IsDiskFileOrAbsent(full)) return false;
  bool exists = GetFileAttributesA(full) != INVALID_FILE_ATTRIBUTES;
  if (!exists && !value) return WritePrivateProfileStringA(section, key, nullptr, full) != FALSE;
  char temp[MAX_PATH];
  if (!MakeScriptTemporary(FolderOfFile(full).c_str(), temp)) return false;
  bool ok = (!exists || CopyFileA(full, temp, FALSE)) && WritePrivateProfileStringA(section, key, value, temp);
  // Flushes the system's cached copy of the file (the call itself answers false).
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, temp);
  if (ok) ok = MoveFileExA(temp, full, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
  if (!ok) {
    SetFileAttributesA(temp, FILE_ATTRIBUTE_NORMAL);  // the copy of a read-only file is read-only
    DeleteFileA(temp);
  }
  return ok;
}

}  // namespace

int CQuorvex_Script::F_IniRead(CValueList& args, CScriptValue& result) {
  const char* fallback = args.GetAt(3).GetString();
  char full[MAX_PATH];
  // A device would be read by the profile functions, and its reading may never end.
  if (IsDevicePath(args.GetAt(0).GetString()) || !GetFullPathNoSlash(args.GetAt(0).GetString(), full) ||
      !IsDiskFileOrAbsent(full)) {
    result.SetString(fallback);
    return 0;
  }
  CScriptString value(kLineRoom);
  char* buffer = value.GetBuffer(kLineRoom);
  DWORD length =
      GetPrivateProfileStringA(args.GetAt(1).GetString(), args.GetAt(2).GetString(), fallback, buffer, kLineRoom, full);
  value.SetLength(static_cast<int>(length));
  result.SetString(value);
  return 0;
}

int CQuorvex_Script::F_IniWrite(CValueList& args, CScriptValue& result) {
  Files.ForgetLines();
  result.SetInt(WriteIniSafely(args.GetAt(0).GetString(), args.GetAt(1).GetString(), args.GetAt(2).GetString(),
                               args.GetAt(3).GetString()));
  return 0;
}

int CQuorvex_Script::F_IniDelete(CValueList& args, CScriptValue& result) {
  Files.ForgetLines();
  result.SetInt(
      WriteIniSafely(args.GetAt(0).GetString(), args.GetAt(1).GetString(), args.GetAt(2).GetString(), nullptr));
  return 0;
}

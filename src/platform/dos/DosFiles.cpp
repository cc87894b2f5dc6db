// The table of open files by number: record files and text output files, and
// the write-fault hook that every write, flush, rename and create passes.
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/dos/Descriptors.h"
#include "platform/dos/DosInternal.h"

namespace velm {
namespace dos {
namespace {

// File numbers run from 1 to this, and the table has one slot more so that a number is its own
// index. Slot 0 stays empty, because 0 is what LowestFree answers when the table is full.
constexpr int kMaxFiles = 255;
constexpr int kMaxRecordLength = 32767;

// Record files are read and written at computed offsets, text files are written with an offset of
// -1. Lookup refuses a number whose file is of the other kind.
enum class Kind { kRecord, kText };

// One open file. The entry owns its descriptor, so code that takes a file out of the table moves
// the whole entry out first and then resets the slot.
struct OpenFile {
  UniqueFd fd;
  Kind kind = Kind::kRecord;
  // What the open granted, not what was asked for. Reads and writes of records check these first,
  // so a refusal is kPathFileAccessError and no host call is made.
  bool canRead = false;
  bool canWrite = false;
  // Bytes in a record, 1 to kMaxRecordLength; 0 for a text file.
  int recordLength = 0;
  // A replacement (CreateReplacement): the host paths of the new file and
  // of the file it is to replace.
  std::optional<ReplaceTarget> replaces;
  // Has a meaning only while replaces is set; otherwise empty.
  std::string tempPath;
};

std::array<std::optional<OpenFile>, kMaxFiles + 1>& Table() {
  static std::array<std::optional<OpenFile>, kMaxFiles + 1> table;
  return table;
}

// With 1 and 3 open this gives 2. 0 means that all numbers are taken.
int LowestFree() {
  for (int number = 1; number <= kMaxFiles; ++number) {
    if (!Table()[number]) return number;
  }
  return 0;
}

// There must be room: callers run CheckRoom before they open anything, since with a full table the
// file would land in slot 0, where no lookup reaches it.
int Enter(OpenFile file) {
  int number = LowestFree();
  Table()[number] = std::move(file);
  return number;
}

// The number is checked before it is used as an index, and a bad number is reported ahead of a
// wrong kind. The reference points into the table and is dead once the slot is reset.
OpenFile& Lookup(int fileNumber, Kind kind, const Where& where, std::string_view operation) {
  if (fileNumber < 1 || fileNumber > kMaxFiles || !Table()[fileNumber]) {
    Fail(kBadFileNumber, where, operation);
  }
  OpenFile& file = *Table()[fileNumber];
  if (file.kind != kind) Fail(kBadFileMode, where, operation);
  return file;
}

// For operations that work on both kinds, such as length, flush and close.
OpenFile& LookupAny(int fileNumber, const Where& where, std::string_view operation) {
  if (fileNumber < 1 || fileNumber > kMaxFiles || !Table()[fileNumber]) {
    Fail(kBadFileNumber, where, operation);
  }
  return *Table()[fileNumber];
}

void CheckRecordLength(int recordLength, const Where& where, std::string_view operation) {
  if (recordLength < 1 || recordLength > kMaxRecordLength) {
    Fail(kBadRecordLength, where, operation);
  }
}

// Called before the host is touched: creating a file empties an old one, and a full table found
// after that would have cost its contents.
void CheckRoom(const Where& where, std::string_view operation) {
  if (LowestFree() == 0) Fail(kTooManyFiles, where, operation);
}

// Records count from 1: with a record length of 128, record 3 starts at 2 * 128 = 256. The
// widening comes before the multiplication, so that a high record number times a long record does
// not overflow 32 bits.
std::int64_t RecordOffset(const OpenFile& file, std::int32_t n, const Where& where,
                          std::string_view operation) {
  if (n < 1) Fail(kBadRecordNumber, where, operation);
  return static_cast<std::int64_t>(n - 1) * file.recordLength;
}

// A directory is no file to read or write records in, whatever open allowed.
void RefuseDirectory(const UniqueFd& fd, const Where& where, std::string_view operation) {
  // Asks about the descriptor, not the path, so the answer is about what was really opened. The
  // host lets a directory be opened for reading, so a successful open proves nothing.
  struct stat st;
  if (::fstat(fd.get(), &st) == 0 && S_ISDIR(st.st_mode)) {
    Fail(kPathFileAccessError, where, operation);
  }
}

// Makes a new or emptied file at a host path for writing (and reading, for a
// record file).
// A refused open names the DOS name's error when there is one (53, 76).
int CreateHost(const std::string& path, const HostName* name, Kind kind, int recordLength,
               const Where& where, std::string_view operation) {
  struct stat st;
  // A path that cannot be examined goes on to the open below, which creates it or gives the error.
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) Fail(kPathFileAccessError, where, operation);
    // A read-only file is not emptied behind its owner's back, even by root.
    if (S_ISREG(st.st_mode) && OwnerReadOnly(st.st_mode)) {
      Fail(kPermissionDenied, where, operation);
    }
  }
  // Asked before the open, so that a fault reported here leaves an existing file with its
  // contents.
  CountStep(WriteStep::kCreate, where, operation);
  const int access = kind == Kind::kRecord ? O_RDWR : O_WRONLY;
  UniqueFd fd = OpenFd(path.c_str(), access | O_CREAT | O_TRUNC);
  if (!fd.valid()) {
    // A replacement's new file has no DOS name; for it the bare errno decides the error.
    if (name != nullptr) FailErrno(errno, *name, where, operation);
    Fail(ErrorNumberFromErrno(errno), where, operation);
  }
  // The last two fields stay empty here; CreateReplacement fills them in after the file is in the
  // table.
  return Enter(OpenFile{std::move(fd), kind, kind == Kind::kRecord, true, recordLength, {}, {}});
}

int CreateFile(const std::string& dosName, Kind kind, int recordLength, const Where& where,
               std::string_view operation) {
  CheckRoom(where, operation);
  HostName name = ResolveOrFail(dosName, where, operation);
  // An open with O_CREAT would follow a dangling link and make a file where it points, so such a
  // link is refused first.
  if (!name.parentFound || IsDanglingLink(name.path)) Fail(kPathNotFound, where, operation);
  return CreateHost(name.path, &name, kind, recordLength, where, operation);
}

// Bytes copied at a time by CopyFileContent.
constexpr std::size_t kCopyBlock = 512 * 669;

// Not owned: whoever sets the hook keeps it alive until another, or null, takes its place.
WriteFaultHook* gFaultHook = nullptr;

}  // namespace

StepFault AskFaultHook(WriteStep kind) {
  return gFaultHook == nullptr ? StepFault{} : gFaultHook->BeforeStep(kind);
}

// For steps that carry no data. They happen or they fail, so shortWrite is not looked at.
void CountStep(WriteStep kind, const Where& where, std::string_view operation) {
  if (StepFault fault = AskFaultHook(kind); fault.error != 0) {
    Fail(ErrorNumberFromErrno(fault.error), where, operation);
  }
}

// The hook can let the write pass, refuse it whole, or cut it short. Cut short, a write of 100
// bytes puts 50 in the file and then fails with the hook's error, as a disk that fills up would.
void WriteStepOrFail(int fd, const void* data, std::size_t size, std::int64_t offset,
                     const Where& where, std::string_view operation) {
  const StepFault fault = AskFaultHook(WriteStep::kWrite);
  if (fault.error != 0 && !fault.shortWrite) {
    Fail(ErrorNumberFromErrno(fault.error), where, operation);
  }
  const std::size_t part = fault.error != 0 ? size / 2 : size;
  // A real error in the shortened write is reported ahead of the hook's.
  if (int err = WriteAll(fd, data, part, offset); err != 0) {
    Fail(ErrorNumberFromErrno(err), where, operation);
  }
  if (fault.error != 0) Fail(ErrorNumberFromErrno(fault.error), where, operation);
}

// Writes the first `size` bytes of the parts, one after another, at
// `offset`, in as few requests as the host takes; 0 or the errno of a
// refused write.
int WriteGatheredAll(int fd, std::vector<iovec>& parts, std::size_t size, std::int64_t offset) {
  // Trims the list to size. Three parts of 100 bytes with a size of 150 become 100 and 50, and the
  // third is dropped. A size of 0 leaves no parts, and the loop below does not run.
  std::size_t keep = 0;
  for (std::size_t total = 0; keep < parts.size() && total < size; ++keep) {
    parts[keep].iov_len = std::min(parts[keep].iov_len, size - total);
    total += parts[keep].iov_len;
  }
  parts.resize(keep);
  std::size_t at = 0;
  std::int64_t done = 0;
  while (at < parts.size()) {
    // The host refuses a request of more than IOV_MAX parts, so a longer list goes out in batches.
    const int batch = static_cast<int>(std::min<std::size_t>(parts.size() - at, IOV_MAX));
    const ssize_t n = ::pwritev(fd, &parts[at], batch, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // No progress without an error would repeat forever; it is taken for a full disk.
    if (n == 0) return ENOSPC;
    done += n;
    // Past the parts written whole, into the one cut short.
    std::size_t left = static_cast<std::size_t>(n);
    while (at < parts.size() && left >= parts[at].iov_len) left -= parts[at++].iov_len;
    // With two parts of 100 and 130 bytes written, the first is passed, left is 30, and the second
    // goes on 30 bytes further in with 70 to go.
    if (left > 0) {
      parts[at].iov_base = static_cast<char*>(parts[at].iov_base) + left;
      parts[at].iov_len -= left;
    }
  }
  return 0;
}

}  // namespace dos

using namespace dos;

// Gives back the hook that was set, so the caller can restore it afterwards. Null turns faults
// off.
WriteFaultHook* SetWriteFaultHook(WriteFaultHook* hook) {
  WriteFaultHook* previous = dos::gFaultHook;
  dos::gFaultHook = hook;
  return previous;
}

// Reserves nothing: until a file is opened or closed, a second call gives the same number.
int FreeFileNumber(Where where) {
  int number = LowestFree();
  if (number == 0) Fail(kTooManyFiles, where, "FreeFileNumber");
  return number;
}

bool FileIsOpen(int fileNumber) {
  return fileNumber >= 1 && fileNumber <= kMaxFiles && Table()[fileNumber].has_value();
}

namespace {

// How a record file is opened: each way in turn until one is granted.
struct Attempt {
  // The flags must agree with canRead and canWrite: those two go into the table as they stand, and
  // canWrite decides whether a read-only file skips the attempt.
  int flags;
  bool canRead, canWrite;
};

int OpenRecordFileTrying(const std::string& dosName, int recordLength,
                         std::initializer_list<Attempt> attempts, const Where& where) {
  constexpr std::string_view kOp = "OpenRecordFile";
  CheckRecordLength(recordLength, where, kOp);
  CheckRoom(where, kOp);
  HostName name = ResolveOrFail(dosName, where, kOp);

  struct stat st;
  // stat follows links, so a link to nothing counts as not existing and is caught below.
  const bool exists = ::stat(name.path.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) Fail(kPathFileAccessError, where, kOp);
  if (!exists) {
    // A link to nothing is not made into a file: the place it names is missing.
    if (!name.parentFound || IsDanglingLink(name.path)) Fail(kPathNotFound, where, kOp);
    // Asked once, however many attempts follow, and not at all for a file that is already there.
    CountStep(WriteStep::kCreate, where, kOp);
  }

  // A file whose owner may not write it is read-only, also for root, who
  // could write it.
  const bool readOnly = exists && S_ISREG(st.st_mode) && OwnerReadOnly(st.st_mode);
  const int create = exists ? 0 : O_CREAT;
  // The first refusal is the one reported, as it belongs to the access the caller wanted most.
  // Both callers' lists hold a reading attempt, which is not skipped, so this is set whenever the
  // loop runs out.
  int firstError = 0;
  for (const Attempt& attempt : attempts) {
    if (readOnly && attempt.canWrite) continue;
    UniqueFd fd = OpenFd(name.path.c_str(), attempt.flags | create);
    if (fd.get() < 0) {
      if (firstError == 0) firstError = errno;
      continue;
    }
    // The path may have come to name something else since the stat above.
    RefuseDirectory(fd, where, kOp);
    return Enter(OpenFile{
        std::move(fd), Kind::kRecord, attempt.canRead, attempt.canWrite, recordLength, {}, {}});
  }
  FailErrno(firstError, name, where, kOp);
}

}  // namespace

// A read-only file skips the first two attempts and is opened for reading; the open succeeds, and
// a later PutRecord fails with kPathFileAccessError. A missing file is created empty.
int OpenRecordFile(const std::string& dosName, int recordLength, Where where) {
  // Reading and writing, then writing only, then reading only.
  return OpenRecordFileTrying(
      dosName, recordLength,
      {{O_RDWR, true, true}, {O_WRONLY, false, true}, {O_RDONLY, true, false}}, where);
}

int OpenRecordFileForReading(const std::string& dosName, int recordLength, Where where) {
  // Reading only, then writing only: a file that can be read is never held
  // open for writing.
  return OpenRecordFileTrying(dosName, recordLength,
                              {{O_RDONLY, true, false}, {O_WRONLY, false, true}}, where);
}

// The descriptor in the view is borrowed: the table still owns it, and the view must not be used
// after the file is closed.
RecordFileView dos::ViewRecordFile(int fileNumber, const Where& where, std::string_view operation) {
  OpenFile& file = Lookup(fileNumber, Kind::kRecord, where, operation);
  return {file.fd.get(), file.recordLength, file.canRead, file.canWrite};
}

int CreateRecordFile(const std::string& dosName, int recordLength, Where where) {
  // CreateFile does not check the length, since text files pass 0 through it.
  CheckRecordLength(recordLength, where, "CreateRecordFile");
  return CreateFile(dosName, Kind::kRecord, recordLength, where, "CreateRecordFile");
}

void GetRecord(int fileNumber, std::int32_t n, void* buffer, Where where) {
  GetRecords(fileNumber, n, 1, buffer, where);
}

void PutRecord(int fileNumber, std::int32_t n, const void* buffer, Where where) {
  PutRecords(fileNumber, n, 1, buffer, where);
}

// Reads count records in a row into buffer, which must have room for count times the record
// length. Reading past the end is no error: with records of 100 bytes and a file of 250, asking
// for 3 from record 1 gives 250 bytes and 50 zeros.
void GetRecords(int fileNumber, std::int32_t n, std::int32_t count, void* buffer, Where where) {
  constexpr std::string_view kOp = "GetRecord";
  OpenFile& file = Lookup(fileNumber, Kind::kRecord, where, kOp);
  std::int64_t offset = RecordOffset(file, n, where, kOp);
  if (count < 1) Fail(kIllegalFunctionCall, where, kOp);
  if (!file.canRead) Fail(kPathFileAccessError, where, kOp);
  char* out = static_cast<char*>(buffer);
  std::size_t done = 0;
  const std::size_t size = static_cast<std::size_t>(file.recordLength) * count;
  // A read may return less than asked, so it goes on from where it stopped until the size is
  // reached or the file ends.
  while (done < size) {
    ssize_t got = ::pread(file.fd.get(), out + done, size - done, offset + done);
    if (got < 0) {
      if (errno == EINTR) continue;
      Fail(ErrorNumberFromErrno(errno), where, kOp);
    }
    if (got == 0) break;  // the end of the file: the rest reads as zero bytes
    done += static_cast<std::size_t>(got);
  }
  std::memset(out + done, 0, size - done);
}

// Writing past the end makes the file longer, and the host reads any gap before the new record as
// zero bytes.
void PutRecords(int fileNumber, std::int32_t n, std::int32_t count, const void* buffer,
                Where where) {
  constexpr std::string_view kOp = "PutRecord";
  OpenFile& file = Lookup(fileNumber, Kind::kRecord, where, kOp);
  std::int64_t offset = RecordOffset(file, n, where, kOp);
  if (count < 1) Fail(kIllegalFunctionCall, where, kOp);
  if (!file.canWrite) Fail(kPathFileAccessError, where, kOp);
  WriteStepOrFail(file.fd.get(), buffer, static_cast<std::size_t>(file.recordLength) * count,
                  offset, where, kOp);
}

// Puts the same bytes in the file as PutRecords, but takes each record from its own address, so
// the caller need not first copy them together.
void PutRecordsGathered(int fileNumber, std::int32_t n, std::int32_t count,
                        const void* const* records, Where where) {
  constexpr std::string_view kOp = "PutRecord";
  OpenFile& file = Lookup(fileNumber, Kind::kRecord, where, kOp);
  std::int64_t offset = RecordOffset(file, n, where, kOp);
  if (count < 1) Fail(kIllegalFunctionCall, where, kOp);
  if (!file.canWrite) Fail(kPathFileAccessError, where, kOp);
  const std::size_t length = static_cast<std::size_t>(file.recordLength);
  std::vector<iovec> parts(static_cast<std::size_t>(count));
  for (std::size_t k = 0; k < parts.size(); ++k) {
    // iovec has no const form; a write does not change what it points to.
    parts[k] = iovec{const_cast<void*>(records[k]), length};
  }
  const std::size_t size = length * parts.size();
  // The hook sees the whole group as one write. Cut short, three records of 100 bytes leave 150:
  // the first record whole, half the second, and nothing of the third.
  const StepFault fault = AskFaultHook(WriteStep::kWrite);
  if (fault.error != 0 && !fault.shortWrite) Fail(ErrorNumberFromErrno(fault.error), where, kOp);
  const std::size_t part = fault.error != 0 ? size / 2 : size;
  if (int err = WriteGatheredAll(file.fd.get(), parts, part, offset); err != 0) {
    Fail(ErrorNumberFromErrno(err), where, kOp);
  }
  if (fault.error != 0) Fail(ErrorNumberFromErrno(fault.error), where, kOp);
}

std::int64_t FileLength(int fileNumber, Where where) {
  OpenFile& file = LookupAny(fileNumber, where, "FileLength");
  struct stat st;
  if (::fstat(file.fd.get(), &st) != 0) Fail(ErrorNumberFromErrno(errno), where, "FileLength");
  return static_cast<std::int64_t>(st.st_size);
}

void FlushFile(int fileNumber, Where where) {
  OpenFile& file = LookupAny(fileNumber, where, "FlushFile");
  CountStep(WriteStep::kFlush, where, "FlushFile");
  // A device cannot be flushed, and need not be.
  if (::fsync(file.fd.get()) != 0 && errno != EINVAL) {
    Fail(ErrorNumberFromErrno(errno), where, "FlushFile");
  }
}

// Lengths of 0 mean the file to its end. The host starts writing changed pages without waiting for
// them, which shortens a later FlushFile but does not stand in for it. A number that is not open
// is ignored.
void StartFlush(int fileNumber) {
  if (!FileIsOpen(fileNumber)) return;
  // Whatever the host says, the real flush comes later and reports.
  (void)::sync_file_range(Table()[fileNumber]->fd.get(), 0, 0, SYNC_FILE_RANGE_WRITE);
}

void CloseFile(int fileNumber, Where where) {
  LookupAny(fileNumber, where, "CloseFile");
  // Taken out of the table before the close, so that an error thrown below leaves no entry with a
  // closed descriptor. EINTR is not retried: Linux has let go of the descriptor by then, and its
  // number may already belong to another file.
  OpenFile file = std::move(*Table()[fileNumber]);
  Table()[fileNumber].reset();
  // The number is free whatever close says; a late write error still counts.
  int err = file.fd.Close();
  if (err != 0 && err != EINTR) Fail(ErrorNumberFromErrno(err), where, "CloseFile");
}

// The result of the close is lost in the other thread. A caller who must know that the data
// arrived calls FlushFile first.
void CloseFileInBackground(int fileNumber, Where where) {
  OpenFile& entry = LookupAny(fileNumber, where, "CloseFile");
  if (entry.replaces) {
    // A replacement not put in place goes as on every other way out.
    DropReplacement(fileNumber);
    // The drop has reset the slot that entry refers to, so entry must not be used any more.
    return;
  }
  OpenFile file = std::move(entry);
  Table()[fileNumber].reset();
  // The closing thread takes no signal meant for the program: it is born
  // with them all blocked.
  sigset_t all, old;
  sigfillset(&all);
  // A new thread inherits the mask of the one that starts it, so the blocking has to come before
  // the start and the old mask is put back after it.
  pthread_sigmask(SIG_SETMASK, &all, &old);
  try {
    std::thread([fd = std::move(file.fd)]() mutable { fd.Close(); }).detach();
  } catch (const std::system_error&) {
    // No thread to be had: the descriptor, still here, closes on the way out.
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

// Replacements that were not put in place are dropped: their new files are deleted and the files
// they were to replace stay as they are. Errors from closing are not reported.
void CloseAllFiles() {
  for (int number = 1; number <= kMaxFiles; ++number) {
    if (Table()[number] && Table()[number]->replaces) {
      DropReplacement(number);
    } else {
      Table()[number].reset();
    }
  }
}

// A length beyond the end makes the file longer, filled with zero bytes. The flush is part of the
// operation, so on return the new length has been handed to the disk, except where the file cannot
// be flushed.
void TruncateFile(int fileNumber, std::int64_t length, Where where) {
  OpenFile& file = LookupAny(fileNumber, where, "TruncateFile");
  int result;
  do {
    result = ::ftruncate(file.fd.get(), static_cast<off_t>(length));
  } while (result != 0 && errno == EINTR);
  if (result != 0) Fail(ErrorNumberFromErrno(errno), where, "TruncateFile");
  if (::fsync(file.fd.get()) != 0 && errno != EINVAL) {
    Fail(ErrorNumberFromErrno(errno), where, "TruncateFile");
  }
}

// Copies from fromOffset to the end of the source, each block to the same offset in the target.
// Target bytes before fromOffset or beyond the source's end are left alone, so a longer target
// keeps its tail.
void CopyFileContent(int from, int to, std::int64_t fromOffset, Where where) {
  constexpr std::string_view kOp = "CopyFileContent";
  OpenFile& source = LookupAny(from, where, kOp);
  OpenFile& target = LookupAny(to, where, kOp);
  if (!source.canRead || !target.canWrite) Fail(kPathFileAccessError, where, kOp);
  std::vector<char> block(kCopyBlock);
  for (std::int64_t offset = fromOffset;;) {
    ssize_t got = ::pread(source.fd.get(), block.data(), block.size(), offset);
    if (got < 0) {
      if (errno == EINTR) continue;
      Fail(ErrorNumberFromErrno(errno), where, kOp);
    }
    if (got == 0) return;
    // Each block asks the fault hook once. With full reads, 1,000,000 bytes from offset 0 go in
    // blocks of 342,528, 342,528 and 314,944.
    WriteStepOrFail(target.fd.get(), block.data(), static_cast<std::size_t>(got), offset, where,
                    kOp);
    offset += got;
  }
}

// Opens a new file that PutReplacement later moves over the target; until then the target is
// untouched. A recordLength of 0 asks for a text file.
int CreateReplacement(const std::string& target, const std::string& tempLeaf, int recordLength,
                      Where where) {
  constexpr std::string_view kOp = "CreateReplacement";
  if (recordLength != 0) CheckRecordLength(recordLength, where, kOp);
  CheckRoom(where, kOp);
  ReplaceTarget goal = TargetOfReplace(target, where, kOp);
  // The new file is made in the directory of the file it replaces, because a rename does not work
  // across file systems. If the target is a link, that is the directory at the link's end.
  const std::string tempPath = JoinHost(goal.parent, {tempLeaf});
  const Kind kind = recordLength == 0 ? Kind::kText : Kind::kRecord;
  const int number = CreateHost(tempPath, nullptr, kind, recordLength, where, kOp);
  Table()[number]->replaces = std::move(goal);
  Table()[number]->tempPath = tempPath;
  return number;
}

// Empty both for a number that is not open and for a file that is no replacement.
std::string ReplacementPath(int fileNumber) {
  if (fileNumber < 1 || fileNumber > kMaxFiles || !Table()[fileNumber]) return "";
  return Table()[fileNumber]->replaces ? Table()[fileNumber]->tempPath : "";
}

// The order matters: the contents are flushed before the rename, so that after a crash the
// target's name does not lead to a new file whose data never reached the disk. ReplaceHost then
// flushes the directory.
void PutReplacement(int fileNumber, Where where) {
  constexpr std::string_view kOp = "PutReplacement";
  OpenFile& entry = LookupAny(fileNumber, where, kOp);
  if (!entry.replaces) Fail(kBadFileMode, where, kOp);
  try {
    FlushFile(fileNumber, where);
  } catch (...) {
    DropReplacement(fileNumber);
    throw;
  }
  OpenFile file = std::move(entry);
  Table()[fileNumber].reset();
  // From here on the number is free; a failure takes the new file away.
  bool renamed = false;
  // ReplaceHost sets renamed as soon as the rename is done. If flushing the directory fails after
  // that, the new file is already in place and there is nothing to delete, though the error is
  // still thrown.
  try {
    int err = file.fd.Close();
    if (err != 0 && err != EINTR) Fail(ErrorNumberFromErrno(err), where, "CloseFile");
    ReplaceHost(file.tempPath, *file.replaces, renamed, where, kOp);
  } catch (...) {
    if (!renamed) ::unlink(file.tempPath.c_str());
    throw;
  }
}

// Throws no DOS error of its own, so it can be called while another error is on its way out. An
// ordinary open file is just closed, and a number that is not open is ignored.
void DropReplacement(int fileNumber) {
  if (!FileIsOpen(fileNumber)) return;
  OpenFile file = std::move(*Table()[fileNumber]);
  Table()[fileNumber].reset();
  file.fd.Close();
  if (file.replaces) ::unlink(file.tempPath.c_str());
}

int OpenTextOutput(const std::string& dosName, Where where) {
  return CreateFile(dosName, Kind::kText, 0, where, "OpenTextOutput");
}

void WriteLine(int fileNumber, const std::string& text, Where where) {
  OpenFile& file = Lookup(fileNumber, Kind::kText, where, "WriteLine");
  // Text and line end are joined first so that they go out as one write and one step for the hook:
  // "AB" is a single write of 4 bytes.
  std::string line = text;
  line += "\r\n";
  WriteStepOrFail(file.fd.get(), line.data(), line.size(), -1, where, "WriteLine");
}

// Writes the bytes as given, with no line end added; zero bytes inside the string are written too.
void WriteBytes(int fileNumber, const std::string& bytes, Where where) {
  OpenFile& file = Lookup(fileNumber, Kind::kText, where, "WriteBytes");
  WriteStepOrFail(file.fd.get(), bytes.data(), bytes.size(), -1, where, "WriteBytes");
}

}  // namespace velm

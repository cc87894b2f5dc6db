#pragma once
// DOS services on the host file system: drives, a current directory per drive,
// record files by number, text files, directory search, attributes.
//
// Names are DOS names: backslashes between components, an optional drive
// ("A:"), relative to the current directory of the drive. An existing file or
// directory is found without regard to case (a velm.dat copied from an old
// disk is VELM.DAT); a new one is created with the name as given.
//
// Drives: C: is the host root, so the program's directory is "C:" plus the
// host current directory written with backslashes. A: and B: exist when the
// environment variables VELM_DRIVE_A / VELM_DRIVE_B name existing host
// directories; their root is that directory.
//
// Every failure of the system becomes a RunTimeError (see Errors.h) whose
// location is made from the calling function's name and the operation.
// A missing file is 53, a missing directory on the way to it 76, a missing
// drive 71, a name with a wildcard, a NUL or no file part 64.
//
// The program never changes the process's own current directory: the drives'
// current directories live here; HostCurrentDirectory gives the F2 shell its
// directory and HostPath any other host path a DOS name stands for.
#include <cstdint>
#include <functional>
#include <source_location>
#include <string>
#include <vector>

namespace velm {

using Where = std::source_location;
#define VELM_HERE std::source_location where = std::source_location::current()

// --- set-up -----------------------------------------------------------------
// Starts the DOS layer with the given host directory as the current directory
// of drive C: (and C: as the current drive). Closes every open file first.
// Reads VELM_DRIVE_A / VELM_DRIVE_B from the environment.
void StartDos(const std::string& hostCurrentDirectory);

// --- drives and directories -------------------------------------------------
// The letters of the drives that exist, in alphabetical order ("AC", "ABC", "C").
std::string ExistingDrives();
// The host directory that is the root of a drive, or "" when it does not exist.
std::string DriveRoot(char letter);
void ChangeDrive(char letter, VELM_HERE);  // fails with 71 when the drive does not exist
// The current directory of the current drive as a full path with drive
// letter and colon, e.g. "C:\MUSIC" or "A:\".
std::string CurrentDirectory();
// Changes the current directory of the drive named in the path (or of the
// current drive); the current drive stays. Fails with 76 when it is not a
// directory. ".." never climbs above the drive's root.
void ChangeDirectory(const std::string& dosPath, VELM_HERE);
// Fails with 75 when the name already exists, 76 when its parent does not.
void MakeDirectory(const std::string& dosPath, VELM_HERE);
// The host path a DOS name stands for (existing components matched without
// regard to case, an exact match first; ".." stops at the drive's root).
// Never fails; a missing drive or a name holding a NUL gives "".
std::string HostPath(const std::string& dosName);
// The host path of the current directory of the current drive.
std::string HostCurrentDirectory();

// --- directory search --------------------------------------------------------
// Attribute bits.
constexpr int kAttrReadOnly = 1;
constexpr int kAttrHidden = 2;
constexpr int kAttrSystem = 4;
constexpr int kAttrDirectory = 16;
constexpr int kAttrArchive = 32;

// DOS find-first: 0 when an entry matches the pattern (a name that may
// hold * and ? in its last component), otherwise
//   3  path not found: the drive or a directory on the way is missing;
//   18 no more files: the last component has a wildcard and nothing matches;
//   2  file not found: a plain name that is not there (or does not qualify).
// Ordinary files (regular files, also through a link) always qualify;
// directories when the mask has bit 4 (16); devices, pipes and sockets never.
// Wildcards match without regard to case: * any run of characters, ? any one;
// "*.*" matches every name and "NAME.*" also a NAME without an extension.
// A plain name ending in backslashes, or the root itself, names that directory.
int FindFirst(const std::string& pattern, int attributes);
// Every matching name (last component only, as stored on disk), by the same
// rule as FindFirst, sorted by the bytes of the names so the order is the same
// on every host ("B.DAT" before "a.dat").
std::vector<std::string> FindAll(const std::string& pattern, int attributes);
bool FileExists(const std::string& dosName);  // an ordinary file

// --- attributes --------------------------------------------------------------
// Read-only is the owner-write permission (clear = read-only); archive is
// reported for every regular file; hidden and system are never set.
// Fails with 53 when the file does not exist (76 when a directory on the way
// is missing), so callers ask FileExists first where a missing file is fine.
int GetAttributes(const std::string& dosName, VELM_HERE);
// Clearing the read-only bit (0 or 32) makes the file owner-writable; setting
// it (1) removes the write permissions. The other bits have no host meaning.
void SetAttributes(const std::string& dosName, int attributes, VELM_HERE);

// Fails with 53 when the file is missing and, as on DOS, with 70 when it is
// read-only (owner-write clear), even for root.
void DeleteFile(const std::string& dosName, VELM_HERE);
// Renames a file; fails with 53 when it is missing and 58 when the target
// exists (a change of case only is allowed).
void RenameFile(const std::string& from, const std::string& to, VELM_HERE);
// Puts a complete, flushed file in another's place in one step (rename over
// it, then flushes the directory): at every moment one of the two is there.
// Where `to` is a symbolic link, the file at its end is replaced and the link
// stays (see CreateReplacement).
void ReplaceFile(const std::string& from, const std::string& to, VELM_HERE);

// --- record files by number ---------------------------------------------------
// The lowest file number (1-255) not in use; fails with 67 when all are.
int FreeFileNumber(VELM_HERE);
// Opens a file for access by record number with the given record length and
// returns its file number (the lowest free one). Access is tried for reading
// and writing, then writing only, then reading only; a missing file is created
// empty. A file whose owner-write permission is clear is opened for reading
// only, even for root. Fails when all three are refused.
// The record length is 1 to 32767 (else 59); a directory gives 75.
int OpenRecordFile(const std::string& dosName, int recordLength, VELM_HERE);
// As OpenRecordFile, for a command that only reads the file (and may put a
// new one in its place): reading only, then writing only, so that a file
// that can be read is never held open for writing and a RecordImage can hold
// it unchanged.
int OpenRecordFileForReading(const std::string& dosName, int recordLength, VELM_HERE);
// Creates (or empties) a file and opens it by record number for reading and
// writing. A read-only file is not emptied: 70.
int CreateRecordFile(const std::string& dosName, int recordLength, VELM_HERE);
// Reads record n (from 1; else 63) into buffer of the record length; bytes past
// the end of the file read as 0. A file opened for writing only gives 75.
void GetRecord(int fileNumber, std::int32_t n, void* buffer, VELM_HERE);
// Writes record n; writing past the end extends the file (a gap is zero bytes).
// A file opened for reading only gives 75. A number not open is 52 and a text
// file 54, for every operation on a file number.
void PutRecord(int fileNumber, std::int32_t n, const void* buffer, VELM_HERE);
// Block reads and writes, as DOS's random block read and write: `count`
// records from record n on, in one request (one write step), the buffer
// holding count times the record length. Reading past the end gives zero
// bytes, as for one record.
void GetRecords(int fileNumber, std::int32_t n, std::int32_t count, void* buffer, VELM_HERE);
void PutRecords(int fileNumber, std::int32_t n, std::int32_t count, const void* buffer, VELM_HERE);
// As PutRecords, with the records taken from wherever they lie in memory:
// records[k] holds the record length's bytes of record n + k. One request,
// one write step, and a write the hook makes short stops after half the
// bytes of all the records together, as for PutRecords.
void PutRecordsGathered(int fileNumber, std::int32_t n, std::int32_t count,
                        const void* const* records, VELM_HERE);
std::int64_t FileLength(int fileNumber, VELM_HERE);
// Flushes the file's data to the disk (fsync).
void FlushFile(int fileNumber, VELM_HERE);
// Starts the disk on the file's data written so far and returns at once, so
// that a long write and the disk's work overlap and the flush at its end has
// less to wait for. A hint only: it never fails and is no write step.
void StartFlush(int fileNumber);
void CloseFile(int fileNumber, VELM_HERE);
// Frees the number at once and leaves the closing of the host file to a
// thread of its own, for a file only read whose last name is gone (the old
// file a replacement went over): the host's removal of its content then costs
// the caller no time. Nothing written through it is lost, there being none,
// so a late error has nothing to tell. Not a write step.
void CloseFileInBackground(int fileNumber, VELM_HERE);
// Never fails; a replacement not yet put in place is removed.
void CloseAllFiles();
// Cuts the file (or extends it with zero bytes) to `length` and flushes it.
// Not a write step: it is how a failed append is taken back.
void TruncateFile(int fileNumber, std::int64_t length, VELM_HERE);
// Copies the bytes of one open file from `fromOffset` to its end to the same
// offsets of another, whatever their record lengths, a block at a time (each
// block one write step).
void CopyFileContent(int from, int to, std::int64_t fromOffset = 0, VELM_HERE);

// --- replacing a file ----------------------------------------------------------
// A file is replaced by writing the whole new content into a new file beside
// it, flushing that, and renaming it over the old one, so that at every moment
// the old file or the new one is there, whole.
//
// CreateReplacement makes the new file, named `tempLeaf`, in the directory of
// the file that `target` names: where `target` is a symbolic link, in the
// directory of the link's final target, which is the file then replaced (the
// link stays a link). Other hard links of a replaced file keep the old
// content. It returns a file number, a record file of `recordLength` (1 to
// 32767), or with 0 a text output file. A file of the temporary name left
// from before is emptied. Fails with 76 when `target` is a dangling link or
// its directory is missing.
int CreateReplacement(const std::string& target, const std::string& tempLeaf, int recordLength,
                      VELM_HERE);
// Flushes and closes the new file and renames it over its target. A
// read-only target is refused (70); the new file takes the old one's
// permissions. On any failure the new file is removed; the number is free
// either way.
void PutReplacement(int fileNumber, VELM_HERE);
// Closes and removes a replacement that is not to be put in place; nothing
// when the number is not open. Never fails.
void DropReplacement(int fileNumber);
// The host path of a replacement's new file; "" when the number is none.
std::string ReplacementPath(int fileNumber);
bool FileIsOpen(int fileNumber);

// --- text files --------------------------------------------------------------
// Creates (or empties) a text file for output and returns its file number.
// A read-only file is not emptied: 70.
int OpenTextOutput(const std::string& dosName, VELM_HERE);
// Writes the bytes as they are (code page 437), then CR LF.
void WriteLine(int fileNumber, const std::string& text, VELM_HERE);
// Writes the bytes as they are.
void WriteBytes(int fileNumber, const std::string& bytes, VELM_HERE);

// --- write steps ----------------------------------------------------------------
// Every write (PutRecord, PutRecords, PutRecordsGathered, WriteLine, WriteBytes, a block of
// CopyFileContent, the printer's job), flush (FlushFile, the directory flush
// of a replace), rename (RenameFile, a replace) and create (CreateRecordFile,
// OpenTextOutput, CreateReplacement, OpenRecordFile of a missing file,
// MakeDirectory) is one step, and passes the write-fault hook first (see
// WriteFaultHook.h). A step the hook fails fails before anything is done, so
// the file system is as it was before that step (the directory flush of a
// replace comes after its rename), except for a write the hook makes short:
// half its bytes go out first. A call refused for its own reasons asks the
// hook nothing.

}  // namespace velm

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
char CurrentDrive();                         // 'A', 'B' or 'C'
void ChangeDrive(char letter, VELM_HERE);    // fails when the drive does not exist
// The current directory of the current drive as a full path with drive
// letter and colon, e.g. "C:\MUSIC" or "A:\".
std::string CurrentDirectory();
// Changes the current directory of the drive named in the path (or of the
// current drive); the current drive stays. Fails when it is not a directory.
void ChangeDirectory(const std::string& dosPath, VELM_HERE);
void MakeDirectory(const std::string& dosPath, VELM_HERE);
// The host path a DOS name stands for (existing components matched without
// regard to case). Never fails; a missing drive gives "".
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

// DOS find-first: 0 when an entry matches the specification (a name that may
// hold * and ? in its last component), otherwise 2 file not found, 3 path not
// found or 18 no more files. Ordinary files always qualify; directories when
// the mask has bit 4 (16).
int FindFirst(const std::string& spec, int attributes);
// Every matching name (last component only, as stored on disk), in the order
// of the search; the same rule as FindFirst.
std::vector<std::string> FindAll(const std::string& spec, int attributes);
bool FileExists(const std::string& dosName);  // an ordinary file

// --- attributes --------------------------------------------------------------
// Read-only is the owner-write permission (clear = read-only); archive is
// reported for every regular file; hidden and system are never set.
// Fails with 53 when the file does not exist.
int GetAttributes(const std::string& dosName, VELM_HERE);
// Clearing the read-only bit (0 or 32) makes the file owner-writable; setting
// it (1) removes the write permissions.
void SetAttributes(const std::string& dosName, int attributes, VELM_HERE);

void DeleteFile(const std::string& dosName, VELM_HERE);
// Renames a file; fails with 58 when the target exists.
void RenameFile(const std::string& from, const std::string& to, VELM_HERE);
// Puts a complete, flushed file in another's place in one step (rename over
// it, then flushes the directory): at every moment one of the two is there.
void ReplaceFile(const std::string& from, const std::string& to, VELM_HERE);

// --- record files by number ---------------------------------------------------
// The lowest file number (1-255) not in use.
int FreeFileNumber();
// Opens a file for access by record number with the given record length and
// returns its file number (the lowest free one). Access is tried for reading
// and writing, then writing only, then reading only; a missing file is created
// empty. A file whose owner-write permission is clear is opened for reading
// only, even for root. Fails when all three are refused.
int OpenRecordFile(const std::string& dosName, int recordLength, VELM_HERE);
// Creates (or empties) a file and opens it by record number for reading and writing.
int CreateRecordFile(const std::string& dosName, int recordLength, VELM_HERE);
// Reads record n (from 1) into buffer; bytes past the end of the file read as 0.
void GetRecord(int fileNumber, std::int32_t n, void* buffer, VELM_HERE);
// Writes record n; writing past the end extends the file (a gap is zero bytes).
void PutRecord(int fileNumber, std::int32_t n, const void* buffer, VELM_HERE);
std::int64_t FileLength(int fileNumber, VELM_HERE);
// Flushes the file's data to the disk (fsync).
void FlushFile(int fileNumber, VELM_HERE);
void CloseFile(int fileNumber, VELM_HERE);
void CloseAllFiles();  // never fails
bool FileIsOpen(int fileNumber);

// --- text files --------------------------------------------------------------
// Creates (or empties) a text file for output and returns its file number.
int OpenTextOutput(const std::string& dosName, VELM_HERE);
// Writes the bytes as they are (code page 437), then CR LF.
void WriteLine(int fileNumber, const std::string& text, VELM_HERE);
// Writes the bytes as they are.
void WriteBytes(int fileNumber, const std::string& bytes, VELM_HERE);

// --- fault injection (tests) --------------------------------------------------
// Every write, flush, rename and create counts as one step. When a plan is set,
// step number failAt (from 1) fails with the given errno.
enum class FaultStep { kWrite, kFlush, kRename, kCreate };
struct FaultPlan {
  long failAt = 0;  // 0: no failure
  int error = 28;   // ENOSPC
  long steps = 0;   // steps counted so far
};
FaultPlan& Faults();

}  // namespace velm

#pragma once
// What the DOS services share between their files: the translation of a DOS
// name into a host path, and the helpers that turn a refused call into a
// RunTimeError. Not for use outside src/platform.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/Dos.h"
#include "platform/pc/Errors.h"
#include "platform/dos/WriteFaultHook.h"

namespace velm::dos {

// A DOS name translated to the host.
struct HostName {
  int error = 0;  // 0, kDiskNotReady (no such drive) or kBadFileName
  char drive = 'C';
  // The components from the drive's root; those found on disk as spelled there.
  std::vector<std::string> parts;
  std::string path;          // the host path
  std::string parent;        // the host directory that holds the last component
  std::string leafAsGiven;   // the last component as the caller spelled it
  bool parentFound = false;  // every component but the last is there
  bool found = false;        // the last component is there too
};

// Translates a DOS name (see Dos.h); never fails, the result tells.
HostName Resolve(std::string_view dosName);

// The host path of a drive's root joined with components.
std::string JoinHost(const std::string& root, const std::vector<std::string>& parts);

// Translates a name that is to stand for a file or directory to work on:
// fails on a missing drive, a NUL, a wildcard or a name without a last part.
HostName ResolveOrFail(std::string_view dosName, const Where& where, std::string_view operation);

// The error number for a refused call on a name: a missing file is 53, unless
// the directory on the way is missing (76).
int NumberForErrno(int err, const HostName& name);
[[noreturn]] void FailErrno(int err, const HostName& name, const Where& where,
                            std::string_view operation);

// True when the host path is a symbolic link that leads nowhere.
bool IsDanglingLink(const std::string& path);

// The file that a replacement goes over, on the host: the named file itself,
// or, when the name is a symbolic link, the file at the end of the link, so
// that the link stays a link and its target gets the new content.
struct ReplaceTarget {
  std::string path;    // the file to replace (need not exist yet)
  std::string parent;  // its directory, where the new file is written
};
// Fails with 76 when the name is a dangling link or its directory is missing.
ReplaceTarget TargetOfReplace(const std::string& dosName, const Where& where,
                              std::string_view operation);
// Renames the complete, closed file at `source` over the target in one step
// and flushes the directory. A read-only target is refused (70); the new file
// takes the old one's permissions. `renamed` is set once the rename is done.
void ReplaceHost(const std::string& source, const ReplaceTarget& target, bool& renamed,
                 const Where& where, std::string_view operation);

// What the write-fault hook makes of a step (nothing, without a hook).
StepFault AskFaultHook(WriteStep kind);
// One step that is not a write: asks the write-fault hook, if one is
// installed, and fails as it says.
void CountStep(WriteStep kind, const Where& where, std::string_view operation);
// One write step: the bytes at `offset` (or, for offset < 0, at the file
// position) written whole, or as far as the write-fault hook lets them go
// before it fails the step. A refused write fails with its own errno.
void WriteStepOrFail(int fd, const void* data, std::size_t size, std::int64_t offset,
                     const Where& where, std::string_view operation);

// An open record file as the host holds it, for the platform's own readers
// (RecordImage); fails as every call on a number that is not open does.
struct RecordFileView {
  int fd;
  int recordLength;
  bool canRead, canWrite;
};
RecordFileView ViewRecordFile(int fileNumber, const Where& where, std::string_view operation);

// True when the host file's owner-write permission is clear: DOS read-only.
bool OwnerReadOnly(unsigned mode);

// ASCII upper case, for drive letters and names.
inline char Upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
// Either slash separates the components of a name.
inline bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

// ASCII case folding for names.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);
bool HasWildcard(std::string_view text);

}  // namespace velm::dos

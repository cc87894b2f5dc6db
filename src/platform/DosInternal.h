#pragma once
// What the DOS services share between their files: the translation of a DOS
// name into a host path, and the helpers that turn a refused call into a
// RunTimeError. Not for use outside src/platform.
#include <string>
#include <string_view>
#include <vector>

#include "platform/Dos.h"
#include "platform/Errors.h"
#include "platform/WriteFaultHook.h"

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

// One write step: asks the write-fault hook, if one is installed, and fails
// as it says.
void CountStep(WriteStep kind, const Where& where, std::string_view operation);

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

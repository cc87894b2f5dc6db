// Directory search, attributes, and the operations on names: delete, rename,
// replace, make a directory.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/dos/Descriptors.h"
#include "platform/dos/DosInternal.h"

namespace velm {
namespace dos {
namespace {

// * matches any run of characters, ? any one, without regard to case.
bool GlobMatch(std::string_view pattern, std::string_view name) {
  std::size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || Upper(pattern[p]) == Upper(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// As on DOS, "NAME.*" also finds a NAME without an extension, so "*.*" finds all.
bool WildMatch(std::string_view pattern, std::string_view name) {
  if (GlobMatch(pattern, name)) return true;
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
      name.find('.') == name.npos) {
    return GlobMatch(pattern.substr(0, pattern.size() - 2), name);
  }
  return false;
}

bool Qualifies(const struct stat& st, int attributes) {
  if (S_ISREG(st.st_mode)) return true;
  return S_ISDIR(st.st_mode) && (attributes & kAttrDirectory) != 0;
}

constexpr int kSearchFound = 0;
constexpr int kSearchFileNotFound = 2;
constexpr int kSearchPathNotFound = 3;
constexpr int kSearchNoMoreFiles = 18;

// The search behind FindFirst and FindAll; stops at the first match unless all.
int Search(std::string_view wanted, int attributes, bool all, std::vector<std::string>& names) {
  const std::size_t drive = (wanted.size() >= 2 && wanted[1] == ':') ? 2 : 0;
  // A directory written with a trailing backslash is that directory.
  while (wanted.size() > drive + 1 && IsSeparator(wanted.back())) wanted.remove_suffix(1);
  std::size_t last = drive;
  for (std::size_t i = drive; i < wanted.size(); ++i) {
    if (IsSeparator(wanted[i])) last = i + 1;
  }
  const std::string_view pattern = wanted.substr(last);

  if (!HasWildcard(pattern)) {
    HostName name = Resolve(wanted);
    if (name.error != 0) return kSearchPathNotFound;
    if (!name.found) return name.parentFound ? kSearchFileNotFound : kSearchPathNotFound;
    struct stat st;
    if (::stat(name.path.c_str(), &st) != 0 || !Qualifies(st, attributes)) {
      return kSearchFileNotFound;
    }
    if (!name.parts.empty()) names.push_back(name.parts.back());
    return kSearchFound;
  }

  HostName directory = Resolve(wanted.substr(0, last));
  if (directory.error != 0 || !directory.found) return kSearchPathNotFound;
  UniqueDir dir(::opendir(directory.path.c_str()));
  if (!dir) return kSearchPathNotFound;
  bool any = false;
  while (dirent* entry = ::readdir(dir.get())) {
    std::string_view candidate = entry->d_name;
    if (candidate == "." || candidate == ".." || !WildMatch(pattern, candidate)) continue;
    struct stat st;
    if (::fstatat(::dirfd(dir.get()), entry->d_name, &st, 0) != 0) continue;
    if (!Qualifies(st, attributes)) continue;
    any = true;
    names.emplace_back(candidate);
    if (!all) break;
  }
  std::sort(names.begin(), names.end());
  return any ? kSearchFound : kSearchNoMoreFiles;
}

// Flushes a directory so that a rename in it is on the disk.
int FlushDirectory(const std::string& path) {
  UniqueFd fd = OpenFd(path.c_str(), O_RDONLY | O_DIRECTORY);
  if (!fd.valid()) return errno;
  // Some file systems cannot flush a directory; the rename stands.
  if (::fsync(fd.get()) != 0 && errno != EINVAL) return errno;
  return 0;
}

// The two names of a move (a rename or a replace): the source must be there,
// a link counting as itself, and so must the directory the target goes in.
struct Move {
  HostName source;
  HostName target;
  struct stat st;
};
Move ResolveMove(const std::string& from, const std::string& to, const Where& where,
                 std::string_view operation) {
  Move move{ResolveOrFail(from, where, operation), ResolveOrFail(to, where, operation), {}};
  if (::lstat(move.source.path.c_str(), &move.st) != 0) {
    FailErrno(errno, move.source, where, operation);
  }
  if (!move.target.parentFound) Fail(kPathNotFound, where, operation);
  return move;
}

}  // namespace

bool IsDanglingLink(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::stat(path.c_str(), &st) != 0;
}

ReplaceTarget TargetOfReplace(const std::string& dosName, const Where& where,
                              std::string_view operation) {
  HostName name = ResolveOrFail(dosName, where, operation);
  if (!name.parentFound) Fail(kPathNotFound, where, operation);
  ReplaceTarget target{name.path, name.parent};
  struct stat st;
  if (::lstat(name.path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    // The end of the link (through any number of links); a link that leads
    // nowhere is a place that is missing.
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(name.path.c_str(), nullptr),
                                                     &std::free);
    if (!real) Fail(kPathNotFound, where, operation);
    target.path = real.get();
    const std::size_t slash = target.path.rfind('/');
    target.parent = slash == 0 ? "/" : target.path.substr(0, slash);
  }
  return target;
}

void ReplaceHost(const std::string& source, const ReplaceTarget& target, bool& renamed,
                 const Where& where, std::string_view operation) {
  struct stat old;
  if (::stat(target.path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    // Replacing a read-only file is deleting it, which is refused; the new
    // file keeps the old one's permissions.
    if ((old.st_mode & S_IWUSR) == 0) Fail(kPermissionDenied, where, operation);
    ::chmod(source.c_str(), old.st_mode & 07777);
  }
  CountStep(WriteStep::kRename, where, "ReplaceFile rename");
  if (::rename(source.c_str(), target.path.c_str()) != 0) {
    Fail(ErrorNumberFromErrno(errno), where, "ReplaceFile rename");
  }
  renamed = true;
  CountStep(WriteStep::kFlush, where, "ReplaceFile flush");
  int err = FlushDirectory(target.parent);
  const std::size_t slash = source.rfind('/');
  const std::string sourceParent = slash == 0 ? "/" : source.substr(0, slash);
  if (err == 0 && sourceParent != target.parent) err = FlushDirectory(sourceParent);
  if (err != 0) Fail(ErrorNumberFromErrno(err), where, "ReplaceFile flush");
}

}  // namespace dos

using namespace dos;

int FindFirst(const std::string& wanted, int attributes) {
  std::vector<std::string> names;
  return Search(wanted, attributes, false, names);
}

std::vector<std::string> FindAll(const std::string& wanted, int attributes) {
  std::vector<std::string> names;
  Search(wanted, attributes, true, names);
  return names;
}

bool FileExists(const std::string& dosName) {
  HostName name = Resolve(dosName);
  struct stat st;
  return name.error == 0 && name.found && !name.parts.empty() &&
         ::stat(name.path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int GetAttributes(const std::string& dosName, Where where) {
  HostName name = ResolveOrFail(dosName, where, "GetAttributes");
  struct stat st;
  if (::stat(name.path.c_str(), &st) != 0) FailErrno(errno, name, where, "GetAttributes");
  if (S_ISDIR(st.st_mode)) return kAttrDirectory;
  return kAttrArchive | (OwnerReadOnly(st.st_mode) ? kAttrReadOnly : 0);
}

void SetAttributes(const std::string& dosName, int attributes, Where where) {
  HostName name = ResolveOrFail(dosName, where, "SetAttributes");
  struct stat st;
  if (::stat(name.path.c_str(), &st) != 0) FailErrno(errno, name, where, "SetAttributes");
  mode_t mode = st.st_mode & 07777;
  if ((attributes & kAttrReadOnly) != 0) {
    mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
  } else {
    mode |= S_IWUSR;
  }
  if (::chmod(name.path.c_str(), mode) != 0) FailErrno(errno, name, where, "SetAttributes");
}

void DeleteFile(const std::string& dosName, Where where) {
  HostName name = ResolveOrFail(dosName, where, "DeleteFile");
  struct stat st;
  if (::lstat(name.path.c_str(), &st) != 0) FailErrno(errno, name, where, "DeleteFile");
  if (S_ISDIR(st.st_mode)) Fail(kPathFileAccessError, where, "DeleteFile");
  // DOS keeps a read-only file from being deleted; so do we, even for root.
  if (S_ISREG(st.st_mode) && OwnerReadOnly(st.st_mode)) {
    Fail(kPermissionDenied, where, "DeleteFile");
  }
  if (::unlink(name.path.c_str()) != 0) FailErrno(errno, name, where, "DeleteFile");
}

void RenameFile(const std::string& from, const std::string& to, Where where) {
  auto [source, target, st] = ResolveMove(from, to, where, "RenameFile");
  struct stat existing;
  if (::lstat(target.path.c_str(), &existing) == 0) {
    // The same file under another case is a change of spelling, not a clash.
    const bool same = existing.st_dev == st.st_dev && existing.st_ino == st.st_ino;
    if (!same) Fail(kFileAlreadyExists, where, "RenameFile");
    // The case-blind lookup found the file itself; rename to the spelling given.
    target.path = JoinHost(target.parent, {target.leafAsGiven});
    if (source.path == target.path) return;
  }
  CountStep(WriteStep::kRename, where, "RenameFile");
  if (::rename(source.path.c_str(), target.path.c_str()) != 0) {
    FailErrno(errno, source, where, "RenameFile");
  }
}

void ReplaceFile(const std::string& from, const std::string& to, Where where) {
  constexpr std::string_view kOp = "ReplaceFile";
  auto [source, target, st] = ResolveMove(from, to, where, kOp);
  bool renamed = false;
  ReplaceHost(source.path, TargetOfReplace(to, where, kOp), renamed, where, kOp);
}

void MakeDirectory(const std::string& dosPath, Where where) {
  HostName name = ResolveOrFail(dosPath, where, "MakeDirectory");
  if (name.found) Fail(kPathFileAccessError, where, "MakeDirectory");
  if (!name.parentFound) Fail(kPathNotFound, where, "MakeDirectory");
  CountStep(WriteStep::kCreate, where, "MakeDirectory");
  if (::mkdir(name.path.c_str(), 0777) != 0) {
    if (errno == EEXIST) Fail(kPathFileAccessError, where, "MakeDirectory");
    FailErrno(errno, name, where, "MakeDirectory");
  }
}

}  // namespace velm

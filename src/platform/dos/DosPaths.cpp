// Drives, the current directory of each drive, and the translation of DOS
// names into host paths.
#include <dirent.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/dos/Descriptors.h"
#include "platform/dos/DosInternal.h"

namespace velm {
namespace dos {
namespace {

// The components are kept apart rather than joined, so ".." can drop the last one and the same
// list can be shown in DOS form or joined to a host path.
struct Drive {
  std::string root;              // host directory; "" when the drive is not configured
  std::vector<std::string> cwd;  // current directory, components from the root
};

struct DosState {
  std::array<Drive, 26> drives;
  char current = 'C';
  // Drive C spans the whole host tree from "/", and StartDos leaves that root alone. The other
  // drives begin with an empty root, which means not configured.
  DosState() { drives['C' - 'A'].root = "/"; }
};

DosState& State() {
  static DosState state;
  return state;
}

bool IsDriveLetter(char c) {
  return Upper(c) >= 'A' && Upper(c) <= 'Z';
}

// Null comes back only for something that is not a letter. A letter without a configured drive
// still yields its entry, so callers judge existence by DriveRoot.
Drive* DriveOf(char letter) {
  letter = Upper(letter);
  if (!IsDriveLetter(letter)) return nullptr;
  return &State().drives[letter - 'A'];
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A host path made absolute and tidied, without following links: the user's
// own spelling of a directory stays the program's directory.
std::string AbsoluteHost(const std::string& path) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(path, ec);
  // When no absolute form can be had, the path goes on as given. The tidying is purely textual:
  // "/mnt/x/../a/" becomes "/mnt/a/", and the loop below takes off the last slash.
  if (ec) p = path;
  std::string s = p.lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// Empty pieces are dropped, so "/" gives no components and "/home//cds" gives "home" and "cds".
std::vector<std::string> SplitHost(const std::string& absolute) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : absolute) {
    if (c == '/') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

// The entry of a directory whose name equals the given one without regard to
// case; of several, the first in byte order, so the choice never changes.
bool FindFolded(const std::string& directory, const std::string& name, std::string& found) {
  UniqueDir dir(::opendir(directory.c_str()));
  // A directory that cannot be opened counts as one without a match.
  if (!dir) return false;
  bool any = false;
  while (dirent* entry = ::readdir(dir.get())) {
    std::string_view candidate = entry->d_name;
    if (candidate == "." || candidate == "..") continue;
    // readdir promises no order, so the scan runs to the end and keeps the smallest match: of
    // "Readme" and "README", "README" wins because 'E' sorts before 'e'.
    if (SameNameIgnoringCase(candidate, name) && (!any || candidate < found)) {
      found = std::string(candidate);
      any = true;
    }
  }
  return any;
}

}  // namespace

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Upper(a[i]) != Upper(b[i])) return false;
  }
  return true;
}

bool HasWildcard(std::string_view text) {
  return text.find_first_of("*?") != text.npos;
}

bool OwnerReadOnly(unsigned mode) {
  return (mode & S_IWUSR) == 0;
}

std::string JoinHost(const std::string& root, const std::vector<std::string>& parts) {
  std::string path = root;
  for (const std::string& part : parts) {
    if (path.empty() || path.back() != '/') path += '/';
    path += part;
  }
  return path;
}

HostName Resolve(std::string_view dosName) {
  HostName name;
  // Host calls take C strings and would stop at the NUL, reaching a different file than the one
  // named.
  if (dosName.find('\0') != dosName.npos) {
    name.error = kBadFileName;
    return name;
  }
  name.drive = State().current;
  if (dosName.size() >= 2 && dosName[1] == ':') {
    if (!IsDriveLetter(dosName[0])) {
      name.error = kBadFileName;
      return name;
    }
    name.drive = Upper(dosName[0]);
    dosName.remove_prefix(2);
  }
  const std::string root = DriveRoot(name.drive);
  if (root.empty()) {
    name.error = kDiskNotReady;
    return name;
  }

  // The components, lexically: "." stays, ".." goes up but never above the root.
  std::vector<std::string> parts;
  // A name without a leading slash starts from the current directory of its own drive: "A:X.DAT"
  // uses that of A even while C is current. DriveOf cannot be null here, since the drive has a
  // root.
  if (dosName.empty() || !IsSeparator(dosName.front())) parts = DriveOf(name.drive)->cwd;
  std::size_t i = 0;
  while (i < dosName.size()) {
    std::size_t end = i;
    while (end < dosName.size() && !IsSeparator(dosName[end])) ++end;
    std::string_view part = dosName.substr(i, end - i);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.emplace_back(part);
    }
    i = end + 1;
  }

  // Each component as it is spelled on disk, when it is there.
  std::string host = root;
  bool found = true;
  name.parentFound = true;
  // Walks down from the root, respelling each component as the disk has it. After the first
  // missing one the rest stay as given and the disk is no longer asked, but the path still grows,
  // so a file about to be created has a full path. With "/Docs" on disk, "\DOCS\NEW.TXT" gives
  // "/Docs/NEW.TXT", parentFound true and found false.
  for (std::size_t k = 0; k < parts.size(); ++k) {
    if (k + 1 == parts.size()) {
      name.parentFound = found;
      name.parent = host;
      name.leafAsGiven = parts[k];
    }
    if (found) {
      struct stat st;
      std::string exact = JoinHost(host, {parts[k]});
      std::string spelled;
      // The exact spelling wins over a folded match. lstat does not follow links, so a link that
      // leads nowhere still counts as found.
      if (::lstat(exact.c_str(), &st) == 0) {
        // as given
      } else if (FindFolded(host, parts[k], spelled)) {
        parts[k] = spelled;
      } else {
        found = false;
      }
    }
    host = JoinHost(host, {parts[k]});
  }
  // The root has no last component: it is its own parent, and it counts as found.
  if (parts.empty()) name.parent = host;
  // A file on the way is no directory to look in.
  if (!parts.empty() && name.parentFound && !IsDirectory(name.parent)) {
    // For "FILE.TXT\X" the walk finds FILE.TXT and would call the parent found; clearing it here
    // turns a later ENOENT into 76 instead of 53.
    name.parentFound = false;
    found = false;
  }
  name.found = found;
  name.path = host;
  name.parts = std::move(parts);
  return name;
}

HostName ResolveOrFail(std::string_view dosName, const Where& where, std::string_view operation) {
  HostName name = Resolve(dosName);
  if (name.error != 0) Fail(name.error, where, operation);
  // No components are left for a name such as "C:\", or one whose ".." climbs to the root. The
  // wildcard test covers the directories in the name too.
  if (name.parts.empty() || HasWildcard(dosName)) Fail(kBadFileName, where, operation);
  return name;
}

int NumberForErrno(int err, const HostName& name) {
  if (err == ENOENT) return name.parentFound ? kFileNotFound : kPathNotFound;
  return ErrorNumberFromErrno(err);
}

void FailErrno(int err, const HostName& name, const Where& where, std::string_view operation) {
  Fail(NumberForErrno(err, name), where, operation);
}

}  // namespace dos

using namespace dos;

void StartDos(const std::string& hostCurrentDirectory) {
  CloseAllFiles();
  DosState& state = State();
  for (char letter : {'A', 'B'}) {
    Drive& drive = state.drives[letter - 'A'];
    const char* env = std::getenv(letter == 'A' ? "VELM_DRIVE_A" : "VELM_DRIVE_B");
    drive.root = (env != nullptr && *env != '\0') ? AbsoluteHost(env) : "";
    drive.cwd.clear();
  }
  // This directory is not checked for existence; if it is missing, later lookups through it report
  // not found.
  state.drives['C' - 'A'].cwd = SplitHost(AbsoluteHost(hostCurrentDirectory));
  state.current = 'C';
}

std::string DriveRoot(char letter) {
  const Drive* drive = DriveOf(letter);
  if (drive == nullptr || drive->root.empty()) return "";
  // The host's "/" is always there, so it needs no stat.
  if (drive->root == "/") return drive->root;
  // A diskette drive exists only while its directory does.
  return IsDirectory(drive->root) ? drive->root : "";
}

std::string ExistingDrives() {
  std::string letters;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (!DriveRoot(letter).empty()) letters += letter;
  }
  return letters;
}

void ChangeDrive(char letter, Where where) {
  if (DriveRoot(letter).empty()) Fail(kDiskNotReady, where, "ChangeDrive");
  // DriveRoot accepts either case, but the current letter is kept in upper case because
  // CurrentDirectory prints it as it is.
  State().current = Upper(letter);
}

std::string CurrentDirectory() {
  std::string text(1, State().current);
  text += ":\\";
  const std::vector<std::string>& parts = DriveOf(State().current)->cwd;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // Backslashes go only between components, so the root reads "C:\" and a deeper directory
    // "C:\MUSIC\CDS" without one at the end.
    if (i > 0) text += '\\';
    text += parts[i];
  }
  return text;
}

void ChangeDirectory(const std::string& dosPath, Where where) {
  HostName name = Resolve(dosPath);
  if (name.error != 0) Fail(name.error, where, "ChangeDirectory");
  // Found alone is not enough, as the name may be a plain file; IsDirectory follows links, so a
  // link to a directory is accepted.
  if (!name.found || !IsDirectory(name.path)) Fail(kPathNotFound, where, "ChangeDirectory");
  // Only the named drive's directory moves; the current drive stays. The stored components have
  // the spelling found on disk.
  DriveOf(name.drive)->cwd = std::move(name.parts);
}

std::string HostPath(const std::string& dosName) {
  HostName name = Resolve(dosName);
  // The path is given even when nothing exists there; only a bad name or a missing drive gives an
  // empty one.
  return name.error == 0 ? name.path : "";
}

std::string HostCurrentDirectory() {
  const std::string root = DriveRoot(State().current);
  if (root.empty()) return "";
  return JoinHost(root, DriveOf(State().current)->cwd);
}

}  // namespace velm

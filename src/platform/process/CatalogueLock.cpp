#include "platform/process/CatalogueLock.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace velm {

namespace {

struct flock WholeFile(short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;  // to the end, however long
  return lock;
}

bool EndsWithIgnoringCase(std::string_view name, std::string_view end) {
  if (name.size() < end.size()) return false;
  name.remove_prefix(name.size() - end.size());
  for (std::size_t i = 0; i < end.size(); ++i) {
    char a = name[i], b = end[i];
    if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 'a' + 'A');
    if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 'a' + 'A');
    if (a != b) return false;
  }
  return true;
}

bool LeftByADeadRun(std::string_view name) {
  return (name.size() > 4 && EndsWithIgnoringCase(name, ".~QN")) ||
         (name.size() == 11 && EndsWithIgnoringCase(name, "~QNTEMP.SWP"));
}

}  // namespace

CatalogueLock CatalogueLock::Take(const std::string& directory) {
  CatalogueLock result;
  const std::string path = directory + "/" + kCatalogueLockName;
  UniqueFd fd = OpenFd(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY, 0666);
  if (!fd.valid()) {
    result.error_ = errno;
    // No lock file can be written here; one already there may still be held.
    UniqueFd readOnly = OpenFd(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NOCTTY);
    struct flock probe = WholeFile(F_WRLCK);
    if (readOnly.valid() && ::fcntl(readOnly.get(), F_GETLK, &probe) == 0 &&
        probe.l_type != F_UNLCK) {
      result.holder_ = probe.l_pid;
      return result;
    }
    result.held_ = true;
    return result;
  }
  while (true) {
    struct flock lock = WholeFile(F_WRLCK);
    if (::fcntl(fd.get(), F_SETLK, &lock) == 0) {
      result.fd_ = std::move(fd);
      result.held_ = true;
      return result;
    }
    if (errno == EINTR) continue;
    if (errno != EACCES && errno != EAGAIN) {
      // A file system without locks: nothing to keep another run out.
      result.error_ = errno;
      result.held_ = true;
      return result;
    }
    struct flock probe = WholeFile(F_WRLCK);
    if (::fcntl(fd.get(), F_GETLK, &probe) != 0) {
      result.error_ = errno;
      return result;
    }
    if (probe.l_type != F_UNLCK) {
      result.holder_ = probe.l_pid;
      return result;
    }
    // The holder went between the two looks: try again.
  }
}

std::string CatalogueLock::Refusal() const {
  const char* shell = std::getenv("VELM_SHELL");
  if (shell != nullptr && std::string_view(shell) == "1" && IsAncestorOfThisProcess(holder_))
    return "velm: this catalogue is held by the Velmora whose shell this is (process " +
           std::to_string(holder_) +
           "): leave the shell (type EXIT) and quit that Velmora first, or use --dir for "
           "another catalogue";
  return "velm: this catalogue is in use by another Velmora (process " + std::to_string(holder_) +
         ")";
}

void CatalogueLock::Release() {
  fd_.Close();
  held_ = false;
}

namespace {

// The parent of a process, from /proc/PID/stat ("PID (NAME) STATE PPID ...",
// where the name may itself hold spaces and parentheses); 0 when unknown.
pid_t ParentOf(pid_t pid) {
  UniqueFd fd = OpenFd(("/proc/" + std::to_string(pid) + "/stat").c_str(), O_RDONLY | O_NOCTTY);
  if (!fd.valid()) return 0;
  char buffer[512];
  ssize_t n = ::read(fd.get(), buffer, sizeof buffer - 1);
  if (n <= 0) return 0;
  std::string_view stat(buffer, static_cast<std::size_t>(n));
  std::size_t close = stat.rfind(')');
  if (close == std::string_view::npos || close + 4 >= stat.size()) return 0;
  // ") S PPID": the state is one letter.
  stat.remove_prefix(close + 4);
  pid_t parent = 0;
  for (char c : stat) {
    if (c < '0' || c > '9') break;
    parent = parent * 10 + (c - '0');
  }
  return parent;
}

}  // namespace

bool IsAncestorOfThisProcess(pid_t pid) {
  if (pid <= 1) return false;
  pid_t p = ::getppid();
  // A line of parents ends at process 1 (or 0 for a parent in another
  // namespace); the bound only guards against a file that lies.
  for (int steps = 0; p > 1 && steps < 4096; ++steps) {
    if (p == pid) return true;
    p = ParentOf(p);
  }
  return false;
}

void RemoveLeftTemporaryFiles(const std::string& directory) {
  UniqueDir dir(::opendir(directory.c_str()));
  if (!dir) return;
  while (dirent* entry = ::readdir(dir.get())) {
    if (!LeftByADeadRun(entry->d_name)) continue;
    struct stat st;
    if (::fstatat(::dirfd(dir.get()), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) continue;
    ::unlinkat(::dirfd(dir.get()), entry->d_name, 0);
  }
}

}  // namespace velm

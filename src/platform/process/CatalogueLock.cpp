#include "platform/process/CatalogueLock.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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
  return "velm: this catalogue is in use by another Velmora (process " + std::to_string(holder_) +
         ")";
}

void CatalogueLock::Release() {
  fd_.Close();
  held_ = false;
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

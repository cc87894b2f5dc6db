/*
 * Take opens the lock file, asks for a write lock and hands the descriptor to the WriterLock,
 * which releases the lock by closing it.
 */
#include "platform/WriterLock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace velm {

WriterLock::~WriterLock() {
  if (fd_ >= 0) ::close(fd_);
}

std::optional<WriterLock> WriterLock::Take(const std::string& directory, long& holder,
                                           std::string& error) {
  holder = 0;
  const std::string path = directory + "/.velm.lock";
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  if (::fcntl(fd, F_SETLK, &lock) == 0) return WriterLock(fd);
  // Saved at once, because the later calls can overwrite errno.
  const int err = errno;
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  // F_GETLK sets F_UNLCK if the other process has let go meanwhile; holder then stays 0.
  if ((err == EACCES || err == EAGAIN) && ::fcntl(fd, F_GETLK, &probe) == 0 &&
      probe.l_type != F_UNLCK) {
    holder = probe.l_pid;
  }
  error = std::strerror(err);
  ::close(fd);
  return std::nullopt;
}

}  // namespace velm

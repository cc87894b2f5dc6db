/*
 * Gives descriptors and directory streams a single owner that closes them, and repeats opens and
 * writes that a signal interrupts.
 */
#include "platform/dos/Descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace velm {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  // Without this test a self-move would close the descriptor and lose it.
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

int UniqueFd::Close() {
  if (fd_ < 0) return 0;
  const int result = ::close(fd_);
  // Reset even when close fails, so a second Close returns 0 and cannot close a reused number.
  fd_ = -1;
  return result == 0 ? 0 : errno;
}

void DirCloser::operator()(DIR* dir) const {
  if (dir != nullptr) ::closedir(dir);
}

UniqueFd OpenFd(const char* path, int flags, unsigned mode) {
  int fd;
  do {
    fd = ::open(path, flags | O_CLOEXEC, static_cast<mode_t>(mode));
  } while (fd < 0 && errno == EINTR);
  return UniqueFd(fd);
}

int WriteAll(int fd, const void* data, std::size_t size, std::int64_t offset) {
  const char* p = static_cast<const char*>(data);
  std::size_t done = 0;
  while (done < size) {
    // After 30 of 50 bytes at offset 100, the next pass writes 20 at 130.
    const ssize_t n =
        offset >= 0 ? ::pwrite(fd, p + done, size - done, offset + static_cast<std::int64_t>(done))
                    : ::write(fd, p + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return ENOSPC;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace velm

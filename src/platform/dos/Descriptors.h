#pragma once
// The host's file descriptors and directory streams as owned values, and the
// one loop that writes a whole buffer: every part of the platform that opens
// a descriptor, reads a directory or writes bytes uses these.
#include <dirent.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace velm {

// Owns one host file descriptor; -1 owns nothing.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { Close(); }

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes now; the errno of a failed close, else 0. The descriptor is gone
  // either way.
  int Close();

 private:
  int fd_ = -1;
};

// Closes a directory stream.
struct DirCloser {
  void operator()(DIR* dir) const;
};
using UniqueDir = std::unique_ptr<DIR, DirCloser>;

// Opens a host file, retrying when a signal interrupts the call; the
// descriptor is never inherited by a child (O_CLOEXEC is always added).
UniqueFd OpenFd(const char* path, int flags, unsigned mode = 0666);

// Writes every byte, at `offset` or (offset < 0) at the file position,
// retrying after a signal. Returns 0, or the errno of the refused write; a
// write that takes nothing counts as a full disk (ENOSPC).
int WriteAll(int fd, const void* data, std::size_t size, std::int64_t offset = -1);
inline int WriteAll(int fd, std::string_view bytes) {
  return WriteAll(fd, bytes.data(), bytes.size());
}

}  // namespace velm

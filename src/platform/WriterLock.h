#pragma once
// The writer's lock on a catalogue directory: an fcntl write lock on the
// file .velm.lock in it. The kernel drops it at any end of the holder, a
// SIGKILL included, and no child inherits it (the descriptor closes on exec),
// so a stale lock never stays. The file itself holds nothing.
#include <optional>
#include <string>
#include <utility>

namespace velm {

class WriterLock {
 public:
  WriterLock(WriterLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  WriterLock& operator=(WriterLock&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  WriterLock(const WriterLock&) = delete;
  WriterLock& operator=(const WriterLock&) = delete;
  ~WriterLock();

  // Takes the lock without waiting. nullopt when it cannot be had; then
  // `holder` is the process number of the one that has it (0 when the lock
  // file cannot be opened at all, `error` says why).
  static std::optional<WriterLock> Take(const std::string& directory, long& holder,
                                        std::string& error);

 private:
  explicit WriterLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace velm

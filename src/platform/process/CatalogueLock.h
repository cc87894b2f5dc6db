#pragma once
// One writer per catalogue: the lock a Velmora holds on its catalogue
// directory for its whole run, and the tidying that holding it allows.
//
// The lock is a POSIX record lock (fcntl F_SETLK) on the whole of the file
// ".velm.lock" in the directory. The kernel drops it when the holder dies,
// however it dies, so a killed run never leaves a stale lock; a forked child
// does not inherit it and the descriptor is closed across exec, so neither
// the F2 shell nor a job started from it holds it. The file stays in the
// directory and holds nothing. The holder's process number is read from the
// lock itself (F_GETLK). Every program that writes the catalogue takes the
// lock the same way:
//
//   CatalogueLock lock = CatalogueLock::Take(directory);
//   if (!lock.Held()) {
//     std::cerr << lock.Refusal() << "\n";   // "velm: this catalogue is in use ..."
//     return 1;
//   }
//   RemoveLeftTemporaryFiles(directory);     // once the lock is held
//
// A writer that must not go on without the lock itself (the command-line
// import) also checks Locked().
#include <sys/types.h>

#include <string>

#include "platform/dos/Descriptors.h"

namespace velm {

constexpr const char* kCatalogueLockName = ".velm.lock";

class CatalogueLock {
 public:
  CatalogueLock() = default;  // holds nothing
  CatalogueLock(CatalogueLock&&) noexcept = default;
  CatalogueLock& operator=(CatalogueLock&&) noexcept = default;

  // Takes the lock of the catalogue in `directory` (a host path), never
  // waiting. Held() tells whether it was taken; when another process holds
  // it, Holder() is that process. A directory where no lock file can be made
  // or opened for writing (a read-only medium) cannot be written by any
  // Velmora either: the lock counts as taken and holds nothing.
  static CatalogueLock Take(const std::string& directory);

  // No other process holds it (see Take for a directory without a lock file).
  bool Held() const { return held_; }
  // This process holds the lock itself; when Held() but not Locked(), Error()
  // is the errno that kept the lock from being taken.
  bool Locked() const { return fd_.valid(); }
  int Error() const { return error_; }
  pid_t Holder() const { return holder_; }
  // "velm: this catalogue is in use by another Velmora (process N)"; when
  // the holder is the Velmora whose F2 shell this process runs in (the
  // shell's VELM_SHELL=1, and the holder one of this process's parents),
  // it says so and how to go on.
  std::string Refusal() const;
  // Gives the lock up now (it goes with the object too).
  void Release();

 private:
  UniqueFd fd_;
  bool held_ = false;
  pid_t holder_ = 0;
  int error_ = 0;
};

// True when the process is a parent of this one, or a parent's parent, and
// so on up the line.
bool IsAncestorOfThisProcess(pid_t pid);

// Removes from the catalogue directory the temporary files that only a run
// that died can have left there: the regular files (and links) named
// *.~QN, and the shell key's ~QNTEMP.SWP, in any case. Call it only while
// holding the catalogue's lock. Never fails; a file that cannot be removed
// stays.
void RemoveLeftTemporaryFiles(const std::string& directory);

}  // namespace velm

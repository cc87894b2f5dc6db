#pragma once
// Open files that close themselves, and a temporary file that disappears
// unless it was put in its target's place: a file is replaced only by a
// complete, flushed copy, and a failure on the way leaves nothing behind.
//
// The steps that can fail take the caller's location, so a failure names the
// command that made it, not the guard.
#include <string>

#include "platform/dos/Dos.h"

namespace velm {

// Holds a file number: the file is closed on the ordinary way out by Close(),
// and still closed when a failure or the program's end leaves early.
class OpenFileGuard {
 public:
  explicit OpenFileGuard(int fileNumber) : number_(fileNumber) {}
  ~OpenFileGuard() {
    if (!open_ || !FileIsOpen(number_)) return;
    try {
      CloseFile(number_);
    } catch (...) {
      // Already on the way out with a failure of its own.
    }
  }
  OpenFileGuard(const OpenFileGuard&) = delete;
  OpenFileGuard& operator=(const OpenFileGuard&) = delete;

  int Number() const { return number_; }
  // Closes it now; a refusal is an error like any other, and the file is
  // not tried again on the way out.
  void Close(VELM_HERE) {
    if (!open_) return;
    open_ = false;
    CloseFile(number_, where);
  }
  // Closes it now as CloseFileInBackground does, for a file only read.
  void CloseInBackground(VELM_HERE) {
    if (!open_) return;
    open_ = false;
    CloseFileInBackground(number_, where);
  }

 private:
  int number_;
  bool open_ = true;
};

// The new content of a file, written beside it (see CreateReplacement):
//   ReplacementFile copy(target, "TEMP.~QN", kRecordLength);  // 0: a text file
// Put() flushes it, closes it and renames it over the target in one step;
// until then the target is as it was, and a new file that was not put in
// place is removed on every way out.
class ReplacementFile {
 public:
  ReplacementFile(const std::string& target, const std::string& tempLeaf, int recordLength,
                  VELM_HERE)
      : number_(CreateReplacement(target, tempLeaf, recordLength, where)) {}
  ~ReplacementFile() {
    if (!done_) DropReplacement(number_);
  }
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  int Number() const { return number_; }
  // Puts it in the target's place; a failure on the way removes it.
  void Put(VELM_HERE) {
    done_ = true;
    PutReplacement(number_, where);
  }

 private:
  int number_;
  bool done_ = false;
};

// The directory part of a DOS name, with its last backslash ("CDS\" for
// "CDS\ROCK.DAT", "" for "VELM.DAT"), so a temporary file can go beside it.
inline std::string DirectoryOf(const std::string& dosName) {
  auto cut = dosName.find_last_of("\\:");
  return cut == std::string::npos ? std::string() : dosName.substr(0, cut + 1);
}

}  // namespace velm

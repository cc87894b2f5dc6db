#pragma once
// Open files that close themselves, and a temporary file that disappears
// unless it was put in its target's place: a file is replaced only by a
// complete, flushed copy, and a failure on the way leaves nothing behind.
//
// The steps that can fail take the caller's location, so a failure names the
// command that made it, not the guard.
#include <string>
#include <utility>

#include "platform/Dos.h"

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

 private:
  int number_;
  bool open_ = true;
};

// A new file beside its target, opened by its creator (CreateRecordFile for
// a record file, OpenTextOutput for a text file):
//   ReplacementFile copy(temp, CreateRecordFile(temp, kRecordLength));
// Put() flushes it, closes it and renames it over the target in one step;
// until then the target is as it was, and a temporary file that was not put
// in place is deleted.
class ReplacementFile {
 public:
  ReplacementFile(std::string name, int fileNumber) : name_(std::move(name)), file_(fileNumber) {}
  ~ReplacementFile() {
    if (placed_) return;
    try {
      file_.Close();
    } catch (...) {
      // The file number is free whatever the close said.
    }
    try {
      if (FileExists(name_)) DeleteFile(name_);
    } catch (...) {
      // The failure that brought us here is the one to report.
    }
  }
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  int Number() const { return file_.Number(); }
  const std::string& Name() const { return name_; }
  void Put(const std::string& target, VELM_HERE) {
    FlushFile(file_.Number(), where);
    file_.Close(where);
    ReplaceFile(name_, target, where);
    placed_ = true;
  }

 private:
  std::string name_;
  OpenFileGuard file_;
  bool placed_ = false;
};

// The directory part of a DOS name, with its last backslash ("CDS\" for
// "CDS\ROCK.DAT", "" for "VELM.DAT"), so a temporary file can go beside it.
inline std::string DirectoryOf(const std::string& dosName) {
  auto cut = dosName.find_last_of("\\:");
  return cut == std::string::npos ? std::string() : dosName.substr(0, cut + 1);
}

}  // namespace velm

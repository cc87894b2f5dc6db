#pragma once
// Open files that close themselves, and a temporary file that disappears
// unless it was put in its target's place: a file is replaced only by a
// complete, flushed copy, and a failure on the way leaves nothing behind.
#include <string>
#include <utility>

#include "platform/Dos.h"
#include "platform/Errors.h"

namespace velm {

// Closes the file number when it goes out of scope, unless closed already.
class OpenFileGuard {
 public:
  explicit OpenFileGuard(int fileNumber) : number_(fileNumber) {}
  ~OpenFileGuard() {
    try {
      Close();
    } catch (const RunTimeError&) {
      // Already on the way out with another failure.
    }
  }
  OpenFileGuard(const OpenFileGuard&) = delete;
  OpenFileGuard& operator=(const OpenFileGuard&) = delete;
  int Number() const { return number_; }
  void Close() {
    if (open_) {
      open_ = false;
      CloseFile(number_);
    }
  }

 private:
  int number_;
  bool open_ = true;
};

// A new record file beside its target. Put() flushes it, closes it and
// renames it over the target in one step; until then the target is as it
// was, and a temporary file that was not put in place is deleted.
class ReplacementFile {
 public:
  ReplacementFile(std::string name, int recordLength)
      : name_(std::move(name)), file_(CreateRecordFile(name_, recordLength)) {}
  ~ReplacementFile() {
    if (placed_) return;
    try {
      file_.Close();
      if (FileExists(name_)) DeleteFile(name_);
    } catch (const RunTimeError&) {
      // Already on the way out with another failure.
    }
  }
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;
  int Number() const { return file_.Number(); }
  const std::string& Name() const { return name_; }
  void Put(const std::string& target) {
    FlushFile(file_.Number());
    file_.Close();
    ReplaceFile(name_, target);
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

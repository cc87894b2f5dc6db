#pragma once
// Holds a file number for a dialogue: the file is closed on the ordinary way
// out by Close(), and still closed when a failure or the program's end leaves
// the dialogue early.
#include "platform/Dos.h"

namespace velm {

class FileCloser {
 public:
  explicit FileCloser(int fileNumber) : number_(fileNumber) {}
  ~FileCloser() {
    if (number_ == 0 || !FileIsOpen(number_)) return;
    try {
      CloseFile(number_);
    } catch (...) {
      // Already on the way out with an error of its own.
    }
  }
  FileCloser(const FileCloser&) = delete;
  FileCloser& operator=(const FileCloser&) = delete;

  int Number() const { return number_; }
  // Closes it now; a refusal is an error like any other.
  void Close() {
    int n = number_;
    number_ = 0;
    CloseFile(n);
  }

 private:
  int number_;
};

}  // namespace velm

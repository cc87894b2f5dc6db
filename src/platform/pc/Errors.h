#pragma once
// The two ways the program ends. Both are exceptions caught once, at the top,
// so every file is closed and the terminal given back on every way out.
#include <cstdint>
#include <source_location>
#include <string_view>

namespace velm {

// An orderly end with an exit status (0 after Quit, 128 + signal for a signal).
struct ProgramEnd {
  int status;
};

// A failure that no dialogue handles: one of the program's run-time error
// numbers and a location number that names the failing step.
struct RunTimeError {
  int number;
  int location;
};

// The program's run-time error numbers, shown by the fatal-error screen.
enum ErrorNumber : int {
  kIllegalFunctionCall = 5,
  kOverflow = 6,
  kDeviceFault = 25,
  kOutOfPaper = 27,
  kBadFileNumber = 52,
  kFileNotFound = 53,
  kBadFileMode = 54,
  kDeviceIoError = 57,
  kFileAlreadyExists = 58,
  kBadRecordLength = 59,
  kDiskFull = 61,
  kInputPastEnd = 62,
  kBadRecordNumber = 63,
  kBadFileName = 64,
  kTooManyFiles = 67,
  kPermissionDenied = 70,
  kDiskNotReady = 71,
  kPathFileAccessError = 75,
  kPathNotFound = 76,
};

// A location number that stays the same between builds for the same failing
// step: it is made from the name of the calling function and of the operation,
// never from line numbers.
int LocationNumber(const std::source_location& where, std::string_view operation);

// Maps an errno value to the nearest run-time error number.
int ErrorNumberFromErrno(int err);

[[noreturn]] void Fail(int number, const std::source_location& where, std::string_view operation);

}  // namespace velm

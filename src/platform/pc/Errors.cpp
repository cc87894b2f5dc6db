/*
 * Throws a failure as an error number plus a location hashed from function and operation names.
 * Fail uses its number as given, so an errno goes through ErrorNumberFromErrno first.
 */
#include "platform/pc/Errors.h"

#include <cerrno>

namespace velm {

int LocationNumber(const std::source_location& where, std::string_view operation) {
  // FNV-1a over the function name and the operation, folded to 16 bits.
  std::uint32_t h = 2166136261u;
  auto mix = [&h](std::string_view s) {
    for (unsigned char c : s) {
      h ^= c;
      h *= 16777619u;
    }
  };
  mix(where.function_name());
  // The separator keeps the pairs "ab", "c" and "a", "bc" from feeding the hash identical bytes.
  mix("|");
  mix(operation);
  // The result is 0 to 65535, so two different steps can share a number.
  return static_cast<int>((h ^ (h >> 16)) & 0xFFFF);
}

int ErrorNumberFromErrno(int err) {
  switch (err) {
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
      return kPathNotFound;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
      return kPermissionDenied;
    case EIO:
      return kDeviceIoError;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
      return kDiskNotReady;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
      return kBadFileName;
    case EEXIST:
      return kFileAlreadyExists;
    case EBADF:
      return kBadFileNumber;
    // Also reached for 0, so call this only after a failure.
    default:
      return kPathFileAccessError;
  }
}

void Fail(int number, const std::source_location& where, std::string_view operation) {
  throw RunTimeError{number, LocationNumber(where, operation)};
}

}  // namespace velm

#include "platform/dos/Drives.h"

#include <unistd.h>

#include "platform/dos/Dos.h"

namespace velm {

std::string DriveLetters() {
  return ExistingDrives();
}

std::uint8_t DiskStatus(int drive) {
  if (drive < 0 || drive >= 26) return kDiskNotReadyStatus;
  const std::string root = DriveRoot(static_cast<char>('A' + drive));
  // A write-protected diskette is as useless for a report as a missing one.
  if (root.empty() || ::access(root.c_str(), W_OK) != 0) return kDiskNotReadyStatus;
  return 0;
}

}  // namespace velm

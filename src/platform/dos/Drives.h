#pragma once
// The drive queries of the PC, on the drives of the DOS layer (Dos.h).
#include <cstdint>
#include <string>

namespace velm {

// The letters of the drives that exist, in alphabetical order ("AC").
std::string DriveLetters();

// Whether the drive (0 = A, 1 = B, 2 = C ...) holds a disk that can take a
// file: 0 when its directory is there and may be written, 128 (not ready)
// otherwise.
std::uint8_t DiskStatus(int drive);

constexpr std::uint8_t kDiskNotReadyStatus = 128;

}  // namespace velm

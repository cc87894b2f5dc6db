#pragma once
// Which record fields a search looks in, as VELM.CFG keeps it (record 3).
#include <cstdint>

namespace velm {

constexpr std::uint8_t kSearchFirstName = 1;
constexpr std::uint8_t kSearchLastName = 2;
constexpr std::uint8_t kSearchTitle = 4;
constexpr std::uint8_t kSearchCategory = 8;
constexpr std::uint8_t kSearchSongs = 16;

struct SearchSettings {
  // Bit 0 first name, 1 last name, 2 title, 3 category, 4 the twenty songs;
  // bits 5 to 7 stand for no field and are kept as they are found.
  std::uint8_t flags = 0;
  // Nothing set: the search asks for its criteria first. Bits 5 to 7 alone
  // let it run, and it finds nothing.
  bool None() const { return flags == 0; }
};

// Record 3 of an open settings file.
SearchSettings ReadSearchSettings(int settingsFile);
// Writes the flags as record 3 of an open settings file, all or nothing.
void WriteSearchSettings(int settingsFile, const SearchSettings& settings);

}  // namespace velm

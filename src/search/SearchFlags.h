#pragma once
// The search's one global: which record fields a search looks in.
#include <cstdint>

namespace velm {

// Bit 0 first name, 1 last name, 2 title, 3 category, 4 the twenty songs;
// bits 5 to 7 stand for no field and are kept as they are found.
extern std::uint8_t SearchFlags;

constexpr std::uint8_t kSearchFirstName = 1;
constexpr std::uint8_t kSearchLastName = 2;
constexpr std::uint8_t kSearchTitle = 4;
constexpr std::uint8_t kSearchCategory = 8;
constexpr std::uint8_t kSearchSongs = 16;

// Start value of the search's global.
void ResetSearchState();

}  // namespace velm

#pragma once
// The scrolling list of every disc in the data file, fifteen at a time.
#include <cstdint>
#include <string>

#include "records/Record.h"

namespace velm {

// Returns the number of the record chosen with Enter, or 0 for Esc or when
// the data file holds no record (an empty file is deleted after the message).
// The window stays on the screen; every file is closed.
std::int32_t PickRecord();

// The list line of a record: the name in 31 columns, three spaces, the first
// 31 characters of the title as stored.
std::string PickLine(const CdRecord& rec);
// The status on the top frame line for the page from `first`.
std::string PickStatus(std::int32_t first, std::int32_t count);

// Where the list stands: the first record on the page and the highlighted line.
struct PickPosition {
  std::int32_t top = 1;
  std::int32_t cursor = 0;  // 0 to 14
};
// Moves by one key (already upper-cased); false when the key runs into an end.
bool MovePick(PickPosition& pos, const std::string& key, std::int32_t count);

}  // namespace velm

#pragma once
// The search itself: ask for a phrase, walk the data file, show each match.
#include <cstdint>

#include "search/SearchFlags.h"

namespace velm {

// Asks for a phrase and shows every record of the data file in which one of
// the fields the settings select holds it, then how many there were.
// Only reads the data file; Rec is left holding the last record read.
void RunSearch(const SearchSettings& settings);

}  // namespace velm

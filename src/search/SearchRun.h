#pragma once
// The search itself: ask for a phrase, walk the data file, show each match.
#include <cstdint>

namespace velm {

// Asks for a phrase and shows every record of the data file in which one of
// the fields selected by SearchFlags holds it, then how many there were.
// Only reads the data file; Rec is left holding the last record read.
void RunSearch();

}  // namespace velm

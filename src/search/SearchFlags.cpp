/*
 * Keeps the field selection shared by the search code; the reset selects none.
 */
#include "search/SearchFlags.h"

namespace velm {

std::uint8_t SearchFlags = 0;

void ResetSearchState() {
  SearchFlags = 0;
}

}  // namespace velm

#pragma once
// The search's matching rule, apart from any screen or file.
#include <cstdint>
#include <string_view>

#include "records/Record.h"

namespace velm {

// True when the phrase (already upper-cased) occurs in at least one of the
// fields the flags select: first name, last name, title, category and each
// of the twenty songs on its own. Every field is taken whole, the spaces that
// fill it included, and upper-cased before the exact comparison; a phrase
// never matches across two fields or two songs. Bits 5 to 7 select nothing.
// An empty phrase occurs in every selected field.
bool RecordMatches(const CdRecord& rec, std::uint8_t flags, std::string_view upperPhrase);

}  // namespace velm

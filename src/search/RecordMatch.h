#pragma once
// The search's matching rule, apart from any screen or file.
#include <array>
#include <cstdint>
#include <string>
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

// The same rule, set up once for a whole search: a pass over every record of
// a file then costs little more than reading it.
class PhraseMatcher {
 public:
  PhraseMatcher(std::uint8_t flags, std::string_view upperPhrase);
  bool Matches(const CdRecord& rec) const;

 private:
  std::string phrase_;
  bool any_ = false;  // some field is selected at all
  // The selected bytes of a record, as one run: from_ to to_.
  std::size_t from_ = 0;
  std::size_t to_ = 0;
  // For a place in the record, the end of its field when that field is
  // selected, else 0: a find at a place counts when it ends by then.
  std::array<std::uint16_t, sizeof(CdRecord)> fieldEnd_{};
};

}  // namespace velm

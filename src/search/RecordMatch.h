#pragma once
// The search's matching rule, apart from any screen or file.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "records/Record.h"

namespace velm {

// True when the phrase (already upper-cased) occurs in at least one of the
// fields the flags select: first name, last name, title, category and each
// of the twenty songs on its own. Every field is taken whole, the spaces that
// fill it included, and upper-cased before the comparison; a phrase never
// matches across two fields or two songs. Bits 5 to 7 select nothing. An
// empty phrase occurs in every selected field.
//
// Accents: a plain letter A to Z of the phrase stands for that letter with
// any accent of code page 437 too (O for o, ö, ó, ò, ô and their capitals;
// N for ñ; C for ç), and the phrase's AE also for æ and Æ. A letter of the
// phrase with an accent stands for itself alone, in either case where the
// upper-casing rule has one. Every other character compares exactly.
bool RecordMatches(const CdRecord& rec, std::uint8_t flags, std::string_view upperPhrase);

// The same rule, set up once for a whole search: a pass over every record of
// a file then costs little more than reading it.
class PhraseMatcher {
 public:
  PhraseMatcher(std::uint8_t flags, std::string_view upperPhrase);
  bool Matches(const CdRecord& rec) const;

 private:
  // The phrase against the whole text of each selected field, one place at
  // a time: the way for a record that holds an æ when the phrase has AE.
  bool MatchesFieldByField(const unsigned char* raw) const;

  std::string phrase_;
  // The phrase with every letter as its plain capital: a record's text is
  // first compared in the same form.
  std::string plain_;
  // The places of the phrase's letters with an accent: they also need the
  // record's letter itself there, in either case.
  std::vector<std::size_t> accented_;
  bool hasAe_ = false;  // the phrase holds A followed by E
  struct Span {
    std::size_t offset, width;
  };
  std::vector<Span> fields_;  // the selected fields, each song on its own
  bool any_ = false;          // some field is selected at all
  // The selected bytes of a record, as one run: from_ to to_.
  std::size_t from_ = 0;
  std::size_t to_ = 0;
  // For a place in the record, the end of its field when that field is
  // selected, else 0: a find at a place counts when it ends by then.
  std::array<std::uint16_t, sizeof(CdRecord)> fieldEnd_{};
};

}  // namespace velm

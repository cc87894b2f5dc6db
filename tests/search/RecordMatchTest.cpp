/*
 * Checks RecordMatches on records built in memory, without a session or a data file. Each row of
 * the table pairs a record with field flags and a phrase, and a second test takes a record whose
 * tail is zero bytes. Both hold the matcher to the same rules: record text is folded to upper case
 * but the phrase is compared as given, so a caller must fold it first, and a match has to lie
 * inside one selected field or one song entry.
 */
#include "search/RecordMatch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "search/SearchFlags.h"
#include "support/Session.h"

namespace velm {
namespace {

using test::MakeRecord;

constexpr std::uint8_t kAll =
    kSearchFirstName | kSearchLastName | kSearchTitle | kSearchCategory | kSearchSongs;

// A song of exactly 25 characters, so nothing but the next entry follows it.
const std::string kFullSong = std::string(21, 'x') + "Blue";

// The full first song runs straight into "Moon River", so the folded bytes spell a BLUEMOON that
// belongs to no single entry.
CdRecord Sample() {
  CdRecord r = MakeRecord("Red", "Hill", "Deep blue sea", "Jazz",
                          {kFullSong, "Moon River", "", "Caf\x82 au lait"});
  return r;
}

TEST(RecordMatches, Table) {
  CdRecord rec = Sample();
  // 33 letters and RED make 36 characters, the whole width of the first name, so no fill space
  // parts it from HILL and only the field boundary can reject REDHILL.
  CdRecord fullName = MakeRecord(std::string(33, 'a') + "RED", "HILL", "t");
  // Songs one and two join to a false BLUEMOON and song four holds a real one, so rejecting the
  // first must not end the search.
  CdRecord later = MakeRecord("Ren\x82", "Lee", "t", "", {kFullSong, "Moon", "x", "BlueMoon"});
  struct Case {
    const char* what;
    const CdRecord& rec;
    std::uint8_t flags;
    std::string phrase;
    bool match;
  } cases[] = {
      {"title, any case", rec, kSearchTitle, "BLUE", true},
      {"title not selected", rec, kSearchFirstName | kSearchCategory, "BLUE", false},
      {"whole title", rec, kSearchTitle, "DEEP BLUE SEA", true},
      {"first name", rec, kSearchFirstName, "RED", true},
      {"last name only in last", rec, kSearchFirstName, "HILL", false},
      {"last name", rec, kSearchLastName, "HILL", true},
      {"category", rec, kSearchCategory, "AZ", true},
      {"across first and last", rec, kAll, "RED HILL", false},
      {"across full first and last", fullName, kAll, "REDHILL", false},
      {"end of a full first name", fullName, kSearchFirstName, "AARED", true},
      {"across two songs", rec, kSearchSongs, "BLUEMOON", false},
      {"end of a full song", rec, kSearchSongs, "XBLUE", true},
      {"second song", rec, kSearchSongs, "RIVER", true},
      {"after a find across two songs", later, kSearchSongs, "BLUEMOON", true},
      {"cp437 letter in a name", later, kSearchFirstName, "REN\x90", true},
      {"plain letter is not a cp437 one", later, kSearchFirstName, "RENE", false},
      {"songs not selected", rec, kAll & ~kSearchSongs, "RIVER", false},
      {"a song with a cp437 letter folded", rec, kSearchSongs, "CAF\x90 AU", true},
      {"cp437 letter not folded the other way", rec, kSearchSongs, "caf\x82", false},
      {"lower-case phrase is not folded", rec, kSearchTitle, "blue", false},
      {"phrase longer than every field", rec, kAll, std::string(60, 'A'), false},
      {"only bits 5 to 7", rec, 0xE0, "RED", false},
      {"bits 5 to 7 beside a field", rec, 0xE0 | kSearchLastName, "HILL", true},
      {"no field", rec, 0, "RED", false},
      {"fill spaces take no part", rec, kSearchFirstName, "RED  ", true},
      {"fill spaces end at the width", rec, kSearchFirstName, "RED" + std::string(34, ' '), false},
  };
  for (const auto& c : cases) EXPECT_EQ(RecordMatches(c.rec, c.flags, c.phrase), c.match) << c.what;
}

TEST(RecordMatches, ZeroFilledTailAndZeroBytesInThePhrase) {
  CdRecord rec = MakeRecord("Ann", "Lee", "Moon");
  // The title lies before byte 400 and keeps its text; at least one whole song entry after it
  // becomes zeros.
  std::memset(reinterpret_cast<char*>(&rec) + 400, 0, sizeof rec - 400);
  EXPECT_TRUE(RecordMatches(rec, kAll, "MOON"));
  EXPECT_FALSE(RecordMatches(rec, kSearchSongs, "MOON"));
  // Zero bytes are text like any other: they match zero bytes, within one field only.
  EXPECT_TRUE(RecordMatches(rec, kSearchSongs, std::string(25, '\0')));
  EXPECT_FALSE(RecordMatches(rec, kSearchSongs, std::string(26, '\0')));
  EXPECT_FALSE(RecordMatches(rec, kSearchTitle, std::string(2, '\0')));
}

}  // namespace
}  // namespace velm

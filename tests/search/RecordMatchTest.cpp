/*
 * Checks RecordMatches, which looks for a phrase in the record fields that a byte of flags
 * selects. Records are built in memory with MakeRecord, so no session or data file is involved.
 * The matcher folds the stored text but takes the phrase as given, so phrases are written in upper
 * case here or pass through Finds, which turns UTF-8 into code page 437 and upper-cases it. The
 * tests go from field limits and flag bits through accented letters and the æ ligature to zero
 * bytes.
 */
#include "search/RecordMatch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/pc/Cp437.h"
#include "search/SearchFlags.h"
#include "support/Session.h"
#include "tui/Text.h"

namespace velm {
namespace {

using test::MakeRecord;

// These are the bits that select a field. The table adds 0xE0 to stand for bits that select
// nothing.
constexpr std::uint8_t kAll =
    kSearchFirstName | kSearchLastName | kSearchTitle | kSearchCategory | kSearchSongs;

// A song of exactly 25 characters, so nothing but the next entry follows it.
const std::string kFullSong = std::string(21, 'x') + "Blue";

// The full first song leaves no fill before "Moon River", so the stored bytes read "BlueMoon"
// across the two entries. A matcher that ran over the entry limit would find that phrase.
CdRecord Sample() {
  CdRecord r = MakeRecord("Red", "Hill", "Deep blue sea", "Jazz",
                          {kFullSong, "Moon River", "", "Caf\x82 au lait"});
  return r;
}

// fullName has a first name of 33 + 3 = 36 characters, which fills the field, so "HILL" follows
// "RED" directly in memory. later has the same false "BlueMoon" across its first two songs and a
// real one in the fourth, so the search must go on after rejecting the first.
TEST(RecordMatches, Table) {
  CdRecord rec = Sample();
  CdRecord fullName = MakeRecord(std::string(33, 'a') + "RED", "HILL", "t");
  CdRecord later = MakeRecord("Ren\x82", "Lee", "t", "", {kFullSong, "Moon", "x", "BlueMoon"});
  struct Case {
    const char* what;
    // A reference, so the records must be locals that outlive the table.
    const CdRecord& rec;
    std::uint8_t flags;
    // Handed to RecordMatches unchanged. That is why "blue" and "caf\x82" are expected to fail
    // while their upper-case forms match.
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
      {"a plain letter stands for its accented forms", later, kSearchFirstName, "RENE", true},
      {"an accented letter only for itself", rec, kSearchTitle,
       "D\x90"
       "EP",
       false},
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

// Every letter of code page 437 with an accent, as the user's terminal
// shows it, and the plain letter it is written with.
constexpr const char* kAccentedLetters[][2] = {
    {"Ç", "c"}, {"ü", "u"}, {"é", "e"}, {"â", "a"}, {"ä", "a"}, {"à", "a"}, {"å", "a"}, {"ç", "c"},
    {"ê", "e"}, {"ë", "e"}, {"è", "e"}, {"ï", "i"}, {"î", "i"}, {"ì", "i"}, {"Ä", "a"}, {"Å", "a"},
    {"É", "e"}, {"ô", "o"}, {"ö", "o"}, {"ò", "o"}, {"û", "u"}, {"ù", "u"}, {"ÿ", "y"}, {"Ö", "o"},
    {"Ü", "u"}, {"á", "a"}, {"í", "i"}, {"ó", "o"}, {"ú", "u"}, {"ñ", "n"}, {"Ñ", "n"},
};

// UTF-8 as the code page 437 bytes the program stores.
std::string Cp(const std::string& utf8) {
  // Needs well-formed UTF-8, since the length of a sequence is taken from its first byte alone.
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    auto c = static_cast<unsigned char>(utf8[i]);
    char32_t ch = c;
    // Counts the bytes that follow the lead byte. For é, stored as C3 A9, it is 1.
    int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    // Keeps the payload bits of the lead byte: C3 & 1F gives 3, and the loop then makes (3 << 6) |
    // 29 hex = E9, the code point of é.
    if (more) ch = c & (0x3F >> more);
    for (int k = 1; k <= more; ++k)
      ch = (ch << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += 1 + more;
    int b = UnicodeToCp437(ch);
    // This check does not stop the test, so a character outside the code page is reported with its
    // whole string and the conversion goes on.
    EXPECT_GE(b, 0) << utf8;
    out += static_cast<char>(b);
  }
  return out;
}

// Only the title is searched. The phrase is upper-cased after the conversion, because UpCase works
// on code page bytes and would not know an accented letter in UTF-8.
bool Finds(const std::string& stored, const std::string& typed) {
  return RecordMatches(MakeRecord("", "", Cp(stored)), kSearchTitle, UpCase(Cp(typed)));
}

// The x and z on either side pin the letter down: a match must take exactly one stored letter
// between them.
TEST(RecordMatches, APlainLetterFindsItsAccentedForms) {
  for (const auto& [accented, plain] : kAccentedLetters) {
    SCOPED_TRACE(accented);
    const std::string word = std::string("x") + accented + "z";
    EXPECT_TRUE(Finds(word, std::string("x") + plain + "z"));
    EXPECT_TRUE(Finds(word, std::string("X") + plain + "Z"));
    EXPECT_TRUE(Finds(word, word));
    // The accented letter finds itself alone: not the plain letter, nor the
    // same letter with another accent.
    EXPECT_FALSE(Finds(std::string("x") + plain + "z", word));
    for (const auto& [other, otherPlain] : kAccentedLetters) {
      // Two cases of one letter, such as é and É, upper-case to the same byte and do find each
      // other, so such pairs are left out. The same test leaves out the letter itself.
      if (std::string(otherPlain) == plain && UpCase(Cp(other)) != UpCase(Cp(accented))) {
        EXPECT_FALSE(Finds(std::string("x") + other + "z", word)) << other;
      }
    }
  }
}

TEST(RecordMatches, AccentsAndCase) {
  struct Case {
    const char* stored;
    const char* typed;
    bool finds;
  };
  // The type is spelled out in the entries because a range-for cannot deduce it from bare braces.
  for (const Case& c : {
           Case{"Björk", "bjork", true},
           Case{"Björk", "BJORK", true},
           Case{"BJÖRK", "bjork", true},
           Case{"Björk", "björk", true},
           Case{"BJÖRK", "björk", true},  // ö and Ö: one letter in two cases
           Case{"Bjork", "björk", false},
           Case{"Bjórk", "björk", false},
           Case{"Año Nuevo", "ano", true},
           Case{"Año Nuevo", "año", true},
           Case{"Ano Nuevo", "año", false},
           Case{"Ça va", "ca va", true},
           Case{"Ça va", "ça", true},  // ç upper-cases to Ç
           Case{"Mötley Crüe", "motley crue", true},
           Case{"Mötley Crüe", "mötley crue", true},
           Case{"Mötley Crüe", "motley crüe", true},
           Case{"Motley Crue", "mötley", false},
           Case{"café", "cafe", true},
           Case{"á", "á", true},  // the code page has no capital á
           Case{"â", "á", false},
           Case{"Straße", "strasse", false},  // ß is no accented s
           Case{"Straße", "straße", true},
       }) {
    EXPECT_EQ(Finds(c.stored, c.typed), c.finds) << c.stored << " / " << c.typed;
  }
}

// One stored byte answers two letters of the phrase here, so the matched text may be longer than
// the stored one. "æae" is found by "aeae", but half a ligature is not enough: neither "a" nor "e"
// finds "æ".
TEST(RecordMatches, AeStandsForTheLigature) {
  struct Case {
    const char* stored;
    const char* typed;
    bool finds;
  };
  for (const Case& c : {
           Case{"Cæsar", "caesar", true},
           Case{"CÆSAR", "caesar", true},
           Case{"Caesar", "caesar", true},
           Case{"Cæsar", "cæsar", true},
           Case{"Caesar", "cæsar", false},  // the ligature finds itself alone
           Case{"Cæsar", "casar", false},
           Case{"Cæsar", "cesar", false},
           Case{"æon", "aeon", true},
           Case{"Ræ", "rae", true},
           Case{"aæ", "aae", true},
           Case{"æe", "aee", true},
           Case{"æae", "aeae", true},
           Case{"æ", "a", false},
           Case{"æ", "e", false},
           Case{"Æsop and Aesop", "aesop a", true},
       }) {
    EXPECT_EQ(Finds(c.stored, c.typed), c.finds) << c.stored << " / " << c.typed;
  }
  // The ligature at the end of one field and the next field are two texts:
  // no phrase runs across them.
  CdRecord rec = MakeRecord(std::string(35, 'x') + "\x91", "Eve", "t");
  // The name is 35 + 1 = 36 bytes and fills its field, so "Eve" follows the ligature without a
  // space.
  EXPECT_TRUE(RecordMatches(rec, kSearchFirstName | kSearchLastName, "XAE"));
  EXPECT_FALSE(RecordMatches(rec, kSearchFirstName | kSearchLastName, "AEEV"));
  EXPECT_FALSE(RecordMatches(rec, kSearchFirstName | kSearchLastName, "XAEE"));
  // A phrase with AE still finds its letters in a record with an æ elsewhere.
  CdRecord mixed = MakeRecord("\x91", "", "Michael", "",
                              {"",
                               "s\x82"
                               "ance"});
  // Only the title is selected, so the æ in the first name cannot help: "MICHAE" has to match the
  // plain letters a and e.
  EXPECT_TRUE(RecordMatches(mixed, kSearchTitle, "MICHAE"));
  EXPECT_TRUE(RecordMatches(mixed, kSearchSongs, "SEANCE"));
  EXPECT_TRUE(RecordMatches(mixed, kSearchSongs,
                            "S\x90"
                            "ANCE"));
  // é stands for E and not for AE, so the longer spelling must fail.
  EXPECT_FALSE(RecordMatches(mixed, kSearchSongs, "SAEANCE"));
}

TEST(RecordMatches, ZeroFilledTailAndZeroBytesInThePhrase) {
  CdRecord rec = MakeRecord("Ann", "Lee", "Moon");
  // Clears the record from byte 400 to its end, which leaves the title intact and fills song
  // entries with zeros instead of spaces.
  std::memset(reinterpret_cast<char*>(&rec) + 400, 0, sizeof rec - 400);
  EXPECT_TRUE(RecordMatches(rec, kAll, "MOON"));
  EXPECT_FALSE(RecordMatches(rec, kSearchSongs, "MOON"));
  // Zero bytes are text like any other: they match zero bytes, within one field only.
  EXPECT_TRUE(RecordMatches(rec, kSearchSongs, std::string(25, '\0')));
  // An entry is 25 bytes wide, so 26 zeros would have to run into the next entry, although that
  // one holds zeros too.
  EXPECT_FALSE(RecordMatches(rec, kSearchSongs, std::string(26, '\0')));
  // The title lies before the cleared part and is filled with spaces, so it has no zero bytes to
  // find.
  EXPECT_FALSE(RecordMatches(rec, kSearchTitle, std::string(2, '\0')));
}

}  // namespace
}  // namespace velm

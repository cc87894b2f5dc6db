// The printed line and the report line of a record.
#include <gtest/gtest.h>

#include "output/PrintListing.h"
#include "output/ReportFile.h"
#include "support/Session.h"
#include "tui/Text.h"

namespace velm {
namespace {

using test::MakeRecord;

// Checks the text that ListingLine and ReportLine make from the same record. Each LineCase gives
// the names and title with both expected lines; the loop builds the record, compares the lines in
// full, then tests the column rules that hold for every case. A separate test covers the character
// set PathCharacters returns.
struct LineCase {
  const char* what;
  std::string first, last, title;
  std::string listing;  // as printed
  std::string report;   // as in REPORT.DAT
};

std::string Dots(int n) {
  return std::string(n, '.');
}

TEST(LineLayout, ListingAndReportLinesFromOneRecord) {
  const std::string twenty = "Abcdefghijklmnopqrst";  // 20 characters
  const std::string longTitle(45, 'T');
  const std::string accents = "\x82t\x82";  // "été" in code page 437
  // Dots fill each line up to column 40. The listing has a margin of 5 and cuts names to 15: 5 + 7
  // for "Ann Lee" leaves 28 dots. The report has no margin and cuts to 18, so 7 leaves 33. Two
  // full names still leave 4 and 3 dots. Trailing spaces go after the cut, and widths count bytes.
  const LineCase cases[] = {
      {"Ann Lee, Blue", "Ann", "Lee", "Blue", "     Ann Lee" + Dots(28) + "Blue",
       "Ann Lee" + Dots(33) + "Blue"},
      {"first name of 20 cut to 15 and 18", twenty, "Lee", "X",
       "     Abcdefghijklmno Lee" + Dots(16) + "X", "Abcdefghijklmnopqr Lee" + Dots(18) + "X"},
      {"both names of 20 cut", twenty, twenty, "X",
       "     Abcdefghijklmno Abcdefghijklmno" + Dots(4) + "X",
       "Abcdefghijklmnopqr Abcdefghijklmnopqr" + Dots(3) + "X"},
      {"title cut to 39", "Ann", "Lee", longTitle, "     Ann Lee" + Dots(28) + std::string(39, 'T'),
       "Ann Lee" + Dots(33) + std::string(39, 'T')},
      {"empty first name starts with the space", "", "Lee", "Blue", "      Lee" + Dots(31) + "Blue",
       " Lee" + Dots(36) + "Blue"},
      {"both names empty", "", "", "Blue", "      " + Dots(34) + "Blue", " " + Dots(39) + "Blue"},
      {"empty title", "Ann", "Lee", "", "     Ann Lee" + Dots(28), "Ann Lee" + Dots(33)},
      {"spaces inside names stay, trailing ones go", "Mary Ann  ", "Lee", "Blue  Moon ",
       "     Mary Ann Lee" + Dots(23) + "Blue  Moon", "Mary Ann Lee" + Dots(28) + "Blue  Moon"},
      {"a name cut just before a space loses the space", "Abcdefghijklmn opq", "Lee", "X",
       "     Abcdefghijklmn Lee" + Dots(17) + "X", "Abcdefghijklmn opq Lee" + Dots(18) + "X"},
      {"code page 437 bytes kept", accents, "\x99l", accents,
       "     " + accents + " \x99l" + Dots(29) + accents, accents + " \x99l" + Dots(34) + accents},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CdRecord rec = MakeRecord(c.first, c.last, c.title);
    std::string listing = ListingLine(rec);
    std::string report = ReportLine(rec);
    EXPECT_EQ(listing, c.listing);
    EXPECT_EQ(report, c.report);
    // The title always starts in column 41, after a full stop, and no line
    // passes column 79.
    const std::string title = TrimRight(std::string(rec.Title, 39));
    // These stop the test on a short line, since the index and substr calls below need at least 40
    // characters.
    ASSERT_GE(listing.size(), 40u);
    ASSERT_GE(report.size(), 40u);
    EXPECT_EQ(listing[39], '.');
    EXPECT_EQ(report[39], '.');
    EXPECT_EQ(listing.substr(40), title);
    EXPECT_EQ(report.substr(40), title);
    // 40 columns before the title and at most 39 of title make 79.
    EXPECT_LE(listing.size(), 79u);
    EXPECT_LE(report.size(), 79u);
  }
}

TEST(LineLayout, PathCharactersLeaveOutTheFourteen) {
  std::string chars = PathCharacters();
  // ASCII has 95 printable characters, space to tilde; without the 14 listed below, 81 remain.
  EXPECT_EQ(chars.size(), 95u - 14u);
  for (char c : std::string("<>,?/|:;=+-()\"")) EXPECT_EQ(chars.find(c), std::string::npos) << c;
  for (char c : std::string(" \\.!#$%&'*[]^_{}~azAZ09"))
    EXPECT_NE(chars.find(c), std::string::npos) << c;
}

}  // namespace
}  // namespace velm

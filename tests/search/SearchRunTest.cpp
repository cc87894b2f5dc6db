// The search run in whole sessions: the phrase, the walk through the data
// file, the match display and the count.
#include "search/SearchRun.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>

#include "platform/pc/Video.h"
#include "records/Record.h"
#include "search/SearchFlags.h"
#include "search/SearchSessionSupport.h"

namespace velm {
namespace {

using test::Bytes;
using test::kOpenSearch;
using test::kStillWaiting;
using test::MakeRecord;
using test::RecordBytes;
using test::Session;
using test::WriteSettings;

// A session over the records with the given fields selected in VELM.CFG.
struct Search {
  explicit Search(const std::vector<CdRecord>& records, std::uint8_t flags) {
    s.WriteRecords("VELM.DAT", records);
    WriteSettings(s, Bytes({0, 0, flags}));
  }
  // Starts a search for the phrase typed as it is, then presses the keys.
  int For(const std::string& phrase, const std::string& keys = "") {
    return s.Run(kOpenSearch + " Enter \"" + phrase + "\" Enter " + keys);
  }
  bool CountShown(int n) const {
    return s.Row(11, 11, 59).find("Search is complete. " + std::to_string(n) + " matches found.") !=
           std::string::npos;
  }
  bool MatchShown() const { return s.ScreenHas("V E L M  -  Matching Record Found Screen"); }
  Session s;
};

CdRecord Named(const std::string& first, const std::string& title,
               const std::vector<std::string>& songs = {}) {
  return MakeRecord(first, "Lee", title, "Jazz", songs);
}

TEST(SearchRun, LowerCasePhraseFindsEveryCase) {
  Search run({Named("A", "Blue"), Named("B", "Red"), Named("C", "BLUE"),
              Named("D", "Deep blue sea"), Named("E", "Bl ue")},
             kSearchTitle);
  ASSERT_EQ(run.For("blue"), kStillWaiting);
  EXPECT_TRUE(run.MatchShown());
  EXPECT_EQ(Text(Rec.FirstName), "A");
  ASSERT_EQ(run.For("blue", "x"), kStillWaiting);
  EXPECT_EQ(Text(Rec.FirstName), "C");  // Red was passed over
  ASSERT_EQ(run.For("blue", "x x x"), kStillWaiting);
  EXPECT_TRUE(run.CountShown(3)) << run.s.ScreenDump();
  EXPECT_EQ(Text(Rec.FirstName), "E");  // the last record read
}

// A phrase typed without accents finds the names with them; one typed with
// an accent finds only that letter. The count and the order stay.
TEST(SearchRun, PlainLettersFindAccentedNames) {
  Search run({Named("A", "Bj\x94rk"), Named("B", "Bjork"), Named("C", "BJ\x99RK"),
              Named("D", "Bj\xA2rk"), Named("E", "Homogenic")},
             kSearchTitle);
  ASSERT_EQ(run.For("bjork"), kStillWaiting);
  EXPECT_TRUE(run.MatchShown());
  EXPECT_EQ(Text(Rec.FirstName), "A");
  ASSERT_EQ(run.For("bjork", "x"), kStillWaiting);
  EXPECT_EQ(Text(Rec.FirstName), "B");
  ASSERT_EQ(run.For("bjork", "x x"), kStillWaiting);
  EXPECT_EQ(Text(Rec.FirstName), "C");
  ASSERT_EQ(run.For("bjork", "x x x x"), kStillWaiting);
  EXPECT_TRUE(run.CountShown(4)) << run.s.ScreenDump();

  ASSERT_EQ(run.For("bj\x94rk"), kStillWaiting);
  EXPECT_EQ(Text(Rec.FirstName), "A");
  ASSERT_EQ(run.For("bj\x94rk", "x"), kStillWaiting);
  EXPECT_EQ(Text(Rec.FirstName), "C");  // Bjork and Bjórk were passed over
  ASSERT_EQ(run.For("bj\x94rk", "x x"), kStillWaiting);
  EXPECT_TRUE(run.CountShown(2)) << run.s.ScreenDump();
}

TEST(SearchRun, FieldsAreSearchedOneAtATime) {
  Search run(
      {MakeRecord("Red", "Hill", "Blue"), MakeRecord(std::string(33, ' ') + "Red", "Hill", "Sky")},
      kSearchFirstName | kSearchLastName);
  ASSERT_EQ(run.For("RED HILL"), kStillWaiting);
  EXPECT_TRUE(run.CountShown(0));
  ASSERT_EQ(run.For("redhill"), kStillWaiting);
  EXPECT_TRUE(run.CountShown(0));
  ASSERT_EQ(run.For("hill", "x x"), kStillWaiting);
  EXPECT_TRUE(run.CountShown(2));
}

TEST(SearchRun, PhraseIsTrimmedBeforeTheSearch) {
  Search run({Named("A", "Harvest Moon"), Named("B", "Moonlight")}, kSearchTitle);
  ASSERT_EQ(run.For("  moon  ", "x x"), kStillWaiting);
  EXPECT_TRUE(run.CountShown(2)) << run.s.ScreenDump();
}

TEST(SearchRun, NoPhraseEndsAtOnce) {
  for (const char* keys : {"Enter \"   \" Enter", "Enter Enter", "Enter \"moon\" Esc"}) {
    Search run({Named("A", "Moon")}, kSearchTitle);
    ASSERT_EQ(run.s.Run(kOpenSearch + " " + keys), kStillWaiting) << keys;
    EXPECT_FALSE(run.s.ScreenHas("Enter phrase to search")) << keys;
    EXPECT_FALSE(run.s.ScreenHas("Search is complete")) << keys;
    EXPECT_EQ(run.s.Row(15, 17, 14), " Start Search ") << keys;  // the menu again
    EXPECT_EQ(run.s.Attr(15, 17), 0x07) << keys;
  }
}

TEST(SearchRun, PhraseBox) {
  Search run({Named("A", "Moon")}, kSearchTitle);
  ASSERT_EQ(run.s.Run(kOpenSearch + " Enter \"moon\""), kStillWaiting);
  EXPECT_EQ(run.s.Char(9, 15), 201);
  EXPECT_EQ(run.s.Char(13, 65), 188);
  EXPECT_EQ(run.s.Row(10, 21, 40), "Enter phrase to search, Nothing to abort");
  EXPECT_EQ(run.s.Row(11, 30, 4), "moon");
  EXPECT_EQ(run.s.Attr(10, 21), 0x5F);
}

TEST(SearchRun, EscAtAMatchStopsAndCountsIt) {
  Search run({Named("A", "Moon"), Named("B", "Moon")}, kSearchTitle);
  ASSERT_EQ(run.For("moon"), kStillWaiting);
  EXPECT_EQ(run.s.Row(5, 5, 2), "A ");  // the record form shows the match
  EXPECT_EQ(run.s.Row(7, 13, 5), "Moon ");
  ASSERT_EQ(run.For("moon", "Esc"), kStillWaiting);
  EXPECT_TRUE(run.CountShown(1));
  EXPECT_EQ(Text(Rec.FirstName), "A");
}

TEST(SearchRun, EscTypedDuringTheScanStopsAfterThatRecord) {
  Search run({Named("A", "Moon"), Named("B", "Sun"), Named("C", "Moon")}, kSearchTitle);
  // Typed while A shows, so it waits for the next look, at record B.
  ASSERT_EQ(run.For("moon", "x ~Esc"), kStillWaiting);
  EXPECT_TRUE(run.CountShown(1));
  EXPECT_EQ(Text(Rec.FirstName), "B");

  // Typed before the first record: A is the last one read.
  Search early({Named("A", "Sun"), Named("B", "Moon")}, kSearchTitle);
  ASSERT_EQ(early.For("moon", "~Esc"), kStillWaiting);
  EXPECT_TRUE(early.CountShown(0));
  EXPECT_EQ(Text(Rec.FirstName), "A");
}

TEST(SearchRun, EscTypedBeforeAMatchLeavesTheChoiceToTheMatchDisplay) {
  Search run({Named("A", "Moon"), Named("B", "Moon")}, kSearchTitle);
  ASSERT_EQ(run.For("moon", "~Esc x"), kStillWaiting);
  EXPECT_TRUE(run.MatchShown());
  EXPECT_EQ(Text(Rec.FirstName), "B");
  ASSERT_EQ(run.For("moon", "~Esc x x"), kStillWaiting);
  EXPECT_TRUE(run.CountShown(2));
}

TEST(SearchRun, OtherKeysTypedDuringTheScanAreSwallowed) {
  Search run({Named("A", "Sun"), Named("B", "Moon"), Named("C", "Moon")}, kSearchTitle);
  // x is taken at record A; the display of B waits for a key of its own.
  ASSERT_EQ(run.For("moon", "~x"), kStillWaiting);
  EXPECT_TRUE(run.MatchShown());
  EXPECT_EQ(Text(Rec.FirstName), "B");
  ASSERT_EQ(run.For("moon", "~x Esc"), kStillWaiting);
  EXPECT_TRUE(run.CountShown(1));
  EXPECT_EQ(Text(Rec.FirstName), "B");
}

TEST(SearchRun, EachMatchDisplayEndsWithAQuarterSecondPause) {
  Search run({Named("A", "Moon"), Named("B", "Moon")}, kSearchTitle);
  auto duration = [&](const std::string& keys) {
    double start = run.s.console.MonotonicSeconds();
    EXPECT_EQ(run.For("moon", keys), kStillWaiting);
    EXPECT_TRUE(run.CountShown(keys == "Esc" ? 1 : 2));
    return run.s.console.MonotonicSeconds() - start;
  };
  // The two runs differ by one more match display, on virtual time.
  double one = duration("Esc");
  double two = duration("x Esc");
  EXPECT_NEAR(two - one, 0.25, 1e-6);
}

TEST(SearchRun, RecordMatchingInTwoFieldsCountsOnce) {
  Search run({Named("A", "Moon", {"Sun", "Moon River"}), Named("B", "Sun")},
             kSearchTitle | kSearchSongs);
  ASSERT_EQ(run.For("moon", "x"), kStillWaiting);
  EXPECT_TRUE(run.CountShown(1));
}

TEST(SearchRun, CountWindow) {
  Search run({Named("A", "Moon"), Named("B", "Sun")}, kSearchTitle);
  ASSERT_EQ(run.For("star"), kStillWaiting);
  EXPECT_EQ(run.s.Row(11, 11, 59),
            std::string(12, ' ') + "Search is complete. 0 matches found." + std::string(11, ' '));
  EXPECT_EQ(run.s.Char(10, 10), 201);
  EXPECT_EQ(run.s.Char(12, 70), 188);
  EXPECT_EQ(run.s.Attr(11, 30), 0x07);
  EXPECT_FALSE(run.s.ScreenHas("Enter phrase to search"));
  ASSERT_EQ(run.For("sun", "x"), kStillWaiting);
  EXPECT_TRUE(run.CountShown(1));
  // A key closes the window: the Search menu as it was.
  ASSERT_EQ(run.For("sun", "x x"), kStillWaiting);
  EXPECT_FALSE(run.s.ScreenHas("Search is complete"));
  EXPECT_EQ(run.s.Row(15, 17, 14), " Start Search ");
}

TEST(SearchRun, SongsAreSearchedEntryByEntry) {
  const std::string fullSong = std::string(21, 'x') + "Blue";
  Search run({Named("A", "Sun", {fullSong, "Moon"})}, kSearchSongs);
  ASSERT_EQ(run.For("bluemoon"), kStillWaiting);
  EXPECT_TRUE(run.CountShown(0));
  ASSERT_EQ(run.For("xblue", "x"), kStillWaiting);
  EXPECT_TRUE(run.CountShown(1));
  ASSERT_EQ(run.For("moon", "x"), kStillWaiting);
  EXPECT_TRUE(run.CountShown(1));
}

TEST(SearchRun, CountedFragmentIsSearchedWithItsZeroTail) {
  std::string bytes;
  for (int i = 0; i < 3; ++i) bytes += RecordBytes(Named("Sun", "Sun"));
  const std::string fragment = RecordBytes(Named("Moon", "Sun")).substr(0, 400);
  Search run({}, kSearchFirstName);
  run.s.WriteFile("VELM.DAT", bytes + fragment);
  ASSERT_EQ(run.For("moon"), kStillWaiting);
  EXPECT_TRUE(run.MatchShown());
  const char* raw = reinterpret_cast<const char*>(&Rec);
  EXPECT_EQ(std::string(raw, 400), fragment);
  EXPECT_EQ(std::string(raw + 400, sizeof Rec - 400), std::string(sizeof Rec - 400, '\0'));
  ASSERT_EQ(run.For("sun", "x x x"), kStillWaiting);
  EXPECT_TRUE(run.CountShown(3));
  EXPECT_EQ(run.s.ReadFile("VELM.DAT"), bytes + fragment);  // only read

  // A fragment of 334 bytes is no record.
  run.s.WriteFile("VELM.DAT", bytes + fragment.substr(0, 334));
  ASSERT_EQ(run.For("moon"), kStillWaiting);
  EXPECT_TRUE(run.CountShown(0));

  // A file of one short fragment is not empty, yet holds no record to search.
  run.s.WriteFile("VELM.DAT", fragment.substr(0, 200));
  ASSERT_EQ(run.For("moon"), kStillWaiting);
  EXPECT_TRUE(run.CountShown(0));
}

// The file is read in blocks: matches at the end of one block and the start
// of the next, Esc at either side of the boundary, and a short last record
// after them all behave as in a walk one record at a time.
TEST(SearchRun, MatchesAndEscAcrossTheBlocksOfALargeFile) {
  std::string bytes;
  for (int i = 1; i <= 600; ++i) {
    const bool moon = i == 196 || i == 197 || i == 392 || i == 393 || i == 512 || i == 513;
    bytes += RecordBytes(Named("R" + std::to_string(i), moon ? "Moon" : "Sun"));
  }
  bytes += RecordBytes(Named("R601", "Moon")).substr(0, 400);
  struct Case {
    const char* keys;
    int count;         // -1: it ends waiting at a match display
    const char* last;  // the record in Rec then
  } cases[] = {
      {"x x x x x x x", 7, "R601"},  // every match, the short last record too
      {"Esc", 1, "R196"},            // Esc at the last record of a block
      {"x Esc", 2, "R197"},          // and at the first of the next
      {"x ~Esc", -1, "R197"},        // typed while R196 shows: R197 matches and decides
      {"x x ~Esc", 2, "R198"},       // seen at the record after a match
      {"x x x x ~Esc", 4, "R394"},  {"x x x x x x ~Esc", 6, "R514"},
  };
  for (const Case& c : cases) {
    Search run({}, kSearchTitle);
    run.s.WriteFile("VELM.DAT", bytes);
    ASSERT_EQ(run.For("moon", c.keys), kStillWaiting) << c.keys;
    if (c.count < 0) {
      EXPECT_TRUE(run.MatchShown()) << c.keys;
    } else {
      EXPECT_TRUE(run.CountShown(c.count)) << c.keys << "\n" << run.s.ScreenDump();
    }
    EXPECT_EQ(Text(Rec.FirstName), c.last) << c.keys;
  }
}

TEST(SearchRun, NoFieldSelectedShowsTheAlert) {
  Search run({Named("A", "Moon")}, 0);
  ASSERT_EQ(run.s.Run(kOpenSearch + " Enter"), kStillWaiting);
  EXPECT_EQ(run.s.Row(9, 35, 11), "<Alert Box>");
  EXPECT_EQ(run.s.Row(11, 13, 56), "No search criteria has been specified to conduct search.");
  EXPECT_EQ(run.s.Row(12, 17, 49), "Run search setup to set desired fields to search.");
  EXPECT_EQ(run.s.Row(13, 28, 26), "Press any key to continue.");
  EXPECT_EQ(run.s.Attr(11, 13), 0x30);
  EXPECT_EQ(run.s.Attr(13, 28), 0x3F);
  EXPECT_EQ(run.s.Char(9, 8), 201);
  EXPECT_EQ(run.s.Char(15, 72), 188);
  // A key: back on the menu, with no phrase asked for.
  ASSERT_EQ(run.s.Run(kOpenSearch + " Enter x"), kStillWaiting);
  EXPECT_FALSE(run.s.ScreenHas("No search criteria"));
  EXPECT_FALSE(run.s.ScreenHas("Enter phrase"));
  EXPECT_EQ(run.s.Row(15, 17, 14), " Start Search ");
}

TEST(SearchRun, MonochromeKeepsTheColoursInForce) {
  Search run({Named("A", "Moon")}, kSearchTitle);
  ASSERT_EQ(run.s.Run(kOpenSearch + " Enter \"star\" Enter", "/M"), kStillWaiting);
  EXPECT_TRUE(run.CountShown(0));
  EXPECT_EQ(run.s.Attr(11, 30), 0x07);
  ASSERT_EQ(run.s.Run(kOpenSearch + " Enter \"moon\"", "/M"), kStillWaiting);
  EXPECT_NE(run.s.Attr(10, 21), 0x5F);
}

TEST(SearchRun, ReadOnlyDataFileIsSearchedWithoutAWarning) {
  Search run({Named("A", "Moon"), Named("B", "Sun")}, kSearchTitle);
  ::chmod(run.s.Path("VELM.DAT").c_str(), 0444);
  ASSERT_EQ(run.For("moon", "x"), kStillWaiting);
  EXPECT_TRUE(run.CountShown(1));
  EXPECT_FALSE(run.s.ScreenHas("WARNING!"));
}

}  // namespace
}  // namespace velm

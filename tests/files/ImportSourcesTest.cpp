/*
 * Feeds the readers for CSV, Discogs, JSON, cue sheets and tagged audio, and checks the items and
 * problems each returns. The text formats are read from literals; the tag tests first create real
 * audio files in a temporary directory. From there the items go on to PlanImport, and the last
 * test runs the whole import command twice against one catalogue. Bad input shows up as lines in
 * the problems list, so tests that expect good input check that list before they index into the
 * items.
 */
#include "files/ImportSources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/ImportFormats.h"
#include "platform/pc/FixedText.h"
#include "support/AudioFixtures.h"
#include "support/CommandRun.h"
#include "support/TempDir.h"

namespace velm::test {
namespace {

// Keeps the texts and drops place and field, so that a whole track list compares in one
// expectation. An empty slot stays in the list as "".
std::vector<std::string> Tracks(const ImportItem& item) {
  std::vector<std::string> out;
  for (const auto& t : item.tracks) out.push_back(t.text);
  return out;
}

// The name of the format detected, "" for none.
std::string Detected(const std::string& name, const std::string& text) {
  const ImportFormat* format = DetectFormat(name, text);
  return format == nullptr ? "" : format->name;
}

// Ends each line with a newline, so that one comparison covers the number of lines, their order
// and their text.
std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

TEST(ImportSources, CsvColumnsInAnyCaseAndOrderSomeMissing) {
  // The number in a column's name picks the slot, not the column's position: TRACK_2 comes first
  // here, yet lands at index 1 with an empty track before it. The second row has one field for
  // three columns, and the missing ones are no problem.
  ImportSource s = ReadCsvSource("in.csv",
                                 "TRACK_2,Title,LAST_NAME\r\n"
                                 "\"b, side\",\"A \"\"quoted\"\" title\",Ågren\r\n"
                                 "only\r\n");
  ASSERT_TRUE(s.problems.empty()) << Joined(s.problems);
  ASSERT_EQ(s.items.size(), 2u);
  EXPECT_EQ(s.items[0].lastName.text, "Ågren");
  EXPECT_EQ(s.items[0].title.text, "A \"quoted\" title");
  EXPECT_EQ(s.items[0].firstName.text, "");
  EXPECT_EQ(Tracks(s.items[0])[1], "b, side");
  EXPECT_EQ(s.items[0].tracks[1].field, "track_2");
  EXPECT_EQ(s.items[1].place, "in.csv: line 3");
  EXPECT_EQ(Tracks(s.items[1])[1], "only");
}

TEST(ImportSources, CsvUnknownOrDoubledColumnsAndLongRowsAreProblems) {
  // All the header's faults are reported in one go. Columns are compared without case, so "Title"
  // repeats "title", but the message keeps the spelling of the file. track_21 is unknown because a
  // record holds twenty tracks.
  ImportSource unknown = ReadCsvSource("x.csv", "title,artist,track_21,Title\r\na,b,c,d\r\n");
  EXPECT_EQ(Joined(unknown.problems),
            "x.csv: line 1: unknown column \"artist\"\n"
            "x.csv: line 1: unknown column \"track_21\"\n"
            "x.csv: line 1: the column \"Title\" is there twice\n");
  ImportSource longRow = ReadCsvSource("x.csv", "title\r\na\r\nb,c\r\n");
  EXPECT_EQ(Joined(longRow.problems), "x.csv: line 3: 2 fields, but the header has 1\n");
  ImportSource notCsv = ReadCsvSource("x.csv", "title\r\n\"open\r\n");
  ASSERT_EQ(notCsv.problems.size(), 1u);
  EXPECT_EQ(notCsv.problems[0].rfind("x.csv: line 2: not CSV", 0), 0u) << notCsv.problems[0];
}

TEST(ImportSources, DiscogsTakesArtistTitleAndFormatFromRaggedRows) {
  const std::string text =
      "Catalog#,Artist,Title,Label,Format,Rating,Released,release_id,CollectionFolder,"
      "Date Added,Collection Media Condition,Collection Sleeve Condition,Collection Notes\n"
      "CDP 7 46208 2,Nirvana (2),Nevermind,DGC,\"CD, Album\",5,1991,123,Uncategorized,"
      "2020-01-02 10:00:00,Mint (M),Mint (M),\n"
      "ABC-1,\"Simon (12) & Garfunkel (3)\",Bookends,Columbia,\"CD, Album, RE\",,1968,456,"
      "Uncategorized\n"
      "X,Prince,1999 (2),WB,CD,,,789,Uncategorized,2021-03-04 11:00:00\n";
  // The header decides here, not the extension: a plain title column under .csv is detected as
  // "csv".
  EXPECT_EQ(Detected("collection.csv", text), "discogs");
  ImportSource s = ReadDiscogsSource("collection.csv", text);
  ASSERT_TRUE(s.problems.empty()) << Joined(s.problems);
  ASSERT_EQ(s.items.size(), 3u);
  // The whole artist goes into the last name and the first name stays empty, so no name has to be
  // split.
  EXPECT_EQ(s.items[0].lastName.text, "Nirvana");
  EXPECT_EQ(s.items[0].firstName.text, "");
  EXPECT_EQ(s.items[0].title.text, "Nevermind");
  EXPECT_EQ(s.items[0].category.text, "CD, Album");
  EXPECT_EQ(s.items[1].lastName.text, "Simon & Garfunkel");
  EXPECT_EQ(s.items[1].category.text, "CD, Album, RE");
  // Only the artist loses a number in brackets: a title keeps it.
  EXPECT_EQ(s.items[2].title.text, "1999 (2)");
  EXPECT_EQ(s.items[2].place, "collection.csv: line 4");
}

TEST(ImportSources, JsonRecordsWithPlacesAndTheirProblems) {
  // The \n inside the raw string is a JSON escape, which the reader turns into a real line end. A
  // null track keeps its slot, so "c" stays the third. The fourth entry is no object and gives no
  // item, hence three items from four entries.
  ImportSource s = ReadJsonSource("c.json", R"([
    {"First_Name": "Ann", "last_name": "Lee", "title": "Line\nbreak", "tracks": ["a", null, "c"]},
    {"title": "x", "rating": 5},
    {"title": 7},
    "text"
  ])");
  // Records with problems come too, so that the plan names their values' problems.
  ASSERT_EQ(s.items.size(), 3u);
  EXPECT_EQ(s.items[0].firstName.text, "Ann");
  EXPECT_EQ(s.items[0].title.text, "Line\nbreak");
  EXPECT_EQ(Tracks(s.items[0]), (std::vector<std::string>{"a", "", "c"}));
  EXPECT_EQ(PlaceOf(s.items[0], s.items[0].tracks[2]), "c.json: record 1");
  EXPECT_EQ(Joined(s.problems),
            "c.json: record 2: unknown key \"rating\"\n"
            "c.json: record 3: title: not a text\n"
            "c.json: record 4: not an object\n");
  // The comma before the closing brace breaks the syntax, which gives a single problem for the
  // file, with the line in it.
  ImportSource broken = ReadJsonSource("b.json", "[\n{\"title\": \"x\",}\n]");
  ASSERT_EQ(broken.problems.size(), 1u);
  EXPECT_NE(broken.problems[0].find("b.json: not JSON"), std::string::npos);
  EXPECT_NE(broken.problems[0].find("line 2"), std::string::npos) << broken.problems[0];
}

TEST(ImportSources, CueSheetsWithAndWithoutGenre) {
  const std::string withGenre =
      "\xEF\xBB\xBFREM GENRE \"Jazz Rock\"\r\nREM DATE 1975\r\nPERFORMER \"Weather Report\"\r\n"
      "TITLE \"Black Market\"\r\nFILE \"disc.flac\" WAVE\r\n"
      "  TRACK 01 AUDIO\r\n    TITLE \"Black Market\"\r\n    INDEX 01 00:00:00\r\n"
      "  TRACK 02 AUDIO\r\n    TITLE \"Cannon Ball\"\r\n    INDEX 01 06:30:00\r\n";
  // The .txt name says nothing, so the text must be recognised past its byte order mark and the
  // leading REM.
  EXPECT_EQ(Detected("disc.txt", withGenre), "cue");
  ImportSource s = ReadCueSource("disc.cue", withGenre);
  ASSERT_TRUE(s.problems.empty()) << Joined(s.problems);
  ASSERT_EQ(s.items.size(), 1u);
  // PERFORMER and TITLE ahead of the first TRACK belong to the disc; a TITLE after a TRACK names
  // that track.
  EXPECT_EQ(s.items[0].lastName.text, "Weather Report");
  EXPECT_EQ(s.items[0].title.text, "Black Market");
  EXPECT_EQ(s.items[0].category.text, "Jazz Rock");
  EXPECT_EQ(Tracks(s.items[0]), (std::vector<std::string>{"Black Market", "Cannon Ball"}));
  EXPECT_EQ(s.items[0].tracks[1].place, "disc.cue: track 2");

  ImportSource plain = ReadCueSource("p.cue",
                                     "PERFORMER \"Can\"\nTITLE \"Tago Mago\"\nFILE \"a.wav\" WAVE\n"
                                     "TRACK 01 AUDIO\nTITLE \"Paperhouse\"\nINDEX 01 00:00:00\n");
  ASSERT_EQ(plain.items.size(), 1u);
  EXPECT_EQ(plain.items[0].category.text, "");
  EXPECT_EQ(Tracks(plain.items[0]), (std::vector<std::string>{"Paperhouse"}));

  ImportSource bad = ReadCueSource("bad.cue", "this is no cue sheet\n");
  EXPECT_EQ(Joined(bad.problems), "bad.cue: not a cue sheet that can be read\n");
}

TEST(ImportSources, FormatFromExtensionAndFirstLine) {
  struct Case {
    const char* name;
    const char* text;
    const char* format;
  };
  // A known extension settles the format even if the text does not fit it, as with "x" in a.json
  // or the empty a.cue. Otherwise the start of the text decides, after leading spaces.
  for (const Case& c : {Case{"a.json", "x", "json"}, Case{"a.txt", "  [{}]", "json"},
                        Case{"a.CSV", "title\r\n", "csv"}, Case{"a", "first_name,title\r\n", "csv"},
                        Case{"a.cue", "", "cue"}, Case{"a", "FILE \"x.wav\" WAVE", "cue"},
                        Case{"a", "just words", ""}}) {
    EXPECT_EQ(Detected(c.name, c.text), c.format) << c.name << " " << c.text;
  }
}

// Three albums in directories of their own: a 24-track FLAC album, an MP3 one
// without album tags, and an Ogg album of two discs in two directories.
class TaggedAlbums : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveAudioTools()) GTEST_SKIP() << "flac, lame and oggenc are needed (deps.sh test)";
    // Track 24 becomes b.flac and track 1 becomes y.flac, so reading by file name would give the
    // tracks backwards. Track 3 alone has another artist, to test the choice by majority.
    for (int t = 24; t >= 1; --t) {
      // Named so that file order is not track order.
      MakeTaggedAudio(
          dir.Join("music/long/" + std::string(1, static_cast<char>('z' - t)) + ".flac"),
          {"Part " + std::to_string(t), t == 3 ? "Guest" : "Orchestra", "", "Long One", "Classical",
           t, 0});
    }
    MakeTaggedAudio(dir.Join("music/Loose Ends/02.mp3"), {"Second", "Solo", "", "", "", 2, 0});
    MakeTaggedAudio(dir.Join("music/Loose Ends/01.mp3"), {"First", "Solo", "", "", "", 1, 0});
    // Must add neither a track nor a problem to its album.
    WriteHostFile(dir.Join("music/Loose Ends/notes.txt"), "not audio");
    for (int disc = 1; disc <= 2; ++disc) {
      for (int t = 1; t <= 2; ++t) {
        MakeTaggedAudio(
            dir.Join("music/set/cd" + std::to_string(disc) + "/" + std::to_string(t) + ".ogg"),
            {"D" + std::to_string(disc) + "T" + std::to_string(t), "Someone", "The Band", "Live",
             "Rock", t, disc});
      }
    }
  }
  TempDir dir;
};

TEST_F(TaggedAlbums, EachDirectoryOfAudioIsOneDisc) {
  ImportSource s = ReadTagsSource(dir.Join("music"));
  ASSERT_TRUE(s.problems.empty()) << Joined(s.problems);
  // Loose Ends, long, cd1 and cd2 give one item each; music and set hold only directories and give
  // none.
  ASSERT_EQ(s.items.size(), 4u);
  // Capitals sort before small letters, which puts "Loose Ends" ahead of "long"; the indexes below
  // rely on it.
  const ImportItem& loose = s.items[0];  // directories in name order
  EXPECT_EQ(loose.title.text, "Loose Ends");
  EXPECT_EQ(loose.lastName.text, "Solo");
  EXPECT_EQ(Tracks(loose), (std::vector<std::string>{"First", "Second"}));

  const ImportItem& longOne = s.items[1];
  EXPECT_EQ(longOne.title.text, "Long One");
  EXPECT_EQ(longOne.lastName.text, "Orchestra");  // the artist of most tracks
  EXPECT_EQ(longOne.firstName.text, "");
  EXPECT_EQ(longOne.category.text, "Classical");
  // The source gives every track; the plan keeps twenty.
  ASSERT_EQ(longOne.tracks.size(), 24u);
  EXPECT_EQ(longOne.tracks[0].text, "Part 1");
  EXPECT_EQ(longOne.tracks[19].text, "Part 20");
  // Nothing is stored and no item is a duplicate, so record numbers match item numbers.
  ImportPlan plan = PlanImport({}, s.items, {});
  EXPECT_EQ(Text(plan.records[1].Song[19]), "Part 20");

  // The disc number in the title keeps the two apart: with equal names and titles the plan would
  // skip the second as a duplicate.
  EXPECT_EQ(s.items[2].title.text, "Live (disc 1)");
  EXPECT_EQ(s.items[2].lastName.text, "The Band");  // the album artist
  EXPECT_EQ(Tracks(s.items[2]), (std::vector<std::string>{"D1T1", "D1T2"}));
  EXPECT_EQ(s.items[3].title.text, "Live (disc 2)");

  const std::string warnings = Joined(s.warnings);
  EXPECT_NE(warnings.find(dir.Join("music/Loose Ends") + ": no album tag: titled \"Loose Ends\""),
            std::string::npos)
      << warnings;
  const std::string notes = Joined(plan.notes);
  EXPECT_NE(notes.find(dir.Join("music/long") + ": 24 tracks: the first 20 kept"),
            std::string::npos)
      << notes;
}

TEST_F(TaggedAlbums, ADirectoryImportsAsTagsAndASecondTimeAddsNothing) {
  TempDir catalogue;
  CommandOptions here;
  // The command runs in the music's parent directory, so the relative path "music" resolves, while
  // the catalogue lives in a directory of its own.
  here.directory = dir.Path();
  CommandResult first = RunVelm({"import", "music", "--dir", catalogue.Path()}, here);
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_NE(first.err.find("velm: 4 records added, 0 replaced, 0 skipped"), std::string::npos)
      << first.err;
  const std::string bytes = ReadHostFile(catalogue.Join("VELM.DAT"));
  // Four records of 669 bytes fill the file with no header. The last starts at 3 * 669 = 2007, and
  // its title 72 bytes further on, at 2079.
  ASSERT_EQ(bytes.size(), 4u * 669);
  EXPECT_EQ(bytes.substr(3 * 669 + 72, 13), "Live (disc 2)");
  CommandResult again = RunVelm({"import", "music", "--dir", catalogue.Path()}, here);
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_NE(again.err.find("velm: 0 records added, 0 replaced, 4 skipped"), std::string::npos)
      << again.err;
  // Skipping every disc still ends with status 0 and must leave the file as it was, byte for byte.
  EXPECT_EQ(ReadHostFile(catalogue.Join("VELM.DAT")), bytes);
}

}  // namespace
}  // namespace velm::test

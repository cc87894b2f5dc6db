// Add and Edit through whole sessions: what is written, where, and when the
// editor asks.
#include "records/RecordEditor.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/pc/InputEvents.h"
#include "records/RecordsTestSupport.h"
#include "support/Session.h"

namespace velm {
namespace {

using namespace test;

// resize cuts as well as fills: a text longer than width would lose its end without a word.
// Pad("Blue", 50) is the four letters and 46 spaces.
std::string Pad(const std::string& text, std::size_t width) {
  std::string s = text;
  s.resize(width, ' ');
  return s;
}

// The header fields take 36 + 36 + 50 + 47 = 169 bytes, and track n starts at 169 + 25 * (n - 1).
// The Tab after "s1" reaches track 2 and the 18 repeated ones track 20, whose bytes run from 644
// to the record's end at 669.
TEST(RecordEditorTest, AddWritesEveryFieldAtItsOffsetSpaceFilled) {
  Session s;
  int status =
      s.Run(kAdd + "\"Ann\" Enter \"Lee\" Enter \"Blue\" Enter \"Jazz\" Enter \"s1\" Tab " +
            Repeat("Tab", 18) + "\"s20\" Esc Y");
  ASSERT_EQ(status, kStillWaiting);
  std::string bytes = s.ReadFile("VELM.DAT");
  // The size is asserted first because substr throws when its start lies past the end, which would
  // hide the real failure on a short file.
  ASSERT_EQ(bytes.size(), 669u);
  EXPECT_EQ(bytes.substr(0, 36), Pad("Ann", 36));
  EXPECT_EQ(bytes.substr(36, 36), Pad("Lee", 36));
  EXPECT_EQ(bytes.substr(72, 50), Pad("Blue", 50));
  EXPECT_EQ(bytes.substr(122, 47), Pad("Jazz", 47));
  EXPECT_EQ(bytes.substr(169, 25), Pad("s1", 25));
  // Tracks 2 to 19 were walked through without typing, and each must still be filled with spaces,
  // not zero bytes.
  EXPECT_EQ(bytes.substr(194, 25 * 18), std::string(25 * 18, ' '));
  EXPECT_EQ(bytes.substr(644, 25), Pad("s20", 25));
  EXPECT_EQ(DataChanged, 1);
}

// Each byte from 128 up must go through the key script, the field editor and the file without
// being translated. A hex escape takes in every hex digit after it, so a changed text must not put
// a digit or a letter from a to f straight behind one.
TEST(RecordEditorTest, TypedCodePageLettersAreStoredAsTheirBytes) {
  Session s;
  s.Run(kAdd + "\"Bj\x94rk\" Enter \"Gu\xA2mundsd\xA2ttir\" Enter \"J\xA2ga \x91\xE1\x9C\" Esc Y");
  std::string bytes = s.ReadFile("VELM.DAT");
  ASSERT_EQ(bytes.size(), 669u);
  EXPECT_EQ(bytes.substr(0, 36), Pad("Bj\x94rk", 36));
  EXPECT_EQ(bytes.substr(36, 36), Pad("Gu\xA2mundsd\xA2ttir", 36));
  EXPECT_EQ(bytes.substr(72, 50), Pad("J\xA2ga \x91\xE1\x9C", 50));
  EXPECT_EQ(s.console.beeps, 0);
}

// Two carriage returns in the paste make two field moves, so the third piece ends in the title and
// the category stays blank.
TEST(RecordEditorTest, APastedLineEndMovesToTheNextField) {
  Session s;
  s.console.Type(kAdd);
  s.console.PressEvent(InputEvent::Paste({true, "Miles\rDavis\rKind of Blue"}));
  // The paste never answers the save question; N and Y do.
  s.console.Type("Esc");
  // If this N counted as an answer, the entry would be dropped and the size check below would fail
  // on an empty file.
  s.console.PressEvent(InputEvent::Paste({false, "N"}));
  s.Run("Y");
  std::string bytes = s.ReadFile("VELM.DAT");
  ASSERT_EQ(bytes.size(), 669u);
  EXPECT_EQ(bytes.substr(0, 36), Pad("Miles", 36));
  EXPECT_EQ(bytes.substr(36, 36), Pad("Davis", 36));
  EXPECT_EQ(bytes.substr(72, 50), Pad("Kind of Blue", 50));
  EXPECT_EQ(bytes.substr(122, 47), std::string(47, ' '));
  // One beep for the left-out character, one for the refused paste.
  EXPECT_EQ(s.console.beeps, 2);
}

TEST(RecordEditorTest, SaveQuestionOnlyWhenSomethingChanged) {
  {
    Session s;
    // The script stops right after Esc, so the question is still on the screen when it is looked
    // for.
    s.Run(kAdd + "\"Blue\" Esc");
    EXPECT_TRUE(s.ScreenHas("Save This Entry? (Y/N)")) << s.ScreenDump();
  }
  {
    // Esc in the first field with nothing typed: no question, nothing
    // written; the open has made the data file, and it stays empty.
    Session s;
    s.Run(kAdd + "Esc");
    EXPECT_FALSE(s.ScreenHas("Save This Entry?"));
    EXPECT_TRUE(s.ScreenHas(" Add")) << s.ScreenDump();
    EXPECT_EQ(s.ReadFile("VELM.DAT"), "");
    // Making the empty file is not a change of the data, so the flag must stay 0 even though the
    // file is new.
    EXPECT_EQ(DataChanged, 0);
  }
}

struct AddCase {
  const char* name;
  std::vector<CdRecord> stored;
  std::string typed;  // from the first field of the form on
  std::vector<CdRecord> expected;
  // A case that sets this must end its keys with the answer to the overwrite question, because the
  // loop below cuts that answer off.
  bool overwriteAsked;
};

// Each case runs Add on a stored file and compares the whole file afterwards, so a record written
// to the wrong place or a neighbour damaged by the save shows up too.
TEST(RecordEditorTest, AddAppendsOrOverwritesADuplicate) {
  const auto five = Numbered(5);
  auto withDup = five;
  withDup[2] = MakeRecord("Ann", "Lee", "Blue Train", "Jazz");
  auto dupReplaced = withDup;
  // The match ignores case, but the record is stored as it was typed: "ann" takes the place of
  // "Ann".
  dupReplaced[2] = MakeRecord("ann", "LEE", "blue train", "Bop");
  auto split = five;
  // The two names are compared joined, without their filling: "A" + "BC" and "AB" + "C" both give
  // "ABC".
  split[1] = MakeRecord("A", "BC", "T", "old");
  auto splitReplaced = split;
  // No category is expected here although the stored one was "old": an overwrite replaces the
  // whole record and does not merge the fields left empty.
  splitReplaced[1] = MakeRecord("AB", "C", "T");
  auto blank = five;
  // The stored category "old" differs from the typed "Rock" and the record still matches, so the
  // category is not part of the key.
  blank[3] = MakeRecord("", "", "", "old");
  auto blankReplaced = blank;
  blankReplaced[3] = MakeRecord("", "", "", "Rock");
  auto appended = five;
  appended.push_back(MakeRecord("", "", "Only a title"));
  auto leading = withDup;
  leading.push_back(MakeRecord(" Ann", "Lee", "Blue Train"));

  const AddCase cases[] = {
      {"title only, Y: appended as count + 1", five, "Enter Enter \"Only a title\" Esc Y", appended,
       false},
      {"title only, N: nothing written", five, "Enter Enter \"Only a title\" Esc N", five, false},
      {"case and trailing spaces differ, Y Y: replaces record 3", withDup,
       "\"ann\" Enter \"LEE  \" Enter \"blue train \" Enter \"Bop\" Esc Y Y", dupReplaced, true},
      {"duplicate, Y N: nothing written", withDup,
       "\"ann\" Enter \"LEE  \" Enter \"blue train \" Enter \"Bop\" Esc Y N", withDup, true},
      {"AB/C equals A/BC", split, "\"AB\" Enter \"C\" Enter \"T\" Esc Y Y", splitReplaced, true},
      {"all three empty matches the first such record", blank, "Enter Enter Enter \"Rock\" Esc Y Y",
       blankReplaced, true},
      {"leading spaces are part of the key", withDup,
       "\" Ann\" Enter \"Lee\" Enter \"Blue Train\" Esc Y", leading, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      Session s;
      s.WriteRecords("VELM.DAT", c.stored);
      ASSERT_EQ(s.Run(kAdd + c.typed), kStillWaiting);
      EXPECT_EQ(s.ReadFile("VELM.DAT"), Records(c.expected));
      // The flag must be 0 again for each new Session: the first case saves and leaves 1, and the
      // second, answered with N, expects 0.
      EXPECT_EQ(
          DataChanged,
          c.expected.size() == c.stored.size() && Records(c.expected) == Records(c.stored) ? 0 : 1);
    }
    if (c.overwriteAsked) {
      // The same entry stopped at the overwrite question.
      Session s;
      s.WriteRecords("VELM.DAT", c.stored);
      // The two characters cut are the last space and the answer after it, so "Esc Y N" becomes
      // "Esc Y" and the run halts with the question showing.
      std::string typed = c.typed.substr(0, c.typed.size() - 2);
      s.Run(kAdd + typed);
      EXPECT_TRUE(s.ScreenHas("Record already exist. Over write it? (Y/N)")) << s.ScreenDump();
    }
  }
}

// Tracks count from 1 and the list from 0, so track 20 is index 19, with nineteen empty titles in
// front.
std::vector<std::string> Track20(const std::string& text) {
  std::vector<std::string> songs(20, "");
  songs[19] = text;
  return songs;
}

// The moves are checked through the saved record: each typed text must turn up in the field the
// cursor should have reached.
TEST(RecordEditorTest, FieldMoves) {
  struct Case {
    const char* name;
    std::string keys;
    CdRecord expected;
  };
  // From the first name, four Tabs reach track 1 and each further one the next track: 4 + 6 gives
  // track 7 and 4 + 19 track 20.
  const Case cases[] = {
      {"Enter and Tab walk the header, then track 1 and 2",
       "\"a\" Enter \"b\" Tab \"c\" Enter \"d\" Enter \"1\" Tab \"2\" Esc",
       MakeRecord("a", "b", "c", "d", {"1", "2"})},
      {"Shift+Tab from the first name goes to track 1", "ShiftTab \"x\" Esc",
       MakeRecord("", "", "", "", {"x"})},
      {"Shift+Tab from track 1 goes to the category", "ShiftTab ShiftTab \"c\" Esc",
       MakeRecord("", "", "", "c")},
      {"Shift+Tab in the header goes back one field", "Tab Tab ShiftTab \"l\" Esc",
       MakeRecord("", "l", "")},
      {"Tab from track 20 goes to the first name", Repeat("Tab", 4 + 19) + "\"t20\" Tab \"f\" Esc",
       MakeRecord("f", "", "", "", Track20("t20"))},
      {"Esc in track 7 keeps the typed text", Repeat("Tab", 4 + 6) + "\"seven\" Esc",
       MakeRecord("", "", "", "", {"", "", "", "", "", "", "seven"})},
      {"F5 moves on like Enter and stores no code", "\"ab\" F5 \"cd\" Esc",
       MakeRecord("ab", "cd", "")},
      {"F5 on a track moves to the next track", Repeat("Tab", 4) + "\"s\" F5 \"t\" Esc",
       MakeRecord("", "", "", "", {"s", "t"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    // The added Y answers the save question, which appears because every case types some text. A
    // case without text would have no record to read back.
    ASSERT_EQ(s.Run(kAdd + c.keys + " Y"), kStillWaiting);
    auto recs = s.ReadRecords("VELM.DAT");
    ASSERT_EQ(recs.size(), 1u) << s.ScreenDump();
    EXPECT_EQ(RecordBytes(recs[0]), RecordBytes(c.expected));
  }
}

// A fixture that holds every kind of byte a record may keep: code page 437
// letters and graphics, and the bytes the field editor also uses as key codes
// (13 a note, 15 a sun, 27 an arrow, 9 a circle, 255 a blank) at field ends.
std::vector<CdRecord> Cp437Fixture() {
  // The special bytes all go into record 4 (index 3). The edit test opens that record with three
  // Downs, so the two must change together.
  std::vector<CdRecord> recs = Numbered(5);
  Assign(recs[3].FirstName, "Bj\x94rk");
  // Byte 255 looks blank but is not a space. An editor that trimmed it and filled up with spaces
  // would change the file.
  Assign(recs[3].LastName, "Gu\xd0mundsd\xa2ttir \xff");
  // The literal is split because "\x82b" would be read as one escape, too large for a char.
  Assign(recs[3].Title,
         "D\x82"
         "but \x0e");
  Assign(recs[3].Category, "Pop \x0d");
  Assign(recs[3].Song[0], "\x0d");
  Assign(recs[3].Song[1], "Sun \x0f");
  Assign(recs[3].Song[2], "Left \x1b");
  Assign(recs[3].Song[3], "Ring \x09");
  Assign(recs[3].Song[4], "\x80\x81\x82\xe1\xfe");
  // The walk with Enter passes this field, track 6. Turning its zero bytes into spaces there would
  // count as a change and bring up the save question.
  std::memset(recs[3].Song[5], 0, 25);  // a zero-filled tail, as from a fragment
  return recs;
}

TEST(RecordEditorTest, EditWithoutChangesAsksNothingAndWritesNothing) {
  const auto recs = Cp437Fixture();
  const std::string walks[] = {
      "Esc",
      // every field once, with Enter, back to the first name, then Esc
      Repeat("Enter", 24) + "Esc",
      // and with Tab, Shift+Tab and F5
      Repeat("Tab", 6) + Repeat("ShiftTab", 3) + Repeat("F5", 5) + "Esc",
  };
  for (const auto& walk : walks) {
    SCOPED_TRACE(walk);
    Session s;
    s.WriteRecords("VELM.DAT", recs);
    AgeFile(s.Path("VELM.DAT"));
    long long before = ModifiedAt(s.Path("VELM.DAT"));
    ASSERT_EQ(s.Run(kEdit + "Down Down Down Enter " + walk), kStillWaiting);
    EXPECT_FALSE(s.ScreenHas("Save This Entry?")) << s.ScreenDump();
    EXPECT_EQ(s.ReadFile("VELM.DAT"), Records(recs));
    // The content check alone would miss a rewrite with the same bytes; the old time stamp shows
    // that one too.
    EXPECT_EQ(ModifiedAt(s.Path("VELM.DAT")), before);
    EXPECT_EQ(DataChanged, 0);
    EXPECT_EQ(s.Files(), std::vector<std::string>{"VELM.DAT"});
  }
}

TEST(RecordEditorTest, EditKeepsTheNumberAndNeverChecksForDuplicates) {
  auto recs = Numbered(5);
  Session s;
  s.WriteRecords("VELM.DAT", recs);
  // Record 4 becomes record 5's twin: saved as record 4 without a question.
  std::string retype = "Backspace Backspace Backspace Backspace Backspace Backspace \"First5\" ";
  // Six Backspaces are 60 characters of script, so substr(0, 60) keeps them and drops the retyped
  // first name. There is one Y: a duplicate question would leave the run waiting with record 4
  // unsaved.
  ASSERT_EQ(s.Run(kEdit + "Down Down Down Enter " + retype + "Tab " + retype.substr(0, 60) +
                  "\"Last5\" Tab " + retype.substr(0, 60) + "\"Title5\" Tab Backspace \"5\" " +
                  "Tab Backspace \"5\" Esc Y"),
            kStillWaiting);
  auto expected = recs;
  expected[3] = recs[4];
  EXPECT_EQ(s.ReadFile("VELM.DAT"), Records(expected)) << s.ScreenDump();
  EXPECT_EQ(DataChanged, 1);
}

// Half of 669 is 334.5. Two records and 334 bytes count as 2, so the new record starts at 1338 and
// covers the fragment. With 335 bytes the count is 3: the new record starts at 2007, and the 334
// bytes after the fragment's end at 1673 are zeros.
TEST(RecordEditorTest, AddAfterAFragmentFollowsTheRoundedCount) {
  const std::string two = Records(Numbered(2));
  const std::string fragment335(335, 'x');
  const CdRecord added = MakeRecord("New", "", "");
  struct Case {
    std::string stored;
    std::string expected;
  };
  const Case cases[] = {
      // 334 bytes round down: the new record goes over the fragment
      {two + std::string(334, 'x'), two + RecordBytes(added)},
      // 335 bytes round up: the fragment is record 3, the new one record 4
      {two + fragment335, two + fragment335 + std::string(334, '\0') + RecordBytes(added)},
  };
  for (const auto& c : cases) {
    Session s;
    s.WriteFile("VELM.DAT", c.stored);
    ASSERT_EQ(s.Run(kAdd + "\"New\" Esc Y"), kStillWaiting);
    EXPECT_EQ(s.ReadFile("VELM.DAT"), c.expected);
  }
}

TEST(RecordEditorTest, AddToAMissingDataFileMakesRecordOne) {
  Session s;
  ASSERT_EQ(s.Run(kAdd + "\"First\" Esc Y"), kStillWaiting);
  EXPECT_EQ(s.ReadFile("VELM.DAT"), RecordBytes(MakeRecord("First", "", "")));
}

TEST(RecordEditorTest, ShowsTheFormTitledForAddAndEdit) {
  {
    Session s;
    s.Run(kAdd);
    EXPECT_EQ(s.Row(2, 25, 31), "V E L M  -  Record Entry Screen");
  }
  {
    Session s;
    s.WriteRecords("VELM.DAT", Numbered(2));
    s.Run(kEdit + "Down Enter");
    EXPECT_TRUE(s.ScreenHas("V E L M  -  Record Editing Screen"));
    // The form must hold record 2's stored text, not blanks. These places are those of the bars in
    // the golden rows of RecordFormTest.cpp.
    EXPECT_EQ(s.Row(5, 5, 36), Pad("First2", 36));
    EXPECT_EQ(s.Row(14, 12, 25), Pad("Song2", 25));
  }
}

}  // namespace
}  // namespace velm

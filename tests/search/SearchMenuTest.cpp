// The Search menu, the field set-up and VELM.CFG, in whole sessions.
#include "search/SearchMenu.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/dos/Dos.h"
#include "platform/pc/Video.h"
#include "search/SearchFlags.h"
#include "search/SearchSessionSupport.h"
#include "support/FaultPlan.h"

namespace velm {
namespace {

using test::Bytes;
using test::FailAt;
using test::FaultStep;
using test::kOpenSearch;
using test::kStillWaiting;
using test::MakeRecord;
using test::ScopedFaultPlan;
using test::Session;
using test::WriteSettings;

// The menu opens with Start Search highlighted, so one Down reaches Setup Search.
const std::string kOpenSetup = kOpenSearch + " Down Enter";

// The tests rely on this text: "river" occurs only in Ann's song, and the letter a occurs in both
// records.
void WriteCollection(const Session& s) {
  s.WriteRecords("VELM.DAT", {MakeRecord("Ann", "Lee", "Blue Moon", "Jazz", {"Moon River"}),
                              MakeRecord("Bob", "Ray", "Red Sky", "Rock", {"Sunrise"})});
}

// The five marks of the set-up, as a string of '*' and ' '.
std::string Marks(const Session& s) {
  // Reads whatever is on the screen, so the set-up must be showing. The order is first name, last
  // name, title, category, songs: "  *  " means the title alone.
  std::string marks;
  for (int row = 9; row <= 13; ++row) marks += static_cast<char>(s.Char(row, 35));
  return marks;
}

TEST(SearchMenu, LayoutOfTheMenu) {
  Session s;
  WriteCollection(s);
  ASSERT_EQ(s.Run(kOpenSearch), kStillWaiting);
  EXPECT_EQ(s.Char(14, 16), 218);
  EXPECT_EQ(s.Char(18, 31), 217);
  EXPECT_EQ(s.Row(14, 17, 8), "<Search>");
  EXPECT_EQ(s.Row(15, 17, 14), " Start Search ");
  EXPECT_EQ(s.Row(16, 17, 14), " Setup Search ");
  EXPECT_EQ(s.Row(17, 17, 14), " Abort Search ");
  // Column 30 is the last one inside the frame (17 + 14 - 1), so this also shows that the
  // highlight covers the full width of the line.
  EXPECT_EQ(s.Attr(15, 30), 0x07);  // highlight 7 on 0
  EXPECT_EQ(s.Attr(16, 30), 0x70);  // 0 on 7
}

// The ways out are Esc, Abort reached by wrapping upwards, Abort reached downwards, and Esc from
// the set-up followed by Esc from the menu.
TEST(SearchMenu, EscAndAbortPutBackTheScreenOfBefore) {
  ScreenImage before;
  {
    Session s;
    WriteCollection(s);
    ASSERT_EQ(s.Run("Enter Down Down Down Down Down"), kStillWaiting);
    // The screen is reached through a global function and the sessions below draw on it again, so
    // the cells are copied here.
    before = Screen().cells;
  }
  for (const char* leave : {"Esc", "Up Enter", "Down Down Enter", "Down Enter Esc Esc"}) {
    Session s;
    WriteCollection(s);
    ASSERT_EQ(s.Run(kOpenSearch + " " + leave), kStillWaiting) << leave;
    EXPECT_TRUE(Screen().cells == before) << leave << "\n" << s.ScreenDump();
  }
}

TEST(SearchMenu, EmptyDataFileDoesNotOpenTheMenu) {
  Session s;
  ASSERT_EQ(s.Run(kOpenSearch), kStillWaiting);
  EXPECT_TRUE(s.ScreenHas("No records are contained in the current data base file"));
  // Run plays its keys from the program's start, on the files the session already has. Here one
  // more Enter follows the message, and the menu must still not appear.
  ASSERT_EQ(s.Run(kOpenSearch + " Enter"), kStillWaiting);
  EXPECT_FALSE(s.ScreenHas("<Search>"));
  // Opening the menu is what creates VELM.CFG, so a refused opening leaves no file behind.
  EXPECT_FALSE(s.Exists("VELM.CFG"));
  EXPECT_FALSE(s.Exists("VELM.DAT"));
}

TEST(SearchSettings, FreshDirectoryGetsAnEmptyFileAndNoSelection) {
  Session s;
  WriteCollection(s);
  ASSERT_EQ(s.Run(kOpenSearch), kStillWaiting);
  ASSERT_TRUE(s.Exists("VELM.CFG"));
  EXPECT_EQ(s.ReadFile("VELM.CFG"), "");

  // A second session starts without the VELM.CFG that the first one created.
  Session t;
  WriteCollection(t);
  ASSERT_EQ(t.Run(kOpenSetup), kStillWaiting);
  EXPECT_EQ(Marks(t), "     ");
  // After the set-up closes, the highlight is on Start Search again, so this Enter starts a search
  // with nothing selected.
  ASSERT_EQ(t.Run(kOpenSetup + " Esc Enter"), kStillWaiting);
  EXPECT_TRUE(t.ScreenHas("No search criteria has been specified to conduct search."));
  EXPECT_EQ(t.ReadFile("VELM.CFG"), "");  // nothing is written but by Enter
}

// The file is still empty when Enter saves, so the two sort bytes before the flags have to be
// filled in with zeros.
TEST(SearchSettings, SavingWritesTheThirdByteAfterZeroBytes) {
  Session s;
  WriteCollection(s);
  ASSERT_EQ(s.Run(kOpenSetup + " Down Down Space Enter"), kStillWaiting);
  EXPECT_EQ(s.ReadFile("VELM.CFG"), Bytes({0, 0, kSearchTitle}));
  EXPECT_TRUE(s.ScreenHas("<Search>"));  // back on the Search menu
}

TEST(SearchSettings, EnterWithoutChangeRewritesTheSameValue) {
  Session s;
  WriteCollection(s);
  WriteSettings(s, Bytes({3}));  // only the sort field was ever stored
  ASSERT_EQ(s.Run(kOpenSetup + " Enter"), kStillWaiting);
  EXPECT_EQ(s.ReadFile("VELM.CFG"), Bytes({3, 0, 0}));
}

TEST(SearchSettings, BytesBeyondTheThirdAndTheSortBytesAreLeftAlone) {
  Session s;
  WriteCollection(s);
  WriteSettings(s, Bytes({2, 1, kSearchSongs, 0xAA, 0xBB}));
  // This run ends without saving, so the next one starts from the same five bytes.
  ASSERT_EQ(s.Run(kOpenSetup), kStillWaiting);
  EXPECT_EQ(Marks(s), "    *");
  // The cursor starts on the first name, so Space adds that bit to the stored songs bit.
  ASSERT_EQ(s.Run(kOpenSetup + " Space Enter"), kStillWaiting);
  EXPECT_EQ(s.ReadFile("VELM.CFG"), Bytes({2, 1, kSearchSongs | kSearchFirstName, 0xAA, 0xBB}));
}

TEST(SearchSettings, OnlyBitsFiveToSevenIsASelectionOfNothing) {
  Session s;
  WriteCollection(s);
  WriteSettings(s, Bytes({0, 0, 0xE0}));
  ASSERT_EQ(s.Run(kOpenSetup), kStillWaiting);
  EXPECT_EQ(Marks(s), "     ");
  // Toggling keeps the high bits, and saving writes them back.
  ASSERT_EQ(s.Run(kOpenSetup + " Down Space Space Up Space Enter"), kStillWaiting);
  EXPECT_EQ(s.ReadFile("VELM.CFG"), Bytes({0, 0, 0xE0 | kSearchFirstName}));

  Session t;
  WriteCollection(t);
  // The byte is not zero, which is enough to avoid the alert that a zero byte brings up.
  WriteSettings(t, Bytes({0, 0, 0xE0}));
  // "a" is in every record, yet no field is searched; there is no alert.
  ASSERT_EQ(t.Run(kOpenSearch + " Enter \"a\" Enter"), kStillWaiting);
  EXPECT_FALSE(t.ScreenHas("No search criteria"));
  EXPECT_TRUE(t.ScreenHas("Search is complete. 0 matches found."));
}

TEST(SearchSetup, LayoutAndCursor) {
  Session s;
  WriteCollection(s);
  WriteSettings(s, Bytes({0, 0, kSearchLastName | kSearchCategory}));
  ASSERT_EQ(s.Run(kOpenSetup), kStillWaiting);
  EXPECT_EQ(s.Char(7, 20), 201);
  EXPECT_EQ(s.Char(17, 60), 188);
  EXPECT_EQ(s.Row(7, 31, 20), "<Search Field Setup>");
  const char* lines[] = {" [ ] First Name", " [*] Last  Name", " [ ] CD Title   ",
                         " [*] Catagory   ", " [ ] Songs      "};
  // Fifteen columns from 33 on hold the whole line, with the mark in column 35. The longer
  // literals are cut to that width.
  for (int k = 0; k < 5; ++k)
    EXPECT_EQ(s.Row(9 + k, 33, 15), std::string(lines[k]).substr(0, 15)) << k;
  // Bytes 18 and 19 hex are the up and down arrows of code page 437.
  EXPECT_EQ(s.Row(15, 25, 31), "<\x18> <\x19> cursor, <SPACE> toggles");
  EXPECT_EQ(s.Row(16, 27, 27), "<ENTER> saves, <ESC> aborts");
  EXPECT_EQ(s.Attr(9, 35), 0x5F);
  EXPECT_EQ(s.Attr(15, 30), 0x5E);
  EXPECT_EQ(s.Attr(7, 40), 0x5F);
  EXPECT_EQ(CursorRow(), 9);
  EXPECT_EQ(CursorColumn(), 35);
  EXPECT_TRUE(Screen().cursorVisible);
}

// Up from row 9 wraps to 13, and five Downs come back to 9. Space leaves the cursor where it is,
// and keys without a meaning here neither beep nor change a mark.
TEST(SearchSetup, CursorMovesWrapAndSpaceToggles) {
  struct Case {
    const char* keys;
    const char* marks;
    int cursorRow;
  } cases[] = {
      {"Up Space", "    *", 13},
      {"Down Down Down Down Down Space", "*    ", 9},
      {"Down Space Down Space", " **  ", 11},
      {"Space Space", "     ", 9},
      {"Down Down Space Space Space", "  *  ", 11},
      {"a 1 Tab F5 Home PgDn Left Right Backspace", "     ", 9},
  };
  for (const auto& c : cases) {
    Session s;
    WriteCollection(s);
    ASSERT_EQ(s.Run(kOpenSetup + " " + c.keys), kStillWaiting) << c.keys;
    EXPECT_EQ(Marks(s), c.marks) << c.keys;
    EXPECT_EQ(CursorRow(), c.cursorRow) << c.keys;
    EXPECT_EQ(s.console.beeps, 0) << c.keys;
    // Opening the menu made the file, and as no case presses Enter in the set-up, it stays empty.
    EXPECT_EQ(s.ReadFile("VELM.CFG"), "") << c.keys;
  }
}

// The set-up is left from a lower line by saving, by Esc, and by Esc with the whole menu closed
// and opened again. The final Down Enter then opens it a second time.
TEST(SearchSetup, AlwaysOpensOnTheFirstLine) {
  for (const char* before : {"Down Down Down Enter", "Up Esc", "Down Esc Esc Enter"}) {
    Session s;
    WriteCollection(s);
    ASSERT_EQ(s.Run(kOpenSetup + " " + before + " Down Enter"), kStillWaiting) << before;
    EXPECT_EQ(CursorRow(), 9) << before;
    EXPECT_EQ(CursorColumn(), 35) << before;
  }
}

TEST(SearchSetup, EscKeepsTheTogglesForThisMenuOnly) {
  Session s;
  WriteCollection(s);
  WriteSettings(s, Bytes({0, 0, kSearchFirstName}));
  // Songs on, then Esc: the search from the same menu looks in the songs.
  const std::string search = kOpenSetup + " Down Down Down Down Space Esc Enter \"river\" Enter";
  ASSERT_EQ(s.Run(search), kStillWaiting);
  EXPECT_TRUE(s.ScreenHas("Matching Record Found"));
  EXPECT_EQ(s.ReadFile("VELM.CFG"), Bytes({0, 0, kSearchFirstName}));
  // x leaves the match display for Ann. Bob has no "river", so the count comes next.
  ASSERT_EQ(s.Run(search + " x"), kStillWaiting);
  EXPECT_TRUE(s.ScreenHas("Search is complete. 1 matches found."));
  // The set-up shows the stored selection again.
  ASSERT_EQ(s.Run(search + " x x Down Enter"), kStillWaiting);
  EXPECT_EQ(Marks(s), "*    ");
  EXPECT_EQ(SearchFlags, kSearchFirstName);
  EXPECT_EQ(s.ReadFile("VELM.CFG"), Bytes({0, 0, kSearchFirstName}));
}

TEST(SearchSetup, ReopeningTheMenuForgetsTogglesThatWereNotSaved) {
  Session s;
  WriteCollection(s);
  WriteSettings(s, Bytes({0, 0, kSearchFirstName}));
  // The second Esc closes the menu and the next Enter opens it again, which reloads the stored
  // flags. Only first names are searched then, and neither Ann nor Bob contains "river".
  ASSERT_EQ(s.Run(kOpenSetup + " Down Down Down Down Space Esc Esc Enter Enter \"river\" Enter"),
            kStillWaiting);
  EXPECT_TRUE(s.ScreenHas("Search is complete. 0 matches found."));
}

TEST(SearchSettings, ReadOnlyFileIsReadAndARefusedSaveIsAFatalError) {
  Session s;
  WriteCollection(s);
  WriteSettings(s, Bytes({0, 0, kSearchFirstName}));
  ::chmod(s.Path("VELM.CFG").c_str(), 0444);
  ASSERT_EQ(s.Run(kOpenSetup), kStillWaiting);
  EXPECT_EQ(Marks(s), "*    ");
  // The program ends with status 1 here instead of waiting for another key.
  EXPECT_EQ(s.Run(kOpenSetup + " Down Space Enter"), 1);
  EXPECT_NE(s.console.echoed.find("FATAL ERROR"), std::string::npos);
  EXPECT_EQ(s.ReadFile("VELM.CFG"), Bytes({0, 0, kSearchFirstName}));
}

TEST(SearchSettings, SaveFailingOnAFullDiskChangesNothing) {
  Session s;
  WriteCollection(s);
  WriteSettings(s, Bytes({2, 1, kSearchFirstName}));
  int status;
  {
    // The first write fails. The plan lives only in this block, after the files were set up and
    // before the result is read back.
    ScopedFaultPlan faults(FailAt(1).Counting(FaultStep::kWrite));
    status = s.Run(kOpenSetup + " Down Space Enter");
  }
  EXPECT_EQ(status, 1);
  // The sort bytes must survive the failed save as well as the flags.
  EXPECT_EQ(s.ReadFile("VELM.CFG"), Bytes({2, 1, kSearchFirstName}));
}

}  // namespace
}  // namespace velm

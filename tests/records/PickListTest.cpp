// The pick list: its moves, its lines, its status and the no-records case.
#include "records/PickList.h"

#include <gtest/gtest.h>

#include "records/RecordsTestSupport.h"
#include "support/Session.h"
#include "tui/Text.h"

namespace velm {
namespace {

using namespace test;

TEST(PickListTest, MoveTable) {
  struct Case {
    const char* name;
    // top is the number of the record on the first line, counted from 1, and cursor is the
    // highlighted line, counted from 0. The chosen record is top + cursor, so 26 and 14 mean
    // record 40.
    std::int32_t count, top, cursor;
    std::string key;
    std::int32_t newTop, newCursor;
    bool ok;
  };
  // PgDn adds 15 to top and keeps the cursor. With 40 records, top 16 and cursor 10 would give
  // record 41, so the cursor drops to 9. From top 31 the next top would be 46, past the end, so
  // the list goes to its last full page: top 26, cursor 14. PgUp from top 5 would pass the start
  // and goes to record 1 with cursor 0.
  const Case cases[] = {
      {"40: PgDn from the start", 40, 1, 0, kKeyPgDn, 16, 0, true},
      {"40: PgDn again, five blank lines", 40, 16, 0, kKeyPgDn, 31, 0, true},
      {"40: PgDn once more, last page", 40, 31, 0, kKeyPgDn, 26, 14, true},
      {"40: PgDn to the last record of a short page", 40, 16, 10, kKeyPgDn, 31, 9, true},
      {"20 after End: PgDn stays", 20, 6, 14, kKeyPgDn, 6, 14, true},
      {"20: PgDn keeps the line", 20, 1, 3, kKeyPgDn, 16, 3, true},
      {"short list: PgDn to the last", 3, 1, 0, kKeyPgDn, 1, 2, true},
      {"40: PgUp", 40, 20, 5, kKeyPgUp, 5, 5, true},
      {"40: PgUp to the start", 40, 5, 5, kKeyPgUp, 1, 0, true},
      {"End of a long list", 40, 1, 0, kKeyEnd, 26, 14, true},
      {"End of a short list", 3, 1, 0, kKeyEnd, 1, 2, true},
      {"Home", 40, 26, 14, kKeyHome, 1, 0, true},
      {"Down", 40, 1, 0, kKeyDown, 1, 1, true},
      {"Right is Down", 40, 1, 0, kKeyRight, 1, 1, true},
      {"Down on line 15 scrolls", 40, 1, 14, kKeyDown, 2, 14, true},
      {"Down on the last record", 3, 1, 2, kKeyDown, 1, 2, false},
      {"Down on line 15 of the last page", 40, 26, 14, kKeyDown, 26, 14, false},
      {"Up", 40, 1, 3, kKeyUp, 1, 2, true},
      {"Left is Up", 40, 1, 3, kKeyLeft, 1, 2, true},
      {"Up on line 1 scrolls", 40, 5, 0, kKeyUp, 4, 0, true},
      {"Up at the very start", 40, 1, 0, kKeyUp, 1, 0, false},
      {"another key does nothing", 40, 5, 3, "X", 5, 3, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PickPosition pos{c.top, c.cursor};
    // False means that Up or Down was blocked at an end of the list, not merely that nothing
    // moved: PgDn on the last page and an unknown key leave the position alone and still return
    // true.
    EXPECT_EQ(MovePick(pos, c.key, c.count), c.ok);
    EXPECT_EQ(pos.top, c.newTop);
    EXPECT_EQ(pos.cursor, c.newCursor);
  }
}

TEST(PickListTest, LineLayout) {
  struct Case {
    CdRecord rec;
    std::string line;
  };
  // A line has 65 characters: 31 for the name, three blanks and 31 for the title. First and last
  // name are cut to 15 each, with one blank between them, which makes 31. An empty first name
  // keeps that blank, so the line starts with it.
  const Case cases[] = {
      {MakeRecord("Ann", "Lee", "Blue"), PadRight("Ann Lee", 31) + "   " + PadRight("Blue", 31)},
      {MakeRecord("Abcdefghijklmnopqrst", "Lee", "T"),
       PadRight("Abcdefghijklmno Lee", 31) + "   " + PadRight("T", 31)},
      {MakeRecord("", "Lee", "T"), PadRight(" Lee", 31) + "   " + PadRight("T", 31)},
      {MakeRecord("Abcdefghijklmnopqrst", "Zyxwvutsrqponmlkj", std::string(40, 'T')),
       "Abcdefghijklmno Zyxwvutsrqponml   " + std::string(31, 'T')},
  };
  for (const auto& c : cases) EXPECT_EQ(PickLine(c.rec), c.line);
}

TEST(PickListTest, StatusIsSixteenBitNumbers) {
  EXPECT_EQ(PickStatus(1, 40), " Pick List   Displaying 1 - 15 ");
  EXPECT_EQ(PickStatus(1, 3), " Pick List   Displaying 1 - 3 ");
  // The second number is top + 14, or the record count if that is smaller.
  EXPECT_EQ(PickStatus(16, 40), " Pick List   Displaying 16 - 30 ");
  // 32760 + 14 is 32774, which does not fit a signed 16-bit number and wraps to 32774 - 65536 =
  // -32762.
  EXPECT_EQ(PickStatus(32760, 40000), " Pick List   Displaying 32760 - -32762 ");
}

// A list session: List, then keys in the list; the script stops in the list.
struct ListSession {
  // The constructor runs the whole session, so a test only has to look at the screen afterwards.
  // The outcome is kept in result because a fatal assertion cannot be used in a constructor.
  explicit ListSession(int records, const std::string& keys, bool colour = true) {
    s.WriteRecords("VELM.DAT", Numbered(records));
    result = s.Run(kList + keys, colour ? "" : "/M");
  }
  // The list line (1-15) drawn in the highlight colours.
  int HighlightedLine() const {
    // Returns 0 if no line is highlighted and -1 if more than one is, so a highlight left behind
    // by a move fails the test. It looks for the colour attribute 0x0F and so does not find the
    // monochrome highlight 0x70.
    int found = 0;
    for (int k = 1; k <= 15; ++k)
      if (s.Attr(5 + k, 8) == 0x0F) found = found == 0 ? k : -1;
    return found;
  }
  Session s;
  int result;
};

TEST(PickListTest, KeysInASession) {
  struct Case {
    const char* name;
    int records;
    std::string keys;
    int highlighted;  // list line
    std::string firstLine;
    std::string status;
    int beeps;
  };
  const Case cases[] = {
      {"opens on record 1", 40, "", 1, "First1", "1 - 15", 0},
      {"40: PgDn", 40, "PgDn", 1, "First16", "16 - 30", 0},
      {"40: PgDn twice", 40, "PgDn PgDn", 1, "First31", "31 - 40", 0},
      {"40: PgDn three times", 40, "PgDn PgDn PgDn", 15, "First26", "26 - 40", 0},
      {"20: End then PgDn", 20, "End PgDn", 15, "First6", "6 - 20", 0},
      {"20: line 4, PgDn", 20, "Down Down Down PgDn", 4, "First16", "16 - 20", 0},
      {"Down past line 15 scrolls", 40, Repeat("Down", 15), 15, "First2", "2 - 16", 0},
      {"Up at the start beeps", 40, "Up", 1, "First1", "1 - 15", 1},
      {"Down at the end beeps", 3, "End Down", 3, "First1", "1 - 3", 1},
      {"PgUp and Home never beep", 3, "PgUp Home PgDn End", 3, "First1", "1 - 3", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ListSession l(c.records, c.keys);
    ASSERT_EQ(l.result, kStillWaiting);
    EXPECT_EQ(l.HighlightedLine(), c.highlighted) << l.s.ScreenDump();
    // One more column is read than the name needs: without the blank, First1 would also match
    // First16.
    EXPECT_EQ(l.s.Row(6, 8, static_cast<int>(c.firstLine.size()) + 1), c.firstLine + " ");
    EXPECT_TRUE(l.s.ScreenHas(" Displaying " + c.status + " "));
    EXPECT_EQ(l.s.console.beeps, c.beeps);
  }
}

TEST(PickListTest, SilentAtTheEndsWhenSoundIsOff) {
  // With sound on, Up at the start and Down at the end would each beep once. F1 switches the sound
  // off from within the list.
  ListSession l(3, "F1 Up End Down");
  EXPECT_EQ(l.s.console.beeps, 0);
}

TEST(PickListTest, EnterPicksTheHighlightedRecordAndEscPicksNone) {
  {
    // PgDn brings record 16 to the first line and two Downs lead to record 18.
    ListSession l(40, "PgDn Down Down Enter");
    EXPECT_TRUE(l.s.ScreenHas("V E L M  -  Record Display Screen"));
    EXPECT_EQ(l.s.Row(5, 5, 8), "First18 ");
  }
  {
    ListSession l(40, "Esc");
    EXPECT_FALSE(l.s.ScreenHas("Pick List"));
    EXPECT_FALSE(l.s.ScreenHas("Record Display"));
  }
}

TEST(PickListTest, AClickOnALineChoosesThatDiscAndTheWheelMoves) {
  {
    // List line k is on screen row 5 + k, so row 9 is the fourth line. The click both chooses and
    // opens the record, with no Enter.
    ListSession l(40, "Click:9,20");
    EXPECT_TRUE(l.s.ScreenHas("V E L M  -  Record Display Screen"));
    EXPECT_EQ(l.s.Row(5, 5, 7), "First4 ");
  }
  {
    // Clicks beside the lines, or below the last disc, do nothing.
    ListSession l(3, "Click:9,20 Click:6,7 Click:6,73 Click:4,20 WheelDown WheelDown WheelUp");
    EXPECT_TRUE(l.s.ScreenHas("Pick List"));
    EXPECT_EQ(l.HighlightedLine(), 2);
    EXPECT_EQ(l.s.console.beeps, 0);
  }
  {
    // The wheel moves the highlight to record 17, but the click on the first line takes record 16:
    // the place of the click decides, not the highlight. Column 8 is the first that counts.
    ListSession l(40, "PgDn WheelDown Click:6,8");
    EXPECT_EQ(l.s.Row(5, 5, 8), "First16 ");
  }
}

TEST(PickListTest, WindowLinesAndColours) {
  ListSession colour(3, "");
  const Session& s = colour.s;
  // frame, the list lines, blank lines, the help line
  EXPECT_EQ(s.Char(5, 6), 201);
  // In code page 437, 201 and 188 are the upper left and lower right corners of a double frame, so
  // these two checks fix the window's place.
  EXPECT_EQ(s.Char(21, 74), 188);
  EXPECT_EQ(s.Row(6, 8, 65), PickLine(Numbered(3)[0]));
  // Three records fill rows 6 to 8. Rows 9 to 20 must be blank across the full width of a line.
  EXPECT_EQ(s.Row(9, 8, 65), std::string(65, ' '));
  EXPECT_EQ(s.Row(20, 8, 65), std::string(65, ' '));
  // 0x18 and 0x19 are the up and down arrows of code page 437.
  std::string help = std::string(" \x18 \x19") + "  PgUp  PgDn  Home  End  Esc  Enter ";
  EXPECT_EQ(s.Row(21, 21, 40), help);
  EXPECT_EQ(s.Attr(21, 21), 0x75);
  EXPECT_EQ(s.Attr(6, 8), 0x0F);   // highlighted
  EXPECT_EQ(s.Attr(7, 8), 0x5F);   // a list line
  EXPECT_EQ(s.Attr(9, 72), 0x5F);  // a blank line
  EXPECT_EQ(s.Attr(5, 26), 0x75);  // status, 30 characters from column 26
  EXPECT_EQ(s.Attr(5, 6), 0x5F);   // frame

  ListSession mono(3, "", false);
  const Session& m = mono.s;
  // Without colour the highlight and the status share reverse video, 0x70, and the list lines are
  // plain 0x07.
  EXPECT_EQ(m.Attr(6, 8), 0x70);
  EXPECT_EQ(m.Attr(7, 8), 0x07);
  EXPECT_EQ(m.Attr(9, 8), 0x07);
  EXPECT_EQ(m.Attr(5, 26), 0x70);
  EXPECT_EQ(m.Attr(21, 21), 0x70);
}

TEST(PickListTest, StatusAndItsFrameCharacters) {
  struct Case {
    const char* name;
    int records;
    std::string keys;
    int first, last;  // the columns of the status
  };
  // The fixed text takes 24 characters and the numbers with their last blank take 7, 8 or 9, so
  // the status grows to the right from column 25.
  const Case cases[] = {
      {"31 characters: 1 - 15", 40, "", 25, 55},
      {"32 characters: 16 - 30", 40, "PgDn", 25, 56},
      {"33 characters: 86 - 100", 100, "End", 25, 57},
  };
  for (bool colour : {true, false}) {
    SCOPED_TRACE(colour ? "colour" : "monochrome");
    const std::uint8_t statusAttr = colour ? 0x75 : 0x70;
    const std::uint8_t frameAttr = colour ? 0x5F : 0x07;
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      ListSession l(c.records, c.keys, colour);
      const Session& s = l.s;
      EXPECT_EQ(s.Row(5, c.first, 24), " Pick List   Displaying ");
      EXPECT_EQ(s.Char(5, c.last), ' ');
      for (int col = c.first; col <= c.last; ++col) EXPECT_EQ(s.Attr(5, col), statusAttr);
      // 205 is the horizontal double line: the frame must go on directly on both sides of the
      // status.
      EXPECT_EQ(s.Char(5, c.first - 1), 205);
      EXPECT_EQ(s.Char(5, c.last + 1), 205);
      EXPECT_EQ(s.Attr(5, c.last + 1), frameAttr);
    }
    // A shorter status after a longer one: the frame character written at
    // column 56 mends the frame where the longer status stood.
    ListSession l(40, "PgDn PgUp", colour);
    EXPECT_EQ(l.s.Row(5, 25, 31), " Pick List   Displaying 1 - 15 ");
    EXPECT_EQ(l.s.Char(5, 56), 205);
    EXPECT_EQ(l.s.Attr(5, 56), frameAttr);
  }
}

TEST(PickListTest, NoRecords) {
  struct Case {
    const char* name;
    std::string bytes;
    bool present;
    bool remains;
  };
  // 200 bytes are less than half a record and count as none, so the message appears, but the file
  // is not empty and must be kept with its bytes unchanged.
  const Case cases[] = {
      {"0-byte file is deleted", "", true, false},
      {"missing file leaves nothing behind", "", false, false},
      {"200-byte file stays", std::string(200, 'x'), true, true},
  };
  for (const std::string& command : {kList, kEdit}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      {
        Session s;
        if (c.present) s.WriteFile("VELM.DAT", c.bytes);
        s.Run(command);
        EXPECT_TRUE(s.ScreenHas("No records are contained in the current data base file"));
        EXPECT_EQ(s.console.beeps, 1);
      }
      Session s;
      if (c.present) s.WriteFile("VELM.DAT", c.bytes);
      // Enter closes the message and leads back to the main menu without opening the list. Whether
      // the file is deleted is checked after this.
      ASSERT_EQ(s.Run(command + "Enter"), kStillWaiting);
      EXPECT_FALSE(s.ScreenHas("No records are contained"));
      EXPECT_FALSE(s.ScreenHas("Pick List"));
      EXPECT_TRUE(s.ScreenHas(" Add"));
      EXPECT_EQ(s.Exists("VELM.DAT"), c.remains);
      if (c.remains) {
        EXPECT_EQ(s.ReadFile("VELM.DAT"), c.bytes);
      }
    }
  }
}

}  // namespace
}  // namespace velm

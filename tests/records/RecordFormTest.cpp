// The record form, cell by cell, on a colour and a monochrome display.
#include "records/RecordForm.h"

#include <gtest/gtest.h>

#include "platform/pc/Video.h"
#include "records/DataFile.h"
#include "records/Record.h"
#include "support/TuiFixture.h"

namespace velm {
namespace {

using RecordFormTest = test::TuiFixture;

// Attribute runs over a row: from column `col` on, until the next run.
struct Run {
  // Columns count from 1, as on the screen, so the last one is 80.
  int col;
  // A PC text attribute: the low four bits are the letter colour and the next three the
  // background. 0x1F is bright white on blue, and 0x70 black on light grey.
  std::uint8_t attr;
};

// The codes are ints because a value such as 218 in braces does not fit a signed char and would
// not compile; the cast keeps the byte.
std::string Chars(std::initializer_list<int> codes) {
  std::string s;
  for (int c : codes) s += static_cast<char>(c);
  return s;
}

struct GoldenRow {
  int row;
  std::string text;  // all 80 columns
  // The runs must start at column 1 and go up, since a column before the first run would go
  // unchecked.
  std::vector<Run> colour, mono;
};

std::vector<GoldenRow> Golden() {
  // A line of 78 leaves one column at each side for the corner or border character, 80 in all.
  const std::string h(78, static_cast<char>(196));
  const std::string v(1, static_cast<char>(179));
  const std::string bar36(36, ' '), bar25(25, ' ');
  auto padTo = [](std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
  };
  // The widths must add up to 80. In row 5, the border and 3 blanks put the first bar at 5 to 40,
  // a blank at 41 and the second bar at 42 to 77. In monochrome the bars keep 0x70, but the title
  // has no run of its own.
  return {
      {1, Chars({218}) + h + Chars({191}), {{1, 0x13}}, {{1, 0x07}}},
      {2,
       v + padTo("", 23) + "V E L M  -  Record Entry Screen" + padTo("", 24) + v,
       {{1, 0x13}, {25, 0x1F}, {56, 0x13}},
       {{1, 0x07}}},
      {3, Chars({195}) + h + Chars({180}), {{1, 0x13}}, {{1, 0x07}}},
      {4,
       v + " Artist Name:     First" + std::string(32, ' ') + "Last" + padTo("", 19) + v,
       {{1, 0x13}},
       {{1, 0x07}}},
      {5,
       v + "   " + padTo("Ann", 36) + " " + padTo("Lee", 36) + "  " + v,
       {{1, 0x13}, {5, 0x70}, {41, 0x13}, {42, 0x70}, {78, 0x13}},
       {{1, 0x07}, {5, 0x70}, {41, 0x07}, {42, 0x70}, {78, 0x07}}},
      {9,
       v + " Catagory: " + padTo("Jazz", 47) + padTo("", 20) + v,
       {{1, 0x13}, {13, 0x70}, {60, 0x13}},
       {{1, 0x07}, {13, 0x70}, {60, 0x07}}},
      {12,
       Chars({195}) + std::string(32, static_cast<char>(196)) + " TRACK TITLES " +
           std::string(32, static_cast<char>(196)) + Chars({180}),
       {{1, 0x13}, {34, 0x31}, {48, 0x13}},
       {{1, 0x07}}},
      {14,
       v + " Song  1: " + padTo("One", 25) + "   Song  2: " + std::string(25, 'x') + "      " + v,
       {{1, 0x13}, {12, 0x70}, {37, 0x13}, {49, 0x70}, {74, 0x13}},
       {{1, 0x07}, {12, 0x70}, {37, 0x07}, {49, 0x70}, {74, 0x07}}},
      {18,
       v + " Song  9: " + bar25 + "   Song 10: " + bar25 + "      " + v,
       {{1, 0x13}, {12, 0x70}, {37, 0x13}, {49, 0x70}, {74, 0x13}},
       {{1, 0x07}, {12, 0x70}, {37, 0x07}, {49, 0x70}, {74, 0x07}}},
      {23,
       v + " Song 19: " + bar25 + "   Song 20: " + padTo("Last", 25) + "      " + v,
       {{1, 0x13}, {12, 0x70}, {37, 0x13}, {49, 0x70}, {74, 0x13}},
       {{1, 0x07}, {12, 0x70}, {37, 0x07}, {49, 0x70}, {74, 0x07}}},
      {25,
       Chars({192}) + std::string(27, static_cast<char>(196)) + "< Press ESC When Done >" +
           std::string(28, static_cast<char>(196)) + Chars({217}),
       {{1, 0x13}},
       {{1, 0x07}}},
  };
}

void ExpectRow(const std::string& actualText, const GoldenRow& g, const std::vector<Run>& runs) {
  SCOPED_TRACE("row " + std::to_string(g.row));
  // This checks the table, not the form: a miscounted golden row stops here instead of looking
  // like a drawing error. The ASSERT leaves this function, and the caller goes on with the next
  // row.
  ASSERT_EQ(g.text.size(), 80u);
  EXPECT_EQ(actualText, g.text);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    // A run ends one column before the next one starts, and the last at 80. Row 2 in colour gives
    // 1 to 24, 25 to 55 and 56 to 80.
    int last = i + 1 < runs.size() ? runs[i + 1].col - 1 : 80;
    for (int col = runs[i].col; col <= last; ++col)
      EXPECT_EQ(Screen().Attr(g.row, col), runs[i].attr) << "column " << col;
  }
}

TEST_F(RecordFormTest, GoldenRowsInColourAndMonochrome) {
  for (int colour : {1, 0}) {
    SCOPED_TRACE(colour ? "colour" : "monochrome");
    IsColor = static_cast<std::uint8_t>(colour);
    // With the screen full beforehand, a cell the form fails to draw shows up as a wrong
    // character.
    FillWithLetters();
    ClearRecord();
    Assign(Rec.FirstName, "Ann");
    Assign(Rec.LastName, "Lee");
    Assign(Rec.Title, "Blue");
    Assign(Rec.Category, "Jazz");
    Assign(Rec.Song[0], "One");
    // A title of the full 25 characters fills columns 49 to 73, and the blank at 74 shows that it
    // does not run over.
    Assign(Rec.Song[1], std::string(25, 'x'));
    Assign(Rec.Song[19], "Last");
    ShowRecordForm("Record Entry");
    for (const auto& g : Golden()) ExpectRow(RowText(g.row), g, colour ? g.colour : g.mono);
    // The colours and cursor it leaves.
    EXPECT_EQ(CurrentAttr(), colour ? 0x1F : 0x07);
    EXPECT_EQ(CursorRow(), 2);
    // The cursor rests right behind the title: it starts at column 25 and is 31 characters long.
    EXPECT_EQ(CursorColumn(), 56);
  }
}

TEST_F(RecordFormTest, TitleLineIsCentred) {
  IsColor = 1;
  ClearRecord();
  ShowRecordForm("Matching Record Found");
  // This title has 40 characters, so 20 columns stay free on each side and it fills 21 to 60. The
  // checks below test the colour at both ends.
  EXPECT_EQ(RowText(2, 21, 40), "V E L M  -  Matching Record Found Screen");
  EXPECT_EQ(RowText(2, 20, 1), " ");
  EXPECT_EQ(Screen().Attr(2, 20), 0x13);
  EXPECT_EQ(Screen().Attr(2, 21), 0x1F);
  EXPECT_EQ(Screen().Attr(2, 60), 0x1F);
}

TEST_F(RecordFormTest, ShowSongWritesAtTheCursorAndMovesToTheNextRow) {
  ClearRecord();
  Assign(Rec.Song[6], "Seven");
  Locate(10, 30);
  SetColor(0, 7);
  // Songs are numbered from 1 here, so 7 shows Rec.Song[6].
  ShowSong(7);
  EXPECT_EQ(RowText(10, 30, 25), "Seven" + std::string(20, ' '));
  EXPECT_EQ(CursorRow(), 11);
  EXPECT_EQ(CursorColumn(), 1);
  // Numbers outside 1 to 20 must leave the cursor alone; a call that wrote a line would have moved
  // it to row 12.
  for (std::int16_t n : {0, 21, -1}) {
    ShowSong(n);
    EXPECT_EQ(CursorRow(), 11);
    EXPECT_EQ(CursorColumn(), 1);
  }
}

}  // namespace
}  // namespace velm

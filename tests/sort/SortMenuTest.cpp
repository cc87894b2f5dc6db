/*
 * Plays scripted keys through the Sort menu and checks the text screen it leaves, cell by cell,
 * and the bytes of VELM.CFG and VELM.DAT. A test puts its files into a Session, calls Run, then
 * reads rows, characters and attributes at positions counted from 1. The first byte of VELM.CFG is
 * the sort field, 1 to 4, and the second the order, 1 or 2. Screen() and DataChanged are not
 * members of a session, so a test reads them before it runs another one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pc/Video.h"
#include "records/Record.h"
#include "support/Session.h"

namespace velm::test {
namespace {

// The trailing space lets a test append more keys as separate words.
const std::string kOpenSort = "Enter Up Up Up Enter ";
const std::string kFieldSetup = kOpenSort + "Down Enter ";
const std::string kInformation = kOpenSort + "Down Down Enter ";

// Appends value by value, so zero bytes stay in the string, as Bytes({0, 0}) needs.
std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

class SortMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Out of order by name and by title, so a sort that ran unasked would change the file. The
    // menu does not open on an empty data file, so the other sessions write a record too.
    s.WriteRecords("VELM.DAT", {MakeRecord("b", "", "two"), MakeRecord("a", "", "one")});
  }
  Session s;
};

TEST_F(SortMenuTest, TheMenuOpensBelowTheMainMenuWithItsFourItems) {
  ASSERT_EQ(s.Run(kOpenSort), kStillWaiting);
  EXPECT_EQ(s.Row(15, 16, 12), std::string(1, static_cast<char>(218)) + "<Sort File>");
  // 21 columns from 17 end at 37, just inside the border in column 38, so the padding is checked
  // as well.
  EXPECT_EQ(s.Row(16, 17, 21), " Begin Sort          ");
  EXPECT_EQ(s.Row(17, 17, 21), std::string(" Sort Field Setup ") + static_cast<char>(196) +
                                   static_cast<char>(26) + " ");
  EXPECT_EQ(s.Row(18, 17, 21), " Sort Information    ");
  EXPECT_EQ(s.Row(19, 17, 21), " Abort Sort          ");
  EXPECT_EQ(s.Char(20, 38), 217);   // the box ends at column 38
  EXPECT_EQ(s.Attr(16, 17), 0x07);  // highlight 7 on 0
  EXPECT_EQ(s.Attr(17, 17), 0x70);  // normal 0 on 7
}

// Disc Title, then Decending: 3 and 2 in records 1 and 2, the third byte
// left alone; the menu comes back and shows the stored choice.
TEST_F(SortMenuTest, FieldSetupWritesBothChoicesAndTheMenuComesBack) {
  // The stored 1 and 1 differ from the choices made below, and the 9 and 7 behind them would be
  // lost if the file were cut to two bytes.
  s.WriteFile("VELM.CFG", Bytes({1, 1, 9, 7}));
  const std::string setup = kFieldSetup + "Down Down Enter Down Enter ";
  ASSERT_EQ(s.Run(setup), kStillWaiting);
  EXPECT_EQ(s.ReadFile("VELM.CFG"), Bytes({3, 2, 9, 7}));
  EXPECT_TRUE(s.ScreenHas("<Sort File>"));
  EXPECT_FALSE(s.ScreenHas("<Sort Order>"));
  EXPECT_FALSE(s.ScreenHas("<Sort Field>"));
  // The same again, then Sort Information from the menu that came back.
  Session t;
  t.WriteRecords("VELM.DAT", {MakeRecord("b", "", "")});
  // Two Downs reach Sort Information only if the menu comes back with its first item highlighted;
  // from Sort Field Setup they would reach Abort Sort.
  ASSERT_EQ(t.Run(setup + "Down Down Enter"), kStillWaiting);
  EXPECT_EQ(t.Row(12, 28, 18), "Field:  Disc Title");
  EXPECT_EQ(t.Row(13, 28, 26), "Order:  Decending (Z to A)");
  EXPECT_EQ(t.Char(10, 20), 201);  // the double frame of the window
  EXPECT_EQ(t.Row(10, 29, 25), "<Data Sort Configuration>");
  EXPECT_EQ(t.Attr(12, 28), 0x1F);  // 15 on 1
  EXPECT_EQ(t.Attr(10, 29), 0x1E);  // 14 on 1
}

TEST_F(SortMenuTest, FieldAndOrderMenusOpenBesideTheArrow) {
  ASSERT_EQ(s.Run(kFieldSetup), kStillWaiting);
  // The arrow is in columns 35 and 36 of row 17, and the new box starts in that row on the Sort
  // menu's right border, column 38.
  EXPECT_EQ(s.Row(17, 38, 13), std::string(1, static_cast<char>(218)) + "<Sort Field>");
  EXPECT_EQ(s.Row(18, 39, 19), " Artist First Name ");
  EXPECT_EQ(s.Row(21, 39, 9), " Catagory");
  EXPECT_EQ(s.Row(22, 39, 13), " Abort Change");
  EXPECT_EQ(s.Char(23, 58), 217);
  EXPECT_EQ(s.Attr(19, 39), 0x5F);  // 15 on 5
  EXPECT_EQ(s.Attr(18, 39), 0x0F);  // highlight 15 on 0
  Session t;
  t.WriteRecords("VELM.DAT", {MakeRecord("b", "", "")});
  ASSERT_EQ(t.Run(kFieldSetup + "Enter"), kStillWaiting);
  EXPECT_EQ(t.Row(17, 38, 13), std::string(1, static_cast<char>(218)) + "<Sort Order>");
  EXPECT_EQ(t.Row(18, 39, 20), " Ascending (A to Z) ");
  EXPECT_EQ(t.Row(19, 39, 19), " Decending (Z to A)");
  EXPECT_EQ(t.Char(21, 59), 217);
  EXPECT_EQ(t.Attr(19, 39), 0x1F);        // 15 on 1
  EXPECT_FALSE(t.ScreenHas("Catagory"));  // the field menu is gone
}

// Leaving the field or the order menu without a choice writes nothing and
// closes the whole Sort menu.
TEST_F(SortMenuTest, NoChoiceInEitherMenuWritesNothing) {
  // Four Downs reach Abort Change, the fifth item, only from the first item, so the highlight must
  // not start on the stored field 4.
  for (const std::string& keys :
       {std::string("Esc"), std::string("Down Down Down Down Enter"), std::string("Enter Esc"),
        std::string("Down Enter Down Down Enter"), std::string("Down Down Enter Esc")}) {
    Session t;
    t.WriteRecords("VELM.DAT", {MakeRecord("b", "", "")});
    // No script picks field 4, so a field written before the order was chosen would show: Down
    // Enter would leave a 2 in the first byte.
    t.WriteFile("VELM.CFG", Bytes({4, 2, 1}));
    ASSERT_EQ(t.Run(kFieldSetup + keys), kStillWaiting) << keys;
    EXPECT_EQ(t.ReadFile("VELM.CFG"), Bytes({4, 2, 1})) << keys;
    EXPECT_FALSE(t.ScreenHas("<Sort File>")) << keys;
    EXPECT_FALSE(t.ScreenHas("<Sort Order>")) << keys;
    EXPECT_TRUE(t.ScreenHas("SORT DATA BASE ENTRIES")) << keys;  // the main menu again
  }
}

TEST_F(SortMenuTest, InformationNamesWhatIsNotSetUp) {
  struct Case {
    std::string cfg, field, order;
  };
  // The two bytes are judged apart: 7 is no field, yet the order 1 beside it is still named, and a
  // file of one byte has a field but no order.
  for (const Case& c : {Case{"", "Field:  Not set", "Order:  Not set"},
                        Case{Bytes({0, 0}), "Field:  Not set", "Order:  Not set"},
                        Case{Bytes({7, 1}), "Field:  Not set", "Order:  Ascending (A to Z)"},
                        Case{Bytes({2, 9}), "Field:  Artist Last Name", "Order:  Not set"},
                        Case{Bytes({4}), "Field:  Catagory", "Order:  Not set"}}) {
    Session t;
    t.WriteRecords("VELM.DAT", {MakeRecord("b", "", "")});
    // The empty case writes no file, so it covers missing settings.
    if (!c.cfg.empty()) t.WriteFile("VELM.CFG", c.cfg);
    ASSERT_EQ(t.Run(kInformation), kStillWaiting);
    // Reads one column more than the text, so a longer text with the same beginning fails.
    EXPECT_EQ(t.Row(12, 28, static_cast<int>(c.field.size()) + 1), c.field + " ");
    EXPECT_EQ(t.Row(13, 28, static_cast<int>(c.order.size()) + 1), c.order + " ");
    EXPECT_TRUE(t.ScreenHas("<Data Sort Configuration>"));
  }
}

TEST_F(SortMenuTest, InformationStaysInTheMenuAndEscLeavesTheScreenAsFound) {
  s.WriteFile("VELM.CFG", Bytes({1, 1}));
  ASSERT_EQ(s.Run(kInformation), kStillWaiting);
  EXPECT_EQ(s.Row(12, 28, 25), "Field:  Artist First Name");
  EXPECT_EQ(s.Row(13, 28, 26), "Order:  Ascending (A to Z)");
  Session t;
  t.WriteRecords("VELM.DAT", {MakeRecord("b", "", "")});
  ASSERT_EQ(t.Run(kInformation + "x"), kStillWaiting);  // a key closes the window only
  EXPECT_FALSE(t.ScreenHas("<Data Sort Configuration>"));
  EXPECT_TRUE(t.ScreenHas("<Sort File>"));
  // Esc on the menu: the screen as the command found it (the main menu).
  Session v;
  v.WriteRecords("VELM.DAT", {MakeRecord("b", "", "")});
  ASSERT_EQ(v.Run("Enter Up Up Up"), kStillWaiting);
  // A copy, taken before w.Run draws over the screen. The script stops one Enter short of opening
  // the menu, with Sort highlighted.
  const ScreenImage before = Screen().cells;
  Session w;
  w.WriteRecords("VELM.DAT", {MakeRecord("b", "", "")});
  ASSERT_EQ(w.Run(kOpenSort + "Down Down Enter x Esc"), kStillWaiting);
  EXPECT_EQ(Screen().cells, before);
}

TEST_F(SortMenuTest, AbortSortClosesTheMenuWithoutSorting) {
  // Valid settings, because unset ones would be refused and leave the file unsorted anyway.
  s.WriteFile("VELM.CFG", Bytes({1, 1}));
  std::string before = s.ReadFile("VELM.DAT");
  // Up from the first item wraps round to Abort Sort, the last.
  ASSERT_EQ(s.Run(kOpenSort + "Up Enter"), kStillWaiting);
  EXPECT_FALSE(s.ScreenHas("<Sort File>"));
  EXPECT_EQ(s.ReadFile("VELM.DAT"), before);
  // A sort sets this to 1 even when it has nothing to write, so 0 shows that none ran.
  EXPECT_EQ(DataChanged, 0);
}

}  // namespace
}  // namespace velm::test

namespace velm::test {
namespace {

// Under /M the colours are the monochrome ones and everything else is the same.
TEST(SortMenuMonoTest, SetUpAndSortOnAMonochromeDisplay) {
  Session s;
  s.WriteRecords("VELM.DAT", {MakeRecord("b", "", "two"), MakeRecord("a", "", "one")});
  ASSERT_EQ(s.Run(kOpenSort + "Down Enter Enter Enter Down Down Enter", "/M"), kStillWaiting);
  EXPECT_EQ(s.ReadFile("VELM.CFG"), Bytes({1, 1}));
  EXPECT_EQ(s.Row(12, 28, 25), "Field:  Artist First Name");
  // No colour anywhere: greys on black or white only.
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) {
      // The low four bits are the foreground and the next three the background; the top bit is
      // ignored. 0x70 gives 0 on 7 and passes, 0x1F gives 15 on 1 and fails.
      int fg = s.Attr(r, c) & 0x0F, bg = (s.Attr(r, c) >> 4) & 0x07;
      ASSERT_TRUE((fg == 0 || fg == 7 || fg == 8 || fg == 15) && (bg == 0 || bg == 7))
          << r << "," << c << " attr " << int(s.Attr(r, c));
    }
  Session t;
  t.WriteRecords("VELM.DAT", {MakeRecord("b", "", "two"), MakeRecord("a", "", "one")});
  // Title, ascending: "one" has to move ahead of "two".
  t.WriteFile("VELM.CFG", Bytes({3, 1}));
  ASSERT_EQ(t.Run(kOpenSort + "Enter Y", "/M"), kStillWaiting);
  std::vector<CdRecord> after = t.ReadRecords("VELM.DAT");
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(Text(after[0].Title), "one");
}

}  // namespace
}  // namespace velm::test

// The destination menu of the Print command.
#include <gtest/gtest.h>

#include "output/OutputSupport.h"
#include "platform/pc/Video.h"
#include "support/Session.h"

namespace velm {
namespace {

using test::kStillWaiting;
using test::kToOutputMenu;
using test::MakeRecord;
using test::Session;

TEST(OutputMenu, ShowsThreeItemsUnderItsTitle) {
  Session s;
  s.WriteRecords("VELM.DAT", {MakeRecord("Ann", "Lee", "Blue")});
  ASSERT_EQ(s.Run(kToOutputMenu), kStillWaiting);
  EXPECT_EQ(s.Row(13, 17, 15), "<Output Source>");
  EXPECT_EQ(s.Row(14, 17, 19), " Output To Printer ");
  EXPECT_EQ(s.Row(15, 17, 19), " Output To File    ");
  EXPECT_EQ(s.Row(16, 17, 19), " Abort Output      ");
  EXPECT_EQ(s.Char(13, 16), 201);   // double frame from row 13, column 16
  EXPECT_EQ(s.Char(17, 36), 188);   // to row 17, column 36
  EXPECT_EQ(s.Attr(14, 17), 0x0F);  // the first item highlighted, 15 on 0
  EXPECT_EQ(s.Attr(15, 17), 0x5F);  // the others 15 on 5
}

TEST(OutputMenu, EmptyOrMissingDataFileGivesTheMessageInstead) {
  for (bool present : {false, true}) {
    SCOPED_TRACE(present);
    Session s;
    if (present) s.WriteFile("VELM.DAT", "");
    ASSERT_EQ(s.Run(kToOutputMenu), kStillWaiting);
    EXPECT_TRUE(s.ScreenHas("No records are contained in the current data base file"));
    EXPECT_FALSE(s.ScreenHas("Output Source"));
    // The key after the message brings the main menu back.
    Session t;
    if (present) t.WriteFile("VELM.DAT", "");
    ASSERT_EQ(t.Run(kToOutputMenu + " Enter"), kStillWaiting);
    EXPECT_FALSE(t.ScreenHas("No records are contained"));
    EXPECT_FALSE(t.ScreenHas("Output Source"));
    EXPECT_FALSE(t.Exists("VELM.DAT"));
  }
}

}  // namespace
}  // namespace velm

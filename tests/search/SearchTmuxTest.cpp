// The search on a real terminal: the built program in a tmux pane, from the
// field set-up through the match display to the count.
#include <gtest/gtest.h>

#include <filesystem>

#include "search/SearchFlags.h"
#include "support/Session.h"
#include "support/TempDir.h"
#include "support/Tmux.h"

namespace velm {
namespace {

namespace fs = std::filesystem;

using test::MakeRecord;
using test::RecordBytes;

// Runs one session from an empty settings state to program exit. Each key waits for its effect on
// the screen before the next is sent, so a slow redraw cannot make a key land in the wrong window.
TEST(SearchTmux, SetUpTheFieldsSearchAndCount) {
  VELM_REQUIRE_TMUX();
  test::TempDir dir;
  // "moon" stands in two titles and one category, so the count tells which fields were searched: 2
  // for titles alone, 3 if the category were searched too.
  test::WriteHostFile(dir.Join("VELM.DAT"),
                      RecordBytes(MakeRecord("Ann", "Lee", "Harvest Moon", "Folk")) +
                          RecordBytes(MakeRecord("Bob", "Ray", "Sunrise", "Moonbeam Pop")) +
                          RecordBytes(MakeRecord("Cyd", "Fox", "Moon Safari", "Electronic")));

  test::TmuxOptions options;
  options.env = {{"LANG", "C.UTF-8"}};
  test::TmuxSession tmux = test::StartProgramInTmux(dir, options);
  // A fatal assertion inside a helper only returns from that helper; the macro ends the test here
  // as well.
  ASSERT_NO_FATAL_FAILURE(test::PassWelcomeScreen(tmux));
  // Down to Search, each step seen in the help panel.
  for (const char* help : {"DELETE A COMPACT DISC", "EDIT AN EXISTING", "screen as the output",
                           "printer or a disk file", "SEARCH DATA ITEMS"}) {
    tmux.SendKeys({"Down"});
    ASSERT_TRUE(tmux.WaitForText(help)) << tmux.Capture();
  }
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText("Start Search")) << tmux.Capture();
  // The test wrote no settings, so the program itself has made the file by the time this menu
  // shows.
  EXPECT_TRUE(fs::exists(dir.Join("VELM.CFG")));

  // Choose the title only and save it.
  test::PressOneAtATime(tmux, {"Down", "Enter"});
  ASSERT_TRUE(tmux.WaitForText("<Search Field Setup>")) << tmux.Capture();
  test::PressOneAtATime(tmux, {"Down", "Down", "Space"});
  ASSERT_TRUE(tmux.WaitForText("[*] CD Title")) << tmux.Capture();
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForTextGone("<Search Field Setup>")) << tmux.Capture();
  // The explicit length is needed: the leading zero bytes would otherwise end the literal and
  // leave an empty string.
  EXPECT_EQ(test::ReadHostFile(dir.Join("VELM.CFG")), std::string("\0\0\x04", 3));

  // Moonbeam is only in a category, which is not searched.
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText("Enter phrase to search, Nothing to abort")) << tmux.Capture();
  tmux.SendText("moon");
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText("V E L M  -  Matching Record Found Screen")) << tmux.Capture();
  ASSERT_TRUE(tmux.WaitForText("Harvest Moon")) << tmux.Capture();
  tmux.SendKeys({"x"});
  ASSERT_TRUE(tmux.WaitForText("Moon Safari")) << tmux.Capture();
  // The second match must replace the first on the screen, not be drawn beside it.
  EXPECT_EQ(tmux.Capture().find("Harvest Moon"), std::string::npos);
  tmux.SendKeys({"Space"});
  ASSERT_TRUE(tmux.WaitForText("Search is complete. 2 matches found.")) << tmux.Capture();
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForTextGone("Search is complete.")) << tmux.Capture();
  EXPECT_NE(tmux.Capture().find("Start Search"), std::string::npos);

  // Leave the menu and end the program.
  tmux.SendKeys({"Escape"});
  // Waiting here keeps the two Escapes apart, so the second one acts on the main menu.
  ASSERT_TRUE(tmux.WaitForTextGone("Start Search")) << tmux.Capture();
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForText("End program? (Y/N)")) << tmux.Capture();
  tmux.SendKeys({"y"});
  // WaitForExit gives an optional, and an empty one does not equal 0, so a program that never ends
  // fails here too.
  EXPECT_EQ(tmux.WaitForExit(), 0);
  EXPECT_EQ(test::ReadHostFile(dir.Join("VELM.CFG")), std::string("\0\0\x04", 3));
}

// Typed on a UTF-8 terminal: "bjork" finds Björk and Bjork, "björk" only
// Björk.
TEST(SearchTmux, APlainPhraseFindsTheAccentedName) {
  VELM_REQUIRE_TMUX();
  test::TempDir dir;
  // 0x94 is ö in code page 437, the encoding of the stored records. The hex escape ends at the r,
  // which is not a hex digit.
  test::WriteHostFile(dir.Join("VELM.DAT"),
                      RecordBytes(MakeRecord("", "Bj\x94rk", "Debut", "Pop")) +
                          RecordBytes(MakeRecord("Ann", "Bjork", "Other", "Folk")));
  test::WriteHostFile(dir.Join("VELM.CFG"), std::string("\0\0\x02", 3));  // the last name

  test::TmuxOptions options;
  options.env = {{"LANG", "C.UTF-8"}};
  test::TmuxSession tmux = test::StartProgramInTmux(dir, options);
  ASSERT_NO_FATAL_FAILURE(test::PassWelcomeScreen(tmux));
  test::PressOneAtATime(tmux, {"Down", "Down", "Down", "Down", "Down", "Enter"});
  ASSERT_TRUE(tmux.WaitForText("Start Search")) << tmux.Capture();
  struct Case {
    const char* typed;
    int count;
  };
  for (const Case& c : {Case{"bjork", 2}, Case{"bj\u00f6rk", 1}}) {
    SCOPED_TRACE(c.typed);
    tmux.SendKeys({"Enter"});
    ASSERT_TRUE(tmux.WaitForText("Enter phrase to search, Nothing to abort")) << tmux.Capture();
    tmux.SendText(c.typed);
    ASSERT_TRUE(tmux.WaitForText(c.typed)) << tmux.Capture();
    tmux.SendKeys({"Enter"});
    ASSERT_TRUE(tmux.WaitForText("Debut")) << tmux.Capture();
    EXPECT_NE(tmux.Capture().find("Bj\u00f6rk"), std::string::npos) << tmux.Capture();
    tmux.SendKeys({"x"});
    // With "björk" the x must lead straight to the count. Were Bjork shown as a second match, the
    // wait for the final message would fail.
    if (c.count == 2) {
      ASSERT_TRUE(tmux.WaitForText("Other")) << tmux.Capture();
      tmux.SendKeys({"x"});
    }
    // The wording does not change for a single match: the second case expects "1 matches found."
    const std::string done = "Search is complete. " + std::to_string(c.count) + " matches found.";
    ASSERT_TRUE(tmux.WaitForText(done)) << tmux.Capture();
    tmux.SendKeys({"Enter"});
    // The message must be gone before the next round, whose Enter has to reach the menu and open a
    // new phrase prompt.
    ASSERT_TRUE(tmux.WaitForTextGone("Search is complete.")) << tmux.Capture();
  }
}

}  // namespace
}  // namespace velm

// Add a disc by typing in a real terminal, then find it with List.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "support/TempDir.h"
#include "support/Tmux.h"

namespace velm {
namespace {

namespace fs = std::filesystem;

TEST(RecordsTmuxTest, AddByTypingThenListShowsIt) {
  VELM_REQUIRE_TMUX();
  test::TempDir dir;
  test::TmuxOptions options;
  options.env = {{"LANG", "C.UTF-8"}};
  test::TmuxSession t = test::StartProgramInTmux(dir, options);
  ASSERT_NO_FATAL_FAILURE(test::PassWelcomeScreen(t));
  t.SendKeys({"Enter"});
  ASSERT_TRUE(t.WaitForText("V E L M  -  Record Entry Screen")) << t.Capture();
  // Leaving a field throws away keys typed ahead: wait for the cursor to
  // reach each next field before typing into it.
  t.SendText("Ann");
  ASSERT_TRUE(t.WaitForText("Ann")) << t.Capture();
  t.SendKeys({"Tab"});
  ASSERT_TRUE(t.WaitForCursor(4, 41)) << t.Capture();
  t.SendText("Lee");
  ASSERT_TRUE(t.WaitForText("Lee")) << t.Capture();
  t.SendKeys({"Tab"});
  ASSERT_TRUE(t.WaitForCursor(6, 12)) << t.Capture();
  t.SendText("Blue Train");
  ASSERT_TRUE(t.WaitForText("Blue Train")) << t.Capture();
  t.SendKeys({"Escape"});
  ASSERT_TRUE(t.WaitForText("Save This Entry? (Y/N)")) << t.Capture();
  t.SendKeys({"y"});
  ASSERT_TRUE(t.WaitForText("ADD A COMPACT DISC TO DATA BASE")) << t.Capture();
  EXPECT_EQ(fs::file_size(dir.Join("VELM.DAT")), 669u);

  // The menu reads one key at a time: wait for each move to show.
  t.SendKeys({"Down"});
  ASSERT_TRUE(t.WaitForText("DELETE A COMPACT DISC")) << t.Capture();
  t.SendKeys({"Down"});
  ASSERT_TRUE(t.WaitForText("EDIT AN EXISTING")) << t.Capture();
  t.SendKeys({"Down"});
  ASSERT_TRUE(t.WaitForText("screen as the output medium")) << t.Capture();
  t.SendKeys({"Enter"});
  ASSERT_TRUE(t.WaitForText("Pick List   Displaying 1 - 1")) << t.Capture();
  EXPECT_NE(t.Capture().find("Ann Lee" + std::string(27, ' ') + "Blue Train"), std::string::npos)
      << t.Capture();
  EXPECT_NE(t.Capture().find("\u2191 \u2193  PgUp  PgDn  Home  End  Esc  Enter"), std::string::npos)
      << t.Capture();
  t.SendKeys({"Enter"});
  ASSERT_TRUE(t.WaitForText("V E L M  -  Record Display Screen")) << t.Capture();
  EXPECT_NE(t.Capture().find("CD Title: Blue Train"), std::string::npos) << t.Capture();
  t.SendKeys({"Escape"});
  ASSERT_TRUE(t.WaitForTextGone("Record Display Screen")) << t.Capture();
  t.SendKeys({"Escape"});
  ASSERT_TRUE(t.WaitForText("(Y/N)")) << t.Capture();
  t.SendKeys({"y"});
  // The saved disc changed the data file, so the end offers its backup.
  ASSERT_TRUE(t.WaitForText("Would you like to backup the current data file first? (Y/N)"))
      << t.Capture();
  t.SendKeys({"n"});
  EXPECT_EQ(t.WaitForExit(), 0);
  EXPECT_FALSE(fs::exists(dir.Join("VELM.BAK")));
}

}  // namespace
}  // namespace velm

// The Sort command on a real terminal: the built program in a tmux pane sets
// up the sort field and order, sorts a small data file, and ends with a
// backup of the sorted file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "platform/pc/FixedText.h"
#include "support/Session.h"
#include "support/TempDir.h"
#include "support/Tmux.h"

namespace velm {
namespace {

namespace fs = std::filesystem;

using test::MakeRecord;
using test::RecordBytes;

std::vector<std::string> Titles(const std::string& bytes) {
  std::vector<std::string> titles;
  for (std::size_t off = 0; off + sizeof(CdRecord) <= bytes.size(); off += sizeof(CdRecord)) {
    CdRecord r;
    std::memcpy(&r, bytes.data() + off, sizeof r);
    titles.push_back(Text(r.Title));
  }
  return titles;
}

TEST(SortTmux, SetUpSortAndQuitWithABackup) {
  VELM_REQUIRE_TMUX();
  test::TempDir dir;
  test::WriteHostFile(dir.Join("VELM.DAT"),
                      RecordBytes(MakeRecord("Ann", "Lee", "Blue Train", "Jazz")) +
                          RecordBytes(MakeRecord("Bob", "Ray", "Abbey Road", "Rock")) +
                          RecordBytes(MakeRecord("Cyd", "Fox", "Kind of Blue", "Jazz")));

  test::TmuxOptions options;
  options.env = {{"LANG", "C.UTF-8"}};
  test::TmuxSession tmux = test::StartProgramInTmux(dir, options);
  ASSERT_NO_FATAL_FAILURE(test::PassWelcomeScreen(tmux));
  // Up wraps round to Quit, then File, then Sort.
  for (const char* help :
       {"TERMINATE PROGRAM EXECUTION", "a user defined", "SORT DATA BASE ENTRIES"}) {
    tmux.SendKeys({"Up"});
    ASSERT_TRUE(tmux.WaitForText(help)) << tmux.Capture();
  }
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText("<Sort File>")) << tmux.Capture();
  // The arrow of the set-up item is drawn as a line and an arrow.
  EXPECT_NE(tmux.Capture().find("Sort Field Setup ─→"), std::string::npos) << tmux.Capture();

  // Disc Title, Decending.
  test::PressOneAtATime(tmux, {"Down", "Enter"});
  ASSERT_TRUE(tmux.WaitForText("<Sort Field>")) << tmux.Capture();
  test::PressOneAtATime(tmux, {"Down", "Down", "Enter"});
  ASSERT_TRUE(tmux.WaitForText("<Sort Order>")) << tmux.Capture();
  test::PressOneAtATime(tmux, {"Down", "Enter"});
  ASSERT_TRUE(tmux.WaitForTextGone("<Sort Order>")) << tmux.Capture();
  EXPECT_EQ(test::ReadHostFile(dir.Join("VELM.CFG")), std::string("\x03\x02", 2));

  // Sort Information shows the choice.
  test::PressOneAtATime(tmux, {"Down", "Down", "Enter"});
  ASSERT_TRUE(tmux.WaitForText("<Data Sort Configuration>")) << tmux.Capture();
  EXPECT_NE(tmux.Capture().find("Field:  Disc Title"), std::string::npos) << tmux.Capture();
  EXPECT_NE(tmux.Capture().find("Order:  Decending (Z to A)"), std::string::npos);
  tmux.SendKeys({"x"});
  ASSERT_TRUE(tmux.WaitForTextGone("<Data Sort Configuration>")) << tmux.Capture();

  // Begin Sort, Y.
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText("Data file will be rearranged. Is this ok? (Y/N)"))
      << tmux.Capture();
  tmux.SendKeys({"y"});
  // The main screen comes back before the sort begins, so the screen alone
  // does not say the sort is over: the program waiting for a key again does.
  ASSERT_TRUE(tmux.WaitForTextGone("<Sort File>")) << tmux.Capture();
  ASSERT_TRUE(tmux.WaitForInputTaken()) << tmux.Capture();
  ASSERT_TRUE(tmux.WaitForText("SORT DATA BASE ENTRIES")) << tmux.Capture();
  EXPECT_EQ(Titles(test::ReadHostFile(dir.Join("VELM.DAT"))),
            (std::vector<std::string>{"Kind of Blue", "Blue Train", "Abbey Road"}));

  // Quit: the sorted file is offered for a backup.
  test::PressOneAtATime(tmux, {"Down"});
  ASSERT_TRUE(tmux.WaitForText("a user defined")) << tmux.Capture();
  test::PressOneAtATime(tmux, {"Down"});
  ASSERT_TRUE(tmux.WaitForText("TERMINATE PROGRAM EXECUTION")) << tmux.Capture();
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText("Would you like to backup the current data file first? (Y/N)"))
      << tmux.Capture();
  tmux.SendKeys({"y"});
  EXPECT_EQ(tmux.WaitForExit(), 0);
  EXPECT_EQ(test::ReadHostFile(dir.Join("VELM.BAK")), test::ReadHostFile(dir.Join("VELM.DAT")));
  EXPECT_EQ(Titles(test::ReadHostFile(dir.Join("VELM.BAK"))).size(), 3u);
  // Only the program's own files are left: no temporary file.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir.Path())) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names,
            (std::vector<std::string>{".velm.lock", "VELM.BAK", "VELM.CFG", "VELM.DAT", "velm"}));
}

}  // namespace
}  // namespace velm

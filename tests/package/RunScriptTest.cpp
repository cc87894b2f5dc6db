// run.sh in a fresh clone of this tree, with a fresh home directory: it says
// on its first line which catalogue directory it uses, builds the program in
// the clone and starts it there, and the collection stays out of the clone.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "support/Tmux.h"

namespace velm {
namespace {

namespace fs = std::filesystem;

constexpr double kTimeout = 30;
constexpr double kBuildTimeout = 1500;  // run.sh builds the whole program first

std::pair<int, std::string> Sh(const std::string& line) {
  return test::RunProgram({"/bin/sh", "-c", line + " 2>&1"});
}

// A clone of the working tree as it stands: its tracked and new files,
// committed in a repository of its own.
void CloneWorkingTree(const std::string& to) {
  const std::string from = VELM_SOURCE_DIR;
  auto [status, list] = test::RunProgram(
      {"git", "-C", from, "ls-files", "--cached", "--others", "--exclude-standard"});
  ASSERT_EQ(status, 0) << list;
  std::istringstream names(list);
  for (std::string name; std::getline(names, name);) {
    const fs::path source = fs::path(from) / name;
    if (!fs::exists(fs::symlink_status(source))) continue;  // deleted, not yet committed
    fs::create_directories((fs::path(to) / name).parent_path());
    fs::copy(source, fs::path(to) / name, fs::copy_options::copy_symlinks);
  }
  auto [gitStatus, log] = Sh("cd '" + to + "' && git init -q && git add -A && " +
                             "git -c user.name=velm -c user.email=velm@localhost commit -qm clone");
  ASSERT_EQ(gitStatus, 0) << log;
}

TEST(RunScript, KeepsTheCollectionOutOfTheClone) {
  VELM_REQUIRE_TMUX();
  test::TempDir clone, home;
  ASSERT_NO_FATAL_FAILURE(CloneWorkingTree(clone.Path()));
  test::TmuxOptions options;
  options.directory = clone.Path();
  options.rows = 25;
  options.cols = 80;
  const char* path = std::getenv("PATH");
  test::TmuxSession t(
      {"/usr/bin/env", "-u", "VELM_HOME", "-u", "XDG_DATA_HOME", "HOME=" + home.Path(),
       std::string("PATH=") + (path ? path : "/usr/bin:/bin"), "LANG=C.UTF-8", "NO_COLOR=1", "bash",
       "./run.sh"},
      options);
  ASSERT_TRUE(t.Started());
  ASSERT_TRUE(t.WaitForText("Press any key to continue", kBuildTimeout)) << t.Capture();
  t.SendKeys({"Enter"});
  ASSERT_TRUE(t.WaitForText("ADD A COMPACT DISC TO DATA BASE", kTimeout)) << t.Capture();
  t.SendKeys({"Enter"});
  ASSERT_TRUE(t.WaitForText("Record Entry Screen", kTimeout)) << t.Capture();
  t.SendText("Ann");
  ASSERT_TRUE(t.WaitForText("Ann", kTimeout)) << t.Capture();
  t.SendKeys({"Escape"});
  ASSERT_TRUE(t.WaitForText("Save This Entry? (Y/N)", kTimeout)) << t.Capture();
  t.SendKeys({"y"});
  ASSERT_TRUE(t.WaitForText("ADD A COMPACT DISC TO DATA BASE", kTimeout)) << t.Capture();
  t.SendKeys({"Escape"});
  ASSERT_TRUE(t.WaitForText("End program? (Y/N)", kTimeout)) << t.Capture();
  t.SendKeys({"y"});
  ASSERT_TRUE(t.WaitForText("backup the current data file first? (Y/N)", kTimeout)) << t.Capture();
  t.SendKeys({"n"});
  ASSERT_EQ(t.WaitForExit(kTimeout), 0) << t.Capture();

  // The first line run.sh wrote, from the pane's whole history.
  std::istringstream history(t.Tmux({"capture-pane", "-p", "-S", "-", "-E", "-", "-t", "velm"}));
  std::string first;
  while (std::getline(history, first) && first.empty()) {
  }
  const std::string catalogue = home.Join(".local/share/velmora");
  EXPECT_EQ(first, "Velmora catalogue directory: " + catalogue);
  EXPECT_EQ(fs::file_size(catalogue + "/VELM.DAT"), 669u);

  // The clone holds nothing but its own files and the ignored build.
  auto [status, changes] = Sh("cd '" + clone.Path() + "' && git status --ignored --porcelain");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(changes, "!! build/\n");
  for (const auto& entry : fs::recursive_directory_iterator(clone.Path())) {
    const std::string name = entry.path().filename().string();
    EXPECT_FALSE(name == "VELM.DAT" || name == "VELM.CFG" || name == "VELM.BAK") << entry.path();
  }
}

}  // namespace
}  // namespace velm

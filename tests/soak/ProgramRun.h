#pragma once
// The built program in a pseudo-terminal of its own, from a copy of the
// binary in a fresh directory, with the steps the hardening tests share:
// the welcome screen, the main menu item by item, the way to a command's
// confirming key.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/Pty.h"
#include "support/TempDir.h"

namespace velm::test {

inline constexpr double kTimeout = 30;  // generous: the program may be a sanitizer build

// A text of each main-menu item's help page, by item number.
inline const char* const kMenuPages[] = {"",
                                         "ADD A COMPACT DISC TO DATA BASE",
                                         "DELETE A COMPACT DISC FROM DATA BASE",
                                         "EDIT AN EXISTING DATA BASE ENTRY",
                                         "screen as the output medium",
                                         "printer or a disk file",
                                         "SEARCH DATA ITEMS FOR MATCHING STRING",
                                         "SORT DATA BASE ENTRIES",
                                         "a user defined",
                                         "TERMINATE PROGRAM EXECUTION"};

// The inode of a file, 0 when it is not there: a replaced file has a new one.
inline ino_t InodeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

inline double Since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// One run of the program in its own directory.
struct ProgramRun {
  std::unique_ptr<TempDir> dir = std::make_unique<TempDir>();
  std::vector<std::pair<std::string, std::string>> env;
  std::unique_ptr<PtyProgram> program;
  int menuItem = 1;

  std::string Path(const std::string& name) const { return dir->Join(name); }

  // Starts the program (again, after an earlier run in the same directory
  // has ended) and goes past the welcome screen.
  void Start() {
    std::string exe = dir->Join("velm");
    program.reset();
    if (!std::filesystem::exists(exe)) {
      std::filesystem::copy_file(VELM_BINARY, exe);
      std::filesystem::permissions(exe, std::filesystem::perms::owner_all);
    }
    PtyOptions options;
    options.directory = dir->Path();
    options.env = {{"ESCDELAY", "25"}};
    options.env.insert(options.env.end(), env.begin(), env.end());
    program = std::make_unique<PtyProgram>(std::vector<std::string>{exe}, options);
    ASSERT_TRUE(program->Started());
    ASSERT_TRUE(program->WaitForText("Press any key to continue", kTimeout)) << Screen();
    Key("\r", kMenuPages[1]);
    menuItem = 1;
  }

  std::string Screen() const {
    return program ? "\n" + program->Screen().Dump() : std::string("(not started)");
  }

  // Presses a key and waits for the screen that answers it: the program
  // drops keys typed ahead of a menu, so each waits for its screen.
  void Key(const std::string& bytes, const std::string& expect) {
    program->Send(bytes);
    ASSERT_TRUE(program->WaitForText(expect, kTimeout))
        << "waiting for \"" << expect << "\"" << Screen();
  }

  // Presses a key that moves a highlight onto `text` and waits until that
  // text looks different. The menu that holds it may still be coming in
  // when the line before it shows, so the text is waited for first.
  void KeyToHighlight(const std::string& bytes, const std::string& text) {
    ASSERT_TRUE(program->WaitForText(text, kTimeout))
        << "\"" << text << "\" is not on the screen" << Screen();
    auto [row, col] = program->Screen().Find(text);
    ASSERT_GE(row, 0) << "\"" << text << "\" is not on the screen" << Screen();
    const std::uint32_t before = program->Screen().Look(row, col);
    program->Send(bytes);
    auto start = std::chrono::steady_clock::now();
    while (program->Screen().Look(row, col) == before) {
      ASSERT_LT(Since(start), kTimeout) << "\"" << text << "\" was never highlighted" << Screen();
      program->Pump(0.02);
    }
  }

  void MenuTo(int item) {
    while (menuItem < item) {
      ++menuItem;
      ASSERT_NO_FATAL_FAILURE(Key("\x1b[B", kMenuPages[menuItem]));
    }
  }

  // Delete, the pick list, record 1, up to the confirming key (not pressed).
  void UpToDeleteConfirmation() {
    ASSERT_NO_FATAL_FAILURE(MenuTo(2));
    ASSERT_NO_FATAL_FAILURE(Key("\r", "Pick List"));
    ASSERT_NO_FATAL_FAILURE(Key("\r", "Any Other To Abort"));
  }

  void UpToSortConfirmation() {
    ASSERT_NO_FATAL_FAILURE(MenuTo(7));
    ASSERT_NO_FATAL_FAILURE(Key("\r", "Begin Sort"));
    ASSERT_NO_FATAL_FAILURE(Key("\r", "Data file will be rearranged. Is this ok? (Y/N)"));
  }

  // Waits until the data file has been replaced (its inode changed).
  void WaitReplaced(ino_t before) {
    auto start = std::chrono::steady_clock::now();
    while (InodeOf(Path("VELM.DAT")) == before) {
      ASSERT_LT(Since(start), kTimeout * 4) << "the data file was never replaced" << Screen();
      program->Pump(0.002);
    }
  }

  // A whole Delete of record 1, back at the main menu.
  void DeleteFirst() {
    ASSERT_NO_FATAL_FAILURE(UpToDeleteConfirmation());
    ino_t before = InodeOf(Path("VELM.DAT"));
    program->Send("d");
    ASSERT_NO_FATAL_FAILURE(WaitReplaced(before));
    ASSERT_TRUE(program->WaitForTextGone("Any Other To Abort", kTimeout)) << Screen();
    ASSERT_TRUE(program->WaitForText(kMenuPages[2], kTimeout)) << Screen();
  }

  // Quit with a changed file, up to the answer to the backup question (not given).
  void UpToBackupAnswer() {
    ASSERT_NO_FATAL_FAILURE(MenuTo(9));
    ASSERT_NO_FATAL_FAILURE(
        Key("\r", "Would you like to backup the current data file first? (Y/N)"));
  }

  // Presses Esc until the quit question shows: the main menu drops keys
  // typed while a command was still at work, so the first that counts is
  // one pressed after the command ended.
  void UntilQuitQuestion() {
    auto start = std::chrono::steady_clock::now();
    while (!program->ScreenHas("End program? (Y/N)")) {
      ASSERT_LT(Since(start), kTimeout * 4) << "the main menu never came back" << Screen();
      program->Send("\x1b");
      program->WaitForText("End program? (Y/N)", 0.3);
    }
  }

  // The temporary files left in the directory (by a killed run).
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir->Path())) {
      std::string name = e.path().filename().string();
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".~QN") == 0) out.push_back(name);
    }
    return out;
  }

  void Kill() {
    program->Signal(SIGKILL);
    auto end = program->WaitForExit(kTimeout);
    ASSERT_TRUE(end.has_value()) << "the program did not end after SIGKILL";
  }

  // Files other than the program, those named and temporary ones.
  std::vector<std::string> Unexpected(const std::vector<std::string>& allowed) const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir->Path())) {
      std::string name = e.path().filename().string();
      if (name == "velm" || name == ".velm.lock") continue;
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".~QN") == 0) continue;
      if (std::find(allowed.begin(), allowed.end(), name) != allowed.end()) continue;
      out.push_back(name);
    }
    return out;
  }
};

}  // namespace velm::test

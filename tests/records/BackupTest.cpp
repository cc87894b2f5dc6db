#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/dos/Dos.h"
#include "platform/pc/FixedText.h"
#include "records/Backup.h"
#include "records/Record.h"
#include "support/FaultPlan.h"
#include "support/Session.h"

namespace velm::test {
namespace {

namespace fs = std::filesystem;

// Sort (the file below is out of order, so the sort changes it), leaving the
// main menu on Sort: File is one down, Quit two.
const std::string kSort = "Enter Up Up Up Enter Enter Y ";
const std::string kQuitAfterSort = "Down Down Enter ";
const std::string kQuestion = "Would you like to backup the current data file first? (Y/N)";
const std::string kWarning = "WARNING! Backup file already exist. Over Write? (Y/N)";

std::string Bytes(const std::vector<CdRecord>& records) {
  std::string bytes;
  for (const auto& r : records) bytes += RecordBytes(r);
  return bytes;
}

bool Has(const ScreenMemory& screen, const std::string& text) {
  for (int r = 1; r <= kScreenRows; ++r) {
    std::string row;
    for (int c = 1; c <= kScreenCols; ++c) row += static_cast<char>(screen.Char(r, c));
    if (row.find(text) != std::string::npos) return true;
  }
  return false;
}

class BackupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    records = {MakeRecord("b", "", "two"), MakeRecord("a", "", "one"), MakeRecord("c", "", "x")};
    sorted = {records[1], records[0], records[2]};
    s.WriteRecords("VELM.DAT", records);
    s.WriteFile("VELM.CFG", std::string("\x01\x01", 2));
    // Counts how often each text comes onto the screen.
    s.console.onShow = [this](const ScreenMemory& screen) {
      for (auto& [text, seen] : watched) {
        bool now = Has(screen, text);
        if (now && !seen.second) ++seen.first;
        seen.second = now;
      }
    };
  }
  int Appearances(const std::string& text) { return watched[text].first; }
  void Watch(const std::string& text) { watched[text] = {0, false}; }

  Session s;
  std::vector<CdRecord> records, sorted;
  std::map<std::string, std::pair<int, bool>> watched;
};

TEST_F(BackupTest, NoChangeNoQuestion) {
  Watch(kQuestion);
  EXPECT_EQ(s.Run("Enter Up Enter"), 0);
  EXPECT_EQ(Appearances(kQuestion), 0);
  EXPECT_FALSE(s.Exists("VELM.BAK"));
  // Only looking at the sort set-up is no change either.
  Session t;
  t.WriteRecords("VELM.DAT", records);
  t.console.onShow = s.console.onShow;
  EXPECT_EQ(t.Run("Enter Up Up Up Enter Down Down Enter x Esc Down Down Enter"), 0);
  EXPECT_EQ(Appearances(kQuestion), 0);
}

TEST_F(BackupTest, SortThenSwitchAsksOnceAndNDoesNotAskAgain) {
  Watch(kQuestion);
  // File: rock, the question, N; then Quit (the menu stays on File).
  EXPECT_EQ(s.Run(kSort + "Down Enter \"rock\" Enter N Down Enter"), 0);
  EXPECT_EQ(Appearances(kQuestion), 1);
  EXPECT_EQ(Text(DataFile), "ROCK.DAT");
  EXPECT_FALSE(s.Exists("VELM.BAK"));
  EXPECT_EQ(s.ReadFile("VELM.DAT"), Bytes(sorted));
}

TEST_F(BackupTest, SortThenQuitWithYMakesAFreshBackup) {
  Watch(kQuestion);
  Watch("Backing up data file VELM.DAT to VELM.BAK");
  s.console.clockStep = 0.06;  // the box is seen while the copy is written
  EXPECT_EQ(s.Run(kSort + kQuitAfterSort + "Y"), 0);
  EXPECT_EQ(Appearances(kQuestion), 1);
  EXPECT_EQ(Appearances("Backing up data file VELM.DAT to VELM.BAK"), 1);
  EXPECT_EQ(s.ReadFile("VELM.BAK"), Bytes(sorted));
  EXPECT_EQ(s.Files(), (std::vector<std::string>{"VELM.BAK", "VELM.CFG", "VELM.DAT"}));
}

TEST_F(BackupTest, AnExistingBackupAnsweredNIsLeftAlone) {
  s.WriteFile("VELM.BAK", "old backup");
  Watch(kWarning);
  EXPECT_EQ(s.Run(kSort + kQuitAfterSort + "Y N"), 0);
  EXPECT_EQ(Appearances(kWarning), 1);
  EXPECT_EQ(s.console.beeps, 1);  // the warning beeps
  EXPECT_EQ(s.ReadFile("VELM.BAK"), "old backup");
  EXPECT_EQ(s.Files(), (std::vector<std::string>{"VELM.BAK", "VELM.CFG", "VELM.DAT"}));
}

// Y twice replaces the old backup by a copy as long as the data file; the
// data file is owner-writable afterwards (attribute byte 32), whatever it
// was: here it is made read-only from the DOS shell before the end.
TEST_F(BackupTest, AnExistingBackupAnsweredYIsReplacedAndTheDataFileIsWritable) {
  s.WriteFile("VELM.BAK", "old backup");
  s.console.shell = [this] {
    fs::permissions(s.Path("VELM.DAT"), fs::perms::owner_write, fs::perm_options::remove);
  };
  EXPECT_EQ(s.Run(kSort + "F2 " + kQuitAfterSort + "Y Y"), 0);
  EXPECT_EQ(s.console.shells, 1);
  EXPECT_EQ(s.ReadFile("VELM.BAK").size(), s.ReadFile("VELM.DAT").size());
  EXPECT_EQ(s.ReadFile("VELM.BAK"), Bytes(sorted));
  EXPECT_EQ(GetAttributes("VELM.DAT"), 32);
  EXPECT_EQ(s.Files(), (std::vector<std::string>{"VELM.BAK", "VELM.CFG", "VELM.DAT"}));
}

TEST_F(BackupTest, AReadOnlyBackupIsNotReplaced) {
  s.WriteFile("VELM.BAK", "kept");
  fs::permissions(s.Path("VELM.BAK"), fs::perms::owner_write, fs::perm_options::remove);
  EXPECT_EQ(s.Run(kSort + kQuitAfterSort + "Y Y"), 1);
  EXPECT_NE(s.console.echoed.find("FATAL ERROR: error#  70 "), std::string::npos)
      << s.console.echoed;
  EXPECT_EQ(s.ReadFile("VELM.BAK"), "kept");
  EXPECT_EQ(s.Files(), (std::vector<std::string>{"VELM.BAK", "VELM.CFG", "VELM.DAT"}));
}

TEST_F(BackupTest, ADataFileInASubdirectoryIsBackedUpBesideIt) {
  s.WriteRecords("CDS/ROCK.DAT", records);
  Watch("Backing up data file CDS\\ROCK.DAT to CDS\\ROCK.BAK");
  s.console.clockStep = 0.06;
  // File: cds\rock (no change yet, so no offer), sort it, quit with Y.
  EXPECT_EQ(s.Run("Enter Up Up Enter \"cds\\rock\" Enter Up Enter Enter Y Down Down Enter Y"), 0);
  EXPECT_EQ(Appearances("Backing up data file CDS\\ROCK.DAT to CDS\\ROCK.BAK"), 1);
  EXPECT_EQ(s.ReadFile("CDS/ROCK.BAK"), Bytes(sorted));
  EXPECT_FALSE(s.Exists("VELM.BAK"));
  EXPECT_EQ(std::distance(fs::directory_iterator(s.Path("CDS")), fs::directory_iterator{}), 2);
}

// A copy of more records than one block, and a short last record: the backup
// holds every counted record whole, the short one with a zero tail.
TEST(BackupCopyTest, ManyRecordsAndAShortLastOne) {
  Session s;
  std::vector<CdRecord> records;
  for (int k = 0; k < 300; ++k) {
    char name[8];
    std::snprintf(name, sizeof name, "a%04d", k);
    records.push_back(MakeRecord(name, "", ""));
  }
  // Already in order (the short record's 'z' name comes last), so the sort
  // writes nothing and only marks the file as changed.
  std::string data = Bytes(records) + std::string(400, 'z');
  s.WriteFile("VELM.DAT", data);
  s.WriteFile("VELM.CFG", std::string("\x01\x01", 2));
  EXPECT_EQ(s.Run(kSort + kQuitAfterSort + "Y"), 0);
  EXPECT_EQ(s.ReadFile("VELM.DAT"), data);
  std::string expected = data + std::string(269, '\0');
  EXPECT_EQ(s.ReadFile("VELM.BAK"), expected);
  // Rec holds the last record copied.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&Rec), sizeof Rec),
            expected.substr(300 * sizeof(CdRecord)));
}

TEST(BackupNameTest, ThePartBeforeThePointThenBak) {
  struct Case {
    const char* data;
    const char* backup;
  };
  for (const Case& c : {Case{"VELM.DAT", "VELM.BAK"}, Case{"ABCDEFGH.DAT", "ABCDEFGH.BAK"},
                        Case{"CDS\\ROCK.DAT", "CDS\\ROCK.BAK"}, Case{"A.B.DAT", "A.BAK"}}) {
    Assign(DataFile, c.data);
    EXPECT_EQ(BackupName(), c.backup);
  }
  Assign(DataFile, "VELM.DAT");
}

// Every step of writing the new backup fails in turn: the fatal-error
// screen, the data file as it was, the old backup whole (or, once renamed,
// the new one), and no temporary file.
TEST(BackupFaultTest, AFailureAtAnyStepKeepsAWholeBackup) {
  // Already in order, so the sort itself writes nothing and only marks the
  // file as changed.
  const std::vector<CdRecord> records = {MakeRecord("a", "", ""), MakeRecord("b", "", ""),
                                         MakeRecord("c", "", "")};
  const std::string data = Bytes(records);
  long step = 1;
  bool sawNew = false;
  for (;; ++step) {
    Session s;
    s.WriteRecords("VELM.DAT", records);
    s.WriteFile("VELM.CFG", std::string("\x01\x01", 2));
    s.WriteFile("VELM.BAK", "old backup");
    int status;
    {
      ScopedFaultPlan faults(FailAt(step));
      status = s.Run(kSort + kQuitAfterSort + "Y Y");
    }
    EXPECT_EQ(s.ReadFile("VELM.DAT"), data) << "step " << step;
    EXPECT_EQ(s.Files(), (std::vector<std::string>{"VELM.BAK", "VELM.CFG", "VELM.DAT"}))
        << "step " << step;
    std::string backup = s.ReadFile("VELM.BAK");
    if (status == 0) {
      EXPECT_EQ(backup, data);
      break;
    }
    EXPECT_EQ(status, 1) << "step " << step;
    EXPECT_NE(s.console.echoed.find("FATAL ERROR: error# "), std::string::npos) << "step " << step;
    EXPECT_TRUE(backup == "old backup" || backup == data) << "step " << step;
    sawNew = sawNew || backup == data;
    ASSERT_LT(step, 50);
  }
  // Create, the three records in one block, flush, rename, the directory's
  // flush; the sixth step is past the end.
  EXPECT_EQ(step, 6);
  EXPECT_TRUE(sawNew);
}

}  // namespace
}  // namespace velm::test

// A save is all or nothing: a failure at any step of Add, Edit, a duplicate
// overwritten or a settings write (a refused call or a write cut short)
// leaves the file byte for byte as it was, with the fatal-error lines and
// status 1. Files behind links stay behind their links; other hard links
// see what each command's way of writing gives them; the catalogue's lock
// file is made and what a dead run left is removed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "records/RecordsTestSupport.h"
#include "support/FaultPlan.h"
#include "support/ScopedEnv.h"
#include "support/Session.h"
#include "support/TempDir.h"

namespace velm {
namespace {

using namespace test;
namespace fs = std::filesystem;

const std::string kToSearchSetup = "Enter Down Down Down Down Down Enter Down Enter";
const std::string kToSortSetup = "Enter Down Down Down Down Down Down Enter Down Enter";

bool IsLink(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

struct SaveCase {
  const char* what;
  std::string file;  // VELM.DAT or VELM.CFG
  std::string before;
  std::string keys;  // ends with the save, back at the main menu
  std::string after;
  bool byRename;  // the new file is renamed over the old one (else appended in place)
};

std::vector<SaveCase> SaveCases() {
  const auto thirty = Numbered(30);
  const std::string data = Records(thirty);
  const std::string zed = RecordBytes(MakeRecord("Zed", "", ""));
  const std::string fragment300(300, 'f'), fragment400(400, 'g');
  std::vector<CdRecord> edited = thirty;
  edited[1] = MakeRecord("First2X", "Last2", "Title2", "Cat2", {"Song2"});
  std::vector<CdRecord> overwritten = thirty;
  overwritten[1] = MakeRecord("first2", "LAST2", "Title2");
  const std::string cfg("\x02\x01\x05\x77\x88", 5);  // two bytes past the three kept as they are
  return {
      {"Add to 30 records", "VELM.DAT", data, kAdd + "\"Zed\" Esc Y", data + zed, false},
      {"Add over a short fragment", "VELM.DAT", data + fragment300, kAdd + "\"Zed\" Esc Y",
       data + zed, true},
      {"Add after a counted fragment", "VELM.DAT", data + fragment400, kAdd + "\"Zed\" Esc Y",
       data + fragment400 + std::string(269, '\0') + zed, false},
      {"Edit record 2", "VELM.DAT", data, kEdit + "Down Enter \"X\" Esc Y", Records(edited), true},
      {"duplicate overwrite", "VELM.DAT", data,
       kAdd + "\"first2\" Enter \"LAST2\" Enter \"Title2\" Esc Y Y", Records(overwritten), true},
      {"search set-up", "VELM.CFG", cfg, kToSearchSetup + " Space Enter",
       std::string("\x02\x01\x04\x77\x88", 5), true},
      {"sort set-up", "VELM.CFG", cfg, kToSortSetup + " Down Enter Down Enter",
       std::string("\x02\x02\x05\x77\x88", 5), true},
  };
}

void Arrange(Session& s, const SaveCase& c) {
  s.WriteFile(c.file, c.before);
  if (c.file != "VELM.DAT") s.WriteRecords("VELM.DAT", Numbered(3));
}

TEST(SaveTest, AFailureAtAnyStepOfASaveLeavesTheOldFileByteForByte) {
  for (const SaveCase& c : SaveCases()) {
    SCOPED_TRACE(c.what);
    long steps = 0;
    {
      Session s;
      Arrange(s, c);
      ScopedFaultPlan faults;
      ASSERT_EQ(s.Run(c.keys), kStillWaiting) << s.ScreenDump();
      ASSERT_TRUE(s.ReadFile(c.file) == c.after) << s.ReadFile(c.file).size() << " bytes";
      steps = faults.plan.steps;
    }
    ASSERT_GE(steps, 2);
    for (long k = 1; k <= steps; ++k)
      for (bool cutShort : {false, true}) {
        SCOPED_TRACE("step " + std::to_string(k) + " of " + std::to_string(steps) +
                     (cutShort ? ", a write cut short" : ""));
        Session s;
        Arrange(s, c);
        int status;
        {
          ScopedFaultPlan faults(FailAt(k).Short(cutShort));
          status = s.Run(c.keys);
        }
        EXPECT_EQ(status, 1);
        EXPECT_NE(s.console.echoed.find("FATAL ERROR: error#  61  at address"), std::string::npos);
        EXPECT_NE(s.console.echoed.find("Please call Quillon with this information."),
                  std::string::npos);
        // Only the flush of the directory comes after the rename that
        // puts a new file in place.
        const bool placed = c.byRename && k == steps;
        EXPECT_TRUE(s.ReadFile(c.file) == (placed ? c.after : c.before))
            << s.ReadFile(c.file).size() << " bytes";
        std::vector<std::string> left = s.Files();
        std::erase(left, "VELM.DAT");
        std::erase(left, "VELM.CFG");
        EXPECT_TRUE(left.empty()) << left.front();
      }
  }
}

// A data file, backup and report behind symbolic links: each command writes
// the link's target, and the link stays a link.
TEST(SaveTest, FilesBehindLinksAreWrittenThroughThem) {
  const auto three = Numbered(3);
  const std::string data = Records(three);
  struct Case {
    const char* what;
    std::string keys;
    std::string link;  // the name in the catalogue
    std::string expected;
  } cases[] = {
      {"Add", kAdd + "\"Zed\" Esc Y", "VELM.DAT", data + RecordBytes(MakeRecord("Zed", "", ""))},
      {"Edit", kEdit + "Enter \"X\" Esc Y", "VELM.DAT",
       Records({MakeRecord("First1X", "Last1", "Title1", "Cat1", {"Song1"}), three[1], three[2]})},
      {"Delete", kDelete + "Enter d", "VELM.DAT", Records({three[1], three[2]})},
      {"Sort", "Enter Down Down Down Down Down Down Enter Enter Y", "VELM.DAT",
       Records({three[2], three[1], three[0]})},
      {"backup", kDelete + "Enter d Esc Y Y Y", "VELM.BAK", Records({three[1], three[2]})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir elsewhere;
    Session s;
    s.WriteFile("VELM.CFG", std::string("\x03\x02", 2));  // by title, descending
    s.WriteRecords("VELM.DAT", three);
    const std::string target = elsewhere.Join("kept.dat");
    WriteHostFile(target, c.link == "VELM.DAT" ? data : "old backup");
    fs::remove(s.Path(c.link));
    fs::create_symlink(target, s.Path(c.link));
    const int status = s.Run(c.keys);
    EXPECT_TRUE(status == kStillWaiting || status == 0) << status << s.ScreenDump();
    EXPECT_TRUE(IsLink(s.Path(c.link)));
    EXPECT_TRUE(ReadHostFile(target) == c.expected) << ReadHostFile(target).size() << " bytes";
    EXPECT_EQ(fs::directory_iterator(elsewhere.Path())->path().filename(), "kept.dat");
    EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere.Path()), fs::directory_iterator{}), 1);
  }
}

TEST(SaveTest, AReportBehindALinkIsWrittenThroughIt) {
  TempDir diskette, elsewhere;
  ScopedEnv a("VELM_DRIVE_A", diskette.Path());
  WriteHostFile(elsewhere.Join("report.txt"), "old report\r\n");
  fs::create_symlink(elsewhere.Join("report.txt"), diskette.Join("REPORT.DAT"));
  Session s;
  s.WriteRecords("VELM.DAT", Numbered(2));
  ASSERT_EQ(s.Run("Enter Down Down Down Down Enter Down Enter A Enter Y"), kStillWaiting)
      << s.ScreenDump();
  EXPECT_TRUE(IsLink(diskette.Join("REPORT.DAT")));
  const std::string report = ReadHostFile(elsewhere.Join("report.txt"));
  EXPECT_NE(report.find("First1"), std::string::npos) << report;
  EXPECT_NE(report.find("First2"), std::string::npos) << report;
  EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere.Path()), fs::directory_iterator{}), 1);
}

TEST(SaveTest, ADanglingLinkIsAnErrorLikeAMissingDirectory) {
  struct Case {
    const char* what;
    std::string link;
    std::string keys;
  } cases[] = {
      {"Add to a dangling data file", "VELM.DAT", kAdd + "\"Zed\" Esc Y"},
      {"backup to a dangling backup", "VELM.BAK", kDelete + "Enter d Esc Y Y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir elsewhere;
    Session s;
    if (c.link != "VELM.DAT") s.WriteRecords("VELM.DAT", Numbered(2));
    fs::create_symlink(elsewhere.Join("gone.dat"), s.Path(c.link));
    EXPECT_EQ(s.Run(c.keys), 1) << s.ScreenDump();
    EXPECT_NE(s.console.echoed.find("FATAL ERROR: error#  76  at address"), std::string::npos)
        << s.console.echoed;
    EXPECT_TRUE(IsLink(s.Path(c.link)));
    EXPECT_FALSE(HostExists(elsewhere.Join("gone.dat")));
  }
}

// What other hard links of the data file see: an Add appends in place, so
// every name has the new disc; Edit and Delete put a new file under the name
// they work on, so another name keeps the old content.
TEST(SaveTest, OtherHardLinksSeeAnAppendButKeepTheOldFileWhenItIsReplaced) {
  const auto three = Numbered(3);
  struct Case {
    const char* what;
    std::string keys;
    bool otherSeesIt;
  } cases[] = {
      {"Add", kAdd + "\"Zed\" Esc Y", true},
      {"Edit", kEdit + "Enter \"X\" Esc Y", false},
      {"Delete", kDelete + "Enter d", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session s;
    s.WriteRecords("VELM.DAT", three);
    ASSERT_EQ(::link(s.Path("VELM.DAT").c_str(), s.Path("OTHER.DAT").c_str()), 0);
    ASSERT_EQ(s.Run(c.keys), kStillWaiting);
    EXPECT_NE(s.ReadFile("VELM.DAT"), Records(three));
    EXPECT_EQ(s.ReadFile("OTHER.DAT") == s.ReadFile("VELM.DAT"), c.otherSeesIt);
    if (!c.otherSeesIt) {
      EXPECT_EQ(s.ReadFile("OTHER.DAT"), Records(three));
    }
  }
}

TEST(SaveTest, TheLockFileIsMadeAndWhatADeadRunLeftIsRemoved) {
  Session s;
  s.WriteRecords("VELM.DAT", Numbered(2));
  for (const char* left : {"TEMP.~QN", "SORTTEMP.~QN", "BACKTEMP.~QN", "odd.~qn", "~qntemp.swp"})
    s.WriteFile(left, "left by a killed run");
  s.WriteFile("KEEP.DAT", "a data file");
  s.WriteFile("NOTE.~QN.TXT", "not a temporary file");
  ASSERT_EQ(::mkdir(s.Path("DIR.~QN").c_str(), 0755), 0);
  ASSERT_EQ(s.Run(""), kStillWaiting);
  EXPECT_EQ(s.Files(),
            (std::vector<std::string>{"DIR.~QN", "KEEP.DAT", "NOTE.~QN.TXT", "VELM.DAT"}));
  EXPECT_TRUE(HostExists(s.Path(".velm.lock")));
  EXPECT_EQ(s.ReadFile(".velm.lock"), "");
}

}  // namespace
}  // namespace velm

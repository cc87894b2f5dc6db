// Replacing a file by a new one written beside it: through symbolic links
// (the link stays, its target gets the content), with hard links (the other
// names keep the old content), never through a link that leads nowhere; the
// new file gone on every way that does not put it in place; and the byte
// copy and the cut-back that the saves are made of.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/dos/Dos.h"
#include "platform/pc/Errors.h"
#include "support/ErrorOf.h"
#include "support/FaultPlan.h"
#include "support/TempDir.h"

namespace velm {
namespace {

using test::ErrorOf;
using test::FailAt;
using test::FaultStep;
using test::HostExists;
using test::ReadHostFile;
using test::ScopedFaultPlan;
using test::TempDir;
using test::WriteHostFile;
namespace fs = std::filesystem;

bool IsLink(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

class ReplaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(dir.Join("cat"));
    fs::create_directory(dir.Join("elsewhere"));
    StartDos(dir.Join("cat"));
  }
  void TearDown() override { CloseAllFiles(); }
  std::string Cat(const std::string& name) const { return dir.Join("cat/" + name); }
  std::string Elsewhere(const std::string& name) const { return dir.Join("elsewhere/" + name); }
  // Writes `bytes` as the new content of `target` through a replacement.
  void Replace(const std::string& target, const std::string& bytes) {
    int f = CreateReplacement(target, "TEMP.~QN", 1);
    PutRecords(f, 1, static_cast<std::int32_t>(bytes.size()), bytes.data());
    PutReplacement(f);
  }
  TempDir dir;
};

TEST_F(ReplaceTest, TheNewFileIsWrittenBesideTheFileTheNameStandsFor) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::string target;    // the DOS name replaced
    std::string link;      // host path that must stay a link ("" for none)
    std::string replaced;  // host path that gets the new content
  } cases[] = {
      {"a file in a subdirectory", [&] { WriteHostFile(Cat("cds/ROCK.DAT"), "old"); },
       "CDS\\ROCK.DAT", "", Cat("cds/ROCK.DAT")},
      {"a link to a file in another directory",
       [&] {
         WriteHostFile(Elsewhere("music.dat"), "old");
         fs::create_symlink("../elsewhere/music.dat", Cat("VELM.DAT"));
       },
       "VELM.DAT", Cat("VELM.DAT"), Elsewhere("music.dat")},
      {"a link to a link",
       [&] {
         WriteHostFile(Elsewhere("real.bak"), "old");
         fs::create_symlink(Elsewhere("real.bak"), Elsewhere("hop.bak"));
         fs::create_symlink(Elsewhere("hop.bak"), Cat("VELM.BAK"));
       },
       "VELM.BAK", Cat("VELM.BAK"), Elsewhere("real.bak")},
      {"a link to a file not there yet is refused below; a new name", [] {}, "NEW.DAT", "",
       Cat("NEW.DAT")},
  };
  fs::create_directory(Cat("cds"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange();
    Replace(c.target, "new content");
    EXPECT_EQ(ReadHostFile(c.replaced), "new content");
    if (!c.link.empty()) {
      EXPECT_TRUE(IsLink(c.link));
      EXPECT_EQ(ReadHostFile(c.link), "new content");
    }
    for (const char* place : {"cat", "cat/cds", "elsewhere"})
      EXPECT_FALSE(HostExists(dir.Join(std::string(place) + "/TEMP.~QN"))) << place;
  }
}

TEST_F(ReplaceTest, ADanglingLinkIsAMissingPlaceForEveryWayOfMakingAFile) {
  fs::create_symlink("../elsewhere/gone.dat", Cat("VELM.DAT"));
  const std::function<void()> calls[] = {
      [] { OpenRecordFile("VELM.DAT", 669); },
      [] { CreateRecordFile("VELM.DAT", 669); },
      [] { OpenTextOutput("VELM.DAT"); },
      [] { CreateReplacement("VELM.DAT", "TEMP.~QN", 669); },
  };
  for (const auto& call : calls) EXPECT_EQ(ErrorOf(call), kPathNotFound);
  EXPECT_FALSE(HostExists(Elsewhere("gone.dat")));
  EXPECT_TRUE(IsLink(Cat("VELM.DAT")));
  EXPECT_FALSE(HostExists(Cat("TEMP.~QN")));
  EXPECT_FALSE(FileIsOpen(1));
}

TEST_F(ReplaceTest, OtherHardLinksKeepTheOldContent) {
  WriteHostFile(Cat("VELM.DAT"), "old");
  ASSERT_EQ(::link(Cat("VELM.DAT").c_str(), Cat("OTHER.DAT").c_str()), 0);
  Replace("VELM.DAT", "new");
  EXPECT_EQ(ReadHostFile(Cat("VELM.DAT")), "new");
  EXPECT_EQ(ReadHostFile(Cat("OTHER.DAT")), "old");
}

TEST_F(ReplaceTest, ANewFileNotPutInPlaceIsGone) {
  WriteHostFile(Cat("VELM.DAT"), "old");
  struct Case {
    const char* what;
    std::function<void(int)> end;
  } cases[] = {
      {"dropped", [](int f) { DropReplacement(f); }},
      {"all files closed", [](int) { CloseAllFiles(); }},
      {"the flush fails",
       [](int f) {
         ScopedFaultPlan faults(FailAt(1).Counting(FaultStep::kFlush));
         EXPECT_EQ(ErrorOf([&] { PutReplacement(f); }), kDiskFull);
       }},
      {"the rename fails",
       [](int f) {
         ScopedFaultPlan faults(FailAt(1).Counting(FaultStep::kRename));
         EXPECT_EQ(ErrorOf([&] { PutReplacement(f); }), kDiskFull);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int f = CreateReplacement("VELM.DAT", "TEMP.~QN", 1);
    PutRecords(f, 1, 3, "new");
    c.end(f);
    EXPECT_FALSE(FileIsOpen(f));
    EXPECT_FALSE(HostExists(Cat("TEMP.~QN")));
    EXPECT_EQ(ReadHostFile(Cat("VELM.DAT")), "old");
  }
}

TEST_F(ReplaceTest, ContentIsCopiedByteForByteAndAFileCutBack) {
  // Two whole records of 669 bytes and a fragment of 100, copied into a
  // file of another record length; then from an offset on.
  std::string bytes;
  for (int i = 0; i < 2 * 669 + 100; ++i) bytes += static_cast<char>(i * 7);
  WriteHostFile(Cat("SRC.DAT"), bytes);
  int from = OpenRecordFile("SRC.DAT", 669);
  int to = CreateRecordFile("DST.DAT", 1);
  CopyFileContent(from, to);
  EXPECT_EQ(FileLength(to), static_cast<std::int64_t>(bytes.size()));
  int tail = CreateRecordFile("TAIL.DAT", 1);
  CopyFileContent(from, tail, 669);
  TruncateFile(from, 669);
  CloseAllFiles();
  EXPECT_EQ(ReadHostFile(Cat("DST.DAT")), bytes);
  EXPECT_EQ(ReadHostFile(Cat("TAIL.DAT")), std::string(669, '\0') + bytes.substr(669));
  EXPECT_EQ(ReadHostFile(Cat("SRC.DAT")), bytes.substr(0, 669));
}

TEST_F(ReplaceTest, AShortWriteSendsHalfTheBytesAndFails) {
  int f = CreateRecordFile("OUT.DAT", 4);
  int text = OpenTextOutput("OUT.TXT");
  {
    ScopedFaultPlan faults(FailAt(1).Short());
    EXPECT_EQ(ErrorOf([&] { PutRecords(f, 1, 2, "AAAABBBB"); }), kDiskFull);
  }
  {
    ScopedFaultPlan faults(FailAt(1).Short().WithError(EIO));
    EXPECT_EQ(ErrorOf([&] { WriteLine(text, "line"); }), kDeviceIoError);
  }
  {
    // A step that is no write fails as it is.
    ScopedFaultPlan faults(FailAt(1).Short().Counting(FaultStep::kFlush));
    EXPECT_EQ(ErrorOf([&] { FlushFile(f); }), kDiskFull);
  }
  CloseAllFiles();
  EXPECT_EQ(ReadHostFile(Cat("OUT.DAT")), "AAAA");
  EXPECT_EQ(ReadHostFile(Cat("OUT.TXT")), "lin");
}

}  // namespace
}  // namespace velm

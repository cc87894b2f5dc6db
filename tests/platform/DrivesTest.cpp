// The drive queries: which drives exist and whether a diskette can take a file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/dos/Dos.h"
#include "platform/dos/Drives.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace velm {
namespace {

using test::ScopedEnv;
using test::TempDir;

TEST(Drives, LettersAndDiskStatusFollowTheDiskettes) {
  TempDir here, a;
  // C stands in every row, with or without diskettes; the second row, for instance, expects "AC",
  // status 0 for drive 0 and 128 for drive 1.
  struct Case {
    bool withA, withB;
    const char* letters;
  } cases[] = {{false, false, "C"}, {true, false, "AC"}, {true, true, "ABC"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.letters);
    TempDir b;
    ScopedEnv envA{"VELM_DRIVE_A", c.withA ? std::optional<std::string>(a.Path()) : std::nullopt};
    ScopedEnv envB{"VELM_DRIVE_B", c.withB ? std::optional<std::string>(b.Path()) : std::nullopt};
    // Runs anew for each row, after both variables are set.
    StartDos(here.Path());
    EXPECT_EQ(DriveLetters(), c.letters);
    EXPECT_EQ(DiskStatus(0), c.withA ? 0 : 128);
    EXPECT_EQ(DiskStatus(1), c.withB ? 0 : 128);
    // Drive numbers count from 0 for A, so 3 and -1 lie outside the drives set up here.
    EXPECT_EQ(DiskStatus(3), 128);
    EXPECT_EQ(DiskStatus(-1), 128);
  }
}

TEST(Drives, ADisketteTakenOutIsNotReady) {
  TempDir here, a;
  ScopedEnv envA{"VELM_DRIVE_A", a.Path()};
  StartDos(here.Path());
  // The variable still names the old path and StartDos is not repeated, so the answers must come
  // from the disk at each query.
  std::filesystem::rename(a.Path(), a.Path() + ".out");
  EXPECT_EQ(DiskStatus(0), 128);
  EXPECT_EQ(DriveLetters(), "C");
  std::filesystem::rename(a.Path() + ".out", a.Path());
  EXPECT_EQ(DiskStatus(0), 0);
}

TEST(Drives, AWriteProtectedDisketteIsNotReady) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write into a write-protected directory";
  TempDir here, a;
  ScopedEnv envA{"VELM_DRIVE_A", a.Path()};
  StartDos(here.Path());
  ::chmod(a.Path().c_str(), 0500);
  // Mode 0500 still allows reading and entering, so only the lost write permission can give 128.
  // EXPECT lets the test go on to restore the mode.
  EXPECT_EQ(DiskStatus(0), 128);
  ::chmod(a.Path().c_str(), 0700);
}

}  // namespace
}  // namespace velm

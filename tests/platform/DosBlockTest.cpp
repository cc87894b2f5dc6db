// Block reads and writes of several records in one request.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos/Dos.h"
#include "platform/pc/Errors.h"
#include "support/FaultPlan.h"
#include "support/TempDir.h"

namespace velm {
namespace {

using test::ReadHostFile;
using test::TempDir;
using test::WriteHostFile;

TEST(DosBlockTest, BlocksReadAndWriteTheSameBytesAsSingleRecords) {
  TempDir dir;
  StartDos(dir.Path());
  WriteHostFile(dir.Join("F.DAT"), "AAAAABBBBBCC");
  int f = OpenRecordFile("F.DAT", 5);
  std::string block(15, '?');
  GetRecords(f, 2, 3, block.data());
  // past the end of the file the block reads as zero bytes
  EXPECT_EQ(block, std::string("BBBBBCC") + std::string(8, '\0'));
  PutRecords(f, 4, 2, "XXXXXYYYYY");
  EXPECT_EQ(FileLength(f), 25);
  CloseAllFiles();
  EXPECT_EQ(ReadHostFile(dir.Join("F.DAT")),
            std::string("AAAAABBBBBCC") + std::string(3, '\0') + "XXXXXYYYYY");
}

TEST(DosBlockTest, ABlockIsOneWriteStepAndAnEmptyBlockIsRefused) {
  TempDir dir;
  StartDos(dir.Path());
  int f = CreateRecordFile("F.DAT", 2);
  {
    test::ScopedFaultPlan faults;
    PutRecords(f, 1, 3, "aabbcc");
    EXPECT_EQ(faults.plan.steps, 1);
    faults.plan.failAt = 2;
    try {
      PutRecords(f, 4, 1, "dd");
      ADD_FAILURE() << "the fault plan did not fail the write";
    } catch (const RunTimeError&) {
    }
  }
  char c[2];
  try {
    GetRecords(f, 1, 0, c);
    ADD_FAILURE() << "an empty block was read";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.number, kIllegalFunctionCall);
  }
  CloseAllFiles();
  EXPECT_EQ(ReadHostFile(dir.Join("F.DAT")), "aabbcc");
}

// Records from all over memory land in the order given, in one write step,
// also past what the host takes in one request; a write cut short puts out
// exactly half the bytes of the whole block, the cut falling inside a record.
TEST(DosBlockTest, AGatheredBlockIsOneWriteStepInTheOrderGiven) {
  TempDir dir;
  StartDos(dir.Path());
  int f = CreateRecordFile("F.DAT", 3);
  std::vector<std::string> pool;
  for (int k = 0; k < 1500; ++k) {
    pool.push_back(std::string(1, static_cast<char>('a' + k % 26)) + std::to_string(k % 100));
    pool.back().resize(3, '.');
  }
  std::vector<const void*> records;
  std::string expected;
  for (int k = 1499; k >= 0; k -= 2) {
    records.push_back(pool[static_cast<std::size_t>(k)].data());
    expected += pool[static_cast<std::size_t>(k)];
  }
  {
    test::ScopedFaultPlan faults;
    PutRecordsGathered(f, 2, static_cast<std::int32_t>(records.size()), records.data());
    EXPECT_EQ(faults.plan.steps, 1);
  }
  EXPECT_EQ(ReadHostFile(dir.Join("F.DAT")), std::string(3, '\0') + expected);

  int g = CreateRecordFile("G.DAT", 3);
  const void* three[] = {"AAA", "BBB", "CCC"};
  {
    test::ScopedFaultPlan faults(test::FailAt(1).Short());
    try {
      PutRecordsGathered(g, 1, 3, three);
      ADD_FAILURE() << "the fault plan did not fail the write";
    } catch (const RunTimeError& e) {
      EXPECT_EQ(e.number, kDiskFull);
    }
  }
  CloseAllFiles();
  EXPECT_EQ(ReadHostFile(dir.Join("G.DAT")), "AAAB");
}

// The number is free at once; the file, only read, is closed behind the
// caller's back, and a replacement given to it is dropped, not kept.
TEST(DosBlockTest, AFileClosedInTheBackgroundFreesItsNumberAtOnce) {
  TempDir dir;
  StartDos(dir.Path());
  WriteHostFile(dir.Join("F.DAT"), "AAAAA");
  int f = OpenRecordFile("F.DAT", 5);
  CloseFileInBackground(f);
  EXPECT_FALSE(FileIsOpen(f));
  EXPECT_EQ(OpenRecordFile("F.DAT", 5), f);
  int temp = CreateReplacement("F.DAT", "F.~QN", 5);
  CloseFileInBackground(temp);
  EXPECT_FALSE(FileIsOpen(temp));
  EXPECT_FALSE(FileExists("F.~QN"));
  CloseAllFiles();
  EXPECT_EQ(ReadHostFile(dir.Join("F.DAT")), "AAAAA");
}

}  // namespace
}  // namespace velm

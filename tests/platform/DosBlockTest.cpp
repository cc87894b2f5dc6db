// Block reads and writes of several records in one request.
#include <gtest/gtest.h>

#include <string>

#include "platform/Dos.h"
#include "platform/Errors.h"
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

}  // namespace
}  // namespace velm

// A failing disc in the middle of Add or Delete: the fatal-error screen, and
// a data file that is either as before or holds the complete change.
#include <gtest/gtest.h>

#include "platform/dos/Dos.h"
#include "records/RecordsTestSupport.h"
#include "support/FaultPlan.h"
#include "support/Session.h"

namespace velm {
namespace {

using namespace test;

struct Command {
  const char* name;
  std::string stored;  // the data file before ("" for none)
  bool present;
  std::string keys;
  std::string after;  // the data file after the complete command
};

// The number of counted steps the whole session takes.
long StepsOf(const Command& c) {
  Session s;
  if (c.present) s.WriteFile("VELM.DAT", c.stored);
  ScopedFaultPlan faults;
  EXPECT_EQ(s.Run(c.keys), kStillWaiting);
  EXPECT_EQ(s.ReadFile("VELM.DAT"), c.after);
  return faults.plan.steps;
}

TEST(FaultTest, EveryWriteStepOfAddAndDeleteFailsSafely) {
  const auto three = Numbered(3);
  const std::string added = RecordBytes(MakeRecord("New", "", ""));
  const Command commands[] = {
      {"Delete record 2 of 3", Records(three), true, kDelete + "Down Enter d",
       Records({three[0], three[2]})},
      {"Delete the only record", Records({three[0]}), true, kDelete + "Enter d", ""},
      {"Add to 3 records", Records(three), true, kAdd + "\"New\" Esc Y", Records(three) + added},
      {"Add to a missing data file", "", false, kAdd + "\"New\" Esc Y", added},
      {"Add over a duplicate", Records(three), true,
       kAdd + "\"first2\" Enter \"LAST2\" Enter \"Title2\" Esc Y Y",
       Records({three[0], MakeRecord("first2", "LAST2", "Title2"), three[2]})},
  };
  for (const auto& c : commands) {
    SCOPED_TRACE(c.name);
    const long steps = StepsOf(c);
    ASSERT_GE(steps, 2);
    bool changed = false;
    for (long k = 1; k <= steps; ++k) {
      SCOPED_TRACE("failing step " + std::to_string(k));
      Session s;
      if (c.present) s.WriteFile("VELM.DAT", c.stored);
      ScopedFaultPlan faults(FailAt(k));
      EXPECT_EQ(s.Run(c.keys), 1);
      EXPECT_NE(s.console.echoed.find("FATAL ERROR: error#"), std::string::npos);
      EXPECT_NE(s.console.echoed.find("Please call Quillon with this information."),
                std::string::npos);
      // Before or after, never in between; and no temporary file is left.
      std::string now = s.Exists("VELM.DAT") ? s.ReadFile("VELM.DAT") : "";
      EXPECT_TRUE(now == c.stored || now == c.after) << now.size() << " bytes";
      // Once a step has made the change, every later failing step finds it made.
      if (now == c.after) {
        changed = true;
      } else {
        EXPECT_FALSE(changed) << "the change was undone by a later step";
      }
      EXPECT_FALSE(s.Exists("TEMP.~QN"));
      std::vector<std::string> files = s.Files();
      EXPECT_LE(files.size(), 1u);
    }
  }
}

TEST(FaultTest, TheSavedRecordAndTheNewDataFileAreFlushed) {
  // Failing the first flush of the session must end in the fatal-error
  // handler for every command that changes the data file.
  const std::string keys[] = {kAdd + "\"New\" Esc Y", kDelete + "Enter d",
                              kEdit + "Enter \"X\" Esc Y"};
  for (const auto& k : keys) {
    SCOPED_TRACE(k);
    Session s;
    s.WriteRecords("VELM.DAT", Numbered(3));
    ScopedFaultPlan faults(FailAt(1).Counting(FaultStep::kFlush));
    EXPECT_EQ(s.Run(k), 1);
  }
}

TEST(FaultTest, AFailedCopyLeavesTheDataFileUntouched) {
  // A full disc while the kept records are copied: the data file is the
  // same file, unchanged, and the partial copy is gone.
  Session s;
  // Records go in blocks; 2,000 records take more than one, and the second fails.
  s.WriteRecords("VELM.DAT", Numbered(2000));
  AgeFile(s.Path("VELM.DAT"));
  long long before = ModifiedAt(s.Path("VELM.DAT"));
  ScopedFaultPlan faults(FailAt(2).Counting(FaultStep::kWrite));
  EXPECT_EQ(s.Run(kDelete + "Enter d"), 1);
  EXPECT_EQ(s.ReadFile("VELM.DAT"), Records(Numbered(2000)));
  EXPECT_EQ(ModifiedAt(s.Path("VELM.DAT")), before);
  EXPECT_EQ(s.Files(), std::vector<std::string>{"VELM.DAT"});
}

}  // namespace
}  // namespace velm

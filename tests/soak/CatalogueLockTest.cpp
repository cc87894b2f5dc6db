// One writer per catalogue, from outside: the built program in a
// pseudo-terminal of its own. A second Velmora on the same catalogue is
// refused before it draws anything and the first goes on unharmed; after the
// first is killed with SIGKILL the next one starts (the kernel dropped the
// lock) and removes the temporary files the dead run left; a job started
// from the F2 shell does not keep the lock once the program has ended.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "soak/ProgramRun.h"
#include "support/Pty.h"
#include "support/Session.h"
#include "support/TempDir.h"

namespace velm {
namespace {

using test::kMenuPages;
using test::kTimeout;
using test::ProgramRun;

constexpr std::size_t kRecordSize = 669;

std::string ThreeRecords() {
  return test::RecordBytes(test::MakeRecord("Ann", "Lee", "Blue")) +
         test::RecordBytes(test::MakeRecord("Bob", "Hill", "Red")) +
         test::RecordBytes(test::MakeRecord("Cy", "Moon", "Gold"));
}

// A second program started in the run's directory, to its end.
test::PtyExit SecondProgram(const ProgramRun& run, std::string& output) {
  test::PtyOptions options;
  options.directory = run.dir->Path();
  test::PtyProgram second({run.Path("velm")}, options);
  EXPECT_TRUE(second.Started());
  auto end = second.WaitForExit(kTimeout);
  output = second.Output();
  return end.value_or(test::PtyExit{});
}

TEST(CatalogueLock, ASecondProgramIsRefusedAndTheFirstGoesOnUnharmed) {
  ProgramRun first;
  test::WriteHostFile(first.Path("VELM.DAT"), ThreeRecords());
  ASSERT_NO_FATAL_FAILURE(first.Start());

  std::string output;
  test::PtyExit end = SecondProgram(first, output);
  EXPECT_TRUE(end.exited);
  EXPECT_EQ(end.status, 1);
  const std::string refusal = "velm: this catalogue is in use by another Velmora (process " +
                              std::to_string(first.program->Pid()) + ")";
  EXPECT_NE(output.find(refusal), std::string::npos) << test::VisibleBytes(output);
  // Nothing drawn: no terminal sequence at all, only the line.
  EXPECT_EQ(output.find('\x1b'), std::string::npos) << test::VisibleBytes(output);

  // The first adds a disc and ends as usual.
  ASSERT_NO_FATAL_FAILURE(first.Key("\r", "Record Entry"));
  first.program->Send("Zed");
  ASSERT_NO_FATAL_FAILURE(first.Key("\x1b", "Save This Entry? (Y/N)"));
  ASSERT_NO_FATAL_FAILURE(first.Key("Y", kMenuPages[1]));
  ASSERT_NO_FATAL_FAILURE(first.MenuTo(9));
  ASSERT_NO_FATAL_FAILURE(
      first.Key("\r", "Would you like to backup the current data file first? (Y/N)"));
  first.program->Send("N");
  auto firstEnd = first.program->WaitForExit(kTimeout);
  ASSERT_TRUE(firstEnd.has_value() && firstEnd->exited);
  EXPECT_EQ(firstEnd->status, 0);
  const std::string data = test::ReadHostFile(first.Path("VELM.DAT"));
  ASSERT_EQ(data.size(), 4 * kRecordSize);
  EXPECT_EQ(data.substr(0, 3 * kRecordSize), ThreeRecords());
  EXPECT_EQ(data.substr(3 * kRecordSize, 3), "Zed");

  // With the first gone, the catalogue is free again.
  ASSERT_NO_FATAL_FAILURE(first.Start());
}

TEST(CatalogueLock, AfterASigkillTheNextRunStartsAndRemovesWhatWasLeft) {
  ProgramRun run;
  test::WriteHostFile(run.Path("VELM.DAT"), ThreeRecords());
  ASSERT_NO_FATAL_FAILURE(run.Start());
  // What a run killed in the middle of its work leaves.
  for (const char* left : {"TEMP.~QN", "SORTTEMP.~QN", "SAVETEMP.~QN", "~QNTEMP.SWP"})
    test::WriteHostFile(run.Path(left), "half a file");
  ASSERT_NO_FATAL_FAILURE(run.Kill());
  ASSERT_NO_FATAL_FAILURE(run.Start());
  for (const char* left : {"TEMP.~QN", "SORTTEMP.~QN", "SAVETEMP.~QN", "~QNTEMP.SWP"})
    EXPECT_FALSE(test::HostExists(run.Path(left))) << left;
  EXPECT_TRUE(run.Unexpected({"VELM.DAT"}).empty());
  EXPECT_EQ(test::ReadHostFile(run.Path("VELM.DAT")), ThreeRecords());
}

TEST(CatalogueLock, AJobStartedFromTheShellDoesNotKeepTheLock) {
  ProgramRun run;
  run.env = {{"SHELL", "/bin/sh"}, {"PS1", "velm-shell$ "}};
  test::WriteHostFile(run.Path("VELM.DAT"), ThreeRecords());
  ASSERT_NO_FATAL_FAILURE(run.Start());
  ASSERT_NO_FATAL_FAILURE(run.Key("\x1bOQ", "Type EXIT to resume VELM"));
  // A job that outlives the program, started while it holds the lock.
  run.program->Send("sleep 30 > /dev/null 2>&1 &\r");
  ASSERT_TRUE(run.program->WaitForText("velm-shell$ ", kTimeout)) << run.Screen();
  run.program->Send("echo $! > job.pid; exit\r");
  ASSERT_TRUE(run.program->WaitForText(kMenuPages[1], kTimeout)) << run.Screen();
  ASSERT_NO_FATAL_FAILURE(run.Key("\x1b", "End program? (Y/N)"));
  run.program->Send("Y");
  auto end = run.program->WaitForExit(kTimeout);
  ASSERT_TRUE(end.has_value() && end->exited);
  const pid_t job = static_cast<pid_t>(std::stol(test::ReadHostFile(run.Path("job.pid"))));
  ASSERT_EQ(::kill(job, 0), 0) << "the job is not running";
  // The job lives on; the next program starts all the same.
  ASSERT_NO_FATAL_FAILURE(run.Start());
  ::kill(job, SIGKILL);
}

}  // namespace
}  // namespace velm

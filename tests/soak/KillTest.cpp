// SIGKILL at random moments while the built program deletes a record, sorts
// and backs up a data file of 32,767 records: nothing can tidy up after such
// a kill, so the files must be whole at every instant. Afterwards the data
// file is the old one or the new one, byte for byte, and the backup is
// absent, the old one, or a complete copy. A temporary file left behind is
// allowed (nothing can remove it); a half-written data file is not.
//
// The program runs in a pseudo-terminal of our own, from a copy of the built
// binary in a fresh directory. Each command is run to its end first (three times), to
// learn its result and how long it takes; the kills are then spread over
// that time (and half as long again). The delays come from a seed that is
// printed; VELM_KILL_SEED=<seed> repeats them. The tests are named Slow so a
// sanitizer build can leave them out (--gtest_filter=-*Slow*), and
// VELM_SKIP_SLOW_TESTS=1 skips them too.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "soak/ProgramRun.h"
#include "support/Pty.h"
#include "support/Session.h"
#include "support/TempDir.h"
#include "tui/Text.h"

namespace velm {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using test::InodeOf;
using test::kTimeout;
using test::ProgramRun;
using test::Since;

constexpr int kRecords = 32767;
constexpr int kKills = 20;
constexpr int kTerms = 5;
// Runs to the end that measure a command's time; the longest counts, as the
// first may find the disk idle.
constexpr int kMeasures = 3;
constexpr std::size_t kRecordSize = 669;

// 32,767 discs with names and titles from a seeded generator, so that a sort
// by first name moves nearly every record.
const std::string& Fixture() {
  static const std::string bytes = [] {
    std::mt19937 rng(20261220);
    auto word = [&](int len) {
      std::string w;
      for (int i = 0; i < len; ++i) w += static_cast<char>((i == 0 ? 'A' : 'a') + rng() % 26);
      return w;
    };
    std::string out;
    out.reserve(kRecords * kRecordSize);
    for (int i = 0; i < kRecords; ++i) {
      out += test::RecordBytes(test::MakeRecord(word(3 + rng() % 8), word(3 + rng() % 10),
                                                word(5 + rng() % 20), "rock",
                                                {"Track " + std::to_string(i), word(8)}));
    }
    return out;
  }();
  return bytes;
}

bool SkipSlow() {
  const char* v = std::getenv("VELM_SKIP_SLOW_TESTS");
  return v != nullptr && *v != '\0' && std::strcmp(v, "0") != 0;
}

unsigned KillSeed() {
  if (const char* v = std::getenv("VELM_KILL_SEED"); v && *v)
    return static_cast<unsigned>(std::strtoul(v, nullptr, 10));
  return std::random_device{}();
}

const char* Verdict(const std::string& bytes, const std::string& before, const std::string& after) {
  if (bytes == after) return "new";
  if (bytes == before) return "old";
  return nullptr;
}

class KillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (SkipSlow()) GTEST_SKIP() << "VELM_SKIP_SLOW_TESTS is set";
    seed_ = KillSeed();
    rng_.seed(seed_);
    std::printf("kill seed %u (VELM_KILL_SEED=%u repeats the delays)\n", seed_, seed_);
    ::testing::Test::RecordProperty("kill_seed", std::to_string(seed_));
  }

  // A delay spread over the measured run time and half as long again.
  double Delay(double runTime) {
    std::uniform_real_distribution<double> d(0.0, runTime * 1.5);
    return d(rng_);
  }

  // The random delay before a kill: deliberate timing, so that the kill
  // lands anywhere in the command's run. Nothing is waited for.
  static void SleepFor(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  }

  // A command that replaces the data file, as the kill and SIGTERM runs see
  // it: how to bring a fresh run up to its last key, that key, the files
  // allowed afterwards and the words for the finished file.
  struct Replacing {
    const char* name;    // "delete", in the printed lines
    const char* result;  // "new": "the new one", "VELM.DAT is neither the old file nor ..."
    const char* key;     // the key that starts the work
    std::vector<std::string> files;
    std::function<void(ProgramRun&)> upToKey;
    // Checks after a kill beyond the data file (may be empty).
    std::function<void(ProgramRun&, int)> afterKill;
    // The run over the temporary file left behind, with the data file then.
    std::function<void(ProgramRun&, int, const std::string&)> rerun;
  };

  // Runs the command to its end kMeasures times, `check` looking at each
  // data file it leaves; the longest run gives the run time.
  template <typename Check>
  void MeasureRuns(const Replacing& c, double& runTime, Check check) {
    runTime = 0;
    for (int m = 0; m < kMeasures; ++m) {
      ProgramRun run;
      ASSERT_NO_FATAL_FAILURE(c.upToKey(run));
      ino_t inode = InodeOf(run.Path("VELM.DAT"));
      auto start = Clock::now();
      run.program->Send(c.key);
      ASSERT_NO_FATAL_FAILURE(run.WaitReplaced(inode));
      runTime = std::max(runTime, Since(start));
      ASSERT_NO_FATAL_FAILURE(check(test::ReadHostFile(run.Path("VELM.DAT")), m));
    }
  }

  // SIGKILL at kKills random moments: the old or the new data file, and once
  // a temporary file is left, a run over it works rightly.
  void KillRuns(const Replacing& c, const std::string& before, const std::string& after,
                double runTime) {
    int olds = 0, news = 0;
    bool rerun = false;
    for (int k = 1; k <= kKills; ++k) {
      ProgramRun run;
      ASSERT_NO_FATAL_FAILURE(c.upToKey(run));
      double delay = Delay(runTime);
      run.program->Send(c.key);
      SleepFor(delay);
      ASSERT_NO_FATAL_FAILURE(run.Kill());
      const char* verdict = Verdict(test::ReadHostFile(run.Path("VELM.DAT")), before, after);
      ASSERT_NE(verdict, nullptr) << "kill " << k << " after " << delay * 1000 << " ms (seed "
                                  << seed_ << "): VELM.DAT is neither the old file nor the "
                                  << c.result << " one";
      if (c.afterKill) c.afterKill(run, k);
      EXPECT_TRUE(run.Unexpected(c.files).empty()) << "kill " << k;
      (std::strcmp(verdict, "new") == 0 ? news : olds)++;
      std::printf("  kill %2d after %6.1f ms: %s%s\n", k, delay * 1000, verdict,
                  run.Leftovers().empty() ? "" : ", a temporary file left");
      if (!rerun && !run.Leftovers().empty()) {
        rerun = true;
        ASSERT_NO_FATAL_FAILURE(c.rerun(run, k, test::ReadHostFile(run.Path("VELM.DAT"))));
      }
    }
    std::printf("%s: %d kills, %d left the old file, %d the %s one\n", c.name, kKills, olds, news,
                c.result);
  }

  // SIGTERM is noted and the program ends in order once the work is done
  // (or before it began): the old or the new file, and nothing left behind.
  void TermRuns(const Replacing& c, const std::string& before, const std::string& after,
                double runTime) {
    for (int k = 1; k <= kTerms; ++k) {
      ProgramRun run;
      ASSERT_NO_FATAL_FAILURE(c.upToKey(run));
      double delay = Delay(runTime);
      run.program->Send(c.key);
      SleepFor(delay);
      run.program->Signal(SIGTERM);
      auto end = run.program->WaitForExit(kTimeout * 4);
      ASSERT_TRUE(end.has_value() && end->exited) << "SIGTERM " << k << run.Screen();
      EXPECT_EQ(end->status, 128 + SIGTERM) << "SIGTERM " << k;
      const char* verdict = Verdict(test::ReadHostFile(run.Path("VELM.DAT")), before, after);
      ASSERT_NE(verdict, nullptr) << "SIGTERM " << k << " after " << delay * 1000 << " ms (seed "
                                  << seed_ << "): VELM.DAT is neither the old file nor the "
                                  << c.result << " one";
      EXPECT_TRUE(run.Unexpected(c.files).empty() && run.Leftovers().empty()) << "SIGTERM " << k;
      std::printf("  SIGTERM %d after %6.1f ms: %s\n", k, delay * 1000, verdict);
    }
  }

  unsigned seed_ = 0;
  std::mt19937 rng_;
};

TEST_F(KillTest, SlowDeleteLeavesTheOldOrTheNewDataFile) {
  const std::string& before = Fixture();
  const std::string after = before.substr(kRecordSize);

  Replacing del{
      "delete",
      "new",
      "d",
      {"VELM.DAT"},
      [&](ProgramRun& run) {
        test::WriteHostFile(run.Path("VELM.DAT"), before);
        ASSERT_NO_FATAL_FAILURE(run.Start());
        ASSERT_NO_FATAL_FAILURE(run.UpToDeleteConfirmation());
      },
      nullptr,
      [&](ProgramRun& run, int k, const std::string& current) {
        // The next run deletes rightly, over the temporary file left behind.
        ASSERT_NO_FATAL_FAILURE(run.Start());
        ASSERT_NO_FATAL_FAILURE(run.DeleteFirst());
        EXPECT_TRUE(test::ReadHostFile(run.Path("VELM.DAT")) == current.substr(kRecordSize))
            << "a Delete after kill " << k << " went wrong";
        EXPECT_TRUE(run.Leftovers().empty()) << "a Delete after kill " << k;
        std::printf("  a Delete after kill %d, over the file left, deleted rightly\n", k);
      }};

  // To its end, for the run time.
  double runTime = 0;
  ASSERT_NO_FATAL_FAILURE(MeasureRuns(del, runTime, [&](const std::string& result, int) {
    ASSERT_TRUE(result == after) << "the finished Delete did not leave the records 2 to "
                                 << kRecords;
  }));
  std::printf("delete of record 1 of %d: %.0f ms\n", kRecords, runTime * 1000);

  ASSERT_NO_FATAL_FAILURE(KillRuns(del, before, after, runTime));
  ASSERT_NO_FATAL_FAILURE(TermRuns(del, before, after, runTime));
}

// True when the records are in ascending order of their upper-cased first
// names (the sort by field 1, order 1).
bool SortedByFirstName(const std::string& file) {
  std::string previous;
  for (std::size_t at = 0; at < file.size(); at += kRecordSize) {
    std::string key = UpCase(TrimRight(file.substr(at, 36)));
    if (key < previous) return false;
    previous = key;
  }
  return true;
}

TEST_F(KillTest, SlowSortLeavesTheOldOrTheSortedDataFile) {
  const std::string& before = Fixture();
  const std::string cfg("\x01\x01", 2);  // artist first name, ascending

  std::string sorted;
  Replacing sort{"sort",
                 "sorted",
                 "Y",
                 {"VELM.DAT", "VELM.CFG"},
                 [&](ProgramRun& run) {
                   test::WriteHostFile(run.Path("VELM.DAT"), before);
                   test::WriteHostFile(run.Path("VELM.CFG"), cfg);
                   ASSERT_NO_FATAL_FAILURE(run.Start());
                   ASSERT_NO_FATAL_FAILURE(run.UpToSortConfirmation());
                 },
                 [&](ProgramRun& run, int k) {
                   EXPECT_EQ(test::ReadHostFile(run.Path("VELM.CFG")), cfg) << "kill " << k;
                 },
                 [&](ProgramRun& run, int k, const std::string&) {
                   // The next run sorts rightly, over the temporary file left behind.
                   ASSERT_NO_FATAL_FAILURE(run.Start());
                   ASSERT_NO_FATAL_FAILURE(run.UpToSortConfirmation());
                   run.program->Send("Y");
                   ASSERT_NO_FATAL_FAILURE(run.UntilQuitQuestion());
                   EXPECT_TRUE(test::ReadHostFile(run.Path("VELM.DAT")) == sorted)
                       << "a sort after kill " << k << " went wrong";
                   EXPECT_TRUE(run.Leftovers().empty()) << "a sort after kill " << k;
                   std::printf("  a sort after kill %d, over the file left, sorted rightly\n", k);
                 }};

  // To its end, for the result and the run time.
  double runTime = 0;
  ASSERT_NO_FATAL_FAILURE(MeasureRuns(sort, runTime, [&](const std::string& result, int m) {
    if (m > 0) {
      ASSERT_TRUE(result == sorted) << "two sorts of the same file differ";
      return;
    }
    sorted = result;
    ASSERT_EQ(sorted.size(), before.size());
    ASSERT_NE(sorted, before);
    ASSERT_TRUE(SortedByFirstName(sorted)) << "the finished sort is not in order";
  }));
  std::printf("sort of %d records: %.0f ms\n", kRecords, runTime * 1000);

  ASSERT_NO_FATAL_FAILURE(KillRuns(sort, before, sorted, runTime));
  ASSERT_NO_FATAL_FAILURE(TermRuns(sort, before, sorted, runTime));
}

TEST_F(KillTest, SlowBackupLeavesNoHalfCopy) {
  const std::string& fixture = Fixture();
  const std::string data = fixture.substr(kRecordSize);  // after the Delete
  const std::string oldBackup = fixture.substr(0, 3 * kRecordSize);
  // From the start to the backup question at the end, the first record deleted.
  auto upToAnswer = [](ProgramRun& run) {
    ASSERT_NO_FATAL_FAILURE(run.Start());
    ASSERT_NO_FATAL_FAILURE(run.DeleteFirst());
    ASSERT_NO_FATAL_FAILURE(run.UpToBackupAnswer());
  };

  // To its end (no backup yet), for the run time.
  double runTime = 0;
  for (int m = 0; m < kMeasures; ++m) {
    ProgramRun run;
    test::WriteHostFile(run.Path("VELM.DAT"), fixture);
    ASSERT_NO_FATAL_FAILURE(upToAnswer(run));
    auto start = Clock::now();
    run.program->Send("Y");
    auto end = run.program->WaitForExit(kTimeout * 4);
    runTime = std::max(runTime, Since(start));
    ASSERT_TRUE(end.has_value() && end->exited && end->status == 0) << run.Screen();
    ASSERT_TRUE(test::ReadHostFile(run.Path("VELM.BAK")) == data)
        << "the finished backup is not a copy of the data file";
  }
  std::printf("backup of %d records: %.0f ms\n", kRecords - 1, runTime * 1000);

  int absent = 0, olds = 0, news = 0;
  bool rerun = false;
  for (int k = 1; k <= kKills; ++k) {
    // Every second run replaces an old backup.
    const bool withOld = k % 2 == 0;
    ProgramRun run;
    test::WriteHostFile(run.Path("VELM.DAT"), fixture);
    if (withOld) test::WriteHostFile(run.Path("VELM.BAK"), oldBackup);
    ASSERT_NO_FATAL_FAILURE(upToAnswer(run));
    if (withOld) {
      ASSERT_NO_FATAL_FAILURE(
          run.Key("Y", "WARNING! Backup file already exist. Over Write? (Y/N)"));
    }
    double delay = Delay(runTime);
    run.program->Send("Y");
    SleepFor(delay);
    ASSERT_NO_FATAL_FAILURE(run.Kill());
    std::string where = "kill " + std::to_string(k) + " after " + std::to_string(delay * 1000) +
                        " ms (seed " + std::to_string(seed_) + ")";
    EXPECT_TRUE(test::ReadHostFile(run.Path("VELM.DAT")) == data)
        << where << ": the data file changed";
    const char* verdict = nullptr;
    if (!test::HostExists(run.Path("VELM.BAK"))) {
      verdict = withOld ? nullptr : "absent";
    } else {
      verdict = Verdict(test::ReadHostFile(run.Path("VELM.BAK")), withOld ? oldBackup : "", data);
    }
    ASSERT_NE(verdict, nullptr) << where << ": VELM.BAK is "
                                << (test::HostExists(run.Path("VELM.BAK")) ? "a partial copy"
                                                                           : "gone");
    EXPECT_TRUE(run.Unexpected({"VELM.DAT", "VELM.BAK"}).empty()) << where;
    if (std::strcmp(verdict, "new") == 0) {
      ++news;
    } else if (std::strcmp(verdict, "old") == 0) {
      ++olds;
    } else {
      ++absent;
    }
    std::printf("  kill %2d after %6.1f ms%s: %s%s\n", k, delay * 1000,
                withOld ? " (old backup)" : "", verdict,
                run.Leftovers().empty() ? "" : ", a temporary file left");
    if (!rerun && !run.Leftovers().empty()) {
      // The next run backs up rightly, over the temporary file left behind.
      rerun = true;
      const bool backupThere = test::HostExists(run.Path("VELM.BAK"));
      ASSERT_NO_FATAL_FAILURE(upToAnswer(run));
      if (backupThere) {
        ASSERT_NO_FATAL_FAILURE(
            run.Key("Y", "WARNING! Backup file already exist. Over Write? (Y/N)"));
      }
      run.program->Send("Y");
      auto end = run.program->WaitForExit(kTimeout * 4);
      ASSERT_TRUE(end.has_value() && end->exited && end->status == 0) << run.Screen();
      EXPECT_TRUE(test::ReadHostFile(run.Path("VELM.BAK")) == data.substr(kRecordSize))
          << "a backup after kill " << k << " went wrong";
      EXPECT_TRUE(run.Leftovers().empty()) << "a backup after kill " << k;
      std::printf("  a backup after kill %d, over the file left, copied rightly\n", k);
    }
  }
  std::printf("backup: %d kills, %d left no backup, %d the old one, %d a complete copy\n", kKills,
              absent, olds, news);

  // SIGTERM during the copy: the program ends in order with 128 + SIGTERM,
  // the backup complete (the copy ran to its end before the signal was acted
  // on) or not made at all, and nothing left behind. Status 0 only when the
  // program had ended before the signal was sent.
  for (int k = 1; k <= kTerms; ++k) {
    ProgramRun run;
    test::WriteHostFile(run.Path("VELM.DAT"), fixture);
    ASSERT_NO_FATAL_FAILURE(upToAnswer(run));
    double delay = Delay(runTime);
    run.program->Send("Y");
    SleepFor(delay);
    const bool delivered = run.program->SignalWhileRunning(SIGTERM);
    auto end = run.program->WaitForExit(kTimeout * 4);
    ASSERT_TRUE(end.has_value() && end->exited) << "SIGTERM " << k << run.Screen();
    const bool copied = test::HostExists(run.Path("VELM.BAK"));
    EXPECT_EQ(end->status, delivered ? 128 + SIGTERM : 0) << "SIGTERM " << k;
    if (!delivered) {
      EXPECT_TRUE(copied) << "SIGTERM " << k;
    }
    if (copied) {
      EXPECT_TRUE(test::ReadHostFile(run.Path("VELM.BAK")) == data) << "SIGTERM " << k;
    }
    EXPECT_TRUE(test::ReadHostFile(run.Path("VELM.DAT")) == data) << "SIGTERM " << k;
    EXPECT_TRUE(run.Unexpected({"VELM.DAT", "VELM.BAK"}).empty() && run.Leftovers().empty())
        << "SIGTERM " << k;
    std::printf("  SIGTERM %d after %6.1f ms: %s (status %d%s)\n", k, delay * 1000,
                copied ? "complete copy" : "no backup", end->status,
                delivered ? "" : ", ended before the signal");
  }
}

}  // namespace
}  // namespace velm

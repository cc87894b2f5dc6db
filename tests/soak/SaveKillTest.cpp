// The saves of Add and Edit on the largest data file (32,767 records), and
// every small write, from outside: the built program in a pseudo-terminal.
// SIGKILL at random moments of a save leaves the old data file or the new
// one, byte for byte, and the next run starts and removes any temporary
// file left. SIGTERM during any write ends the program with 128 + SIGTERM
// once the file is whole, never with 0, and leaves nothing behind. The
// delays come from a seed that is printed; VELM_KILL_SEED=<seed> repeats
// them. Named Slow, like the other kill tests; VELM_SKIP_SLOW_TESTS=1 skips.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "soak/ProgramRun.h"
#include "support/Pty.h"
#include "support/Session.h"
#include "support/TempDir.h"

namespace velm {
namespace {

using Clock = std::chrono::steady_clock;
using test::InodeOf;
using test::kMenuPages;
using test::kTimeout;
using test::ProgramRun;
using test::Since;

constexpr int kRecords = 32767;
constexpr std::size_t kRecordSize = 669;
constexpr int kKills = 10;
constexpr int kTerms = 3;

const std::string& Fixture() {
  static const std::string bytes = [] {
    std::string out;
    out.reserve(kRecords * kRecordSize);
    for (int i = 1; i <= kRecords; ++i) {
      const std::string k = std::to_string(i);
      out += test::RecordBytes(test::MakeRecord("First" + k, "Last" + k, "Title " + k, "rock"));
    }
    return out;
  }();
  return bytes;
}

bool SkipSlow() {
  const char* v = std::getenv("VELM_SKIP_SLOW_TESTS");
  return v != nullptr && *v != '\0' && std::strcmp(v, "0") != 0;
}

unsigned Seed() {
  if (const char* v = std::getenv("VELM_KILL_SEED"); v && *v)
    return static_cast<unsigned>(std::strtoul(v, nullptr, 10));
  return std::random_device{}();
}

// A write of one command: the files it starts from, the way to its last
// key, that key, and when its file has changed.
struct Write {
  const char* name;
  std::string file;  // the file it writes ("a/REPORT.DAT" on drive A:)
  std::function<void(ProgramRun&)> arrange;
  std::function<void(ProgramRun&)> upToKey;
  std::string key;
};

std::string FileOf(const ProgramRun& run, const Write& w) {
  return test::ReadHostFile(run.Path(w.file));
}

// Waits until the file differs from `before` (bytes or inode).
void WaitChanged(ProgramRun& run, const Write& w, const std::string& before, ino_t inode) {
  auto start = Clock::now();
  while (FileOf(run, w) == before && InodeOf(run.Path(w.file)) == inode) {
    ASSERT_LT(Since(start), kTimeout * 4) << w.name << " never wrote" << run.Screen();
    run.program->Pump(0.002);
  }
}

class SaveKill : public ::testing::Test {
 protected:
  void SetUp() override {
    if (SkipSlow()) GTEST_SKIP() << "VELM_SKIP_SLOW_TESTS is set";
    seed_ = Seed();
    rng_.seed(seed_);
    std::printf("kill seed %u (VELM_KILL_SEED=%u repeats the delays)\n", seed_, seed_);
  }
  double Delay(double upTo) { return std::uniform_real_distribution<double>(0, upTo)(rng_); }
  // The random delay before a kill: deliberate timing, so that the kill
  // lands anywhere in the write. Nothing is waited for.
  static void SleepFor(double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); }

  // One run to the end: the file it leaves and how long the write took.
  void Measure(const Write& w, std::string& before, std::string& after, double& time) {
    ProgramRun run;
    w.arrange(run);
    before = FileOf(run, w);
    ASSERT_NO_FATAL_FAILURE(w.upToKey(run));
    const ino_t inode = InodeOf(run.Path(w.file));
    auto start = Clock::now();
    run.program->Send(w.key);
    ASSERT_NO_FATAL_FAILURE(WaitChanged(run, w, before, inode));
    time = Since(start);
    // The file is whole once the main menu is back.
    ASSERT_NO_FATAL_FAILURE(run.UntilQuitQuestion());
    after = FileOf(run, w);
    ASSERT_NE(after, before);
  }

  unsigned seed_ = 0;
  std::mt19937 rng_;
};

Write AddToTheLargestFile() {
  // The largest file Add extends: one record short of the most a data file holds.
  return {"Add", "VELM.DAT",
          [](ProgramRun& run) {
            test::WriteHostFile(run.Path("VELM.DAT"),
                                Fixture().substr(0, (kRecords - 1) * kRecordSize));
          },
          [](ProgramRun& run) {
            ASSERT_NO_FATAL_FAILURE(run.Start());
            ASSERT_NO_FATAL_FAILURE(run.Key("\r", "Record Entry"));
            run.program->Send("Zed");
            ASSERT_NO_FATAL_FAILURE(run.Key("\x1b", "Save This Entry? (Y/N)"));
          },
          "Y"};
}

Write EditInTheLargestFile() {
  return {"Edit", "VELM.DAT",
          [](ProgramRun& run) { test::WriteHostFile(run.Path("VELM.DAT"), Fixture()); },
          [](ProgramRun& run) {
            ASSERT_NO_FATAL_FAILURE(run.Start());
            ASSERT_NO_FATAL_FAILURE(run.MenuTo(3));
            ASSERT_NO_FATAL_FAILURE(run.Key("\r", "Pick List"));
            ASSERT_NO_FATAL_FAILURE(run.Key("\r", "Record Editing"));
            run.program->Send("X");
            ASSERT_NO_FATAL_FAILURE(run.Key("\x1b", "Save This Entry? (Y/N)"));
          },
          "Y"};
}

TEST_F(SaveKill, SlowAKilledSaveLeavesTheOldOrTheNewDataFile) {
  for (const Write& w : {AddToTheLargestFile(), EditInTheLargestFile()}) {
    SCOPED_TRACE(w.name);
    std::string before, after;
    double time = 0;
    ASSERT_NO_FATAL_FAILURE(Measure(w, before, after, time));
    std::printf("%s on %d records: the file changed after %.0f ms\n", w.name, kRecords,
                time * 1000);
    int olds = 0, news = 0;
    for (int k = 1; k <= kKills; ++k) {
      ProgramRun run;
      w.arrange(run);
      ASSERT_NO_FATAL_FAILURE(w.upToKey(run));
      const double delay = Delay(time * 1.5);
      run.program->Send(w.key);
      SleepFor(delay);
      ASSERT_NO_FATAL_FAILURE(run.Kill());
      const std::string now = FileOf(run, w);
      ASSERT_TRUE(now == before || now == after)
          << "kill " << k << " after " << delay * 1000 << " ms (seed " << seed_
          << "): VELM.DAT is neither the old file nor the new one (" << now.size() << " bytes)";
      (now == after ? news : olds)++;
      const bool left = !run.Leftovers().empty();
      std::printf("  kill %2d after %6.1f ms: %s%s\n", k, delay * 1000,
                  now == after ? "new" : "old", left ? ", a temporary file left" : "");
      if (left) {
        // The next run starts and takes away what the killed one left.
        ASSERT_NO_FATAL_FAILURE(run.Start());
        EXPECT_TRUE(run.Leftovers().empty()) << "kill " << k;
        EXPECT_TRUE(FileOf(run, w) == now) << "kill " << k;
      }
    }
    std::printf("%s: %d kills, %d left the old file, %d the new one\n", w.name, kKills, olds, news);
  }
}

TEST_F(SaveKill, SlowSigtermDuringAnyWriteEndsWith128PlusTheSignal) {
  const std::string three = test::RecordBytes(test::MakeRecord("Cy", "Moon", "Zulu")) +
                            test::RecordBytes(test::MakeRecord("Ann", "Lee", "Blue")) +
                            test::RecordBytes(test::MakeRecord("Bob", "Hill", "Alpha"));
  auto small = [three](ProgramRun& run) {
    test::WriteHostFile(run.Path("VELM.DAT"), three);
    // No search field marked, so the mark shows only once the space is taken.
    test::WriteHostFile(run.Path("VELM.CFG"), std::string("\x03\x01\x00", 3));
  };
  const std::vector<Write> writes = {
      AddToTheLargestFile(),
      EditInTheLargestFile(),
      {"search set-up", "VELM.CFG", small,
       [](ProgramRun& run) {
         ASSERT_NO_FATAL_FAILURE(run.Start());
         ASSERT_NO_FATAL_FAILURE(run.MenuTo(6));
         ASSERT_NO_FATAL_FAILURE(run.Key("\r", "Start Search"));
         ASSERT_NO_FATAL_FAILURE(run.KeyToHighlight("\x1b[B", "Setup Search"));
         ASSERT_NO_FATAL_FAILURE(run.Key("\r", "<Search Field Setup>"));
         ASSERT_NO_FATAL_FAILURE(run.Key(" ", "[*] First Name"));
       },
       "\r"},
      {"sort set-up", "VELM.CFG", small,
       [](ProgramRun& run) {
         ASSERT_NO_FATAL_FAILURE(run.Start());
         ASSERT_NO_FATAL_FAILURE(run.MenuTo(7));
         ASSERT_NO_FATAL_FAILURE(run.Key("\r", "Begin Sort"));
         ASSERT_NO_FATAL_FAILURE(run.KeyToHighlight("\x1b[B", "Sort Field Setup"));
         ASSERT_NO_FATAL_FAILURE(run.Key("\r", "Artist Last Name"));
         ASSERT_NO_FATAL_FAILURE(run.Key("\r", "Decending (Z to A)"));
         ASSERT_NO_FATAL_FAILURE(run.KeyToHighlight("\x1b[B", "Decending (Z to A)"));
       },
       "\r"},
      {"REPORT.DAT", "a/REPORT.DAT",
       [small](ProgramRun& run) {
         small(run);
         std::filesystem::create_directory(run.Path("a"));
         run.env = {{"VELM_DRIVE_A", run.Path("a")}};
       },
       [](ProgramRun& run) {
         ASSERT_NO_FATAL_FAILURE(run.Start());
         ASSERT_NO_FATAL_FAILURE(run.MenuTo(5));
         ASSERT_NO_FATAL_FAILURE(run.Key("\r", "Output To Printer"));
         ASSERT_NO_FATAL_FAILURE(run.KeyToHighlight("\x1b[B", "Output To File"));
         ASSERT_NO_FATAL_FAILURE(run.Key("\r", "Enter target drive letter"));
         ASSERT_NO_FATAL_FAILURE(run.Key("A", "Enter destination path"));
       },
       "\r"},
  };
  for (const Write& w : writes) {
    SCOPED_TRACE(w.name);
    std::string before, after;
    double time = 0;
    ASSERT_NO_FATAL_FAILURE(Measure(w, before, after, time));
    for (int k = 1; k <= kTerms; ++k) {
      ProgramRun run;
      w.arrange(run);
      ASSERT_NO_FATAL_FAILURE(w.upToKey(run));
      const double delay = Delay(time);
      run.program->Send(w.key);
      SleepFor(delay);
      ASSERT_TRUE(run.program->Signal(SIGTERM)) << "the program ended by itself";
      auto end = run.program->WaitForExit(kTimeout * 4);
      ASSERT_TRUE(end.has_value() && end->exited) << "SIGTERM " << k << run.Screen();
      EXPECT_EQ(end->status, 128 + SIGTERM) << "SIGTERM " << k;
      const std::string now = FileOf(run, w);
      EXPECT_TRUE(now == before || now == after)
          << "SIGTERM " << k << " after " << delay * 1000 << " ms (seed " << seed_ << ")";
      EXPECT_TRUE(run.Leftovers().empty()) << "SIGTERM " << k;
      std::printf("  %s: SIGTERM %d after %6.1f ms: %s, status %d\n", w.name, k, delay * 1000,
                  now == after ? "written" : "not written", end->status);
    }
  }
}

}  // namespace
}  // namespace velm

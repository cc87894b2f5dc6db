// Random input at the real terminal: key sequences, stray escape sequences,
// broken UTF-8, control characters and long pastes, sent to the built program
// in a pseudo-terminal. Whatever comes, it keeps running (or ends the way a
// key asked it to), never crashes or hangs, ends in order on SIGTERM and
// gives the terminal back. F2 starts /bin/true instead of a shell, so no
// random byte ever reaches a real shell; the printer is a file. Ctrl+\ is
// not sent: in the instant between the end of curses and the end of the
// process the terminal is in its normal mode again, where that key quits
// any program (with a core dump).
//
// Each round prints its seed; VELM_FUZZ_SEED=<seed> repeats one round, and
// VELM_FUZZ_ROUNDS sets how many run (default 6).
#include <gtest/gtest.h>
#include <signal.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "soak/ProgramRun.h"
#include "support/Pty.h"
#include "support/Session.h"
#include "support/TempDir.h"

namespace velm {
namespace {

using test::kTimeout;
using test::ProgramRun;

// What a terminal sends for the keys the program knows, and some it does not.
const char* const kSequences[] = {"\x1b[A",
                                  "\x1b[B",
                                  "\x1b[C",
                                  "\x1b[D",
                                  "\x1bOA",
                                  "\x1bOB",
                                  "\x1bOC",
                                  "\x1bOD",
                                  "\x1b[H",
                                  "\x1b[F",
                                  "\x1bOH",
                                  "\x1bOF",
                                  "\x1b[5~",
                                  "\x1b[6~",
                                  "\x1b[2~",
                                  "\x1b[3~",
                                  "\x1bOP",
                                  "\x1b[15~",
                                  "\x1b[21~",
                                  "\x1b[Z",
                                  "\x1b",
                                  "\r",
                                  "\t",
                                  "\x7f",
                                  "\b",
                                  "\x1b[1;5A",
                                  "\x1b[1;2B",
                                  "\x1b[99~",
                                  "\x1b[",
                                  "\x1bO",
                                  "\x1b[200~paste\x1b[201~",
                                  "\x1b[<0;10;10M",
                                  "\x1b[M   ",
                                  "\x1b]0;t\x07",
                                  "\xc3\xa9",
                                  "\xe2\x82\xac",
                                  "\xf0\x9f\x8e\xb5",
                                  "\xff",
                                  "\xc3",
                                  "\xe2\x82",
                                  "\x1b"
                                  "1",
                                  "\x1b"
                                  "0",
                                  "\x1a",
                                  "\x1bY",
                                  "\x1b[?1;2c"};

std::string RandomInput(std::mt19937& rng) {
  int pick = static_cast<int>(rng() % 100);
  if (pick < 55) return kSequences[rng() % (sizeof kSequences / sizeof *kSequences)];
  if (pick < 85) {
    static const char answers[] = "DYNRAdynra";
    return std::string(1, answers[rng() % 10]);
  }
  if (pick < 97) return std::string(1, static_cast<char>(32 + rng() % 95));
  // A paste: many characters at once.
  std::string paste(20 + rng() % 300, ' ');
  for (char& c : paste) c = static_cast<char>(32 + rng() % 95);
  return paste;
}

unsigned FuzzSeed(unsigned fallback) {
  const char* v = std::getenv("VELM_FUZZ_SEED");
  return v && *v ? static_cast<unsigned>(std::strtoul(v, nullptr, 10)) : fallback;
}

int FuzzRounds() {
  const char* v = std::getenv("VELM_FUZZ_ROUNDS");
  if (std::getenv("VELM_FUZZ_SEED")) return 1;
  return v && *v ? std::atoi(v) : 6;
}

// The data files a name typed with a leading backslash puts at the root of
// drive C: (the host's root).
std::set<std::string> RootFiles() {
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/", ec)) {
    std::string n = e.path().filename().string();
    std::string up = n;
    for (char& c : up) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (up.size() > 4 && (up.ends_with(".DAT") || up.ends_with(".BAK") || up.ends_with(".~QN")))
      names.insert(n);
  }
  return names;
}

// After a crash: the core file (where the system writes one into the
// program's directory) and what the program wrote are kept under /tmp.
std::string KeepEvidence(const ProgramRun& run, unsigned seed) {
  std::string keep = "/tmp/velm-fuzz-" + std::to_string(seed);
  std::error_code ec;
  std::filesystem::create_directories(keep, ec);
  for (const auto& e : std::filesystem::directory_iterator(run.dir->Path(), ec)) {
    std::string n = e.path().filename().string();
    if (n.rfind("core", 0) == 0 || n == "velm")
      std::filesystem::copy_file(e.path(), keep + "/" + n,
                                 std::filesystem::copy_options::overwrite_existing, ec);
  }
  test::WriteHostFile(keep + "/output", run.program->Output());
  return " (kept in " + keep + ")";
}

TEST(TerminalFuzz, RandomInputNeverCrashesOrHangs) {
  std::random_device device;
  const std::set<std::string> rootBefore = RootFiles();
  for (int round = 0; round < FuzzRounds(); ++round) {
    const unsigned seed = FuzzSeed(device());
    SCOPED_TRACE("fuzz seed " + std::to_string(seed));
    std::printf("fuzz round %d, seed %u (VELM_FUZZ_SEED=%u repeats it)\n", round + 1, seed, seed);
    std::mt19937 rng(seed);
    test::TempDir spool;
    ProgramRun run;
    run.env = {{"SHELL", "/bin/true"}, {"VELM_PRINTER", spool.Join("printer.out")}};
    test::WriteHostFile(spool.Join("printer.out"), "");
    std::string data;
    for (int i = 0; i < 20; ++i)
      data += test::RecordBytes(
          test::MakeRecord("Ann" + std::to_string(i), "Lee", "Blue", "rock", {"moon"}));
    test::WriteHostFile(run.Path("VELM.DAT"), data);
    ASSERT_NO_FATAL_FAILURE(run.Start());

    bool ended = false;
    for (int k = 0; k < 400 && !ended; ++k) {
      run.program->Send(RandomInput(rng));
      // A random pause of up to 20 ms, the output read meanwhile: deliberate
      // timing, so that the input comes in bursts of every spacing.
      run.program->Pump(static_cast<double>(rng() % 20) / 1000.0);
      if (auto end = run.program->WaitForExit(0)) {
        // Only a key may have ended it: Quit or Y to the quit question (0),
        // or a data file name through a missing directory, whose first use
        // ends in the fatal error (1).
        ASSERT_TRUE(end->exited) << "killed by signal " << end->signal << KeepEvidence(run, seed)
                                 << run.Screen();
        ASSERT_TRUE(end->status == 0 || end->status == 1) << "status " << end->status;
        ended = true;
      }
    }
    for (const std::string& name : RootFiles()) {
      if (rootBefore.count(name)) continue;
      std::printf("fuzz: a name typed at the root of drive C: made /%s; removed\n", name.c_str());
      std::filesystem::remove("/" + name);
    }
    if (ended) continue;
    run.program->Signal(SIGTERM);
    auto end = run.program->WaitForExit(kTimeout);
    ASSERT_TRUE(end.has_value()) << "no end after SIGTERM: the program hangs" << run.Screen();
    ASSERT_TRUE(end->exited) << "killed by signal " << end->signal << KeepEvidence(run, seed)
                             << run.Screen();
    // SIGTERM, or an end a key asked for while the last keys were read.
    EXPECT_TRUE(end->status == 128 + SIGTERM || end->status == 0 || end->status == 1)
        << "status " << end->status;
    EXPECT_TRUE(run.program->LineMode()) << "the terminal is still raw";
  }
}

}  // namespace
}  // namespace velm

// Ctrl+Z at the instant the program ends: curses has given the terminal back
// (its normal mode, where Ctrl+Z is a stop signal again) while the program
// still takes its screen down. The stop must not run curses' own redraw on
// a screen half taken down, nor take the terminal again to draw the
// program's screen once more; the program ends with its status, never by a
// crash, and the terminal is the user's again. The stop signals are sent as fast as they go while
// the program ends, the way a held-down Ctrl+Z would send them. (Found by the terminal fuzz: a
// crash in curses' stop handler while the screen was taken down.)
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "soak/ProgramRun.h"
#include "support/Pty.h"

namespace velm {
namespace {

using test::kTimeout;
using test::ProgramRun;

// The window is short: many ends, each with its burst of stops.
constexpr int kRounds = 100;

TEST(StopWhileEnding, SlowStopsDuringTheEndNeverCrash) {
  for (int round = 1; round <= kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ProgramRun run;
    std::string exe = run.dir->Join("velm");
    std::filesystem::copy_file(VELM_BINARY, exe);
    test::PtyOptions options;
    options.directory = run.dir->Path();
    // In a sanitizer build the leak check at the end stops the program's
    // threads itself, which a storm of stops and continues upsets.
    options.env = {{"ASAN_OPTIONS", "detect_leaks=0"}};
    run.program = std::make_unique<test::PtyProgram>(std::vector<std::string>{exe}, options);
    ASSERT_TRUE(run.program->WaitForText("Press any key to continue", kTimeout));
    // Esc on the welcome screen ends the program at once.
    const std::size_t before = run.program->Output().size();
    run.program->Send("\x1b");
    // Once curses has given the terminal back, stop and continue the
    // program as fast as the signals go until it has ended.
    auto start = std::chrono::steady_clock::now();
    while (run.program->Output().find("\x1b[?1049l", before) == std::string::npos) {
      ASSERT_LT(test::Since(start), kTimeout) << "the program never left its screen";
      run.program->Pump(0.001);
    }
    std::optional<test::PtyExit> end;
    int sent = 0;
    while (!(end = run.program->WaitForExit(0))) {
      ASSERT_LT(test::Since(start), kTimeout) << "the program never ended";
      run.program->Signal(SIGTSTP);
      run.program->Signal(SIGCONT);
      // What curses writes on each stop is read now and then, as a terminal
      // would, so its writes never wait.
      if (++sent % 32 == 0) run.program->Pump(0);
    }
    ASSERT_TRUE(end->exited) << "killed by signal " << end->signal;
    EXPECT_EQ(end->status, 0);
    // And the terminal stays given back: curses never took it again to draw
    // the program's screen once more.
    const std::string& out = run.program->Output();
    EXPECT_EQ(out.find("\x1b[?1049h", out.rfind("\x1b[?1049l")), std::string::npos)
        << "the screen was drawn again after the end";
    EXPECT_TRUE(run.program->LineMode()) << "the terminal is left raw";
  }
}

}  // namespace
}  // namespace velm

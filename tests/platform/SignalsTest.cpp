#include "platform/process/Signals.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

namespace velm {
namespace {

class SignalsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallSignalHandlers();
    ClearPendingSignal();
    DrainSignalPipe();
    TakeResizeNotice();
  }
  void TearDown() override {
    ClearPendingSignal();
    DrainSignalPipe();
  }
  static bool PipeReadable() {
    pollfd fd{SignalPipeFd(), POLLIN, 0};
    return poll(&fd, 1, 0) == 1 && (fd.revents & POLLIN);
  }
};

TEST_F(SignalsTest, EndSignalsAreNotedAndWakeThePipe) {
  ASSERT_TRUE(SignalHandlersInstalled());
  ASSERT_GE(SignalPipeFd(), 0);
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    ClearPendingSignal();
    DrainSignalPipe();
    EXPECT_FALSE(PipeReadable());
    raise(sig);
    EXPECT_EQ(PendingSignal(), sig);
    EXPECT_TRUE(PipeReadable());
    DrainSignalPipe();
    EXPECT_FALSE(PipeReadable());
  }
}

TEST_F(SignalsTest, TheFirstSignalIsKept) {
  raise(SIGHUP);
  raise(SIGTERM);
  EXPECT_EQ(PendingSignal(), SIGHUP);
}

TEST_F(SignalsTest, ResizeIsNotedOnce) {
  EXPECT_FALSE(TakeResizeNotice());
  raise(SIGWINCH);
  EXPECT_EQ(PendingSignal(), 0);
  EXPECT_TRUE(TakeResizeNotice());
  EXPECT_FALSE(TakeResizeNotice());
}

TEST_F(SignalsTest, BrokenPipesDoNotKill) {
  struct sigaction sa {};
  sigaction(SIGPIPE, nullptr, &sa);
  EXPECT_EQ(sa.sa_handler, SIG_IGN);
  raise(SIGPIPE);  // would end the test run if it were not ignored
}

TEST_F(SignalsTest, InstallingTwiceKeepsThePipe) {
  int fd = SignalPipeFd();
  InstallSignalHandlers();
  EXPECT_EQ(SignalPipeFd(), fd);
}

// The end of a run: a signal caught on the way, or one that comes while the
// process ends, never leaves the status at 0. Each case runs in a child, since
// after FinishRun a signal ends the process.
TEST_F(SignalsTest, ASignalAtTheEndNeverEndsWithZero) {
  struct Case {
    const char* name;
    bool before;   // the signal is caught before the run is finished
    int status;    // what the run ended with
    int expected;  // the exit status of the process
  } const cases[] = {
      {"caught before, run ended with 0", true, 0, 128 + SIGTERM},
      {"caught before, run ended with 1", true, 1, 1},
      {"comes while ending after 0", false, 0, 128 + SIGTERM},
      {"comes while ending after 1", false, 1, 1},
  };
  for (const Case& c : cases) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (c.before) raise(SIGTERM);
      int status = FinishRun(c.status);
      if (!c.before) raise(SIGTERM);
      _exit(status);
    }
    int raw = 0;
    ASSERT_EQ(waitpid(child, &raw, 0), child);
    ASSERT_TRUE(WIFEXITED(raw)) << c.name;
    EXPECT_EQ(WEXITSTATUS(raw), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace velm

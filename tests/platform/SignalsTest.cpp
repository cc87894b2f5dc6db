#include "platform/Signals.h"

#include <gtest/gtest.h>
#include <poll.h>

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

}  // namespace
}  // namespace velm

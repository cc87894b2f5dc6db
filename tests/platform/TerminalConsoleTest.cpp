/*
 * Runs a TerminalConsole inside the test process, without a real screen, and checks what it
 * writes, the size and colours it reports, how signals end its waits, its clocks and its shell.
 * Scoped helpers change the environment and the standard descriptors around a console and restore
 * them on destruction, so the order in which locals are declared matters. The signal tests share
 * the pending signal and the signal pipe of the whole process, which their fixture clears before
 * and after each test. A caught signal comes out of a wait as a ProgramEnd with status 128 plus
 * the signal number.
 */
#include "platform/terminal/TerminalConsole.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "platform/pc/Errors.h"
#include "platform/process/Signals.h"

namespace velm {
namespace {

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied before the change, because setenv and unsetenv may invalidate the
    // pointer that getenv returned.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the callers pass string
  // literals.
  const char* name_;
  // Empty means the variable was not set, which is restored differently from one set to an empty
  // string.
  std::optional<std::string> old_;
};

// Points a standard descriptor somewhere else for the life of the object.
class ScopedFd {
 public:
  // The copy is taken in the initializer list, before dup2 replaces the descriptor. The target
  // stays the caller's to close.
  ScopedFd(int fd, int target) : fd_(fd), saved_(dup(fd)) { dup2(target, fd); }
  ~ScopedFd() {
    dup2(saved_, fd_);
    close(saved_);
  }

 private:
  int fd_;
  int saved_;
};

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  // A file that can't be opened yields an empty string, not an error.
  s << in.rdbuf();
  return s.str();
}

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "velm-term-XXXXXX").string();
    // mkdtemp writes the final name over the X's in place, so it needs a modifiable string.
    path_ = mkdtemp(tmpl.data());
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// What the console writes to stdout while it does not hold the terminal.
std::string Stdout(const std::function<void(TerminalConsole&)>& action) {
  TempDir dir;
  auto file = dir.path() / "out";
  int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  {
    // Declared before the console, so the console is destroyed first and whatever it writes while
    // ending still goes to the file.
    ScopedFd redirect(STDOUT_FILENO, fd);
    TerminalConsole console;
    action(console);
  }
  close(fd);
  return ReadFile(file);
}

TEST(TerminalConsoleTest, EchoBeforeTheScreenIsShownGoesStraightOut) {
  std::string out = Stdout([](TerminalConsole& c) {
    c.EchoNewLine();
    c.EchoText("VELM must run in resident dirctory. Caf\x82 \xC9\xCD\xBB");
    c.EchoNewLine();
    c.Beep();
  });
  // Code page 437 bytes leave as UTF-8: 0x82 becomes é, and 0xC9 0xCD 0xBB become box characters.
  // The beep is the plain BEL byte.
  EXPECT_EQ(out, "\nVELM must run in resident dirctory. Caf\u00E9 \u2554\u2550\u2557\n\a");
}

TEST(TerminalConsoleTest, EchoAfterGiveBackGoesStraightOut) {
  std::string out = Stdout([](TerminalConsole& c) {
    c.GiveBack();
    c.EchoText("FATAL ERROR: error# 61 at address 1234 ");
    c.EchoNewLine();
    // Taking the terminal back without showing a screen writes nothing, so no bytes appear between
    // the newline and the bullet.
    c.TakeBack();
    c.GiveBack();
    c.EchoText("\x07");  // a control byte is shown, never sent raw
  });
  EXPECT_EQ(out, "FATAL ERROR: error# 61 at address 1234 \n\u2022");
}

TEST(TerminalConsoleTest, SizeWithoutATerminal) {
  int null = open("/dev/null", O_RDWR);
  TerminalSize size, fallback;
  {
    // With all three descriptors on /dev/null no terminal can tell its size, which leaves LINES
    // and COLUMNS and then 25 by 80. The results are checked after the block, since a failure
    // message printed inside it would be lost.
    ScopedFd in(STDIN_FILENO, null), out(STDOUT_FILENO, null), err(STDERR_FILENO, null);
    TerminalConsole console;
    {
      ScopedEnv lines("LINES", "30"), columns("COLUMNS", "100");
      size = console.Size();
    }
    ScopedEnv lines("LINES", nullptr), columns("COLUMNS", nullptr);
    fallback = console.Size();
  }
  close(null);
  EXPECT_EQ(size.rows, 30);
  EXPECT_EQ(size.cols, 100);
  EXPECT_EQ(fallback.rows, 25);
  EXPECT_EQ(fallback.cols, 80);
}

TEST(TerminalConsoleTest, ColoursFromTheTerminalDescription) {
  struct Case {
    const char* term;
    const char* noColor;
    bool colors;
  };
  const Case cases[] = {
      {"xterm-256color", nullptr, true},    {"xterm-256color", "1", false},
      {"xterm-256color", "", true},         {"xterm-mono", nullptr, false},
      {"no-such-terminal", nullptr, false},
  };
  for (const Case& c : cases) {
    // Both variables are set before the console is built. An empty NO_COLOR counts as not set.
    ScopedEnv term("TERM", c.term), noColor("NO_COLOR", c.noColor);
    TerminalConsole console;
    EXPECT_EQ(console.HasColors(), c.colors)
        << c.term << " NO_COLOR=" << (c.noColor ? c.noColor : "(unset)");
  }
}

class SignalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // This must come before any raise: by default SIGTERM, SIGHUP and SIGINT would end the test
    // run.
    InstallSignalHandlers();
    ClearPendingSignal();
    DrainSignalPipe();
  }
  void TearDown() override {
    ClearPendingSignal();
    DrainSignalPipe();
  }
};

TEST_F(SignalTest, SleepEndsTheProgramOnAPendingSignal) {
  TerminalConsole console;
  raise(SIGTERM);
  try {
    console.Sleep(30);
    FAIL() << "Sleep went on after SIGTERM";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 128 + SIGTERM);
  }
}

TEST_F(SignalTest, ASignalWakesASleep) {
  TerminalConsole console;
  std::thread sender([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kill(getpid(), SIGHUP);
  });
  std::optional<int> status;
  try {
    console.Sleep(30);
  } catch (const ProgramEnd& end) {
    status = end.status;
  }
  // Joined before the assertion, which leaves the function when it fails; destroying a thread that
  // is still joinable would end the process.
  sender.join();
  ASSERT_TRUE(status.has_value()) << "Sleep was not woken by SIGHUP";
  EXPECT_EQ(*status, 128 + SIGHUP);
}

TEST_F(SignalTest, KeyReadWhileGivenBackEndsOnASignal) {
  TerminalConsole console;
  console.GiveBack();
  EXPECT_FALSE(console.PollEvent().has_value());
  raise(SIGINT);
  EXPECT_THROW(console.PollEvent(), ProgramEnd);
  // The first throw does not use up the pending signal, so a later call ends the program too.
  EXPECT_THROW(console.WaitForKey(30), ProgramEnd);
}

TEST(TerminalConsoleTest, ShortSleepReturns) {
  TerminalConsole console;
  double start = console.MonotonicSeconds();
  console.Sleep(0.02);
  EXPECT_GE(console.MonotonicSeconds() - start, 0.02);
  console.Sleep(-1);  // nothing to wait
}

TEST(TerminalConsoleTest, WallClockIsSecondsSinceMidnight) {
  TerminalConsole console;
  double t = console.WallSeconds();
  EXPECT_GE(t, 0.0);
  // During a leap second tm_sec is 60, so 23:59:60 is 86400 plus a fraction below one.
  EXPECT_LT(t, 86400.0 + 1.0);  // a leap second
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  double expected = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
  double diff = t - expected;
  if (diff < -43200) diff += 86400;  // midnight passed between the two readings
  EXPECT_NEAR(diff, 0.0, 2.0);
}

TEST_F(SignalTest, ShellRunsInTheGivenDirectoryWithoutArguments) {
  TempDir dir;
  auto out = dir.path() / "shell.out";
  auto script = dir.path() / "fake-shell";
  {
    // The inner block closes the script before it is run, so its text is on disk and no writer
    // holds it open.
    std::ofstream s(script);
    s << "#!/bin/sh\npwd > \"" << out.string() << "\"\necho \"$#\" >> \"" << out.string() << "\"\n";
  }
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  auto work = dir.path() / "music";
  std::filesystem::create_directory(work);
  {
    ScopedEnv shell("SHELL", script.c_str());
    TerminalConsole console;
    console.GiveBack();
    console.RunShell(work.string());
  }
  // The path is made canonical because the temporary directory may lie behind a symbolic link. The
  // 0 is the number of arguments the shell received.
  std::string expected = std::filesystem::canonical(work).string() + "\n0\n";
  EXPECT_EQ(ReadFile(out), expected);
  // Our handlers are back: SIGINT is caught, not ignored.
  struct sigaction sa {};
  sigaction(SIGINT, nullptr, &sa);
  EXPECT_NE(sa.sa_handler, SIG_IGN);
  EXPECT_NE(sa.sa_handler, SIG_DFL);
}

}  // namespace
}  // namespace velm

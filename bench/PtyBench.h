#pragma once
// A program in a pseudo-terminal of 80 x 25 (TERM=xterm-256color), its output
// played on a terminal screen (tests/support/Pty.h), for the benchmarks that
// time what a user waits for: a wait ends with the last byte of the frame
// that shows what is waited for, once the output has then stayed quiet for
// 20 ms (the quiet time itself is not counted).
//
// Every wait is set against its floor, measured in the same run:
//   RoundTrip    a key sent to `cat` on a raw terminal until its byte is back:
//                the least any answer to a key can take on this machine;
//   ShowFrame    the start of `cat` with the bytes of a frame until they are
//                all on the terminal: the least a start can take;
//   CopyAndSync  `cp` of a data file and `sync` of the copy: the least a
//                command that rewrites the file can take.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "records/Record.h"
#include "support/Pty.h"

namespace bench {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using velm::test::PtyScreen;

constexpr auto kQuiet = std::chrono::milliseconds(20);
constexpr auto kTimeout = std::chrono::seconds(30);

inline double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

inline double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The counters of a wait timed with the windows animated and with
// VELM_ANIMATE=0: the medians, the animation's share and the ratio to the
// wait's floor, measured in the same run.
inline void ReportWait(benchmark::State& state, const std::vector<double>& animated,
                       const std::vector<double>& still, double floorMs) {
  const double a = Median(animated), s = Median(still);
  state.counters["ms"] = a;
  state.counters["still_ms"] = s;
  state.counters["animation_ms"] = a - s;
  state.counters["floor_ms"] = floorMs;
  state.counters["x_floor"] = a / floorMs;
}

// Writes a data file of `count` records, each space-filled and then given
// its fields by fill(record, i), i from 1 in file order.
template <class Fill>
void WriteDataFile(const std::string& path, int count, Fill fill) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) throw std::runtime_error("cannot write the data file " + path);
  velm::CdRecord r;
  for (int i = 1; i <= count; ++i) {
    std::memset(&r, ' ', sizeof r);
    fill(r, i);
    std::fwrite(&r, sizeof r, 1, f);
  }
  std::fclose(f);
}

// A directory of its own under /tmp, removed afterwards.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = "/tmp/velm-bench-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& Path() const { return path_; }
  std::string Join(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

using Env = std::vector<std::pair<std::string, std::string>>;

// A program on a terminal of its own; killed and reaped when it goes.
class Terminal {
 public:
  // argv[0] is a path; the program runs in `dir` with `env` added.
  Terminal(std::vector<std::string> argv, const std::string& dir, const Env& env = {})
      : screen_(25, 80) {
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    struct winsize ws {};
    ws.ws_row = 25;
    ws.ws_col = 80;
    started_ = Clock::now();
    pid_ = forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ < 0) throw std::runtime_error("forkpty failed");
    if (pid_ == 0) {
      if (chdir(dir.c_str()) != 0) _exit(126);
      setenv("TERM", "xterm-256color", 1);
      setenv("LANG", "C.UTF-8", 1);
      setenv("ESCDELAY", "25", 1);
      unsetenv("NO_COLOR");
      unsetenv("VELM_ANIMATE");
      for (const auto& [key, value] : env) setenv(key.c_str(), value.c_str(), 1);
      execv(args[0], args.data());
      _exit(127);
    }
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  }
  ~Terminal() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  Clock::time_point Started() const { return started_; }
  Clock::time_point LastByte() const { return lastByte_; }
  pid_t Pid() const { return pid_; }
  const PtyScreen& Screen() const { return screen_; }
  const std::string& Output() const { return out_; }

  // Sends the bytes of a key and returns the moment they went.
  Clock::time_point Send(const std::string& bytes) {
    const auto now = Clock::now();
    if (write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
      throw std::runtime_error("write to the terminal failed");
    return now;
  }

  void SetSize(int rows, int cols) {
    struct winsize ws {};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ioctl(master_, TIOCSWINSZ, &ws);
  }

  // Reads what has arrived, waiting at most `wait` for it; false when nothing came.
  bool ReadSome(Clock::duration wait) {
    pollfd fd{master_, POLLIN, 0};
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(wait).count();
    if (poll(&fd, 1, static_cast<int>(std::max<long long>(ms, 0))) <= 0) return false;
    char buf[65536];
    const ssize_t n = read(master_, buf, sizeof buf);
    if (n <= 0) {
      if (n < 0 && errno == EAGAIN) return false;
      ended_ = true;  // EIO: the program has closed the terminal
      return false;
    }
    lastByte_ = Clock::now();
    const std::string chunk(buf, static_cast<std::size_t>(n));
    out_ += chunk;
    screen_.Feed(chunk);
    return true;
  }

  // Reads until the screen shows what `done` looks for and the output has
  // then been quiet for kQuiet; returns the moment of the last byte.
  Clock::time_point WaitFor(const std::function<bool(const PtyScreen&)>& done, const char* what) {
    const auto deadline = Clock::now() + kTimeout;
    while (!done(screen_)) {
      if (Clock::now() > deadline || ended_)
        throw std::runtime_error(std::string("the screen never showed ") + what + "\n" +
                                 screen_.Dump());
      ReadSome(std::chrono::milliseconds(50));
    }
    while (ReadSome(kQuiet)) {
    }
    return lastByte_;
  }
  Clock::time_point WaitForText(const std::string& text) {
    return WaitFor([&](const PtyScreen& s) { return s.Has(text); }, text.c_str());
  }

  // Waits for the end; the exit status, or -1.
  int WaitExit() {
    const auto deadline = Clock::now() + kTimeout;
    while (Clock::now() < deadline) {
      ReadSome(std::chrono::milliseconds(20));
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
    }
    return -1;
  }

 private:
  PtyScreen screen_;
  pid_t pid_ = -1;
  int master_ = -1;
  std::string out_;
  bool ended_ = false;
  Clock::time_point started_{};
  Clock::time_point lastByte_{};
};

// The terminal sends the cursor keys in application mode, which curses asks for.
inline const std::string kDown = "\x1bOB";
inline const std::string kUp = "\x1bOA";
inline const std::string kPgDn = "\x1b[6~";
inline const std::string kEnter = "\r";

inline const std::string kWelcomeEnd = "Press any key to continue";
inline const std::string kAddPage = "ADD A COMPACT DISC TO DATA BASE";
inline const std::string kQuitQuestion = "End program? (Y/N)";

// The main menu is complete: its last item, its hint and the help page of
// the highlighted item stand on the screen.
inline bool MainMenuShows(const PtyScreen& s, const std::string& helpLine) {
  return s.Row(16).find("Quit") != std::string::npos &&
         s.Row(17).find("Enter>") != std::string::npos && s.Has(helpLine) && s.Has("<F10> About");
}

// The built program, copied into a directory of its own with any files it
// should find there.
class Velm {
 public:
  explicit Velm(const Env& env = {}, const std::string& dataFile = "") {
    const std::string program = dir_.Join("velm");
    fs::copy_file(VELM_BINARY, program);
    fs::permissions(program, fs::perms::owner_all);
    if (!dataFile.empty()) fs::copy_file(dataFile, dir_.Join("VELM.DAT"));
    env_ = env;
  }
  // Starts the program.
  Terminal& Start() {
    terminal_.emplace_back(
        std::make_unique<Terminal>(std::vector<std::string>{"./velm"}, dir_.Path(), env_));
    return *terminal_.back();
  }
  // Starts it and takes it to the main menu.
  Terminal& StartAtMainMenu() {
    Terminal& t = Start();
    t.WaitForText(kWelcomeEnd);
    t.Send(" ");
    t.WaitFor([](const PtyScreen& s) { return MainMenuShows(s, kAddPage); }, "the main menu");
    return t;
  }
  const ScratchDir& Dir() const { return dir_; }

 private:
  ScratchDir dir_;
  Env env_;
  std::vector<std::unique_ptr<Terminal>> terminal_;
};

// Esc Y from the main menu; the exit status (-1 when it did not end).
inline int Quit(Terminal& t) {
  t.Send("\x1b");
  t.WaitForText(kQuitQuestion);
  t.Send("Y");
  return t.WaitExit();
}

// RoundTrip: `cat` on a raw terminal answers each byte; the median of `n`.
inline double RoundTripMs(int n = 50) {
  ScratchDir dir;
  Terminal t({"/bin/sh", "-c", "stty raw -echo && exec cat"}, dir.Path());
  // The first answer shows that stty has run and cat reads.
  for (int tries = 0; tries < 100; ++tries) {
    t.Send("x");
    if (t.ReadSome(std::chrono::milliseconds(100))) break;
  }
  while (t.ReadSome(kQuiet)) {
  }
  std::vector<double> times;
  for (int i = 0; i < n; ++i) {
    const std::size_t before = t.Output().size();
    const auto sent = t.Send("x");
    while (t.Output().size() == before)
      if (!t.ReadSome(std::chrono::seconds(1))) throw std::runtime_error("cat did not answer");
    times.push_back(Ms(t.LastByte() - sent));
  }
  return Median(times);
}

// ShowFrame: `cat` started with the bytes of a frame until the last of them
// is on the terminal; the median of `n`.
inline double ShowFrameMs(const std::string& frameBytes, int n = 20) {
  ScratchDir dir;
  {
    std::ofstream out(dir.Join("frame"), std::ios::binary);
    out << frameBytes;
  }
  std::vector<double> times;
  for (int i = 0; i < n; ++i) {
    Terminal t({"/bin/cat", dir.Join("frame")}, dir.Path());
    std::size_t got = 0;
    while (got < frameBytes.size()) {
      if (!t.ReadSome(std::chrono::seconds(1))) break;
      got = t.Output().size();
    }
    times.push_back(Ms(t.LastByte() - t.Started()));
    t.WaitExit();
  }
  return Median(times);
}

// CopyAndSync: `cp` of the file and `sync` of the copy; the median of `n`.
inline double CopyAndSyncMs(const std::string& file, int n = 5) {
  const std::string copy = file + ".cp";
  const std::string command = "cp " + file + " " + copy + " && sync " + copy;
  std::vector<double> times;
  for (int i = 0; i < n; ++i) {
    ::sync();
    const auto start = Clock::now();
    if (std::system(command.c_str()) != 0) throw std::runtime_error("cp failed");
    times.push_back(Ms(Clock::now() - start));
  }
  std::error_code ec;
  fs::remove(copy, ec);
  return Median(times);
}

}  // namespace bench

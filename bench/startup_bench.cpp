// The built program in a pseudo-terminal of 80 x 25 (TERM=xterm-256color),
// run from a temporary directory that holds a copy of it. Measures:
//
//   StartToWelcomeFrame  time from the fork to the last byte of the first
//                        complete frame: the output has shown the welcome's
//                        "Press any key to continue" and then stayed quiet
//                        for 20 ms (the quiet time itself is not counted).
//                        The welcome window opens with its exploding
//                        animation, which is paced to about a quarter second.
//   DownKeyBytes         bytes the terminal receives for one Down on the main
//                        menu (until the help page of Delete has shown and
//                        20 ms passed quietly), against a full repaint: the
//                        console repaints everything after a change of size,
//                        so the terminal is made 80 x 24 and then 80 x 25
//                        again, and the bytes after the second change are the
//                        repaint of the whole 25-row screen.
//   IdleAtMainMenu       CPU time (user + system) and context switches of the
//                        program in 10 seconds at the main menu without a key,
//                        and the bytes it writes meanwhile. The goal is none.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto kQuiet = std::chrono::milliseconds(20);
constexpr auto kTimeout = std::chrono::seconds(10);

const std::string kWelcomeEnd = "Press any key to continue";
const std::string kAddPage = "ADD A COMPACT DISC TO DATA BASE";
const std::string kDeletePage = "DELETE A COMPACT DISC FROM DATA BASE";
const std::string kQuitQuestion = "End program? (Y/N)";
// The terminal sends the cursor keys in application mode, which curses asks for.
const std::string kDown = "\x1bOB";
const std::string kUp = "\x1bOA";

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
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

 private:
  std::string path_;
};

// The program in a pseudo-terminal; ended and reaped when it goes.
class PtyProgram {
 public:
  PtyProgram() {
    program_ = dir_.Path() + "/velm";
    fs::copy_file(VELM_BINARY, program_);
    fs::permissions(program_, fs::perms::owner_all);
  }

  ~PtyProgram() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  void Start() {
    struct winsize ws {};
    ws.ws_row = 25;
    ws.ws_col = 80;
    started_ = Clock::now();
    pid_ = forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ < 0) throw std::runtime_error("forkpty failed");
    if (pid_ == 0) {
      if (chdir(dir_.Path().c_str()) != 0) _exit(126);
      setenv("TERM", "xterm-256color", 1);
      setenv("LANG", "C.UTF-8", 1);
      setenv("ESCDELAY", "25", 1);
      unsetenv("NO_COLOR");
      execl("./velm", "velm", static_cast<char*>(nullptr));
      _exit(127);
    }
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  }

  Clock::time_point Started() const { return started_; }
  pid_t Pid() const { return pid_; }

  // Reads what has arrived, waiting at most `wait`; false once the wait ended
  // without output.
  bool ReadSome(Clock::duration wait) {
    pollfd fd{master_, POLLIN, 0};
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(wait).count();
    int r = poll(&fd, 1, static_cast<int>(ms < 0 ? 0 : ms));
    if (r <= 0) return false;
    char buf[65536];
    ssize_t n = read(master_, buf, sizeof buf);
    if (n <= 0) {
      if (n < 0 && errno == EAGAIN) return false;
      ended_ = true;  // EIO: the program has closed the terminal
      return false;
    }
    out_.append(buf, static_cast<std::size_t>(n));
    lastByte_ = Clock::now();
    return true;
  }

  // Reads until the output since `from` contains `text` and then stays quiet
  // for kQuiet. Returns the bytes received since `from` (throws on timeout).
  std::size_t ReadFrame(std::size_t from, const std::string& text) {
    auto deadline = Clock::now() + kTimeout;
    while (out_.find(text, from) == std::string::npos) {
      if (Clock::now() > deadline || ended_) throw std::runtime_error("no \"" + text + "\"");
      ReadSome(std::chrono::milliseconds(100));
    }
    WaitQuiet();
    return out_.size() - from;
  }

  void WaitQuiet() {
    while (ReadSome(kQuiet)) {
    }
  }

  void Send(const std::string& bytes) {
    if (write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
      throw std::runtime_error("write to the terminal failed");
  }

  void SetSize(int rows, int cols) {
    struct winsize ws {};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ioctl(master_, TIOCSWINSZ, &ws);
  }

  std::size_t Size() const { return out_.size(); }
  Clock::time_point LastByte() const { return lastByte_; }

  // Esc Y from the main menu; the exit status (-1 when it did not end).
  int Quit() {
    Send("\x1b");
    ReadFrame(Size(), kQuitQuestion);
    Send("Y");
    auto deadline = Clock::now() + kTimeout;
    while (Clock::now() < deadline) {
      ReadSome(std::chrono::milliseconds(20));
      int status = 0;
      pid_t r = waitpid(pid_, &status, WNOHANG);
      if (r == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
    }
    return -1;
  }

 private:
  ScratchDir dir_;
  std::string program_;
  pid_t pid_ = -1;
  int master_ = -1;
  std::string out_;
  bool ended_ = false;
  Clock::time_point started_{};
  Clock::time_point lastByte_{};
};

// Welcome screen shown, then a key to the main menu.
void ToMainMenu(PtyProgram& p) {
  p.Start();
  p.ReadFrame(0, kWelcomeEnd);
  p.Send(" ");
  p.ReadFrame(p.Size(), kAddPage);
}

void StartToWelcomeFrame(benchmark::State& state) {
  double firstOutput = 0;
  double bytes = 0;
  for (auto _ : state) {
    PtyProgram p;
    p.Start();
    p.ReadSome(kTimeout);
    firstOutput += Seconds(p.LastByte() - p.Started());
    bytes += static_cast<double>(p.ReadFrame(0, kWelcomeEnd));
    state.SetIterationTime(Seconds(p.LastByte() - p.Started()));
    p.Send("\x1b");  // Esc on the welcome screen ends the program
  }
  auto n = static_cast<double>(state.iterations());
  state.counters["first_output_ms"] = firstOutput / n * 1000;
  state.counters["frame_bytes"] = bytes / n;
}
BENCHMARK(StartToWelcomeFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void DownKeyBytes(benchmark::State& state) {
  PtyProgram p;
  ToMainMenu(p);
  // The first main screen, opening animation included.
  double mainScreenBytes = 0;
  {
    PtyProgram first;
    first.Start();
    first.ReadFrame(0, kWelcomeEnd);
    std::size_t from = first.Size();
    first.Send(" ");
    mainScreenBytes = static_cast<double>(first.ReadFrame(from, kAddPage));
  }
  // A full repaint of the 25 rows: smaller, then the full size again.
  p.SetSize(24, 80);
  p.ReadFrame(p.Size(), kAddPage);
  std::size_t from = p.Size();
  p.SetSize(25, 80);
  double repaintBytes = static_cast<double>(p.ReadFrame(from, kAddPage));

  double downBytes = 0;
  double maxDown = 0;
  for (auto _ : state) {
    from = p.Size();
    p.Send(kDown);
    auto sent = Clock::now();
    double b = static_cast<double>(p.ReadFrame(from, kDeletePage));
    state.SetIterationTime(Seconds(p.LastByte() - sent));
    downBytes += b;
    if (b > maxDown) maxDown = b;
    state.PauseTiming();
    std::size_t back = p.Size();
    p.Send(kUp);
    p.ReadFrame(back, kAddPage);
    state.ResumeTiming();
  }
  double n = static_cast<double>(state.iterations());
  state.counters["down_bytes"] = downBytes / n;
  state.counters["down_bytes_max"] = maxDown;
  state.counters["full_repaint_bytes"] = repaintBytes;
  state.counters["main_screen_bytes"] = mainScreenBytes;
  state.counters["down_per_repaint_pct"] = downBytes / n / repaintBytes * 100;
  if (p.Quit() != 0) state.SkipWithError("the program did not end with 0");
}
BENCHMARK(DownKeyBytes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

struct Usage {
  double cpuTicksSeconds = 0;  // user + system from /proc/PID/stat
  double runNanoseconds = 0;   // time on the CPU from /proc/PID/schedstat
  double switches = 0;         // voluntary and involuntary context switches
};

Usage UsageOf(pid_t pid) {
  Usage u;
  std::string base = "/proc/" + std::to_string(pid);
  std::ifstream statFile(base + "/stat");
  std::string stat;
  std::getline(statFile, stat);
  std::size_t close = stat.rfind(')');
  if (close != std::string::npos) {
    std::stringstream fields(stat.substr(close + 2));
    std::string f;
    double utime = 0, stime = 0;
    // Fields from the state (3) on: utime is 14, stime 15.
    for (int i = 3; i <= 15 && fields >> f; ++i) {
      if (i == 14) utime = std::stod(f);
      if (i == 15) stime = std::stod(f);
    }
    u.cpuTicksSeconds = (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
  }
  std::ifstream sched(base + "/schedstat");
  sched >> u.runNanoseconds;
  std::ifstream status(base + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
        line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
      u.switches += std::stod(line.substr(line.find(':') + 1));
  }
  return u;
}

void IdleAtMainMenu(benchmark::State& state) {
  for (auto _ : state) {
    PtyProgram p;
    ToMainMenu(p);
    Usage before = UsageOf(p.Pid());
    std::size_t from = p.Size();
    auto start = Clock::now();
    auto end = start + std::chrono::seconds(10);
    while (Clock::now() < end) p.ReadSome(end - Clock::now());
    Usage after = UsageOf(p.Pid());
    state.SetIterationTime(Seconds(Clock::now() - start));
    state.counters["cpu_ms"] = (after.cpuTicksSeconds - before.cpuTicksSeconds) * 1000;
    state.counters["run_us"] = (after.runNanoseconds - before.runNanoseconds) / 1000;
    state.counters["ctx_switches"] = after.switches - before.switches;
    state.counters["idle_bytes"] = static_cast<double>(p.Size() - from);
    // The program's CPU time from its start, to show the readings work.
    state.counters["run_us_total"] = after.runNanoseconds / 1000;
    if (p.Quit() != 0) state.SkipWithError("the program did not end with 0");
  }
}
BENCHMARK(IdleAtMainMenu)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

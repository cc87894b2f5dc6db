#pragma once
// The floors a user compares a command on the data file with, measured on
// the same file in the same run as the command itself:
//   cat      `cat FILE > /dev/null`: one sequential read in large blocks;
//   cp+sync  `cp FILE COPY` and a flush of the copy to the disk (what
//            `sync COPY` does): reading the file, writing it whole, flushing.
// Both are the real tools, started without a shell. Every measurement,
// floors and command alike, starts after a sync, so no earlier write is
// still on its way to the disk; the benchmarks take them in turns and
// compare medians, so a passing load on the machine weighs on both sides.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

namespace velm::bench {

using Clock = std::chrono::steady_clock;

inline double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Runs a program found on the PATH to its end, its output to /dev/null;
// false unless it ran and succeeded.
inline bool RunTool(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int err = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t mid = values.size() / 2;
  return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// Times of the floors and of the command, one of each per turn.
class Floors {
 public:
  // `file` is the data file; `scratch` a name beside it for the copy.
  Floors(std::string file, std::string scratch)
      : file_(std::move(file)), scratch_(std::move(scratch)) {}

  // One turn of both floors (once there are kTurns, no more: a cheap
  // command runs many times); false when a tool failed.
  bool Measure() {
    if (cat_.size() >= kTurns) return true;
    ::sync();
    auto start = Clock::now();
    if (!RunTool({"cat", file_})) return false;
    cat_.push_back(SecondsSince(start));
    ::sync();
    start = Clock::now();
    if (!RunTool({"cp", file_, scratch_})) return false;
    const int fd = ::open(scratch_.c_str(), O_WRONLY);
    if (fd < 0 || ::fsync(fd) != 0) return false;
    ::close(fd);
    cpSync_.push_back(SecondsSince(start));
    ::unlink(scratch_.c_str());
    return true;
  }
  void AddCommand(double seconds) { command_.push_back(seconds); }

  double Cat() const { return Median(cat_); }
  double CpSync() const { return Median(cpSync_); }
  double Command() const { return Median(command_); }

  // The medians in milliseconds and the command's ratios to both floors.
  void Report(benchmark::State& state, bool withCpSync = true) const {
    state.counters["cmd_ms"] = Command() * 1e3;
    state.counters["cat_ms"] = Cat() * 1e3;
    state.counters["x_cat"] = Cat() > 0 ? Command() / Cat() : 0;
    if (withCpSync) {
      state.counters["cp_sync_ms"] = CpSync() * 1e3;
      state.counters["x_cp_sync"] = CpSync() > 0 ? Command() / CpSync() : 0;
    }
  }

 private:
  static constexpr std::size_t kTurns = 9;
  std::string file_;
  std::string scratch_;
  std::vector<double> cat_;
  std::vector<double> cpSync_;
  std::vector<double> command_;
};

}  // namespace velm::bench

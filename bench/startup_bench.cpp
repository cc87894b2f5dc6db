// The built program in a pseudo-terminal (bench/PtyBench.h): its start, the
// way to the main menu, one key on it and the main menu at rest. Each wait
// is given in ms, next to the same wait with VELM_ANIMATE=0 (the windows
// open at once; the difference is what the opening animations cost) and as
// a ratio to its floor measured in the same run.
//
//   StartToWelcomeFrame   fork to the last byte of the first complete welcome
//                         frame. Floor: ShowFrame, `cat` started with the
//                         bytes of that frame. Goal: at most 100 ms.
//   WelcomeKeyToMainMenu  a key on the welcome screen to the complete main
//                         menu (two opening windows). Floor: RoundTrip.
//                         Goal: at most 100 ms.
//   DownKeyBytes          bytes the terminal receives for one Down on the main
//                         menu, against a full repaint of the 25 rows (the
//                         console repaints everything after a change of size).
//                         Goal: under 5 %. Its time is set against RoundTrip.
//   IdleAtMainMenu        CPU time, context switches and bytes of the program
//                         in 10 seconds at the main menu without a key. Goal:
//                         none.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "PtyBench.h"

namespace {

using namespace bench;

const std::string kDeletePage = "DELETE A COMPACT DISC FROM DATA BASE";
const Env kStill = {{"VELM_ANIMATE", "0"}};

double gRoundTripMs = 0;
double gShowFrameMs = 0;

// Fork to the complete welcome frame; the frame's bytes in `bytes`.
double StartToWelcome(const Env& env, std::string* bytes = nullptr) {
  Velm v(env);
  Terminal& t = v.Start();
  const double ms = Ms(t.WaitForText(kWelcomeEnd) - t.Started());
  if (bytes) *bytes = t.Output();
  t.Send("\x1b");  // Esc on the welcome screen ends the program
  t.WaitExit();
  return ms;
}

// Times a wait with the windows animated and again with VELM_ANIMATE=0, and
// states the animated figure as a ratio to its floor of the same run.
void TimeAgainstFloor(benchmark::State& state, double (*wait)(const Env&), double floorMs) {
  std::vector<double> animated, still;
  for (auto _ : state) {
    const double ms = wait({});
    state.SetIterationTime(ms / 1000);
    animated.push_back(ms);
    still.push_back(wait(kStill));
  }
  ReportWait(state, animated, still, floorMs);
}

void StartToWelcomeFrame(benchmark::State& state) {
  TimeAgainstFloor(
      state, [](const Env& env) { return StartToWelcome(env); }, gShowFrameMs);
}
BENCHMARK(StartToWelcomeFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

double WelcomeKeyToMenu(const Env& env) {
  Velm v(env);
  Terminal& t = v.Start();
  t.WaitForText(kWelcomeEnd);
  const auto sent = t.Send(" ");
  const auto done =
      t.WaitFor([](const PtyScreen& s) { return MainMenuShows(s, kAddPage); }, "the main menu");
  Quit(t);
  return Ms(done - sent);
}

void WelcomeKeyToMainMenu(benchmark::State& state) {
  TimeAgainstFloor(state, WelcomeKeyToMenu, gRoundTripMs);
}
BENCHMARK(WelcomeKeyToMainMenu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

void DownKeyBytes(benchmark::State& state) {
  Velm v;
  Terminal& t = v.StartAtMainMenu();
  // A full repaint of the 25 rows: smaller, then the full size again.
  t.SetSize(24, 80);
  t.WaitFor([](const PtyScreen& s) { return s.Has(kAddPage); }, "the menu at 24 rows");
  std::size_t from = t.Output().size();
  t.SetSize(25, 80);
  t.WaitFor([](const PtyScreen& s) { return MainMenuShows(s, kAddPage); }, "the repaint");
  const double repaintBytes = static_cast<double>(t.Output().size() - from);

  std::vector<double> bytes, times;
  for (auto _ : state) {
    from = t.Output().size();
    const auto sent = t.Send(kDown);
    const auto done =
        t.WaitFor([](const PtyScreen& s) { return MainMenuShows(s, kDeletePage); }, "Delete");
    state.SetIterationTime(Ms(done - sent) / 1000);
    times.push_back(Ms(done - sent));
    bytes.push_back(static_cast<double>(t.Output().size() - from));
    state.PauseTiming();
    t.Send(kUp);
    t.WaitFor([](const PtyScreen& s) { return MainMenuShows(s, kAddPage); }, "Add");
    state.ResumeTiming();
  }
  const double b = Median(bytes);
  state.counters["down_bytes"] = b;
  state.counters["down_bytes_max"] = *std::max_element(bytes.begin(), bytes.end());
  state.counters["full_repaint_bytes"] = repaintBytes;
  state.counters["down_per_repaint_pct"] = b / repaintBytes * 100;
  state.counters["ms"] = Median(times);
  state.counters["floor_ms"] = gRoundTripMs;
  state.counters["over_floor_ms"] = Median(times) - gRoundTripMs;
  if (Quit(t) != 0) state.SkipWithError("the program did not end with 0");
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
    Velm v;
    Terminal& t = v.StartAtMainMenu();
    Usage before = UsageOf(t.Pid());
    std::size_t from = t.Output().size();
    auto start = Clock::now();
    auto end = start + std::chrono::seconds(10);
    while (Clock::now() < end) t.ReadSome(end - Clock::now());
    Usage after = UsageOf(t.Pid());
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    state.counters["cpu_ms"] = (after.cpuTicksSeconds - before.cpuTicksSeconds) * 1000;
    state.counters["run_us"] = (after.runNanoseconds - before.runNanoseconds) / 1000;
    state.counters["ctx_switches"] = after.switches - before.switches;
    state.counters["idle_bytes"] = static_cast<double>(t.Output().size() - from);
    // The program's CPU time from its start, to show the readings work.
    state.counters["run_us_total"] = after.runNanoseconds / 1000;
    if (Quit(t) != 0) state.SkipWithError("the program did not end with 0");
  }
}
BENCHMARK(IdleAtMainMenu)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // The floors of this run: the welcome frame's own bytes shown by `cat`, and
  // a key's round trip through the terminal.
  std::string frame;
  StartToWelcome(kStill, &frame);
  gShowFrameMs = ShowFrameMs(frame);
  gRoundTripMs = RoundTripMs();
  std::printf("Floors: ShowFrame %.2f ms (%zu bytes), RoundTrip %.3f ms\n", gShowFrameMs,
              frame.size(), gRoundTripMs);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// The search over a full data file against the floor a user compares it
// with, `cat` of the same file, taken in turns with the search in the same
// run (Floors.h). A search that finds nothing reads every record once; the
// goal is at most 3 x cat for one field and for all fields with songs, with
// memory that does not grow with the file.
//
// The console is the scripted one with the real clock, so the search looks
// at the keyboard as often as it does on a terminal; BM_SearchNoMatch also
// reports how many looks at the keyboard the walk through the file made and
// the longest stretch between two (the goal: at most 5 ms of work, so an Esc
// is seen at once; on a loaded machine a stretch can also hold time the
// process did not run).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Floors.h"
#include "platform/dos/Dos.h"
#include "platform/pc/FixedText.h"
#include "platform/pc/Video.h"
#include "platform/terminal/TerminalConsole.h"
#include "records/DataFile.h"
#include "records/Record.h"
#include "search/SearchFlags.h"
#include "search/SearchRun.h"
#include "shell/Shell.h"
#include "support/ScriptedConsole.h"
#include "tui/Keyboard.h"
#include "tui/State.h"

namespace velm {
namespace {

namespace fs = std::filesystem;

constexpr int kLargeFile = 32767;
constexpr int kSmallFile = 1024;

// Realistic text: every field holds words, and many begin like the phrase,
// so the search has partial matches to reject everywhere.
CdRecord FixtureRecord(int i) {
  CdRecord r;
  std::memset(&r, ' ', sizeof r);
  std::string n = std::to_string(i);
  Assign(r.FirstName, "Tracy " + n);
  Assign(r.LastName, "Trenton-Moore");
  Assign(r.Title, "Tracks of the Travelling Band, volume " + n);
  Assign(r.Category, "Traditional Folk and Trance");
  for (int k = 0; k < 20; ++k) Assign(r.Song[k], "Track " + std::to_string(k + 1) + " trail " + n);
  return r;
}

// No record holds this.
const std::string kPhrase = "track 9 trail x";

long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The scripted console on the real clock, noting when the program looks at
// the keyboard without waiting.
class TimedConsole final : public Console {
 public:
  void Show(const ScreenMemory& screen) override { keys.Show(screen); }
  std::optional<InputEvent> PollEvent() override { return keys.PollEvent(); }
  bool WaitForKey(double timeoutSeconds) override {
    if (timeoutSeconds == 0.0 && Scanning()) {
      const double now = MonotonicSeconds();
      if (lastLook > 0) longestGap = std::max(longestGap, now - lastLook);
      lastLook = now;
      ++looks;
    }
    return keys.WaitForKey(timeoutSeconds);
  }
  void Beep() override {}
  double WallSeconds() override { return keys.WallSeconds(); }
  double MonotonicSeconds() override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  void Sleep(double) override {}  // the pauses are the program's, not the work's
  TerminalSize Size() override { return keys.Size(); }
  bool WaitForRoom() override { return keys.WaitForRoom(); }
  bool HasColors() override { return true; }
  void GiveBack() override {}
  void EchoText(const std::string&) override {}
  void EchoNewLine() override {}
  void TakeBack() override {}
  void RunShell(const std::string&) override {}

  // The search's own looks are those made while its window says it is
  // searching.
  static bool Scanning() {
    static const std::string kSearching = "Searching for matching data...";
    std::string row;
    for (int c = 1; c <= 80; ++c) row += static_cast<char>(Screen().Char(11, c));
    return row.find(kSearching) != std::string::npos;
  }
  // Starts a new count of looks.
  void StartCount() {
    looks = 0;
    lastLook = 0;
    longestGap = 0;
  }
  ScriptedConsole keys;
  long looks = 0;
  double lastLook = 0;
  double longestGap = 0;
};

class Fixture {
 public:
  Fixture() {
    dir_ = fs::temp_directory_path() / ("velm-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    Write("BIG.DAT", kLargeFile);
    Write("SMALL.DAT", kSmallFile);
    InstallConsole(&console);
    ResetProgramState();
    StartDos(dir_.string());
    TakeBackTerminal();
    IsColor = 1;
  }
  ~Fixture() {
    CloseAllFiles();
    InstallConsole(nullptr);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  void Use(const char* name) { Assign(DataFile, name); }
  std::string Path(const char* name) const { return (dir_ / name).string(); }

  TimedConsole console;

 private:
  void Write(const std::string& name, int records) {
    std::ofstream out(dir_ / name, std::ios::binary);
    for (int i = 1; i <= records; ++i) {
      CdRecord r = FixtureRecord(i);
      out.write(reinterpret_cast<const char*>(&r), sizeof r);
    }
  }
  fs::path dir_;
};

Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

void SearchOnce() {
  // The phrase, then a key for the count window.
  TheFixture().console.keys.Type("\"" + kPhrase + "\" Enter x");
  RunSearch();
}

void BM_Cat(benchmark::State& state) {
  Fixture& fixture = TheFixture();
  const std::string file = fixture.Path(state.range(0) == kLargeFile ? "BIG.DAT" : "SMALL.DAT");
  for (auto _ : state)
    if (!bench::RunTool({"cat", file})) state.SkipWithError("cat failed");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SearchNoMatch(benchmark::State& state) {
  Fixture& fixture = TheFixture();
  const bool large = state.range(1) == kLargeFile;
  fixture.Use(large ? "BIG.DAT" : "SMALL.DAT");
  SearchFlags = static_cast<std::uint8_t>(state.range(0));
  SearchOnce();  // first-use allocations are not the search's to answer for
  bench::Floors floors(fixture.Path(large ? "BIG.DAT" : "SMALL.DAT"), fixture.Path("COPY.DAT"));
  const long peakBefore = PeakKilobytes();
  long looks = 0;
  std::vector<double> longestGaps;
  for (auto _ : state) {
    state.PauseTiming();
    if (!floors.Measure()) state.SkipWithError("cat or cp failed");
    fixture.console.StartCount();
    state.ResumeTiming();
    const auto start = bench::Clock::now();
    SearchOnce();
    floors.AddCommand(bench::SecondsSince(start));
    looks = fixture.console.looks;
    longestGaps.push_back(fixture.console.longestGap);
  }
  floors.Report(state, false);
  state.counters["looks"] = static_cast<double>(looks);
  // The longest stretch of a typical search, and of the worst one.
  state.counters["look_gap_ms"] = bench::Median(longestGaps) * 1e3;
  state.counters["worst_look_gap_ms"] =
      longestGaps.empty() ? 0 : *std::max_element(longestGaps.begin(), longestGaps.end()) * 1e3;
  state.counters["peak_growth_kB"] = static_cast<double>(PeakKilobytes() - peakBefore);
  state.SetItemsProcessed(state.iterations() * state.range(1));
}

constexpr int kOneField = kSearchSongs;
constexpr int kAllFields =
    kSearchFirstName | kSearchLastName | kSearchTitle | kSearchCategory | kSearchSongs;

BENCHMARK(BM_Cat)->Arg(kSmallFile)->Arg(kLargeFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchNoMatch)
    ->ArgNames({"flags", "records"})
    ->Args({kSearchFirstName, kLargeFile})
    ->Args({kOneField, kLargeFile})
    ->Args({kAllFields, kLargeFile})
    ->Args({kAllFields, kSmallFile})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// What one look at the keyboard per record would cost for a full file, on
// the scripted console and on a real terminal: the search looks by time
// instead.
void KeyLooks(benchmark::State& state) {
  for (auto _ : state)
    for (int i = 0; i < kLargeFile; ++i) benchmark::DoNotOptimize(KeyWaiting());
}

void BM_KeyLooksScripted(benchmark::State& state) {
  TheFixture();
  KeyLooks(state);
}

void BM_KeyLooksTerminal(benchmark::State& state) {
  Fixture& fixture = TheFixture();
  {
    TerminalConsole terminal;
    InstallConsole(&terminal);
    Present();  // takes the terminal
    KeyLooks(state);
    InstallConsole(&fixture.console);
  }
}

BENCHMARK(BM_KeyLooksScripted)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velm

int main(int argc, char** argv) {
  // Only where a terminal is there to be taken (run it with --benchmark_out
  // so the figures do not land on the screen it uses).
  if (std::getenv("VELM_BENCH_TERMINAL") != nullptr && ::isatty(0) && ::isatty(1))
    benchmark::RegisterBenchmark("BM_KeyLooksTerminal", velm::BM_KeyLooksTerminal)
        ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// The search over a full data file against one plain read of the same file.
// A search that finds nothing reads every record once; it should cost about
// what the read costs, however many fields it looks in, and hold no more
// memory for a larger file.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Dos.h"
#include "platform/FixedText.h"
#include "platform/TerminalConsole.h"
#include "platform/Video.h"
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

  ScriptedConsole console;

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

// One plain pass: every record into Rec, nothing else.
void ReadWholeFile() {
  int f = OpenDataFile(DataFileName(), kRecordLength);
  std::int32_t n = RecordCountOf(f);
  for (std::int32_t i = 1; i <= n; ++i) {
    GetRecord(f, i, &Rec);
    benchmark::DoNotOptimize(Rec);
  }
  CloseFile(f);
}

void SearchOnce() {
  // The phrase, then a key for the count window.
  TheFixture().console.Type("\"" + kPhrase + "\" Enter x");
  RunSearch();
}

double SecondsOf(void (*work)()) {
  auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The best of a few plain reads of the file, taken in the same run.
double ReadSeconds() {
  double best = 1e9;
  for (int k = 0; k < 5; ++k) best = std::min(best, SecondsOf(ReadWholeFile));
  return best;
}

void BM_SequentialRead(benchmark::State& state) {
  TheFixture().Use(state.range(0) == kLargeFile ? "BIG.DAT" : "SMALL.DAT");
  for (auto _ : state) ReadWholeFile();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SearchNoMatch(benchmark::State& state) {
  Fixture& fixture = TheFixture();
  fixture.Use(state.range(1) == kLargeFile ? "BIG.DAT" : "SMALL.DAT");
  SearchFlags = static_cast<std::uint8_t>(state.range(0));
  SearchOnce();  // first-use allocations are not the search's to answer for
  const double read = ReadSeconds();
  const long peakBefore = PeakKilobytes();
  double searching = 0;
  for (auto _ : state) searching += SecondsOf(SearchOnce);
  state.counters["x_read"] = searching / static_cast<double>(state.iterations()) / read;
  state.counters["peak_growth_kB"] = static_cast<double>(PeakKilobytes() - peakBefore);
  state.SetItemsProcessed(state.iterations() * state.range(1));
}

constexpr int kOneField = kSearchSongs;
constexpr int kAllFields =
    kSearchFirstName | kSearchLastName | kSearchTitle | kSearchCategory | kSearchSongs;

BENCHMARK(BM_SequentialRead)->Arg(kSmallFile)->Arg(kLargeFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchNoMatch)
    ->ArgNames({"flags", "records"})
    ->Args({kSearchFirstName, kLargeFile})
    ->Args({kOneField, kLargeFile})
    ->Args({kAllFields, kLargeFile})
    ->Args({kAllFields, kSmallFile})
    ->Unit(benchmark::kMillisecond);

// The search looks at the keyboard once per record; this is what those looks
// cost for a full file, on the scripted console and on a real terminal.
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

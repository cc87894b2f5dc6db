// The Sort command's whole sort of the data file (the file read, keys,
// order, the sorted copy written, flushed and renamed) against the floors a
// user compares it with, `cat` of the file and `cp` of it plus a flush of
// the copy, taken in turns with the sort in the same run (Floors.h); and
// against the exchange sort done literally on the same file, record by
// record on disk.
//
//   sort_bench --benchmark_counters_tabular=true
//
// x_cp_sync is the sort's median time over the median cp + flush; the goal
// for 32,767 records is at most 1.5.
// The literal sort runs only for 1,000 and 5,000 records (5,000 takes many
// seconds); its time for 32,767 is extrapolated by n(n - 1)/2 from the 5,000
// run, and the benchmark prints the ratios at the end. BM_PeakMemory runs the
// 32,767-record sort in a child process and reports the child's peak
// resident memory.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "Floors.h"
#include "platform/dos/Dos.h"
#include "platform/pc/FixedText.h"
#include "platform/pc/Video.h"
#include "records/DataFile.h"
#include "records/Record.h"
#include "records/SortKeys.h"
#include "sort/ExchangeOrder.h"
#include "sort/SortRun.h"
#include "support/ScriptedConsole.h"
#include "tui/State.h"
#include "tui/Text.h"

namespace fs = std::filesystem;
using namespace velm;

namespace {

enum Pattern { kRandom = 0, kReversed = 1, kFewKeys = 2 };

std::string PatternName(int p) {
  return p == kRandom ? "random" : p == kReversed ? "reversed" : "few keys";
}

// A catalogue of n discs, record by record. Random: last names from a small
// pool (many ties) and random titles. Reversed: titles in descending order,
// sorted here ascending. Few keys: sixteen categories.
template <typename Sink>
void MakeRecords(int n, int pattern, Sink sink) {
  std::mt19937 gen(static_cast<unsigned>(n * 7 + pattern));
  for (int k = 0; k < n; ++k) {
    CdRecord r;
    std::memset(&r, ' ', sizeof r);
    Assign(r.FirstName, "Artist " + std::to_string(gen() % 5000));
    Assign(r.LastName, "Family " + std::to_string(gen() % 300));
    char title[32];
    if (pattern == kReversed) {
      std::snprintf(title, sizeof title, "Title %06d", n - k);
    } else {
      std::snprintf(title, sizeof title, "Title %08u", static_cast<unsigned>(gen()));
    }
    Assign(r.Title, title);
    Assign(r.Category, "Category " + std::to_string(gen() % 16));
    for (int s = 0; s < 20; ++s) Assign(r.Song[s], "Song " + std::to_string(gen() % 100000));
    sink(r);
  }
}

std::string MakeFile(int n, int pattern) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(n) * sizeof(CdRecord));
  MakeRecords(n, pattern, [&](const CdRecord& r) {
    bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
  });
  return bytes;
}

int FieldFor(int pattern) {
  return pattern == kFewKeys ? 4 : pattern == kReversed ? 3 : 2;
}

struct Workspace {
  Workspace() {
    std::string pattern = (fs::temp_directory_path() / "velm-bench-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data()) == nullptr) std::abort();
    dir = buf.data();
    ResetScreenMemory();
    ResetTuiState();
    InstallConsole(&console);
    TakeBackTerminal();
    StartDos(dir);
    Assign(DataFile, "VELM.DAT");
  }
  ~Workspace() {
    CloseAllFiles();
    InstallConsole(nullptr);
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(dir + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::string dir;
  ScriptedConsole console;
};

// The literal exchange sort on the data file, the cost the fast sort is
// measured against: two record buffers, one read per comparison, two writes
// per exchange.
void LiteralSortOnDisk(int field, int order) {
  int f = OpenDataFile(DataFileName(), kRecordLength);
  std::int32_t n = RecordCountOf(f);
  for (std::int32_t i = 1; i <= n - 1; ++i) {
    GetRecord(f, i, &Rec);
    for (std::int32_t j = i + 1; j <= n; ++j) {
      GetRecord(f, j, &Rec2);
      int c = CompareText(SortKey(Rec, field), SortKey(Rec2, field));
      if ((order == 1 && c > 0) || (order == 2 && c < 0)) {
        PutRecord(f, j, &Rec);
        PutRecord(f, i, &Rec2);
        std::swap(Rec, Rec2);
      }
    }
  }
  CloseAllFiles();
}

std::map<std::string, double> gSeconds;  // "what/n/pattern" -> seconds per run

std::string Key(const char* what, int n, int pattern) {
  return std::string(what) + "/" + std::to_string(n) + "/" + PatternName(pattern);
}

void Record(benchmark::State& state, const char* what, double seconds, int iterations) {
  gSeconds[Key(what, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)))] =
      seconds / iterations;
}

void BM_ProgramSort(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int pattern = static_cast<int>(state.range(1));
  Workspace ws;
  const std::string file = MakeFile(n, pattern);
  velm::bench::Floors floors(ws.dir + "/VELM.DAT", ws.dir + "/COPY.DAT");
  for (auto _ : state) {
    state.PauseTiming();
    ws.Write("VELM.DAT", file);
    if (!floors.Measure()) state.SkipWithError("cat or cp failed");
    ::sync();
    state.ResumeTiming();
    auto t0 = std::chrono::steady_clock::now();
    SortDataFile(static_cast<std::uint8_t>(FieldFor(pattern)), 1);
    floors.AddCommand(velm::bench::SecondsSince(t0));
  }
  floors.Report(state);
  const std::string key = std::to_string(n) + "/" + PatternName(pattern);
  gSeconds["program/" + key] = floors.Command();
  gSeconds["cp+sync/" + key] = floors.CpSync();
  gSeconds["cat/" + key] = floors.Cat();
  state.SetLabel(PatternName(pattern));
}

void BM_LiteralSortOnDisk(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int pattern = static_cast<int>(state.range(1));
  Workspace ws;
  const std::string file = MakeFile(n, pattern);
  double total = 0;
  int runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ws.Write("VELM.DAT", file);
    state.ResumeTiming();
    auto t0 = std::chrono::steady_clock::now();
    LiteralSortOnDisk(FieldFor(pattern), 1);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ++runs;
  }
  Record(state, "literal", total, runs);
  state.SetLabel(PatternName(pattern));
}

// The same exchange sort on precomputed ranks in memory, O(n^2): what the
// order computation replaces.
void BM_ExchangeOnRanks(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::mt19937 gen(static_cast<unsigned>(n));
  std::vector<std::int32_t> ranks(static_cast<std::size_t>(n));
  for (auto& r : ranks) r = static_cast<std::int32_t>(gen() % 300);
  for (auto _ : state) {
    std::vector<std::int32_t> at(ranks.size());
    std::iota(at.begin(), at.end(), 0);
    for (std::size_t i = 0; i + 1 < at.size(); ++i)
      for (std::size_t j = i + 1; j < at.size(); ++j)
        if (ranks[static_cast<std::size_t>(at[j])] < ranks[static_cast<std::size_t>(at[i])])
          std::swap(at[i], at[j]);
    benchmark::DoNotOptimize(at.data());
  }
}

// The order computation alone, on ranks with ties of every size, including
// the hardest shape for it: about sqrt(n) keys of about sqrt(n) records each.
void BM_OrderOnRanks(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int distinct = static_cast<int>(state.range(1));
  std::mt19937 gen(static_cast<unsigned>(n + distinct));
  std::vector<std::int32_t> ranks(static_cast<std::size_t>(n));
  for (auto& r : ranks) r = static_cast<std::int32_t>(gen() % static_cast<unsigned>(distinct));
  for (auto _ : state) benchmark::DoNotOptimize(ExchangeSortOrder(ranks).data());
  state.SetLabel(std::to_string(distinct) + " keys");
}

// The peak resident memory of this process so far, in kB (VmHWM).
long PeakKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// The work of one fresh process for BM_PeakMemory: builds the file record by
// record (it never sits in memory) and, when asked, sorts it; prints its peak.
int PeakChild(bool sort) {
  {
    Workspace ws;
    {
      std::ofstream out(ws.dir + "/VELM.DAT", std::ios::binary);
      MakeRecords(32767, kRandom, [&](const CdRecord& r) {
        out.write(reinterpret_cast<const char*>(&r), sizeof r);
      });
    }
    if (sort) SortDataFile(2, 1);
  }
  std::printf("%ld\n", PeakKb());
  return 0;
}

// Peak resident memory of a fresh process (this program started again) that
// sorts 32,767 records, against one that only builds the file.
void BM_PeakMemory(benchmark::State& state) {
  const bool sort = state.range(0) != 0;
  long peakKb = 0;
  for (auto _ : state) {
    std::string self = fs::read_symlink("/proc/self/exe").string();
    std::string command = "'" + self + "' --peak-child=" + (sort ? "sort" : "base");
    FILE* child = popen(command.c_str(), "r");
    if (child == nullptr || std::fscanf(child, "%ld", &peakKb) != 1) state.SkipWithError("child");
    if (child != nullptr) pclose(child);
  }
  state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024.0;
  state.SetLabel(sort ? "32,767 records sorted" : "baseline: file built, no sort");
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int n : {1000, 5000, 32767})
    for (int p : {kRandom, kReversed, kFewKeys}) b->Args({n, p});
}

BENCHMARK(BM_ProgramSort)->Apply(Sizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LiteralSortOnDisk)
    ->Args({1000, kRandom})
    ->Args({1000, kReversed})
    ->Args({5000, kRandom})
    ->Args({5000, kReversed})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExchangeOnRanks)->Arg(5000)->Arg(32767)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrderOnRanks)
    ->Args({32767, 1})
    ->Args({32767, 16})
    ->Args({32767, 181})
    ->Args({32767, 300})
    ->Args({32767, 5000})
    ->Args({32767, 32767})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakMemory)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

void PrintRatios() {
  std::printf(
      "\nRatios (medians per run; literal at 32,767 extrapolated from 5,000 by n(n-1)/2):\n");
  for (int p : {kRandom, kReversed, kFewKeys}) {
    for (int n : {1000, 5000, 32767}) {
      const std::string key = std::to_string(n) + "/" + PatternName(p);
      double prog = gSeconds["program/" + key];
      double cpSync = gSeconds["cp+sync/" + key];
      double cat = gSeconds["cat/" + key];
      double lit = gSeconds.count(Key("literal", n, p)) ? gSeconds[Key("literal", n, p)] : 0;
      bool extrapolated = false;
      if (lit == 0 && gSeconds.count(Key("literal", 5000, p))) {
        lit = gSeconds[Key("literal", 5000, p)] * (double(n) * (n - 1)) / (5000.0 * 4999.0);
        extrapolated = true;
      }
      if (prog == 0) continue;
      std::printf("  %-8s n=%6d  sort %7.1f ms  cp+sync %7.1f ms (x%5.2f)  cat %6.1f ms (x%5.2f)",
                  PatternName(p).c_str(), n, prog * 1e3, cpSync * 1e3,
                  cpSync > 0 ? prog / cpSync : 0.0, cat * 1e3, cat > 0 ? prog / cat : 0.0);
      if (lit > 0)
        std::printf("  literal %9.2f s%s (x%.0f)", lit, extrapolated ? " (extrapolated)" : "",
                    lit / prog);
      std::printf("\n");
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]).rfind("--peak-child=", 0) == 0)
    return PeakChild(std::string(argv[1]) == "--peak-child=sort");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintRatios();
  return 0;
}

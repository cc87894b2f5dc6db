// The report of a full data file (32,767 records, 21.9 MB) to REPORT.DAT,
// and the listing to a printer device, against the floors a user compares
// them with: `cat` of the data file, and `cp` of it plus a flush of the
// copy, taken in turns with the command in the same run (Floors.h). The
// goal for the report is at most 1.5 x cp + flush.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Floors.h"
#include "output/PrintListing.h"
#include "output/ReportFile.h"
#include "platform/dos/Dos.h"
#include "platform/pc/FixedText.h"
#include "platform/pc/Video.h"
#include "records/Record.h"
#include "support/ScriptedConsole.h"
#include "tui/State.h"

namespace {

namespace fs = std::filesystem;
using namespace velm;

constexpr int kRecords = 32767;

struct Catalogue {
  Catalogue() {
    char pattern[] = "/tmp/velm-bench-XXXXXX";
    dir = mkdtemp(pattern);
    fs::create_directory(dir + "/A");
    std::ofstream out(dir + "/VELM.DAT", std::ios::binary);
    CdRecord rec;
    for (int i = 1; i <= kRecords; ++i) {
      std::memset(&rec, ' ', sizeof rec);
      Assign(rec.FirstName, "First" + std::to_string(i));
      Assign(rec.LastName, "Lastname");
      Assign(rec.Title, "A title of some length, number " + std::to_string(i));
      out.write(reinterpret_cast<const char*>(&rec), sizeof rec);
    }
    setenv("VELM_DRIVE_A", (dir + "/A").c_str(), 1);
    setenv("VELM_PRINTER", "/dev/null", 1);
    InstallConsole(&console);
    ResetScreenMemory();
    ResetTuiState();
    ResetRecordsState();
    StartDos(dir);
    Assign(DataFile, "VELM.DAT");
    IsColor = 1;
    SoundOn = 1;
  }
  ~Catalogue() {
    CloseAllFiles();
    InstallConsole(nullptr);
    fs::remove_all(dir);
  }
  std::string dir;
  ScriptedConsole console;
};

Catalogue& TheCatalogue() {
  static Catalogue catalogue;
  return catalogue;
}

void BM_WriteReportFile(benchmark::State& state) {
  Catalogue& c = TheCatalogue();
  velm::bench::Floors floors(c.dir + "/VELM.DAT", c.dir + "/COPY.DAT");
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(c.dir + "/A/REPORT.DAT");
    c.console.Type("A Enter");
    if (!floors.Measure()) state.SkipWithError("cat or cp failed");
    ::sync();
    state.ResumeTiming();
    const auto start = velm::bench::Clock::now();
    WriteReportFile();
    floors.AddCommand(velm::bench::SecondsSince(start));
  }
  if (fs::file_size(c.dir + "/A/REPORT.DAT") < 40u * kRecords) state.SkipWithError("short report");
  floors.Report(state);
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_WriteReportFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PrintListingToDevice(benchmark::State& state) {
  Catalogue& c = TheCatalogue();
  velm::bench::Floors floors(c.dir + "/VELM.DAT", c.dir + "/COPY.DAT");
  for (auto _ : state) {
    state.PauseTiming();
    if (!floors.Measure()) state.SkipWithError("cat or cp failed");
    state.ResumeTiming();
    const auto start = velm::bench::Clock::now();
    PrintListing();
    floors.AddCommand(velm::bench::SecondsSince(start));
  }
  floors.Report(state, false);
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_PrintListingToDevice)->Unit(benchmark::kMillisecond)->UseRealTime();

// The printed listing against the report to a drive, in turns in the same
// run: both read every record and write a line for it (the goal: at most
// 1.1 x the report).
void BM_ListingAgainstReport(benchmark::State& state) {
  Catalogue& c = TheCatalogue();
  std::vector<double> listing, report;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(c.dir + "/A/REPORT.DAT");
    c.console.Type("A Enter");
    ::sync();
    auto start = velm::bench::Clock::now();
    WriteReportFile();
    report.push_back(velm::bench::SecondsSince(start));
    state.ResumeTiming();
    start = velm::bench::Clock::now();
    PrintListing();
    listing.push_back(velm::bench::SecondsSince(start));
  }
  const double l = velm::bench::Median(listing), r = velm::bench::Median(report);
  state.counters["listing_ms"] = l * 1e3;
  state.counters["report_ms"] = r * 1e3;
  state.counters["x_report"] = r > 0 ? l / r : 0;
}
BENCHMARK(BM_ListingAgainstReport)->Iterations(9)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

// The report of a full data file (32,767 records) against reading that file
// once, record by record, in the same run.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "output/PrintListing.h"
#include "output/ReportFile.h"
#include "platform/Dos.h"
#include "platform/FixedText.h"
#include "platform/Video.h"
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

void BM_ReadDataFileOnce(benchmark::State& state) {
  TheCatalogue();
  for (auto _ : state) {
    int f = OpenRecordFile("VELM.DAT", kRecordLength);
    for (int i = 1; i <= kRecords; ++i) GetRecord(f, i, &Rec);
    CloseFile(f);
    benchmark::DoNotOptimize(Rec);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_ReadDataFileOnce)->Unit(benchmark::kMillisecond);

void BM_WriteReportFile(benchmark::State& state) {
  Catalogue& c = TheCatalogue();
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(c.dir + "/A/REPORT.DAT");
    c.console.Type("A Enter");
    state.ResumeTiming();
    WriteReportFile();
  }
  if (fs::file_size(c.dir + "/A/REPORT.DAT") < 40u * kRecords) state.SkipWithError("short report");
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_WriteReportFile)->Unit(benchmark::kMillisecond);

void BM_PrintListingToDevice(benchmark::State& state) {
  TheCatalogue();
  for (auto _ : state) PrintListing();
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_PrintListingToDevice)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// What a save costs on the largest data file (32,767 records, 21.9 MB).
// An Add appends the record in place and flushes it (cut back on a
// failure); an Edit or a duplicate overwritten writes the whole file anew
// beside the old one, flushes it and renames it over, so that a failure can
// never leave a record half new. Measured here against the overwrite in
// place that it replaces (one record written and flushed, which a short
// write could tear) and against cp of the file followed by a flush; the
// ratios are printed at the end.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "platform/dos/Dos.h"
#include "platform/pc/FixedText.h"
#include "records/DataFile.h"
#include "records/Record.h"
#include "tui/State.h"

namespace fs = std::filesystem;
using namespace velm;

namespace {

constexpr int kRecords = 32767;

std::string gDir;
std::string gMaster;
std::map<std::string, double> gSeconds;  // mean seconds per save, by benchmark

std::string DataPath() {
  return gDir + "/VELM.DAT";
}

void SetUpFiles() {
  if (!gDir.empty()) return;
  std::string pattern = (fs::temp_directory_path() / "velm-save-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  gDir = pattern;
  gMaster = gDir + "/master.bin";
  std::FILE* f = std::fopen(gMaster.c_str(), "wb");
  if (f == nullptr) std::abort();
  CdRecord r;
  for (int i = 1; i <= kRecords; ++i) {
    std::memset(&r, ' ', sizeof r);
    Assign(r.FirstName, "First" + std::to_string(i));
    Assign(r.Title, "Title of disc " + std::to_string(i));
    std::fwrite(&r, sizeof r, 1, f);
  }
  std::fclose(f);
}

// A fresh data file, on the disk before the timing starts.
void FreshDataFile() {
  fs::copy_file(gMaster, DataPath(), fs::copy_options::overwrite_existing);
  ::sync();
}

struct OpenData {
  OpenData() {
    StartDos(gDir);
    Assign(DataFile, "VELM.DAT");
    std::memset(&Rec, ' ', sizeof Rec);
    Assign(Rec.FirstName, "Saved");
    number = OpenDataFile("VELM.DAT", kRecordLength);
  }
  ~OpenData() { CloseAllFiles(); }
  int number;
};

// Times one save on a fresh copy of the data file, opened as a command opens it.
template <class Save>
void TimeSave(benchmark::State& state, Save save) {
  SetUpFiles();
  for (auto _ : state) {
    state.PauseTiming();
    FreshDataFile();
    OpenData data;
    state.ResumeTiming();
    save(data.number);
  }
}

// Add: record 32,768 appended and flushed.
void BM_AppendSave(benchmark::State& state) {
  TimeSave(state, [](int file) { SaveRecord(file, kRecords + 1); });
}
BENCHMARK(BM_AppendSave)->Unit(benchmark::kMillisecond)->UseRealTime();

// Edit of record 1: the whole file written anew, flushed and renamed over.
void BM_OverwriteByRename(benchmark::State& state) {
  TimeSave(state, [](int file) { SaveRecord(file, 1); });
}
BENCHMARK(BM_OverwriteByRename)->Unit(benchmark::kMillisecond)->UseRealTime();

// The overwrite in place it replaces: record 1 written and flushed.
void BM_OverwriteInPlace(benchmark::State& state) {
  TimeSave(state, [](int file) {
    PutRecord(file, 1, &Rec);
    FlushFile(file);
  });
}
BENCHMARK(BM_OverwriteInPlace)->Unit(benchmark::kMillisecond)->UseRealTime();

// cp of the file and a flush of the copy.
void BM_CopyWithCpAndSync(benchmark::State& state) {
  SetUpFiles();
  const std::string command =
      "cp " + gMaster + " " + gDir + "/copy.bin && sync " + gDir + "/copy.bin";
  for (auto _ : state) {
    state.PauseTiming();
    ::sync();
    state.ResumeTiming();
    if (std::system(command.c_str()) != 0) state.SkipWithError("cp failed");
  }
}
BENCHMARK(BM_CopyWithCpAndSync)->Unit(benchmark::kMillisecond)->UseRealTime();

// Collects each benchmark's mean real time per iteration.
class Collect : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.iterations > 0) gSeconds[run.benchmark_name()] = run.GetAdjustedRealTime() / 1e3;
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SetUpFiles();
  Collect reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto at = [](const char* name) {
    for (const auto& [key, seconds] : gSeconds)
      if (key.rfind(name, 0) == 0) return seconds;
    return 0.0;
  };
  const double append = at("BM_AppendSave"), rename = at("BM_OverwriteByRename"),
               inPlace = at("BM_OverwriteInPlace"), cp = at("BM_CopyWithCpAndSync");
  std::printf("\nA save on %d records (seconds per save)\n", kRecords);
  std::printf("  append (Add)                      %8.4f\n", append);
  std::printf("  overwrite by rename (Edit)        %8.4f\n", rename);
  std::printf("  overwrite in place (the old way)   %8.4f\n", inPlace);
  std::printf("  cp of the file and sync           %8.4f\n", cp);
  if (inPlace > 0 && cp > 0 && append > 0) {
    std::printf("  by rename / in place   %6.1f\n", rename / inPlace);
    std::printf("  by rename / cp + sync  %6.2f\n", rename / cp);
    std::printf("  append / in place      %6.2f\n", append / inPlace);
  }
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(gDir, ec);
  return 0;
}

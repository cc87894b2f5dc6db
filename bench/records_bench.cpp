// The record commands on the largest data file the pick list serves
// (32,767 records, 21.9 MB): how long opening the pick list and a PgDn take,
// how long a Delete of record 1 takes, and how much memory each needs; each
// against the floors a user compares it with, `cat` of the data file and
// `cp` of it plus a flush of the copy, taken in turns with the command in
// the same run (Floors.h).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "Floors.h"
#include "platform/dos/Dos.h"
#include "platform/pc/Video.h"
#include "records/Commands.h"
#include "records/DataFile.h"
#include "records/PickList.h"
#include "records/Record.h"
#include "shell/Shell.h"
#include "support/ScriptedConsole.h"
#include "tui/Keyboard.h"
#include "tui/ScreenStore.h"
#include "tui/State.h"

namespace fs = std::filesystem;
using namespace velm;

namespace {

constexpr int kRecords = 32767;

std::string gDir;     // the program's directory
std::string gMaster;  // the data file as made, to put back after a Delete

std::string DataPath() {
  return gDir + "/VELM.DAT";
}

// Writes the records one at a time, so the writer holds one record only.
void MakeDataFile(const std::string& path, int records) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  CdRecord r;
  for (int i = 1; i <= records; ++i) {
    std::memset(&r, ' ', sizeof r);
    std::string k = std::to_string(i);
    Assign(r.FirstName, "First" + k);
    Assign(r.LastName, "Last" + k);
    Assign(r.Title, "Title of disc " + k);
    Assign(r.Category, "Rock");
    for (int s = 0; s < 20; ++s) Assign(r.Song[s], "Track " + std::to_string(s + 1));
    std::fwrite(&r, sizeof r, 1, f);
  }
  std::fclose(f);
}

// Copies in the kernel, without a buffer of our own.
void CopyFile(const std::string& from, const std::string& to) {
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

struct Program {
  ScriptedConsole console;
  Program() {
    ResetProgramState();
    StartDos(gDir);
    InstallConsole(&console);
    TakeBackTerminal();
    ScreenStore(4, 0);
  }
  ~Program() { InstallConsole(nullptr); }
};

void SetUpFiles() {
  if (!gDir.empty()) return;
  std::string pattern = (fs::temp_directory_path() / "velm-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  gDir = pattern;
  gMaster = gDir + "/master.bin";
  MakeDataFile(gMaster, kRecords);
  CopyFile(gMaster, DataPath());
}

// The list opened, `keys` PgDn pressed, Esc. With 0 keys this is the cost of
// opening the list; the difference divided by the keys is one PgDn.
void BM_PickListPgDn(benchmark::State& state) {
  SetUpFiles();
  const int keys = static_cast<int>(state.range(0));
  std::string script;
  for (int i = 0; i < keys; ++i) script += "PgDn ";
  script += "Esc";
  Program p;
  velm::bench::Floors floors(DataPath(), gDir + "/copy.bin");
  for (auto _ : state) {
    state.PauseTiming();
    p.console.Type(script);
    if (!floors.Measure()) state.SkipWithError("cat or cp failed");
    state.ResumeTiming();
    const auto start = velm::bench::Clock::now();
    benchmark::DoNotOptimize(PickRecord());
    floors.AddCommand(velm::bench::SecondsSince(start));
  }
  floors.Report(state, false);
  state.SetItemsProcessed(state.iterations() * keys);
}
BENCHMARK(BM_PickListPgDn)->Arg(0)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

// Delete of record 1: every other record copied into the new file, flushed,
// renamed over the data file.
void BM_DeleteRecordOne(benchmark::State& state) {
  SetUpFiles();
  Program p;
  velm::bench::Floors floors(gMaster, gDir + "/copy.bin");
  for (auto _ : state) {
    state.PauseTiming();
    CopyFile(gMaster, DataPath());
    if (!floors.Measure()) state.SkipWithError("cat or cp failed");
    // The fresh copy goes to the disk first, so that the Delete's own flush
    // does not pay for writing it.
    ::sync();
    p.console.Type("Enter d");
    state.ResumeTiming();
    const auto start = velm::bench::Clock::now();
    DeleteCommand();
    floors.AddCommand(velm::bench::SecondsSince(start));
  }
  floors.Report(state);
  if (fs::file_size(DataPath()) != static_cast<std::uintmax_t>(kRecords - 1) * kRecordLength)
    state.SkipWithError("the delete did not leave 32,766 records");
}
BENCHMARK(BM_DeleteRecordOne)->Unit(benchmark::kMillisecond)->UseRealTime();

// Peak resident memory (kB) of a child that runs `work`.
long PeakKilobytesOf(void (*work)()) {
  pid_t pid = fork();
  if (pid == 0) {
    work();
    _exit(0);
  }
  int status = 0;
  struct rusage usage {};
  wait4(pid, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return usage.ru_maxrss;
}

void DeleteInChild() {
  Program p;
  p.console.Type("Enter d");
  DeleteCommand();
}

void CopyInChild() {
  std::string target = gDir + "/copy.bin";
  execlp("cp", "cp", gMaster.c_str(), target.c_str(), static_cast<char*>(nullptr));
  _exit(1);
}

void NothingInChild() {}

void ReportMemory() {
  const long forked = PeakKilobytesOf(NothingInChild);
  CopyFile(gMaster, DataPath());
  const long big = PeakKilobytesOf(DeleteInChild);
  MakeDataFile(DataPath(), 100);
  const long small = PeakKilobytesOf(DeleteInChild);
  const long cp = PeakKilobytesOf(CopyInChild);
  std::printf("\nPeak resident memory (ru_maxrss, kB)\n");
  std::printf("  forked child doing nothing          %8ld\n", forked);
  std::printf("  Delete of record 1, 32,767 records  %8ld\n", big);
  std::printf("  Delete of record 1, 100 records     %8ld\n", small);
  std::printf("  cp of the 32,767-record file        %8ld\n", cp);
  std::printf("  growth of Delete with the file size %8ld\n", big - small);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SetUpFiles();
  benchmark::RunSpecifiedBenchmarks();
  ReportMemory();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(gDir, ec);
  return 0;
}

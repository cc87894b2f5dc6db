// velm export and velm import, the built program run as a user runs it,
// against the floors a user compares them with, each taken in turns with
// the command in the same run:
//   export CSV, JSON    `iconv -f CP437 -t UTF-8` of the data file
//   import CSV          python3's csv.reader over the same file, and the
//                       program's own CSV export of the catalogue
//   import JSON         python3's json.load of the same file
//   tag import (warm)   `cat` of every byte of the audio files, one process
//   tag import (cold)   reading the first 64 KB of each file, each file's
//                       pages dropped from the cache before either
// The catalogue holds 32,767 records (21.9 MB). Peak memory is each run's
// own maximum resident size (wait4). A floor tool that is missing is named
// in the benchmark's label and its ratio left out.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "Floors.h"
#include "platform/pc/FixedText.h"
#include "records/Record.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using velm::bench::Clock;
using velm::bench::Median;
using velm::bench::SecondsSince;

constexpr int kRecords = 32767;
constexpr int kTurns = 7;
constexpr int kAlbums = 1000;
constexpr int kTracksPerAlbum = 20;

struct Run {
  bool ok = false;
  double seconds = 0;
  double peakMb = 0;  // the process's own maximum resident size
};

// Runs a program (found on the PATH) with standard input and output from
// and to files, to its end.
Run RunProgram(const std::vector<std::string>& args, const std::string& in = "/dev/null",
               const std::string& out = "/dev/null") {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  Run run;
  const auto start = Clock::now();
  pid_t pid = -1;
  const int err = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0) return run;
  int status = 0;
  struct rusage usage {};
  if (::wait4(pid, &status, 0, &usage) != pid) return run;
  run.seconds = SecondsSince(start);
  run.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

bool HaveTool(const std::string& name) {
  return RunProgram({"sh", "-c", "command -v " + name}).ok;
}

// A directory of its own for the benchmark, removed at the end.
struct Scratch {
  Scratch() {
    char pattern[] = "/tmp/velm-transfer-bench-XXXXXX";
    dir = ::mkdtemp(pattern);
  }
  ~Scratch() { fs::remove_all(dir); }
  std::string Join(const std::string& name) const { return dir + "/" + name; }
  std::string dir;
};

// Records of the length a real collection has: names, a title, a category
// and between four and twelve tracks; a few letters beyond ASCII.
void WriteCatalogue(const std::string& directory, int records) {
  fs::create_directories(directory);
  std::ofstream out(directory + "/VELM.DAT", std::ios::binary);
  velm::CdRecord rec;
  for (int i = 0; i < records; ++i) {
    std::memset(&rec, ' ', sizeof rec);
    velm::Assign(rec.FirstName, i % 7 == 0 ? "Bj\x94rk" : "Miles");
    velm::Assign(rec.LastName, "Artist " + std::to_string(i % 3000));
    velm::Assign(rec.Title, "Album number " + std::to_string(i));
    velm::Assign(rec.Category, i % 2 == 0 ? "Jazz" : "Rock");
    for (int k = 0; k < 4 + i % 9; ++k)
      velm::Assign(rec.Song[k], "Track " + std::to_string(k + 1) + " of " + std::to_string(i));
    out.write(reinterpret_cast<const char*>(&rec), sizeof rec);
  }
}

std::string Velm() {
  return VELM_BINARY;
}

// The data the benchmarks share, made once.
struct Fixture {
  Fixture() {
    WriteCatalogue(scratch.Join("full"), kRecords);
    WriteCatalogue(scratch.Join("one"), 1);
    data = scratch.Join("full/VELM.DAT");
    csv = scratch.Join("all.csv");
    json = scratch.Join("all.json");
    ok = RunProgram({Velm(), "--dir", scratch.Join("full"), "export"}, "/dev/null", csv).ok &&
         RunProgram({Velm(), "--dir", scratch.Join("full"), "export", "--format", "json"},
                    "/dev/null", json)
             .ok;
  }
  Scratch scratch;
  std::string data, csv, json;
  bool ok = false;
};

Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

double FileMb(const std::string& path) {
  std::error_code ec;
  return static_cast<double>(fs::file_size(path, ec)) / (1024.0 * 1024.0);
}

// The medians of a command and its floors, turn by turn.
struct Turns {
  std::vector<double> command, peak;
  std::vector<std::vector<double>> floors;
  explicit Turns(std::size_t floorCount) : floors(floorCount) {}
};

void ReportRatio(benchmark::State& state, const char* name, const std::vector<double>& floor,
                 double command) {
  if (floor.empty()) return;
  const double f = Median(floor);
  state.counters[std::string(name) + "_ms"] = f * 1e3;
  state.counters[std::string("x_") + name] = f > 0 ? command / f : 0;
}

void Export(benchmark::State& state, bool json) {
  Fixture& fx = TheFixture();
  if (!fx.ok) return state.SkipWithError("the fixture could not be made");
  const bool iconv = HaveTool("iconv");
  std::vector<double> command, floor, peak;
  Run one;
  std::vector<std::string> args = {Velm(), "--dir", fx.scratch.Join("full"), "export"};
  std::vector<std::string> oneArgs = {Velm(), "--dir", fx.scratch.Join("one"), "export"};
  if (json) {
    for (auto* a : {&args, &oneArgs}) a->insert(a->end(), {"--format", "json"});
  }
  for (auto _ : state) {
    for (int t = 0; t < kTurns; ++t) {
      if (iconv) {
        Run f = RunProgram({"iconv", "-f", "CP437", "-t", "UTF-8", fx.data});
        if (f.ok) floor.push_back(f.seconds);
      }
      Run r = RunProgram(args);
      if (!r.ok) return state.SkipWithError("the export failed");
      command.push_back(r.seconds);
      peak.push_back(r.peakMb);
      one = RunProgram(oneArgs);
    }
  }
  const double cmd = Median(command);
  state.counters["cmd_ms"] = cmd * 1e3;
  ReportRatio(state, "iconv", floor, cmd);
  state.counters["peak_mb"] = Median(peak);
  state.counters["one_record_peak_mb"] = one.peakMb;
  state.counters["data_file_mb"] = FileMb(fx.data);
  // The goal: at most the data file's size plus 4 MB above the one-record run.
  state.counters["over_one_record_mb"] = Median(peak) - one.peakMb;
  if (!iconv) state.SetLabel("iconv is missing: no floor");
}

void BM_ExportCsv(benchmark::State& state) {
  Export(state, false);
}
BENCHMARK(BM_ExportCsv)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportJson(benchmark::State& state) {
  Export(state, true);
}
BENCHMARK(BM_ExportJson)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void Import(benchmark::State& state, bool json) {
  Fixture& fx = TheFixture();
  if (!fx.ok) return state.SkipWithError("the fixture could not be made");
  const bool python = HaveTool("python3");
  const std::string input = json ? fx.json : fx.csv;
  const std::string floorScript =
      json ? "import json, sys\njson.load(open(sys.argv[1], encoding='utf-8'))\n"
           : "import csv, sys\nfor row in csv.reader(open(sys.argv[1], encoding='utf-8', "
             "newline='')):\n    pass\n";
  std::vector<double> command, pythonFloor, ownExport, peak;
  const std::string target = fx.scratch.Join("target");
  // The program's own peak for an input of one record.
  const std::string oneInput = fx.scratch.Join(json ? "one.json" : "one.csv");
  RunProgram({Velm(), "--dir", fx.scratch.Join("one"), "export", "--format", json ? "json" : "csv"},
             "/dev/null", oneInput);
  fs::remove_all(target);
  const Run one = RunProgram({Velm(), "--dir", target, "import", oneInput});
  for (auto _ : state) {
    for (int t = 0; t < kTurns; ++t) {
      if (python) {
        Run f = RunProgram({"python3", "-c", floorScript, input});
        if (f.ok) pythonFloor.push_back(f.seconds);
      }
      if (!json) {
        Run e = RunProgram({Velm(), "--dir", fx.scratch.Join("full"), "export"});
        if (e.ok) ownExport.push_back(e.seconds);
      }
      fs::remove_all(target);
      fs::create_directories(target);
      ::sync();
      Run r = RunProgram({Velm(), "--dir", target, "import", input});
      if (!r.ok) return state.SkipWithError("the import failed");
      command.push_back(r.seconds);
      peak.push_back(r.peakMb);
    }
  }
  const double cmd = Median(command);
  state.counters["cmd_ms"] = cmd * 1e3;
  ReportRatio(state, json ? "json_load" : "csv_reader", pythonFloor, cmd);
  ReportRatio(state, "own_export", ownExport, cmd);
  state.counters["peak_mb"] = Median(peak);
  state.counters["one_record_peak_mb"] = one.peakMb;
  state.counters["over_one_record_mb"] = Median(peak) - one.peakMb;
  state.counters["input_mb"] = FileMb(input);
  // The goal: above the one-record run, at most twice the input plus the
  // data file.
  state.counters["bound_mb"] = 2 * FileMb(input) + FileMb(target + "/VELM.DAT");
  if (!python) state.SetLabel("python3 is missing: no floor");
}

void BM_ImportCsv(benchmark::State& state) {
  Import(state, false);
}
BENCHMARK(BM_ImportCsv)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImportJson(benchmark::State& state) {
  Import(state, true);
}
BENCHMARK(BM_ImportJson)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// 20,000 tagged FLAC files, twenty to a directory, each a copy of one made
// by flac and tagged by metaflac.
struct Albums {
  Albums() {
    const std::string raw = scratch.Join("silence.raw");
    {
      std::ofstream out(raw, std::ios::binary);
      out << std::string(44100 * 4, '\0');  // a second of 16-bit stereo silence
    }
    const std::string flac = scratch.Join("one.flac");
    ok = RunProgram({"flac", "-s", "--force-raw-format", "--endian=little", "--sign=signed",
                     "--channels=2", "--bps=16", "--sample-rate=44100", "-o", flac, raw})
             .ok &&
         RunProgram({"metaflac", "--set-tag=TITLE=A track title", "--set-tag=ARTIST=An Artist",
                     "--set-tag=ALBUM=An Album", "--set-tag=GENRE=Rock", "--set-tag=TRACKNUMBER=1",
                     flac})
             .ok;
    if (!ok) return;
    for (int a = 0; a < kAlbums; ++a) {
      const std::string dir = scratch.Join("music/album" + std::to_string(a));
      fs::create_directories(dir);
      for (int t = 1; t <= kTracksPerAlbum; ++t) {
        const std::string path = dir + "/" + std::to_string(t) + ".flac";
        fs::copy_file(flac, path);
        files.push_back(path);
      }
    }
  }
  Scratch scratch;
  std::vector<std::string> files;
  bool ok = false;
};

Albums& TheAlbums() {
  static Albums albums;
  return albums;
}

void DropFromCache(const std::vector<std::string>& files) {
  ::sync();
  for (const std::string& f : files) {
    const int fd = ::open(f.c_str(), O_RDONLY);
    if (fd < 0) continue;
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
  }
}

// The first 64 KB of each file, one after another.
double ReadHeads(const std::vector<std::string>& files) {
  std::vector<char> buffer(64 * 1024);
  const auto start = Clock::now();
  for (const std::string& f : files) {
    const int fd = ::open(f.c_str(), O_RDONLY);
    if (fd < 0) continue;
    if (::read(fd, buffer.data(), buffer.size()) < 0) buffer[0] = 0;
    ::close(fd);
  }
  return SecondsSince(start);
}

void TagImport(benchmark::State& state, bool cold) {
  Albums& albums = TheAlbums();
  if (!albums.ok) return state.SkipWithError("flac and metaflac are needed for the albums");
  std::vector<double> command, floor;
  const std::string music = albums.scratch.Join("music");
  const std::string target = albums.scratch.Join("target");
  fs::create_directories(target);
  for (auto _ : state) {
    for (int t = 0; t < kTurns; ++t) {
      if (cold) {
        DropFromCache(albums.files);
        floor.push_back(ReadHeads(albums.files));
        DropFromCache(albums.files);
      } else {
        Run f = RunProgram({"sh", "-c", "find \"$0\" -type f -print0 | xargs -0 cat", music});
        if (f.ok) floor.push_back(f.seconds);
      }
      Run r = RunProgram({Velm(), "--dir", target, "import", "--dry-run", music});
      if (!r.ok) return state.SkipWithError("the import failed");
      command.push_back(r.seconds);
    }
  }
  const double cmd = Median(command);
  state.counters["cmd_ms"] = cmd * 1e3;
  ReportRatio(state, cold ? "head_64k" : "cat", floor, cmd);
  state.counters["files"] = static_cast<double>(albums.files.size());
  state.counters["cores"] = std::thread::hardware_concurrency();
}

void BM_TagImportWarm(benchmark::State& state) {
  TagImport(state, false);
}
BENCHMARK(BM_TagImportWarm)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TagImportCold(benchmark::State& state) {
  TagImport(state, true);
}
BENCHMARK(BM_TagImportCold)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

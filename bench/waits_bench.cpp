// What a user waits for on the largest data file (32,767 records, 21.9 MB),
// with the built program in a pseudo-terminal (bench/PtyBench.h). Each wait
// is given in ms, next to the same wait with VELM_ANIMATE=0 (the windows open
// at once; the difference is what the opening animations cost) and as a
// ratio to its floor measured in the same run.
//
//   ListFirstPage   Enter on List to the first complete page of the pick
//                   list. Floor: RoundTrip. Goal: at most 60 ms.
//   PgDnOnList      PgDn in the pick list to the next complete page. Floor:
//                   RoundTrip. Goal: within 2 ms of it.
//   SortToMainMenu  Y on the sort question to the complete main menu: the
//                   Sorting window, the sort of the file by the artist's first
//                   name and the way back. Floors: RoundTrip, and CopyAndSync
//                   of the data file for the sort's own work. Goal: at most
//                   100 ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "PtyBench.h"
#include "platform/pc/FixedText.h"
#include "records/Record.h"

namespace {

using namespace bench;

constexpr int kRecords = 32767;
const Env kStill = {{"VELM_ANIMATE", "0"}};
const std::string kListPage = " screen as the output medium.";
const std::string kSortPage = "SORT DATA BASE ENTRIES";
// A line of the Sort help page that the sort's windows cover: it is whole
// again only on the main menu after the sort.
const std::string kSortPageCovered = "name, CD title or catagory in acsending or desending";

double gRoundTripMs = 0;
double gCopyAndSyncMs = 0;
ScratchDir* gFiles = nullptr;

std::string Master() {
  return gFiles->Join("master.dat");
}

// The records in descending order of the artist's first name, so a sort by
// it moves every one of them.
void MakeDataFile(const std::string& path) {
  WriteDataFile(path, kRecords, [](velm::CdRecord& r, int at) {
    const int i = kRecords + 1 - at;
    char first[16];
    std::snprintf(first, sizeof first, "First%05d", i);
    velm::Assign(r.FirstName, first);
    velm::Assign(r.LastName, "Last" + std::to_string(i));
    velm::Assign(r.Title, "Title of disc " + std::to_string(i));
    velm::Assign(r.Category, "Rock");
    for (int s = 0; s < 20; ++s) velm::Assign(r.Song[s], "Track " + std::to_string(s + 1));
  });
}

void PutBackData(Velm& v) {
  fs::copy_file(Master(), v.Dir().Join("VELM.DAT"), fs::copy_options::overwrite_existing);
  ::sync();
}

// Esc Y from the main menu, declining the backup a change brings.
int QuitWithoutBackup(Terminal& t) {
  t.Send("\x1b");
  t.WaitForText(kQuitQuestion);
  t.Send("Y");
  t.WaitForText("backup the current data file first?");
  t.Send("N");
  return t.WaitExit();
}

// Enter on List to the first page, then Esc back to the main menu.
double OpenList(Terminal& t) {
  const auto sent = t.Send(kEnter);
  const auto done = t.WaitForText("Displaying 1 - 15");
  t.Send("\x1b");
  t.WaitFor([](const PtyScreen& s) { return MainMenuShows(s, kListPage); }, "the main menu");
  return Ms(done - sent);
}

// A line of the help page of each main-menu item from Delete on.
const char* const kHelpLines[] = {
    "DELETE A COMPACT DISC FROM DATA BASE",  "EDIT AN EXISTING DATA BASE ENTRY",
    " screen as the output medium.",         " printer or a disk file as the output medium.",
    "SEARCH DATA ITEMS FOR MATCHING STRING", "SORT DATA BASE ENTRIES"};

// Down from Add to the item `downs` further, one key at a time: the menu
// throws away keys typed before it looks.
void MoveDown(Terminal& t, int downs) {
  for (int i = 0; i < downs; ++i) {
    t.Send(kDown);
    const std::string line = kHelpLines[i];
    t.WaitFor([&](const PtyScreen& s) { return MainMenuShows(s, line); }, kHelpLines[i]);
  }
}

Terminal& AtList(Velm& v) {
  Terminal& t = v.StartAtMainMenu();
  MoveDown(t, 3);
  return t;
}

void ListFirstPage(benchmark::State& state) {
  Velm animatedRun({}, Master()), stillRun(kStill, Master());
  Terminal& a = AtList(animatedRun);
  Terminal& s = AtList(stillRun);
  std::vector<double> animated, still;
  for (auto _ : state) {
    const double ms = OpenList(a);
    state.SetIterationTime(ms / 1000);
    animated.push_back(ms);
    still.push_back(OpenList(s));
  }
  ReportWait(state, animated, still, gRoundTripMs);
  if (Quit(a) != 0 || Quit(s) != 0) state.SkipWithError("the program did not end with 0");
}
BENCHMARK(ListFirstPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void PgDnOnList(benchmark::State& state) {
  Velm v({}, Master());
  Terminal& t = AtList(v);
  t.Send(kEnter);
  t.WaitForText("Displaying 1 - 15");
  int first = 1;
  std::vector<double> times;
  for (auto _ : state) {
    first += 15;
    const std::string status = "Displaying " + std::to_string(first) + " - ";
    const auto sent = t.Send(kPgDn);
    const double ms = Ms(t.WaitForText(status) - sent);
    state.SetIterationTime(ms / 1000);
    times.push_back(ms);
  }
  state.counters["ms"] = Median(times);
  state.counters["floor_ms"] = gRoundTripMs;
  state.counters["over_floor_ms"] = Median(times) - gRoundTripMs;
  t.Send("\x1b");
  t.WaitFor([](const PtyScreen& s) { return MainMenuShows(s, kListPage); }, "the main menu");
  if (Quit(t) != 0) state.SkipWithError("the program did not end with 0");
}
BENCHMARK(PgDnOnList)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

bool BackFromSort(const PtyScreen& s) {
  return MainMenuShows(s, kSortPage) && s.Has(kSortPageCovered) && !s.Has("Sort File");
}

// The main menu on Sort to the question, Y, and back to the main menu; the
// data file is put back unsorted afterwards.
double SortOnce(Velm& v, Terminal& t) {
  t.Send(kEnter);
  t.WaitForText("<Sort File>");
  t.Send(kEnter);
  t.WaitForText("Is this ok? (Y/N)");
  const auto sent = t.Send("Y");
  const auto done = t.WaitFor(BackFromSort, "the main menu after the sort");
  PutBackData(v);
  return Ms(done - sent);
}

Terminal& AtSort(Velm& v) {
  {
    std::ofstream cfg(v.Dir().Join("VELM.CFG"), std::ios::binary);
    cfg.write("\x01\x01\x00", 3);  // by the artist's first name, ascending
  }
  Terminal& t = v.StartAtMainMenu();
  MoveDown(t, 6);
  return t;
}

void SortToMainMenu(benchmark::State& state) {
  Velm animatedRun({}, Master()), stillRun(kStill, Master());
  Terminal& a = AtSort(animatedRun);
  Terminal& s = AtSort(stillRun);
  std::vector<double> animated, still;
  for (auto _ : state) {
    const double ms = SortOnce(animatedRun, a);
    state.SetIterationTime(ms / 1000);
    animated.push_back(ms);
    still.push_back(SortOnce(stillRun, s));
  }
  ReportWait(state, animated, still, gRoundTripMs);
  state.counters["cp_sync_ms"] = gCopyAndSyncMs;
  state.counters["x_cp_sync"] = Median(animated) / gCopyAndSyncMs;
  state.counters["still_x_cp_sync"] = Median(still) / gCopyAndSyncMs;
  if (QuitWithoutBackup(a) != 0 || QuitWithoutBackup(s) != 0)
    state.SkipWithError("the program did not end with 0");
}
BENCHMARK(SortToMainMenu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  ScratchDir files;
  gFiles = &files;
  MakeDataFile(Master());
  gRoundTripMs = RoundTripMs();
  gCopyAndSyncMs = CopyAndSyncMs(Master());
  std::printf("Floors: RoundTrip %.3f ms, CopyAndSync of %d records %.2f ms\n", gRoundTripMs,
              kRecords, gCopyAndSyncMs);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  gFiles = nullptr;
  return 0;
}

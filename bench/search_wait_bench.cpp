// The search as a user waits for it on the largest data file (32,767
// records, 21.9 MB), with the built program in a pseudo-terminal
// (bench/PtyBench.h): from Enter on the phrase to the count window, for a
// phrase that no record holds, in one field and in all fields with the
// songs. The program runs with VELM_ANIMATE=0, so the count window is on the
// screen the moment it starts to open; the same wait with the animation is
// given beside it.
//
// Floor: `cat` of the data file, taken in turns with the searches in the
// same run (Floors.h). Goal: at most 3 x cat.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Floors.h"
#include "PtyBench.h"
#include "platform/pc/FixedText.h"
#include "records/Record.h"

namespace {

using namespace bench;

constexpr int kRecords = 32767;
const Env kStill = {{"VELM_ANIMATE", "0"}};
const std::string kSearchPage = "SEARCH DATA ITEMS FOR MATCHING STRING";
const std::string kPhrase = "track 9 trail x";  // partly like every song, held by none

ScratchDir* gFiles = nullptr;

std::string Master() {
  return gFiles->Join("master.dat");
}

// Every field holds words, many beginning like the phrase.
void MakeDataFile(const std::string& path) {
  WriteDataFile(path, kRecords, [](velm::CdRecord& r, int i) {
    const std::string n = std::to_string(i);
    velm::Assign(r.FirstName, "Tracy " + n);
    velm::Assign(r.LastName, "Trenton-Moore");
    velm::Assign(r.Title, "Tracks of the Travelling Band, volume " + n);
    velm::Assign(r.Category, "Traditional Folk and Trance");
    for (int k = 0; k < 20; ++k)
      velm::Assign(r.Song[k], "Track " + std::to_string(k + 1) + " trail " + n);
  });
}

// The program at its Search menu, with the fields to search in VELM.CFG.
Terminal& AtSearchMenu(Velm& v, std::uint8_t flags) {
  {
    std::ofstream cfg(v.Dir().Join("VELM.CFG"), std::ios::binary);
    const char bytes[3] = {1, 1, static_cast<char>(flags)};
    cfg.write(bytes, 3);
  }
  Terminal& t = v.StartAtMainMenu();
  for (const char* line : {"DELETE A COMPACT DISC FROM DATA BASE",
                           "EDIT AN EXISTING DATA BASE ENTRY", " screen as the output medium.",
                           " printer or a disk file as the output medium.", kSearchPage.c_str()}) {
    t.Send(kDown);
    const std::string help = line;
    t.WaitFor([&](const PtyScreen& s) { return MainMenuShows(s, help); }, line);
  }
  t.Send(kEnter);
  t.WaitForText(" Abort Search");
  return t;
}

// Start Search, the phrase, Enter; the wait to the count window; a key back
// to the Search menu.
double SearchOnce(Terminal& t) {
  t.Send(kEnter);
  t.WaitForText("Enter phrase to search, Nothing to abort");
  t.Send(kPhrase);
  t.WaitForText(kPhrase);
  const auto sent = t.Send(kEnter);
  const auto done = t.WaitForText("Search is complete. 0 matches found.");
  t.Send("x");
  t.WaitFor([](const PtyScreen& s) { return !s.Has("Search is complete"); }, "the Search menu");
  return Ms(done - sent);
}

void SearchToCount(benchmark::State& state) {
  const auto flags = static_cast<std::uint8_t>(state.range(0));
  Velm stillRun(kStill, Master()), animatedRun({}, Master());
  Terminal& s = AtSearchMenu(stillRun, flags);
  Terminal& a = AtSearchMenu(animatedRun, flags);
  velm::bench::Floors floors(stillRun.Dir().Join("VELM.DAT"), stillRun.Dir().Join("COPY.DAT"));
  std::vector<double> animated;
  for (auto _ : state) {
    if (!floors.Measure()) state.SkipWithError("cat or cp failed");
    const double ms = SearchOnce(s);
    state.SetIterationTime(ms / 1000);
    floors.AddCommand(ms / 1000);
    animated.push_back(SearchOnce(a));
  }
  floors.Report(state, false);
  state.counters["animated_ms"] = Median(animated);
  state.SetLabel(flags == 1 ? "first name" : "all fields and songs");
  for (Terminal* t : {&s, &a}) {
    t->Send("\x1b");
    t->WaitFor(
        [](const PtyScreen& screen) {
          return MainMenuShows(screen, kSearchPage) && !screen.Has(" Abort Search");
        },
        "the main menu");
    if (Quit(*t) != 0) state.SkipWithError("the program did not end with 0");
  }
}
BENCHMARK(SearchToCount)
    ->Arg(1)
    ->Arg(31)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  ScratchDir files;
  gFiles = &files;
  MakeDataFile(Master());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  gFiles = nullptr;
  return 0;
}

// The web page of velm export --format html at 32,767 discs.
//
//   ExportHtmlAgainstCsv  the page written by the built program against
//                         `velm export --format csv` of the same file, taken
//                         in turns in the same run (goal: at most 2 x csv);
//   FirstRows             from the order to open the page in headless
//                         Chromium to its first paint with rows, against the
//                         same page of one disc (goal: under 1 s);
//   Keystroke             one key typed into the search box to the next
//                         frame with the filtered rows, against the same key
//                         on the page of one disc (goal: under 50 ms).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Floors.h"
#include "platform/pc/FixedText.h"
#include "records/Record.h"
#include "support/Browser.h"
#include "support/TempDir.h"

namespace velm {
namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::Median;
using bench::SecondsSince;

constexpr int kDiscs = 32767;

// Discs as a collection holds them: names, titles and tracks of a few
// words, some accented, eight to sixteen tracks each.
CdRecord Disc(int i) {
  static const char* const kWords[] = {"love",
                                       "night",
                                       "blue",
                                       "river",
                                       "Bj\x94rk",
                                       "caf\x82",
                                       "se\xA4or",
                                       "\x81"
                                       "ber",
                                       "dream",
                                       "fire",
                                       "gold",
                                       "ocean",
                                       "\x92r\x94",
                                       "road",
                                       "song",
                                       "heart",
                                       "light",
                                       "rain",
                                       "stone",
                                       "wind"};
  static const char* const kFirst[] = {"Miles", "Nina", "Ella", "J\x94rg", "Zo\x89", "", "Ann"};
  static const char* const kLast[] = {"Davis", "Simone", "Fitzgerald", "M\x81ller", "Jansson"};
  static const char* const kCategories[] = {"Jazz", "Rock", "Pop", "Classical", "Folk", "Blues"};
  std::uint32_t seed = static_cast<std::uint32_t>(i) * 2654435761u + 1;
  auto next = [&](std::uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  auto word = [&] { return std::string(kWords[next(20)]); };
  CdRecord r;
  std::memset(&r, ' ', sizeof r);
  Assign(r.FirstName, kFirst[next(7)]);
  Assign(r.LastName, std::string(kLast[next(5)]) + std::to_string(i % 97));
  Assign(r.Title, word() + " " + word() + " " + word() + " " + std::to_string(i));
  Assign(r.Category, kCategories[next(6)]);
  const std::uint32_t tracks = 8 + next(9);
  for (std::uint32_t k = 0; k < tracks; ++k) Assign(r.Song[k], word() + " " + word());
  return r;
}

struct Pages {
  test::TempDir big;
  test::TempDir small;
  Pages() {
    Write(big, kDiscs);
    Write(small, 1);
  }
  static void Write(const test::TempDir& dir, int discs) {
    std::ofstream out(dir.Join("VELM.DAT"), std::ios::binary);
    for (int i = 0; i < discs; ++i) {
      CdRecord r = Disc(i);
      out.write(reinterpret_cast<const char*>(&r), sizeof r);
    }
    out.close();
    const std::string command = std::string(VELM_BINARY) + " --dir '" + dir.Path() +
                                "' export --format html > '" + dir.Join("page.html") + "'";
    if (std::system(command.c_str()) != 0) std::abort();
  }
};

Pages& ThePages() {
  static Pages pages;
  return pages;
}

test::Browser& TheBrowser() {
  static test::Browser browser;
  return browser;
}

void BM_ExportHtmlAgainstCsv(benchmark::State& state) {
  Pages& p = ThePages();
  std::vector<double> csv, html;
  for (auto _ : state) {
    for (const char* format : {"csv", "html"}) {
      const auto start = Clock::now();
      if (!bench::RunTool({VELM_BINARY, "--dir", p.big.Path(), "export", "--format", format}))
        state.SkipWithError("the export failed");
      (format[0] == 'c' ? csv : html).push_back(SecondsSince(start));
    }
  }
  state.counters["csv_ms"] = Median(csv) * 1e3;
  state.counters["html_ms"] = Median(html) * 1e3;
  state.counters["x_csv"] = Median(html) / Median(csv);
  state.counters["page_MB"] = static_cast<double>(fs::file_size(p.big.Join("page.html"))) / 1e6;
}
BENCHMARK(BM_ExportHtmlAgainstCsv)->Iterations(9)->Unit(benchmark::kMillisecond);

// From the order to open to the first paint with content (the page's rows
// are in its first bytes), and to the moment its script has read every disc.
struct Opening {
  double firstRows = 0;
  double ready = 0;
};

Opening Open(test::Tab& tab, const std::string& url) {
  tab.Open("about:blank");
  const auto start = Clock::now();
  tab.Call("Page.navigate", {{"url", url}});
  Opening o;
  if (!tab.WaitFor("performance.getEntriesByName('first-contentful-paint').length > 0 && "
                   "document.querySelectorAll('#rows tr').length > 0",
                   std::chrono::seconds(60)))
    throw std::runtime_error("no first paint with rows");
  o.firstRows = tab.Eval("performance.getEntriesByName('first-contentful-paint')[0].startTime")
                    .get<double>() /
                1e3;
  if (!tab.WaitFor("document.documentElement.hasAttribute('data-ready')", std::chrono::seconds(60)))
    throw std::runtime_error("the page's script did not start");
  o.ready = SecondsSince(start);
  return o;
}

void BM_FirstRows(benchmark::State& state) {
  Pages& p = ThePages();
  test::Browser& browser = TheBrowser();
  if (!browser.Started()) {
    state.SkipWithError("headless chromium did not start");
    return;
  }
  std::vector<double> big, bigReady, small, smallReady;
  for (auto _ : state) {
    test::Tab tab(browser, 1024, 768);
    Opening o = Open(tab, test::FileUrl(p.big.Join("page.html")));
    big.push_back(o.firstRows);
    bigReady.push_back(o.ready);
    o = Open(tab, test::FileUrl(p.small.Join("page.html")));
    small.push_back(o.firstRows);
    smallReady.push_back(o.ready);
  }
  state.counters["first_rows_ms"] = Median(big) * 1e3;
  state.counters["one_disc_ms"] = Median(small) * 1e3;
  state.counters["x_one_disc"] = Median(big) / Median(small);
  state.counters["ready_ms"] = Median(bigReady) * 1e3;
  state.counters["one_disc_ready_ms"] = Median(smallReady) * 1e3;
}
BENCHMARK(BM_FirstRows)->Iterations(5)->Unit(benchmark::kMillisecond);

// One key into the search box: until the page has handled it (the browser
// answers the key once the page's handlers ran), and until the frame after
// the table changed (two animation frames: the wait for the screen's next
// refresh is part of it, as it is of the one-disc floor).
struct Key {
  double handled = 0;
  double shown = 0;
};

Key Keystroke(test::Tab& tab, const std::string& key) {
  const auto start = Clock::now();
  tab.Type(key);
  Key k;
  k.handled = SecondsSince(start);
  tab.Eval("new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))");
  k.shown = SecondsSince(start);
  return k;
}

void BM_Keystroke(benchmark::State& state) {
  Pages& p = ThePages();
  test::Browser& browser = TheBrowser();
  if (!browser.Started()) {
    state.SkipWithError("headless chromium did not start");
    return;
  }
  // One tab, in front: a tab behind another paints no frames.
  test::Tab tab(browser, 1024, 768);
  // Each phrase typed key by key: broad first letters, narrower ones, and
  // accents (o finds ö).
  const std::string phrase = "blue rojk";
  std::vector<double> handled, shown, smallHandled, smallShown;
  double worst = 0, worstHandled = 0;
  for (auto _ : state) {
    for (const test::TempDir* dir : {&p.big, &p.small}) {
      Open(tab, test::FileUrl(dir->Join("page.html")));
      tab.Eval("document.getElementById('q').focus()");
      for (char c : phrase) {
        const Key k = Keystroke(tab, std::string(1, c));
        const bool onBig = dir == &p.big;
        (onBig ? handled : smallHandled).push_back(k.handled);
        (onBig ? shown : smallShown).push_back(k.shown);
        if (onBig && k.shown > worst) worst = k.shown;
        if (onBig && k.handled > worstHandled) worstHandled = k.handled;
      }
    }
  }
  state.counters["handled_ms"] = Median(handled) * 1e3;
  state.counters["worst_handled_ms"] = worstHandled * 1e3;
  state.counters["shown_ms"] = Median(shown) * 1e3;
  state.counters["worst_shown_ms"] = worst * 1e3;
  state.counters["one_disc_handled_ms"] = Median(smallHandled) * 1e3;
  state.counters["one_disc_shown_ms"] = Median(smallShown) * 1e3;
  state.counters["x_one_disc"] = Median(shown) / Median(smallShown);
}
BENCHMARK(BM_Keystroke)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velm

BENCHMARK_MAIN();

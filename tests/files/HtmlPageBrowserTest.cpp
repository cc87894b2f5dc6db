// The web page of velm export --format html, opened in headless Chromium.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "records/Record.h"
#include "support/Browser.h"
#include "support/CommandRun.h"
#include "support/Discs.h"
#include "support/TempDir.h"

namespace velm::test {
namespace {

// Accented, hostile and control-byte text, in code page 437. Titles chosen
// for the sort: a leading space, a "<", plain and accented capitals, and two
// titles equal but for case.
std::vector<CdRecord> Fixture() {
  return {
      MakeRecord("", "Bj\x94rk", "Debut", "Pop", {"Human Behaviour", "Crying", "Venus as a Boy"}),
      MakeRecord(
          "Miles", "Davis", "Kind of Blue", "Jazz",
          {"So What", "Freddie Freeloader", "Blue in Green", "All Blues", "Flamenco Sketches"}),
      MakeRecord("<script>alert(1)</script>", "\"Hostile\" & 'Co'",
                 "</script><img src=http://127.0.0.1:9/x>", "<b>Rock</b>",
                 {"<!-- comment", "</td></tr><tr>", "&amp; &lt;"}),
      MakeRecord("C\x91sar",
                 "\xA5"
                 "and\xA3",
                 "\x92r\x94 \x9A"
                 "nder",
                 "jazz"),
      MakeRecord("", "Motorhead", "Ace of Spades", "Rock", {"Ace of Spades", "", "Love Me Like"}),
      MakeRecord("Ann", "Lead", " Leading space", "Note\x0E", {"\x01 smile"}),
      MakeRecord("Ute", "Apfel", "\x84pfel", ""),
      MakeRecord("Zed", "One", "zebra", "Pop"),
      MakeRecord("Zed", "Two", "Zebra", "Pop"),
  };
}

// What the page must show for each disc of the fixture: artist, title,
// category, as UTF-8.
const std::vector<std::vector<std::string>> kShown = {
    {"Björk", "Debut", "Pop"},
    {"Miles Davis", "Kind of Blue", "Jazz"},
    {"<script>alert(1)</script> \"Hostile\" & 'Co'", "</script><img src=http://127.0.0.1:9/x>",
     "<b>Rock</b>"},
    {"Cæsar Ñandú", "Ærö Ünder", "jazz"},
    {"Motorhead", "Ace of Spades", "Rock"},
    {"Ann Lead", " Leading space", "Note♫"},
    {"Ute Apfel", "äpfel", ""},
    {"Zed One", "zebra", "Pop"},
    {"Zed Two", "Zebra", "Pop"},
};

std::string Bytes(const std::vector<CdRecord>& records) {
  std::string out;
  for (const auto& r : records) out.append(reinterpret_cast<const char*>(&r), sizeof r);
  return out;
}

// A catalogue with the records and its page, written by the built program.
struct Page {
  TempDir dir;
  std::string path;
  std::string html;
  explicit Page(const std::vector<CdRecord>& records, const std::string& title = "") {
    WriteHostFile(dir.Join("VELM.DAT"), Bytes(records));
    std::vector<std::string> args = {"--dir", dir.Path(), "export", "--format", "html"};
    if (!title.empty()) args.insert(args.end(), {"--title", title});
    CommandResult r = RunVelm(args);
    EXPECT_EQ(r.status, 0) << r.err;
    html = r.out;
    path = dir.Join("page.html");
    WriteHostFile(path, html);
  }
  std::string Url(const std::string& fragment = "") const { return FileUrl(path) + fragment; }
};

constexpr const char* kReady = "document.documentElement.hasAttribute('data-ready')";
constexpr const char* kRows =
    "Array.from(document.querySelectorAll('#rows tr'), r => Array.from(r.cells).slice(0, 3)"
    ".map(c => c.textContent))";
constexpr const char* kCount = "document.getElementById('count').textContent";

class HtmlPageInBrowser : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { browser_ = new Browser(); }
  static void TearDownTestSuite() {
    delete browser_;
    browser_ = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(browser_->Started()) << "headless chromium did not start"; }

  std::unique_ptr<Tab> Open(const std::string& url, int width = 1024, int height = 768,
                            bool mobile = false) {
    auto tab = std::make_unique<Tab>(*browser_, width, height, mobile);
    tab->Open(url);
    EXPECT_TRUE(tab->WaitFor(kReady)) << "the page's script did not start";
    return tab;
  }

  static Browser* browser_;
};

Browser* HtmlPageInBrowser::browser_ = nullptr;

std::vector<std::vector<std::string>> Rows(Tab& tab) {
  return tab.Eval(kRows).get<std::vector<std::vector<std::string>>>();
}

TEST_F(HtmlPageInBrowser, ListsEveryDiscAsTextUnderItsTitle) {
  Page page(Fixture(), "<i>Mine</i> & \"yours\"");
  auto tab = Open(page.Url());
  EXPECT_EQ(Rows(*tab), kShown);
  EXPECT_EQ(tab->Eval("document.querySelector('h1').textContent"), "<i>Mine</i> & \"yours\"");
  EXPECT_EQ(tab->Eval("document.title"), "<i>Mine</i> & \"yours\"");
  EXPECT_EQ(tab->Eval("document.querySelector('.total').textContent"), "9 discs");
  // Hostile text made no element and ran nothing.
  EXPECT_EQ(tab->Eval("document.querySelectorAll('main img, main b, main i, main script, "
                      "h1 *').length"),
            0);
  EXPECT_EQ(tab->Eval("document.querySelectorAll('script').length"), 2);
  // Tracks are folded, numbered by their place, and open with Enter.
  EXPECT_EQ(tab->Eval("document.querySelectorAll('#rows details[open]').length"), 0);
  EXPECT_EQ(tab->Eval("Array.from(document.querySelectorAll('#rows tr')[2].querySelectorAll('li'),"
                      " li => li.textContent)"),
            Json({"<!-- comment", "</td></tr><tr>", "&amp; &lt;"}));
  EXPECT_EQ(tab->Eval("Array.from(document.querySelectorAll('#rows tr')[4].querySelectorAll('li'),"
                      " li => li.value + ' ' + li.textContent)"),
            Json({"1 Ace of Spades", "3 Love Me Like"}));
  EXPECT_EQ(tab->Eval("document.querySelectorAll('#rows tr')[5].querySelector('li').textContent"),
            "☺ smile");
  tab->Eval("document.querySelector('#rows summary').focus()");
  tab->Press("Enter");
  EXPECT_TRUE(tab->WaitFor("document.querySelector('#rows details').open"));
  // The counts by category, most first, then in the Sort command's order;
  // Jazz and jazz are one.
  EXPECT_EQ(tab->Eval("Array.from(document.querySelectorAll('.chart tbody tr'), "
                      "r => r.cells[0].textContent + '=' + r.cells[1].textContent)"),
            Json({"Pop=3", "Jazz=2", "no category=1", "<b>Rock</b>=1", "Note♫=1", "Rock=1"}));
}

TEST_F(HtmlPageInBrowser, PhraseInTheAddressFiltersByTheSearchRule) {
  Page page(Fixture());
  struct Case {
    const char* fragment;
    std::vector<int> discs;
  };
  const Case cases[] = {
      {"#q=bjork", {0}},
      {"#q=BJ%C3%96RK", {0}},  // BJÖRK
      {"#q=bj%C3%B6rk", {0}},  // björk
      {"#q=motorhead", {4}},
      {"#q=mot%C3%B6rhead", {}},  // an accented letter matches only itself
      {"#q=caesar", {3}},         // æ is matched by "ae"
      {"#q=nandu", {3}},          // Ñandú
      {"#q=%C3%BCnder", {3}},     // ü in either case
      {"#q=jazz", {1, 3}},
      {"#q=blue%20in%20green", {1}},  // a track
      {"#q=whatfreddie", {}},         // never across two tracks
      {"#q=milesdavis", {}},          // nor across two fields
      {"#q=%3Cimg", {2}},             // hostile text is text to search too
      {"#q=%E2%98%BA", {5}},          // ☺, the glyph of a control byte
      {"#q=+spades+", {4}},           // the spaces around a phrase do not count
      {"#q=%C3%A4pfel", {6}},         // äpfel
      {"#q=", {0, 1, 2, 3, 4, 5, 6, 7, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fragment);
    auto tab = Open(page.Url(c.fragment));
    std::vector<std::vector<std::string>> expected;
    for (int d : c.discs) expected.push_back(kShown[static_cast<std::size_t>(d)]);
    EXPECT_EQ(Rows(*tab), expected);
    EXPECT_EQ(tab->Eval(kCount), std::to_string(c.discs.size()) + " of 9 discs shown");
  }
}

TEST_F(HtmlPageInBrowser, TypingFiltersAndBackAndForwardStepThroughPhrases) {
  Page page(Fixture());
  auto tab = Open(page.Url());
  // The search box comes first in the tab order; / brings the cursor back.
  tab->Press("Tab");
  EXPECT_EQ(tab->Eval("document.activeElement.id"), "q");
  tab->Eval("document.activeElement.blur()");
  tab->Press("/");
  EXPECT_EQ(tab->Eval("document.activeElement.id"), "q");
  EXPECT_EQ(tab->Eval("document.getElementById('q').value"), "");
  // In the box, / is a character of the phrase.
  tab->Press("/");
  EXPECT_EQ(tab->Eval("document.getElementById('q').value"), "/");
  EXPECT_TRUE(tab->WaitFor(std::string(kCount) + " === '1 of 9 discs shown'"));  // the </script>
  tab->Press("Backspace");
  EXPECT_TRUE(tab->WaitFor(std::string(kCount) + " === '9 of 9 discs shown'"));
  // A pause: the phrase typed next is a step of its own for Back.
  tab->WaitFor("false", std::chrono::milliseconds(1200));

  tab->Type("bjork");
  EXPECT_TRUE(tab->WaitFor(std::string(kCount) + " === '1 of 9 discs shown'"));
  EXPECT_EQ(tab->Eval("location.hash"), "#q=bjork");
  // A pause of more than a second: the next phrase is a step of its own.
  tab->WaitFor("false", std::chrono::milliseconds(1200));
  tab->Eval("document.getElementById('q').select()");
  tab->Type("jazz");
  EXPECT_TRUE(tab->WaitFor(std::string(kCount) + " === '2 of 9 discs shown'"));
  EXPECT_EQ(tab->Eval("location.hash"), "#q=jazz");

  tab->Eval("history.back()");
  EXPECT_TRUE(tab->WaitFor("location.hash === '#q=bjork'"));
  EXPECT_TRUE(tab->WaitFor(std::string(kCount) + " === '1 of 9 discs shown'"));
  EXPECT_EQ(tab->Eval("document.getElementById('q').value"), "bjork");
  EXPECT_EQ(Rows(*tab), std::vector<std::vector<std::string>>{kShown[0]});
  tab->Eval("history.back()");
  EXPECT_TRUE(tab->WaitFor(std::string(kCount) + " === '9 of 9 discs shown'"));
  EXPECT_EQ(tab->Eval("document.getElementById('q').value"), "");
  tab->Eval("history.forward()");
  tab->Eval("history.forward()");
  EXPECT_TRUE(tab->WaitFor(std::string(kCount) + " === '2 of 9 discs shown'"));
  EXPECT_EQ(tab->Eval("document.getElementById('q').value"), "jazz");
}

TEST_F(HtmlPageInBrowser, TypingOnNarrowsByTheSearchRule) {
  Page page(Fixture());
  auto tab = Open(page.Url());
  tab->Press("/");
  // Typed on, a phrase can find what its beginning did not: "ca" finds no
  // Cæsar, "cae" does.
  tab->Type("ca");
  EXPECT_TRUE(tab->WaitFor(std::string(kCount) + " === '0 of 9 discs shown'"));
  tab->Type("esar");
  EXPECT_TRUE(tab->WaitFor(std::string(kCount) + " === '1 of 9 discs shown'"));
  EXPECT_EQ(Rows(*tab), std::vector<std::vector<std::string>>{kShown[3]});
  tab->Eval("document.getElementById('q').select()");
  tab->Type("jazz");
  EXPECT_TRUE(tab->WaitFor(std::string(kCount) + " === '2 of 9 discs shown'"));
  // Each key narrows what the one before found.
  tab->Type(" x");
  EXPECT_TRUE(tab->WaitFor(std::string(kCount) + " === '0 of 9 discs shown'"));
  tab->Press("Backspace");
  tab->Press("Backspace");
  EXPECT_TRUE(tab->WaitFor(std::string(kCount) + " === '2 of 9 discs shown'"));
  // Accented letters typed as keys.
  tab->Eval("document.getElementById('q').select()");
  tab->Type("BJÖ");
  EXPECT_TRUE(tab->WaitFor(std::string(kCount) + " === '1 of 9 discs shown'"));
  EXPECT_EQ(Rows(*tab), std::vector<std::vector<std::string>>{kShown[0]});
  EXPECT_EQ(tab->Eval("location.hash"), "#q=BJ%C3%96");
}

TEST_F(HtmlPageInBrowser, HeadingsSortByTheSortCommandsOrder) {
  Page page(Fixture());
  auto tab = Open(page.Url());
  auto titles = [&] {
    std::vector<std::string> out;
    for (const auto& row : Rows(*tab)) out.push_back(row[1]);
    return out;
  };
  auto expect = [&](std::vector<int> order) {
    std::vector<std::string> out;
    for (int d : order) out.push_back(kShown[static_cast<std::size_t>(d)][1]);
    return out;
  };
  const std::string title = "document.querySelectorAll('#discs th')[1]";
  // Upper-cased code page 437 bytes: space, "<", A to Z, then Ä (142) and
  // Æ (146); zebra and Zebra are equal and keep their file order.
  tab->Eval(title + ".querySelector('button').focus()");
  tab->Press("Enter");
  EXPECT_TRUE(tab->WaitFor(title + ".getAttribute('aria-sort') === 'ascending'"));
  EXPECT_EQ(titles(), expect({5, 2, 4, 0, 1, 7, 8, 6, 3}));
  EXPECT_EQ(tab->Eval(title + ".textContent"), "Title ▲");
  tab->Press("Enter");
  EXPECT_TRUE(tab->WaitFor(title + ".getAttribute('aria-sort') === 'descending'"));
  EXPECT_EQ(titles(), expect({3, 6, 7, 8, 1, 0, 4, 2, 5}));
  EXPECT_EQ(tab->Eval(title + ".textContent"), "Title ▼");
  // The sort stays under a search.
  tab->Eval("document.getElementById('q').focus()");
  tab->Type("u");
  EXPECT_TRUE(tab->WaitFor(std::string(kCount) + " === '4 of 9 discs shown'"));
  EXPECT_EQ(titles(), expect({3, 6, 1, 0}));
  // Artist: by the first name, an empty one giving way to the last name.
  tab->Eval("document.querySelectorAll('#discs th button')[0].click()");
  EXPECT_TRUE(
      tab->WaitFor("document.querySelectorAll('#discs th')[0].getAttribute('aria-sort')"
                   " === 'ascending'"));
  EXPECT_EQ(tab->Eval("document.querySelectorAll('#discs th')[1].hasAttribute('aria-sort')"),
            false);
  std::vector<std::string> artists;
  for (const auto& row : Rows(*tab)) artists.push_back(row[0]);
  EXPECT_EQ(artists,
            (std::vector<std::string>{"Björk", "Cæsar Ñandú", "Miles Davis", "Ute Apfel"}));
}

// What a screen reader is given: the browser's accessibility tree.
TEST_F(HtmlPageInBrowser, AScreenReaderFindsATableLabelledControlsAndTheCount) {
  Page page(Fixture(), "Mine");
  auto tab = Open(page.Url());
  tab->Eval("document.querySelectorAll('#discs th button')[1].click()");
  EXPECT_TRUE(tab->WaitFor("document.querySelectorAll('#discs th')[1].hasAttribute('aria-sort')"));
  tab->Call("Accessibility.enable");
  std::set<std::string> seen;
  const Json tree = tab->Call("Accessibility.getFullAXTree");
  for (const Json& node : tree["nodes"]) {
    if (node.value("ignored", false)) continue;
    std::string role = node["role"].value("value", ""), name;
    if (node.contains("name")) name = node["name"].value("value", "");
    std::string live;
    for (const Json& p : node.value("properties", Json::array()))
      if (p["name"] == "live") live = p["value"].value("value", "");
    seen.insert(role + ":" + name + (live.empty() ? "" : " (" + live + ")"));
  }
  for (const char* expected :
       {"heading:Mine", "search:Discs", "searchbox:Search", "status: (polite)", "table:Discs",
        "columnheader:Artist", "columnheader:Title", "columnheader:Category", "columnheader:Tracks",
        "button:Artist", "button:Title", "button:Category", "DisclosureTriangle:3 tracks",
        "heading:Discs by category"})
    EXPECT_EQ(seen.count(expected), 1u) << expected;
  // The arrow of the sorted heading is for the eye: its name stays "Title".
  EXPECT_EQ(seen.count("button:Title ▲"), 0u);
}

TEST_F(HtmlPageInBrowser, FitsAPhonesWidthAndFollowsTheColourScheme) {
  std::vector<CdRecord> records = Fixture();
  records.push_back(MakeRecord(std::string(36, 'W'), std::string(36, 'M'), std::string(50, 'X'),
                               std::string(47, 'C'),
                               std::vector<std::string>(20, std::string(25, 'T'))));
  Page page(records);
  auto tab = Open(page.Url(), 360, 740, true);
  tab->Eval("document.querySelectorAll('#rows details').forEach(d => d.open = true)");
  EXPECT_TRUE(tab->WaitFor("document.querySelectorAll('#rows details[open]').length === 6"));
  const std::string png = tab->Screenshot();
  EXPECT_EQ(png.substr(1, 3), "PNG");
  WriteHostFile(page.dir.Join("phone.png"), png);
  EXPECT_EQ(tab->Eval("window.innerWidth"), 360);
  EXPECT_LE(tab->Eval("document.documentElement.scrollWidth").get<int>(), 360);
  EXPECT_LE(tab->Eval("document.body.scrollWidth").get<int>(), 360);

  const std::string background = "getComputedStyle(document.body).backgroundColor";
  tab->Call("Emulation.setEmulatedMedia",
            {{"features", Json::array({{{"name", "prefers-color-scheme"}, {"value", "dark"}}})}});
  EXPECT_TRUE(tab->WaitFor(background + " === 'rgb(18, 18, 18)'"));
  tab->Call("Emulation.setEmulatedMedia",
            {{"features", Json::array({{{"name", "prefers-color-scheme"}, {"value", "light"}}})}});
  EXPECT_TRUE(tab->WaitFor(background + " === 'rgb(255, 255, 255)'"));
}

std::string PdfText(const std::string& pdf, const TempDir& dir) {
  const std::string in = dir.Join("page.pdf"), out = dir.Join("page.txt");
  WriteHostFile(in, pdf);
  const std::string command = "pdftotext -layout '" + in + "' '" + out + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << "pdftotext (poppler-utils) failed";
  return ReadHostFile(out);
}

TEST_F(HtmlPageInBrowser, PrintsEveryTrackOfEveryDiscWithoutTheSearchBox) {
  // More discs than the page holds before its script adds the rest.
  std::vector<CdRecord> records;
  for (int d = 1; d <= 130; ++d) {
    std::vector<std::string> tracks;
    for (int t = 1; t <= (d % 4) + 1; ++t)
      tracks.push_back("Song " + std::to_string(d) + "-" + std::to_string(t));
    records.push_back(
        MakeRecord("Artist", std::to_string(d), "Album " + std::to_string(d), "Cat", tracks));
  }
  Page page(records);
  auto tab = Open(page.Url());
  EXPECT_LT(tab->Eval("document.querySelectorAll('#rows tr').length").get<int>(), 130);
  const std::string text = PdfText(tab->PrintToPdf(), page.dir);
  for (int d = 1; d <= 130; ++d) {
    EXPECT_NE(text.find("Album " + std::to_string(d) + " "), std::string::npos) << d;
    for (int t = 1; t <= (d % 4) + 1; ++t) {
      const std::string song = "Song " + std::to_string(d) + "-" + std::to_string(t);
      EXPECT_NE(text.find(song), std::string::npos) << song;
    }
  }
  EXPECT_EQ(text.find("Search"), std::string::npos);
  EXPECT_EQ(text.find("Discs by category"), std::string::npos);
  // The screen is as it was: tracks folded again.
  EXPECT_TRUE(tab->WaitFor("document.querySelectorAll('#rows details[open]').length === 0"));
}

TEST_F(HtmlPageInBrowser, TheTableGrowsInChunksAsItIsScrolledOrAsked) {
  std::vector<CdRecord> records;
  for (int d = 1; d <= 450; ++d)
    records.push_back(
        MakeRecord("A", std::to_string(d), "Album " + std::to_string(d), "Cat", {"Song"}));
  Page page(records);
  auto tab = Open(page.Url(), 1024, 600);
  const std::string rows = "document.querySelectorAll('#rows tr').length";
  const int first = tab->Eval(rows).get<int>();
  EXPECT_GE(first, 100);
  EXPECT_LT(first, 450);
  // Scrolled to the end, the next chunk comes.
  tab->Eval("window.scrollTo(0, document.body.scrollHeight)");
  EXPECT_TRUE(tab->WaitFor(rows + " > " + std::to_string(first)));
  // The button asks for more from the keyboard, until there is no more.
  for (int turn = 0; turn < 10 && tab->Eval(rows).get<int>() < 450; ++turn) {
    if (tab->Eval("document.getElementById('more').hidden").get<bool>()) break;
    tab->Eval("document.getElementById('more').focus()");
    const int before = tab->Eval(rows).get<int>();
    tab->Press("Enter");
    EXPECT_TRUE(tab->WaitFor(rows + " > " + std::to_string(before)));
  }
  EXPECT_EQ(tab->Eval(rows), 450);
  EXPECT_EQ(tab->Eval("document.getElementById('more').hidden"), true);
  EXPECT_EQ(tab->Eval("document.querySelectorAll('#rows tr')[449].cells[1].textContent"),
            "Album 450");
  // A search starts again from its first chunk, the count saying how many.
  tab->Eval("document.getElementById('q').focus()");
  tab->Type("album");
  EXPECT_TRUE(tab->WaitFor(std::string(kCount) + " === '450 of 450 discs shown'"));
  EXPECT_LT(tab->Eval(rows).get<int>(), 450);
}

TEST_F(HtmlPageInBrowser, NoRequestLeavesThePage) {
  Page page(Fixture());
  auto tab = Open(page.Url("#q=rock"));
  tab->Eval("document.getElementById('q').focus()");
  tab->Type(" x");
  tab->Eval("document.querySelectorAll('#discs th button')[2].click()");
  tab->Eval("document.querySelectorAll('#rows details').forEach(d => d.open = true)");
  tab->PrintToPdf();
  std::vector<std::string> requested;
  for (const Json& e : tab->EventsNamed("Network.requestWillBeSent"))
    requested.push_back(e["params"]["request"]["url"]);
  // The page itself (about:blank before it makes no request), and nothing else.
  EXPECT_EQ(requested, std::vector<std::string>{page.Url()});
  // Nothing broke the page's policy: its own script and style run by their
  // hashes.
  auto violations = [&] {
    std::vector<std::string> out;
    for (const Json& e : tab->EventsNamed("Log.entryAdded")) {
      const std::string text = e["params"]["entry"].value("text", "");
      if (text.find("Content Security Policy") != std::string::npos) out.push_back(text);
    }
    return out;
  };
  EXPECT_EQ(violations(), std::vector<std::string>{});
  // And the policy refuses what a script of the page might try.
  EXPECT_EQ(tab->Eval("fetch('file:///etc/hostname').then(() => 'fetched', () => 'refused')"),
            "refused");
  EXPECT_EQ(tab->Eval("new Promise(r => { const i = new Image(); i.onload = () => r('loaded');"
                      " i.onerror = () => r('refused'); i.src = 'file:///x.png'; })"),
            "refused");
  EXPECT_TRUE(tab->WaitFor("true"));
  EXPECT_FALSE(violations().empty());
  EXPECT_EQ(tab->Eval("document.getElementById('q').value"), "rock x");
}

TEST(HtmlPage, TheHtmlCheckerFindsNothing) {
  Page page(Fixture(), "<Mine> & 'yours'");
  const std::string out = page.dir.Join("tidy.txt");
  const std::string command = "tidy -errors -quiet '" + page.path + "' > '" + out + "' 2>&1";
  int status = std::system(command.c_str());
  EXPECT_EQ(status, 0) << ReadHostFile(out);
  EXPECT_EQ(ReadHostFile(out), "");
  Page empty({});
  const std::string command2 = "tidy -errors -quiet '" + empty.path + "' > '" + out + "' 2>&1";
  EXPECT_EQ(std::system(command2.c_str()), 0) << ReadHostFile(out);
}

}  // namespace
}  // namespace velm::test

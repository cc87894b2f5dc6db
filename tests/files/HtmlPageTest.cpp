// The web page's writer, in-process, and its options on the command line.
#include "files/HtmlPage.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "files/Sha256.h"
#include "support/CommandRun.h"
#include "support/Discs.h"
#include "support/TempDir.h"

namespace velm::test {
namespace {

std::string Hex(const std::array<std::uint8_t, 32>& digest) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (auto b : digest) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

TEST(HtmlPage, Sha256AndBase64GiveTheStandardsOwnExamples) {
  struct Case {
    std::string text;
    const char* digest;
  };
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      // 56 bytes: the length no longer fits the first padding block.
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) EXPECT_EQ(Hex(Sha256(c.text)), c.digest) << c.text.size();
  struct Text {
    const char* in;
    const char* out;
  };
  for (const Text& t : {Text{"", ""}, Text{"f", "Zg=="}, Text{"fo", "Zm8="}, Text{"foo", "Zm9v"},
                        Text{"foob", "Zm9vYg=="}, Text{"\xFF\xFE\xFD", "//79"}}) {
    const std::string in = t.in;
    EXPECT_EQ(Base64(reinterpret_cast<const std::uint8_t*>(in.data()), in.size()), t.out);
  }
}

std::string Page(const std::vector<CdRecord>& records, const std::string& title = "T") {
  std::ostringstream out;
  ExportHtml(records, title, out);
  return out.str();
}

// The policy names the hashes of exactly the script and the style the page
// carries; a change to either without its hash would leave the page dead.
TEST(HtmlPage, ThePolicyAllowsTheInlineScriptAndStyleByTheirHashesAlone) {
  const std::string page = Page({MakeRecord("A", "B", "C")});
  std::smatch m;
  ASSERT_TRUE(
      std::regex_search(page, m, std::regex("Content-Security-Policy\" content=\"([^\"]*)\"")));
  const std::string policy = m[1];
  auto hash = [](const std::string& text) {
    auto d = Sha256(text);
    return "'sha256-" + Base64(d.data(), d.size()) + "'";
  };
  auto inner = [&](const std::string& open, const std::string& close) {
    std::size_t from = page.find(open);
    EXPECT_NE(from, std::string::npos) << open;
    from += open.size();
    return page.substr(from, page.find(close, from) - from);
  };
  EXPECT_EQ(policy, "default-src 'none'; script-src " + hash(inner("<script>", "</script>")) +
                        "; style-src " + hash(inner("<style>", "</style>")) +
                        "; img-src 'none'; base-uri 'none'; form-action 'none'");
}

// Whatever a field holds, the only markup in the page is the page's own.
TEST(HtmlPage, FieldTextNeverBecomesMarkup) {
  const std::string hostile = "</script><script>x()</script><!--";
  std::vector<CdRecord> records;
  for (int i = 0; i < 3; ++i)
    records.push_back(MakeRecord(hostile.substr(0, 36), "<b>&amp;\"'", hostile, "<i>",
                                 std::vector<std::string>(20, "</td></tr>&lt;")));
  const std::string page = Page(records, "</title><script>");
  auto count = [&](const std::string& s) {
    std::size_t n = 0;
    for (std::size_t at = page.find(s); at != std::string::npos; at = page.find(s, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("<script"), 2u);  // the data and the program
  EXPECT_EQ(count("</script"), 2u);
  EXPECT_EQ(count("<!--"), 0u);
  EXPECT_EQ(count("<b>"), 0u);
  EXPECT_EQ(count("<i>"), 0u);
  EXPECT_EQ(count("</title>"), 1u);
  EXPECT_EQ(count("</td></tr>&lt;"), 0u);
  EXPECT_NE(page.find("<title>&lt;/title&gt;&lt;script&gt;</title>"), std::string::npos);
  EXPECT_NE(page.find("&lt;b&gt;&amp;amp;&quot;&#39;"), std::string::npos);
  // In the data, as JSON escapes.
  EXPECT_NE(page.find("\"\\u003c/script\\u003e\\u003cscript\\u003ex()"), std::string::npos);
}

TEST(HtmlPage, TheTitleAndFormatOptions) {
  TempDir dir;
  WriteHostFile(dir.Join("VELM.DAT"), "");
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* message;  // in the error output
  };
  const Case cases[] = {
      {{"--format", "html"}, 0, ""},
      {{"--format=html", "--title=Mine"}, 0, ""},
      {{"--format", "html", "--title"}, 2, "--title needs a text"},
      {{"--format", "html", "--title", ""}, 2, "--title needs a text"},
      {{"--title", "Mine"}, 2, "--title is for --format html"},
      {{"--format", "csv", "--title", "Mine"}, 2, "--title is for --format html"},
      {{"--format", "html", "--title", "a\x1b[2Jb"}, 2, "--title holds a control character"},
      {{"--format", "html", "--title", "\xC3("}, 2, "--title is no UTF-8 text"},
      {{"--format", "xml"}, 2, "unknown format"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--dir", dir.Path(), "export"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    CommandResult r = RunVelm(args);
    EXPECT_EQ(r.status, c.status) << args.back() << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  CommandResult named = RunVelm({"--dir", dir.Path(), "export", "--format", "html"});
  EXPECT_NE(named.out.find("<title>VELM.DAT</title>"), std::string::npos);
  EXPECT_NE(named.out.find("<h1>VELM.DAT</h1>\n<p class=\"total\">0 discs</p>"), std::string::npos);
  CommandResult titled =
      RunVelm({"--dir", dir.Path(), "export", "--format", "html", "--title", "Ærø & co"});
  EXPECT_NE(titled.out.find("<h1>Ærø &amp; co</h1>"), std::string::npos);
}

// The rows of the chart: name, bar width and count.
std::vector<std::string> ChartRows(const std::string& page) {
  std::vector<std::string> rows;
  const std::regex row(
      "<tr><th scope=\"row\">(.*?)</th><td><div class=\"bars\"><div "
      "class=\"bar w([0-9]+)\"></div></div>([0-9,]+)</td></tr>");
  for (auto it = std::sregex_iterator(page.begin(), page.end(), row); it != std::sregex_iterator();
       ++it)
    rows.push_back((*it)[1].str() + " " + (*it)[2].str() + "% " + (*it)[3].str());
  return rows;
}

TEST(HtmlPage, TheChartCountsCategoriesWithoutCaseAndKeepsSmall) {
  std::vector<CdRecord> records;
  auto add = [&](const std::string& category, int n) {
    for (int i = 0; i < n; ++i) records.push_back(MakeRecord("A", "B", "C", category));
  };
  add("Jazz", 3);
  add("JAZZ", 1);
  add("", 2);
  add("R&B", 2);
  add("Caf\x82", 1);
  add("CAF\x90", 1);  // é and É are one letter to the upper-casing rule
  EXPECT_EQ(
      ChartRows(Page(records)),
      (std::vector<std::string>{"Jazz 100% 4", "<span class=\"none\">no category</span> 50% 2",
                                "Café 50% 2", "R&amp;B 50% 2"}));
  // Forty categories: twenty-four bars and one for the sixteen others.
  records.clear();
  for (int c = 0; c < 40; ++c) add("Cat " + std::to_string(100 + c), c < 2 ? 10 : 1);
  const std::vector<std::string> rows = ChartRows(Page(records));
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[0], "Cat 100 63% 10");  // the widest bar is the others'
  EXPECT_EQ(rows[2], "Cat 102 6% 1");
  EXPECT_EQ(rows[24], "<span class=\"none\">16 more categories</span> 100% 16");
}

// The ranks the page sorts by, as the page carries them: artist, title,
// category.
std::vector<std::vector<int>> RanksIn(const std::string& page) {
  std::smatch m;
  EXPECT_TRUE(std::regex_search(page, m,
                                std::regex("\"ranks\":\\[(\\[[0-9,]*\\]),(\\[[0-9,]*\\]),"
                                           "(\\[[0-9,]*\\])\\]")));
  std::vector<std::vector<int>> ranks;
  for (int c = 1; c <= 3 && m.size() > 3; ++c) {
    std::vector<int> column;
    const std::string list = m[c].str();
    const std::regex number("[0-9]+");
    for (auto it = std::sregex_iterator(list.begin(), list.end(), number);
         it != std::sregex_iterator(); ++it)
      column.push_back(std::stoi(it->str()));
    ranks.push_back(column);
  }
  return ranks;
}

TEST(HtmlPage, TheRanksFollowTheSortCommandsOrder) {
  // Titles alike in their first eight bytes and beyond, case, a byte 0
  // inside, accented capitals after Z; artists by first name, an empty one
  // giving way to the last name, the last name breaking ties.
  const std::vector<CdRecord> records = {
      MakeRecord("Bo", "Zed", "Symphony No. 9", "b"),
      MakeRecord("bo", "Alm", "Symphony No. 10", "B"),
      MakeRecord("", "Bo", "symphony no. 9", "a"),
      MakeRecord("Al", "X", std::string("Symphony\0", 9), "\x8E"),  // Ä
      MakeRecord("Al", "X", "Symphony", "Z"),
      MakeRecord("Cy", "A", "\x84pfel", "\x84"),  // äpfel, ä: both Ä
  };
  const std::vector<std::vector<int>> expected = {
      {3, 1, 2, 0, 0, 4},  // AL X twice; BO ALM; BO BO (the last name for the first); BO ZED; CY
      {3, 2, 3, 1, 0, 4},  // SYMPHONY < SYMPHONY\0 < ...NO. 10 < ...NO. 9 (twice) < Äpfel
      {1, 1, 0, 3, 2, 3},  // A < B (b and B) < Z < Ä (twice)
  };
  EXPECT_EQ(RanksIn(Page(records)), expected);
}

TEST(HtmlPage, TheHeadingCountsTheDiscsWithThousandsMarked) {
  std::vector<CdRecord> records(1234, MakeRecord("A", "B", "C"));
  const std::string page = Page(records);
  EXPECT_NE(page.find("<p class=\"total\">1,234 discs</p>"), std::string::npos);
  EXPECT_NE(page.find(">1,234 of 1,234 discs shown</p>"), std::string::npos);
  EXPECT_NE(Page({MakeRecord("A", "B", "C")}).find("<p class=\"total\">1 disc</p>"),
            std::string::npos);
  // The first rows are in the page itself; the script adds the others.
  std::size_t rows = 0;
  for (std::size_t at = page.find("<tr><td>"); at != std::string::npos;
       at = page.find("<tr><td>", at + 1))
    ++rows;
  EXPECT_EQ(rows, kHtmlFirstRows);
}

}  // namespace
}  // namespace velm::test

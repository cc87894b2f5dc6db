/*
 * Builds the catalogue as one HTML page and writes it to a stream. ExportHtml assembles it from
 * top to bottom: the head with the style sheet and a content policy, table rows for the first
 * discs, then a JSON block with every disc, the sort ranks and the search tables, the category
 * chart and the script. Sort keys and category counts are gathered while the discs are written as
 * JSON, so the ranks and the chart have to come after that loop. Field text reaches the page
 * through AppendHtml in markup and through AppendJson in the data block.
 */
#include "files/HtmlPage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string_view>

#include "files/HtmlPageAssets.h"
#include "files/Sha256.h"
#include "files/TransferText.h"
#include "platform/pc/Cp437.h"
#include "records/SortKeys.h"
#include "tui/Text.h"

namespace velm {
namespace {

// What the page shows of a disc, as the export writes it.
struct DiscText {
  std::string field[4];             // first name, last name, title, category
  std::vector<std::string> tracks;  // up to the last one that is not empty
};

DiscText TextOf(const CdRecord& rec) {
  DiscText d;
  d.field[0] = FieldToUtf8(RawField(rec.FirstName));
  d.field[1] = FieldToUtf8(RawField(rec.LastName));
  d.field[2] = FieldToUtf8(RawField(rec.Title));
  d.field[3] = FieldToUtf8(RawField(rec.Category));
  for (const auto& song : rec.Song) d.tracks.push_back(FieldToUtf8(RawField(song)));
  while (!d.tracks.empty() && d.tracks.back().empty()) d.tracks.pop_back();
  return d;
}

// The pick list's artist: first and last name with a space between.
std::string Artist(const DiscText& d) {
  if (d.field[0].empty() || d.field[1].empty()) return d.field[0] + d.field[1];
  return d.field[0] + " " + d.field[1];
}

// Escapes both kinds of quotes too, so the result fits in attribute values as well as in element
// text. The bytes of multi-byte UTF-8 characters pass through unchanged.
void AppendHtml(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
}

std::string Html(std::string_view text) {
  std::string out;
  AppendHtml(out, text);
  return out;
}

// A JSON string that is also safe inside a script element: no "<", ">" or
// "&" appear as themselves, so no "</script" or "<!--" can be formed. Runs of
// the other characters are copied whole.
void AppendJson(std::string& out, std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  // Built once, on the first call: true for each byte that can be copied as it is. Bytes below
  // 0x20 stay false, since JSON allows no raw control characters in a string, and bytes from 0x80
  // up are true, which keeps UTF-8 sequences whole.
  static const auto kPlain = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 256; ++c) plain[static_cast<std::size_t>(c)] = true;
    for (char c : {'"', '\\', '<', '>', '&'}) plain[static_cast<unsigned char>(c)] = false;
    return plain;
  }();
  out += '"';
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto u = static_cast<unsigned char>(text[i]);
    if (kPlain[u]) continue;
    out.append(text.data() + run, i - run);
    run = i + 1;
    if (u == '"' || u == '\\') {
      out += '\\';
      out += static_cast<char>(u);
    } else {
      out += "\\u00";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    }
  }
  out.append(text.data() + run, text.size() - run);
  out += '"';
}

std::string Utf8Of(char32_t ch) {
  std::string s;
  AppendUtf8(s, ch);
  return s;
}

std::string Grouped(std::size_t n) {
  std::string digits = std::to_string(n), out;
  // A comma goes in where the number of digits left is a multiple of three: for 1234567 that is
  // with 6 and 3 digits left, giving 1,234,567.
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string Discs(std::size_t n) {
  return Grouped(n) + (n == 1 ? " disc" : " discs");
}

// The search's tables for the script: the upper-casing rule, the characters
// each phrase character matches, the letter pairs a single letter matches
// (æ for "AE"), and the characters typed for another of the code page.
std::string SearchTables() {
  std::map<std::string, std::string> upper, letters, pairs, aliases;
  // Bytes 0 and 255 read as spaces in a field, so they get no entries.
  for (int b = 1; b < 255; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    const std::string ch = Utf8Of(Cp437ToUnicode(byte));
    const auto up = static_cast<std::uint8_t>(UpCase(static_cast<char>(byte)));
    const std::string upCh = Utf8Of(Cp437ToUnicode(up));
    if (up != byte) upper[ch] = upCh;
    // Each character is listed under its upper-case form, so an upper-case letter collects itself
    // and its lower-case form.
    letters[upCh] += ch;
    if (const char* base = PlainLettersOf(byte)) {
      // One plain letter adds the character to that letter's matches; two, as in "AE" for æ, put
      // it among the pairs.
      if (base[1] == '\0') {
        letters[base] += ch;
      } else {
        pairs[base] += ch;
      }
    }
  }
  // Runs through the characters of up to 16 bits; surrogates are skipped because they are no
  // characters and have no UTF-8 form. A character is an alias when it maps to a code page byte
  // that stands for another character.
  for (char32_t ch = 0x80; ch < 0x10000; ++ch) {
    if (ch >= 0xD800 && ch <= 0xDFFF) continue;
    const int b = UnicodeToCp437(ch);
    if (b > 0 && Cp437ToUnicode(static_cast<std::uint8_t>(b)) != ch)
      aliases[Utf8Of(ch)] = Utf8Of(Cp437ToUnicode(static_cast<std::uint8_t>(b)));
  }
  std::string out;
  auto object = [&](const char* name, const std::map<std::string, std::string>& map) {
    out += ",\"";
    out += name;
    out += "\":{";
    bool first = true;
    for (const auto& [key, value] : map) {
      // An entry as long as its key holds only the key itself and would add nothing. The test is
      // for this table alone: in "upper", a and A have equal lengths too, and that entry has to
      // stay.
      if (name == std::string_view("letters") && value.size() == key.size()) continue;
      if (!first) out += ',';
      first = false;
      AppendJson(out, key);
      out += ':';
      AppendJson(out, value);
    }
    out += '}';
  };
  object("upper", upper);
  object("letters", letters);
  object("pairs", pairs);
  object("aliases", aliases);
  return out;
}

std::string StyleSheet() {
  std::string css = kHtmlPageStyle;
  // One class per whole percent for the chart's bars: the page's policy allows only the hashed
  // style element, so a width in a style attribute would be ignored by the browser.
  for (int w = 0; w <= 100; ++w)
    css += ".w" + std::to_string(w) + "{width:" + std::to_string(w) + "%}";
  css += '\n';
  return css;
}

// The browser hashes the exact text between the tags, so the string given here and the one put in
// the page have to be the same to the byte; even an added line end would make the browser refuse
// it.
std::string HashSource(std::string_view text) {
  auto digest = Sha256(text);
  return "'sha256-" + Base64(digest.data(), digest.size()) + "'";
}

void AppendRow(std::string& out, const DiscText& d) {
  out += "<tr><td>";
  AppendHtml(out, Artist(d));
  out += "</td><td>";
  AppendHtml(out, d.field[2]);
  out += "</td><td>";
  AppendHtml(out, d.field[3]);
  out += "</td>";
  std::size_t n = 0;
  for (const auto& t : d.tracks) n += t.empty() ? 0 : 1;
  if (n == 0) {
    out += "<td class=\"none\">no tracks</td></tr>\n";
    return;
  }
  out += "<td><details><summary>" + std::to_string(n) + (n == 1 ? " track" : " tracks") +
         "</summary><ol>";
  for (std::size_t k = 0; k < d.tracks.size(); ++k) {
    if (d.tracks[k].empty()) continue;
    // The value keeps the track's own number when empty tracks before it are skipped: tracks A,
    // empty, C give items 1 and 3 under "2 tracks".
    out += "<li value=\"" + std::to_string(k + 1) + "\">";
    AppendHtml(out, d.tracks[k]);
    out += "</li>";
  }
  out += "</ol></details></td></tr>\n";
}

// The number of discs of each category; categories that differ only in
// case are one, named as the first disc of it names it.
struct CategoryCount {
  std::string name;
  std::size_t discs = 0;
};

// The counts by sort key, looked up by a view of the key.
using CategoryCounts = std::map<std::string, CategoryCount, std::less<>>;

// The chart's bars at most: past them, the other categories share one.
constexpr std::size_t kChartRows = 25;

// The counts by category as a bar chart, most first, equal counts in the
// Sort command's order of their names.
void AppendChart(std::string& out, const CategoryCounts& byKey) {
  std::vector<const CategoryCount*> counts;
  std::size_t most = 0;
  for (const auto& [key, c] : byKey) {
    counts.push_back(&c);
    most = std::max(most, c.discs);
  }
  // The map runs in sort key order and the sort is stable, so equal counts keep that order.
  std::stable_sort(
      counts.begin(), counts.end(),
      [](const CategoryCount* a, const CategoryCount* b) { return a->discs > b->discs; });
  out +=
      "<section class=\"chart\" aria-labelledby=\"chart-heading\">\n"
      "<h2 id=\"chart-heading\">Discs by category</h2>\n";
  if (counts.empty()) {
    out += "<p>No discs.</p>\n</section>\n";
    return;
  }
  out +=
      "<table>\n<thead><tr><th scope=\"col\">Category</th><th scope=\"col\">Discs</th></tr>"
      "</thead>\n<tbody>\n";
  CategoryCount rest;
  // With 30 categories the first 24 keep their own bars and the other 6 share the 25th. That sum
  // can be the largest of all, so most is raised to it and no bar passes 100%.
  if (counts.size() > kChartRows) {
    for (std::size_t i = kChartRows - 1; i < counts.size(); ++i) rest.discs += counts[i]->discs;
    rest.name = Grouped(counts.size() - (kChartRows - 1)) + " more categories";
    counts.resize(kChartRows - 1);
    counts.push_back(&rest);
    most = std::max(most, rest.discs);
  }
  for (const CategoryCount* c : counts) {
    const double share = static_cast<double>(c->discs) / static_cast<double>(most);
    // 1 disc against 1000 gives 0.1, which rounds to 0 and is raised to 1, so that the smallest
    // category still shows a bar.
    const long width = std::clamp(std::lround(100.0 * share), 1L, 100L);
    out += "<tr><th scope=\"row\">";
    if (c == &rest || c->name.empty()) {
      out += "<span class=\"none\">";
      AppendHtml(out, c == &rest ? rest.name : "no category");
      out += "</span>";
    } else {
      AppendHtml(out, c->name);
    }
    out += "</th><td><div class=\"bars\"><div class=\"bar w" + std::to_string(width) +
           "\"></div></div>" + Grouped(c->discs) + "</td></tr>\n";
  }
  out += "</tbody>\n</table>\n</section>\n";
}

}  // namespace

std::string PageTitleProblem(std::string_view title) {
  std::u32string chars;
  if (!DecodeUtf8(title, chars)) return "--title is no UTF-8 text";
  // Refuses U+0000 to U+001F, tab and line end among them, and U+007F to U+009F; an empty return
  // means that no problem was found.
  for (char32_t ch : chars)
    if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0)) return "--title holds a control character";
  return "";
}

void ExportHtml(const std::vector<CdRecord>& records, const std::string& title, std::ostream& out) {
  static const std::string style = StyleSheet();
  static const std::string script = kHtmlPageScript;
  static const std::string policy = "default-src 'none'; script-src " + HashSource(script) +
                                    "; style-src " + HashSource(style) +
                                    "; img-src 'none'; base-uri 'none'; form-action 'none'";
  std::string page;
  auto flush = [&](bool always) {
    if (always || page.size() >= (1u << 16)) {
      out << page;
      page.clear();
    }
  };
  const std::string name = Html(title);
  page +=
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta http-equiv=\"Content-Security-Policy\" content=\"" +
      policy +
      "\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<meta name=\"color-scheme\" content=\"light dark\">\n"
      "<title>" +
      name + "</title>\n<style>" + style +
      "</style>\n</head>\n<body>\n"
      "<header>\n<h1>" +
      name + "</h1>\n<p class=\"total\">" + Discs(records.size()) +
      "</p>\n<form id=\"find\" role=\"search\" aria-label=\"Discs\">\n"
      "<label for=\"q\">Search</label>\n"
      "<input id=\"q\" type=\"search\" autocomplete=\"off\" spellcheck=\"false\" "
      "aria-describedby=\"count keys\">\n"
      "<p id=\"count\" class=\"count\" role=\"status\" aria-live=\"polite\">" +
      Grouped(records.size()) + " of " + Discs(records.size()) +
      " shown</p>\n"
      "<p id=\"keys\" class=\"sr\">Type to find discs by any field or track, accents "
      "or not. Slash moves here.</p>\n</form>\n</header>\n<main>\n"
      "<noscript><p>Without scripts this page shows the first " +
      Grouped(std::min(records.size(), kHtmlFirstRows)) +
      " discs, and neither searches nor sorts.</p></noscript>\n"
      "<table id=\"discs\">\n<caption class=\"sr\">Discs</caption>\n"
      "<colgroup><col class=\"c-artist\"><col class=\"c-title\"><col class=\"c-category\">"
      "<col class=\"c-tracks\"></colgroup>\n<thead><tr>";
  const char* const heads[3] = {"Artist", "Title", "Category"};
  for (int c = 0; c < 3; ++c) {
    page += "<th scope=\"col\" data-col=\"" + std::to_string(c) + "\"><button type=\"button\">" +
            heads[c] + "</button></th>";
  }
  page += "<th scope=\"col\">Tracks</th></tr></thead>\n<tbody id=\"rows\">\n";
  for (std::size_t i = 0; i < records.size() && i < kHtmlFirstRows; ++i)
    AppendRow(page, TextOf(records[i]));
  page +=
      "</tbody>\n</table>\n<p><button id=\"more\" type=\"button\" hidden>More discs</button>"
      "</p>\n</main>\n";
  // The data of every disc for the script, written as it is made; the sort
  // keys and the categories are gathered on the way.
  page += "<script id=\"data\" type=\"application/json\">{\"discs\":[";
  SortKeys keys[4];
  CategoryCounts categories;
  std::string fields[24];
  for (std::size_t i = 0; i < records.size(); ++i) {
    const CdRecord& rec = records[i];
    // Each field into its own buffer, kept from disc to disc; the tracks up
    // to the last one that is not empty.
    std::size_t f = 0, n = 4;
    EachField(rec, [&](std::string_view raw) {
      fields[f].clear();
      AppendFieldUtf8(fields[f], raw);
      // n starts at 4, so the four leading fields are written even when empty; a last text in
      // track 7 makes n 11.
      if (f >= 4 && !fields[f].empty()) n = f + 1;
      ++f;
    });
    page += i > 0 ? ",[" : "[";
    for (f = 0; f < n; ++f) {
      if (f > 0) page += ',';
      AppendJson(page, fields[f]);
    }
    page += "]\n";
    // One Add per record keeps each key's index equal to the record's, which keys[3][i] below
    // relies on.
    for (int f = 0; f < 4; ++f) keys[f].Add(rec, f + 1);
    auto at = categories.find(keys[3][i]);
    if (at == categories.end()) at = categories.emplace(keys[3][i], CategoryCount{}).first;
    CategoryCount& c = at->second;
    if (c.discs++ == 0) c.name = fields[3];
    flush(false);
  }
  page += "],\"ranks\":[";
  // The three lists are in the order of the headings' data-col numbers: artist from first and last
  // name, then title, then category.
  const std::vector<std::int32_t> ranks[3] = {keys[0].Ranks(1, &keys[1]), keys[2].Ranks(1),
                                              keys[3].Ranks(1)};
  for (int c = 0; c < 3; ++c) {
    page += c > 0 ? ",[" : "[";
    for (std::size_t i = 0; i < ranks[c].size(); ++i) {
      if (i > 0) page += ',';
      page += std::to_string(ranks[c][i]);
    }
    page += ']';
    flush(false);
  }
  page += ']';
  page += SearchTables();
  page += "}</script>\n";
  AppendChart(page, categories);
  // The element holds the hashed text alone, and it comes after the table and the data, so both
  // are already in the page when the script runs.
  page += "<script>" + script + "</script>\n</body>\n</html>\n";
  flush(true);
}

}  // namespace velm

/*
 * Holds the table of import formats and picks an entry by name or by content. Detection splits the
 * entries into those that own the file's extension and the rest, sorts both by rank and runs their
 * recognisers on the first bytes. The recognisers are rough tests that overlap, so the ranks
 * decide between them.
 */
#include "files/ImportFormats.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/pc/Cp437.h"

namespace velm {
namespace {

// The mark is the three bytes EF BB BF; left in, it would hide the opening bracket of a JSON text
// or the first command of a cue sheet.
std::string_view WithoutBom(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  return text;
}

// Without a line end the whole text is the line, since find_first_of then gives npos.
std::string_view FirstLine(std::string_view text) {
  text = WithoutBom(text);
  return text.substr(0, text.find_first_of("\r\n"));
}

bool LooksLikeJson(std::string_view text) {
  text = WithoutBom(text);
  const auto start = text.find_first_not_of(" \t\r\n");
  return start != std::string_view::npos && (text[start] == '[' || text[start] == '{');
}

// The whole first word has to match, in capitals: TITLE "X" is recognised, while a CSV header
// starting title,category is not.
bool LooksLikeCueSheet(std::string_view text) {
  std::string_view first = FirstLine(text);
  const auto start = first.find_first_not_of(" \t");
  if (start == std::string_view::npos) return false;
  first.remove_prefix(start);
  const std::string_view word = first.substr(0, first.find_first_of(" \t"));
  for (const char* command :
       {"REM", "PERFORMER", "TITLE", "FILE", "CATALOG", "SONGWRITER", "CDTEXTFILE"}) {
    if (word == command) return true;
  }
  return false;
}

bool LooksLikeDiscogs(std::string_view text) {
  const std::string header = AsciiLower(std::string(FirstLine(text)));
  return header.find("release_id") != std::string::npos ||
         header.find("catalog#") != std::string::npos;
}

bool LooksLikeCsv(std::string_view text) {
  return FirstLine(text).find(',') != std::string_view::npos;
}

bool Before(const ImportFormat* a, const ImportFormat* b) {
  return a->rank < b->rank;
}

}  // namespace

const std::vector<ImportFormat>& ImportFormats() {
  // Built once and never changed, so pointers to its entries stay valid for the whole run. The
  // order of the rows matters: the first is the fallback for standard input.
  static const std::vector<ImportFormat> formats = {
      {"csv", {".csv"}, LooksLikeCsv, 4, true, false, ReadCsv},
      {"json", {".json"}, LooksLikeJson, 1, true, false, ReadJson},
      {"discogs", {".csv"}, LooksLikeDiscogs, 3, true, false, ReadDiscogs},
      {"tags", {}, nullptr, 0, false, true, ReadTags},
      {"cue", {".cue"}, LooksLikeCueSheet, 2, false, false, ReadCue},
  };
  return formats;
}

const ImportFormat* ImportFormatNamed(std::string_view name) {
  for (const ImportFormat& f : ImportFormats())
    if (name == f.name) return &f;
  return nullptr;
}

std::string ImportFormatNames() {
  std::string names;
  for (const ImportFormat& f : ImportFormats()) {
    if (!names.empty()) names += '|';
    names += f.name;
  }
  return names;
}

const ImportFormat* DetectFormat(const std::string& name, std::string_view firstBytes) {
  const bool standardInput = name.empty();
  const std::string ext = AsciiLower(std::filesystem::path(name).extension().string());
  std::vector<const ImportFormat*> owners, others;
  for (const ImportFormat& f : ImportFormats()) {
    // Standard input is thus tried as json, discogs and csv only.
    if (f.directory || (standardInput && !f.standardInput)) continue;
    const bool owns = !ext.empty() && std::find(f.extensions.begin(), f.extensions.end(), ext) !=
                                          f.extensions.end();
    (owns ? owners : others).push_back(&f);
  }
  std::stable_sort(owners.begin(), owners.end(), Before);
  std::stable_sort(others.begin(), others.end(), Before);
  for (const ImportFormat* f : owners)
    if (f->recognise != nullptr && f->recognise(firstBytes)) return f;
  // For a .csv file the owners sort to discogs (3), then csv (4). A header of the single word
  // "title" has no comma, so neither recognises it, and the last owner, csv, takes it.
  if (!owners.empty()) return owners.back();
  // A file list.txt that starts with "[" has no owner and comes out as json, tried first by its
  // rank of 1.
  for (const ImportFormat* f : others)
    if (f->recognise != nullptr && f->recognise(firstBytes)) return f;
  return standardInput ? &ImportFormats().front() : nullptr;
}

}  // namespace velm

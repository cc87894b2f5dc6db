#include "files/Import.h"

#include <algorithm>
#include <cstring>

#include "files/TransferText.h"
#include "platform/pc/FixedText.h"
#include "records/RecordEditor.h"

namespace velm {
namespace {

std::string Describe(const CdRecord& rec) {
  std::string artist = FieldToUtf8(Raw(rec.FirstName));
  std::string last = FieldToUtf8(Raw(rec.LastName));
  if (!artist.empty() && !last.empty()) artist += ' ';
  artist += last;
  return "\"" + artist + "\", \"" + FieldToUtf8(Raw(rec.Title)) + "\"";
}

}  // namespace

const std::string& PlaceOf(const ImportItem& item, const ImportValue& value) {
  return value.place.empty() ? item.place : value.place;
}

ImportPlanner::ImportPlanner(std::vector<CdRecord> stored, const ImportOptions& options,
                             std::string dataFile)
    : options_(options), dataFile_(std::move(dataFile)), storedCount_(stored.size()) {
  plan_.records = std::move(stored);
  // Room for the most records a data file holds, taken once: the pages are
  // the system's only when written, and the records never move.
  plan_.records.reserve(static_cast<std::size_t>(kMostRecords));
  storedKeys_.reserve(plan_.records.size());
  importKeys_.reserve(1024);
  for (std::size_t i = 0; i < plan_.records.size(); ++i)
    storedKeys_.emplace(DuplicateKey(plan_.records[i]), i);
}

// Stores one value in its field; false when it has a problem.
template <std::size_t N>
bool ImportPlanner::Store(char (&field)[N], const ImportItem& item, const ImportValue& value) {
  auto where = [&] { return PlaceOf(item, value) + ": " + value.field; };
  Utf8ToCp437(value.text, options_.transliterate, text_);
  const Cp437Text& text = text_;
  if (text.badUtf8) {
    plan_.problems.push_back(where() + ": the text is not UTF-8");
    return false;
  }
  if (!text.missing.empty()) {
    // One line for the value, each character named once.
    std::vector<char32_t> chars;
    for (char32_t ch : text.missing)
      if (std::find(chars.begin(), chars.end(), ch) == chars.end()) chars.push_back(ch);
    std::string line = where() + (chars.size() == 1 ? ": the character " : ": the characters ");
    for (std::size_t i = 0; i < chars.size(); ++i) {
      if (i > 0) line += ", ";
      line += DescribeCharacter(chars[i]);
    }
    line += chars.size() == 1 ? " has no code page 437 form" : " have no code page 437 form";
    if (options_.transliterate) line += ", nor a transliteration";
    plan_.problems.push_back(std::move(line));
    missing_ = true;
    return false;
  }
  // Trailing spaces are the field's filling: only what lies before them counts.
  std::size_t used = text.bytes.size();
  while (used > 0 && text.bytes[used - 1] == ' ') --used;
  if (used > N) {
    ++plan_.cut;
    plan_.notes.push_back(where() + ": cut to " + std::to_string(N) + " characters (" +
                          FieldToUtf8(std::string_view(text.bytes).substr(0, N)) + ")");
  }
  Assign(field, text.bytes);
  return true;
}

bool ImportPlanner::Add(const ImportItem& item) {
  if (full_) return false;
  CdRecord rec;
  std::memset(&rec, ' ', sizeof rec);
  bool ok = Store(rec.FirstName, item, item.firstName);
  ok = Store(rec.LastName, item, item.lastName) && ok;
  ok = Store(rec.Title, item, item.title) && ok;
  ok = Store(rec.Category, item, item.category) && ok;
  for (std::size_t k = 0; k < item.tracks.size() && k < kRecordTracks; ++k)
    ok = Store(rec.Song[k], item, item.tracks[k]) && ok;
  // Tracks after the twentieth: one note for the disc, none for empty ones.
  std::size_t last = item.tracks.size();
  while (last > kRecordTracks && item.tracks[last - 1].text.empty()) --last;
  if (last > kRecordTracks) {
    plan_.notes.push_back(item.place + ": " + std::to_string(last) + " tracks: the first 20 kept");
  }
  if (!ok) return true;

  const std::string key = DuplicateKey(rec);
  if (auto earlier = importKeys_.find(key); earlier != importKeys_.end()) {
    ++plan_.skipped;
    plan_.notes.push_back(item.place + ": skipped: " + Describe(rec) +
                          " is already imported from " + earlier->second);
    return true;
  }
  importKeys_.emplace(key, item.place);
  if (auto same = storedKeys_.find(key); same != storedKeys_.end()) {
    const std::string number = std::to_string(same->second + 1);
    if (options_.replace) {
      ++plan_.replaced;
      plan_.records[same->second] = rec;
      plan_.notes.push_back(item.place + ": replaces record " + number + ", " + Describe(rec));
    } else {
      ++plan_.skipped;
      plan_.notes.push_back(item.place + ": skipped: " + Describe(rec) + " is stored as record " +
                            number);
    }
    return true;
  }
  if (plan_.records.size() >= static_cast<std::size_t>(kMostRecords)) {
    full_ = true;
    plan_.problems.push_back(dataFile_ + " holds " + std::to_string(storedCount_) +
                             " records and the import brings more than " +
                             std::to_string(plan_.added) + " new ones: a data file holds at most " +
                             std::to_string(kMostRecords) + " records");
    return false;
  }
  ++plan_.added;
  plan_.records.push_back(rec);
  return true;
}

ImportPlan ImportPlanner::Finish() {
  if (missing_ && !options_.transliterate)
    plan_.advice =
        "velm: --transliterate stores the nearest plain-Latin form of a character code page 437 "
        "lacks";
  return std::move(plan_);
}

ImportPlan PlanImport(const std::vector<CdRecord>& stored, const std::vector<ImportItem>& items,
                      const ImportOptions& options) {
  ImportPlanner planner(stored, options);
  for (const ImportItem& item : items)
    if (!planner.Add(item)) break;
  return planner.Finish();
}

}  // namespace velm

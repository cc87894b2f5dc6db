#include "files/Import.h"

#include <algorithm>
#include <cstring>
#include <memory_resource>
#include <string_view>
#include <unordered_map>

#include "files/TransferText.h"
#include "platform/pc/FixedText.h"
#include "records/RecordEditor.h"

namespace velm {
namespace {

std::string Describe(const CdRecord& rec) {
  std::string artist = FieldToUtf8(RawField(rec.FirstName));
  std::string last = FieldToUtf8(RawField(rec.LastName));
  if (!artist.empty() && !last.empty()) artist += ' ';
  artist += last;
  return "\"" + artist + "\", \"" + FieldToUtf8(RawField(rec.Title)) + "\"";
}

}  // namespace

const std::string& PlaceOf(const ImportItem& item, const ImportValue& value) {
  return value.place.empty() ? item.place : value.place;
}

// The keys of the new file. Each key and place is kept once in a pool that
// never moves and is given back whole, so the table holds views of them and
// a disc costs no allocation of its own.
class ImportPlanner::Keys {
 public:
  struct Entry {
    std::size_t stored = kNone;     // the first stored record with the key
    bool imported = false;          // a disc of this import brought it...
    std::string_view importedFrom;  // ...from this place
  };
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  Keys() : table_(&pool_) { table_.reserve(static_cast<std::size_t>(kMostRecords)); }

  // The entry of `key`, made empty when the key is new. (A key already there
  // leaves its copy unused in the pool: a skipped disc's few bytes.)
  Entry& Of(std::string_view key) { return table_.try_emplace(Keep(key)).first->second; }

  std::string_view Keep(std::string_view text) {
    auto* at = static_cast<char*>(pool_.allocate(std::max<std::size_t>(text.size(), 1), 1));
    std::memcpy(at, text.data(), text.size());
    return {at, text.size()};
  }

 private:
  std::pmr::monotonic_buffer_resource pool_;
  std::pmr::unordered_map<std::string_view, Entry> table_;
};

ImportPlanner::ImportPlanner(PlannedRecords& out, const ImportOptions& options,
                             std::string dataFile)
    : out_(out), options_(options), dataFile_(std::move(dataFile)), keys_(new Keys) {}

ImportPlanner::~ImportPlanner() = default;

void ImportPlanner::Keep(const CdRecord* stored, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    DuplicateKeyInto(stored[i], key_);
    Keys::Entry& entry = keys_->Of(key_);
    if (entry.stored == Keys::kNone) entry.stored = count_;
    out_.Append(stored[i]);
    ++count_;
  }
  storedCount_ = count_;
}

// Stores one value in its field; false when it has a problem.
template <std::size_t N>
bool ImportPlanner::Store(char (&field)[N], const ImportItem& item, const ImportValue& value) {
  if (value.text.empty()) return true;  // the field is spaces already
  auto where = [&] { return PlaceOf(item, value) + ": " + value.field; };
  // Printable ASCII is its own code page 437 text.
  std::string_view bytes = value.text;
  if (!IsPrintableAscii(bytes)) {
    Utf8ToCp437(value.text, options_.transliterate, text_);
    if (text_.badUtf8) {
      plan_.problems.push_back(where() + ": the text is not UTF-8");
      return false;
    }
    if (!text_.missing.empty()) {
      // One line for the value, each character named once.
      std::vector<char32_t> chars;
      for (char32_t ch : text_.missing)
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
    bytes = text_.bytes;
  }
  // Trailing spaces are the field's filling: only what lies before them counts.
  std::size_t used = bytes.size();
  while (used > 0 && bytes[used - 1] == ' ') --used;
  if (used > N) {
    ++plan_.cut;
    plan_.notes.push_back(where() + ": cut to " + std::to_string(N) + " characters (" +
                          FieldToUtf8(bytes.substr(0, N)) + ")");
  }
  Assign(field, bytes);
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

  DuplicateKeyInto(rec, key_);
  Keys::Entry& entry = keys_->Of(key_);
  if (entry.imported) {
    ++plan_.skipped;
    plan_.notes.push_back(item.place + ": skipped: " + Describe(rec) +
                          " is already imported from " + std::string(entry.importedFrom));
    return true;
  }
  if (entry.stored != Keys::kNone) {
    entry.imported = true;
    entry.importedFrom = keys_->Keep(item.place);
    const std::string number = std::to_string(entry.stored + 1);
    if (options_.replace) {
      ++plan_.replaced;
      out_.Replace(entry.stored, rec);
      plan_.notes.push_back(item.place + ": replaces record " + number + ", " + Describe(rec));
    } else {
      ++plan_.skipped;
      plan_.notes.push_back(item.place + ": skipped: " + Describe(rec) + " is stored as record " +
                            number);
    }
    return true;
  }
  if (count_ >= static_cast<std::size_t>(kMostRecords)) {
    full_ = true;
    plan_.problems.push_back(dataFile_ + " holds " + std::to_string(storedCount_) +
                             " records and the import brings more than " +
                             std::to_string(plan_.added) + " new ones: a data file holds at most " +
                             std::to_string(kMostRecords) + " records");
    return false;
  }
  entry.imported = true;
  entry.importedFrom = keys_->Keep(item.place);
  ++plan_.added;
  out_.Append(rec);
  ++count_;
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
  RecordList list;
  ImportPlanner planner(list, options);
  planner.Keep(stored.data(), stored.size());
  for (const ImportItem& item : items)
    if (!planner.Add(item)) break;
  ImportPlan plan = planner.Finish();
  plan.records = std::move(list.records);
  return plan;
}

}  // namespace velm

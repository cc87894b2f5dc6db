#include "files/Import.h"

#include <cstring>
#include <unordered_map>

#include "files/TransferText.h"
#include "platform/pc/FixedText.h"
#include "records/RecordEditor.h"

namespace velm {
namespace {

std::string Where(const ImportValue& v) {
  return v.place + ": " + v.field;
}

// Stores one value in its field; false when it has a problem.
template <std::size_t N>
bool Store(char (&field)[N], const ImportValue& value, const ImportOptions& options,
           ImportPlan& plan) {
  Cp437Text text = Utf8ToCp437(value.text, options.transliterate);
  if (text.badUtf8) {
    plan.problems.push_back(Where(value) + ": the text is not UTF-8");
    return false;
  }
  if (!text.missing.empty()) {
    for (char32_t ch : text.missing) {
      plan.problems.push_back(Where(value) + ": the character " + DescribeCharacter(ch) +
                              " has no code page 437 form" +
                              (options.transliterate ? ", nor a transliteration" : ""));
    }
    return false;
  }
  // Trailing spaces are the field's filling: only what lies before them counts.
  std::size_t used = text.bytes.size();
  while (used > 0 && text.bytes[used - 1] == ' ') --used;
  if (used > N) {
    ++plan.cut;
    plan.notes.push_back(Where(value) + ": cut to " + std::to_string(N) + " characters (" +
                         FieldToUtf8(std::string_view(text.bytes).substr(0, N)) + ")");
  }
  Assign(field, text.bytes);
  return true;
}

std::string Describe(const CdRecord& rec) {
  std::string artist = FieldToUtf8(Raw(rec.FirstName));
  std::string last = FieldToUtf8(Raw(rec.LastName));
  if (!artist.empty() && !last.empty()) artist += ' ';
  artist += last;
  return "\"" + artist + "\", \"" + FieldToUtf8(Raw(rec.Title)) + "\"";
}

}  // namespace

ImportPlan PlanImport(const std::vector<CdRecord>& stored, const std::vector<ImportItem>& items,
                      const ImportOptions& options) {
  ImportPlan plan;
  plan.records = stored;
  // The first stored record of each key, as the editor's scan finds it.
  std::unordered_map<std::string, std::size_t> storedKeys;
  for (std::size_t i = 0; i < stored.size(); ++i) storedKeys.emplace(DuplicateKey(stored[i]), i);
  // Keys this import has already placed, with the place of the one that did.
  std::unordered_map<std::string, std::string> importKeys;

  for (const ImportItem& item : items) {
    CdRecord rec;
    std::memset(&rec, ' ', sizeof rec);
    bool ok = Store(rec.FirstName, item.firstName, options, plan);
    ok = Store(rec.LastName, item.lastName, options, plan) && ok;
    ok = Store(rec.Title, item.title, options, plan) && ok;
    ok = Store(rec.Category, item.category, options, plan) && ok;
    for (std::size_t k = 0; k < item.tracks.size() && k < 20; ++k) {
      ok = Store(rec.Song[k], item.tracks[k], options, plan) && ok;
    }
    if (!ok) continue;

    const std::string key = DuplicateKey(rec);
    if (auto earlier = importKeys.find(key); earlier != importKeys.end()) {
      ++plan.skipped;
      plan.notes.push_back(item.place + ": skipped: " + Describe(rec) +
                           " is already imported from " + earlier->second);
      continue;
    }
    importKeys.emplace(key, item.place);
    if (auto same = storedKeys.find(key); same != storedKeys.end()) {
      const std::string number = std::to_string(same->second + 1);
      if (options.replace) {
        ++plan.replaced;
        plan.records[same->second] = rec;
        plan.notes.push_back(item.place + ": replaces record " + number + ", " + Describe(rec));
      } else {
        ++plan.skipped;
        plan.notes.push_back(item.place + ": skipped: " + Describe(rec) + " is stored as record " +
                             number);
      }
      continue;
    }
    ++plan.added;
    plan.records.push_back(rec);
  }
  return plan;
}

}  // namespace velm

#include "search/RecordMatch.h"

#include <string.h>  // memmem
#include <array>
#include <cstring>

#include "search/Globals.h"
#include "tui/Text.h"

namespace velm {

namespace {

// The upper-casing rule as a table, so a record is folded a byte at a time.
const std::array<unsigned char, 256> kUpper = [] {
  std::array<unsigned char, 256> table{};
  for (int c = 0; c < 256; ++c) table[c] = static_cast<unsigned char>(UpCase(static_cast<char>(c)));
  return table;
}();

// Every selected field, each followed by one separator byte, fits in here.
constexpr std::size_t kFieldCount = 4 + 20;
constexpr std::size_t kBufferSize = sizeof(CdRecord) + kFieldCount;

// Appends the upper-cased field and the separator; returns the new end.
char* AppendField(char* out, const char* field, std::size_t width, char separator) {
  const auto* in = reinterpret_cast<const unsigned char*>(field);
  for (std::size_t i = 0; i < width; ++i) out[i] = static_cast<char>(kUpper[in[i]]);
  out[width] = separator;
  return out + width + 1;
}

bool Contains(const char* text, std::size_t length, std::string_view phrase) {
  return ::memmem(text, length, phrase.data(), phrase.size()) != nullptr;
}

}  // namespace

bool RecordMatches(const CdRecord& rec, std::uint8_t flags, std::string_view upperPhrase) {
  constexpr std::uint8_t kAnyField =
      kSearchFirstName | kSearchLastName | kSearchTitle | kSearchCategory | kSearchSongs;
  if ((flags & kAnyField) == 0) return false;
  if (upperPhrase.empty()) return true;

  // The selected fields go into one text, each closed by a byte the phrase
  // does not hold, so one look finds a phrase inside any of them and none
  // can run from one field into the next. A phrase typed at the keyboard
  // never holds a zero byte; a phrase that does is looked for field by field.
  const bool joined = upperPhrase.find('\0') == std::string_view::npos;
  std::array<char, kBufferSize> buffer;
  char* end = buffer.data();
  auto add = [&](const char* field, std::size_t width) -> bool {
    if (joined) {
      end = AppendField(end, field, width, '\0');
      return false;
    }
    AppendField(buffer.data(), field, width, '\0');
    return Contains(buffer.data(), width, upperPhrase);
  };

  if ((flags & kSearchFirstName) && add(rec.FirstName, sizeof rec.FirstName)) return true;
  if ((flags & kSearchLastName) && add(rec.LastName, sizeof rec.LastName)) return true;
  if ((flags & kSearchTitle) && add(rec.Title, sizeof rec.Title)) return true;
  if ((flags & kSearchCategory) && add(rec.Category, sizeof rec.Category)) return true;
  if (flags & kSearchSongs) {
    for (const auto& song : rec.Song)
      if (add(song, sizeof song)) return true;
  }
  if (!joined) return false;
  return Contains(buffer.data(), static_cast<std::size_t>(end - buffer.data()), upperPhrase);
}

}  // namespace velm

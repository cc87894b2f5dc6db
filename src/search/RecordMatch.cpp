#include "search/RecordMatch.h"

#include <string.h>  // memmem
#include <array>
#include <cstddef>
#include <cstring>

#include "search/SearchFlags.h"
#include "tui/Text.h"

namespace velm {

namespace {

// The upper-casing rule as a table, for the letters above code 127.
const std::array<unsigned char, 256> kUpper = [] {
  std::array<unsigned char, 256> table{};
  for (int c = 0; c < 256; ++c) table[c] = static_cast<unsigned char>(UpCase(static_cast<char>(c)));
  return table;
}();

// Upper-cases a run of bytes. Plain a to z are folded in one sweep the
// compiler can do many bytes at a time; the few code page 437 letters only
// cost a second look when the run holds a byte above 127 at all.
void Fold(const unsigned char* in, unsigned char* out, std::size_t n) {
  unsigned char high = 0;
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char c = in[i];
    high |= c;
    out[i] = static_cast<unsigned char>(c - (static_cast<unsigned char>(c - 'a') < 26 ? 32 : 0));
  }
  if (high & 0x80) {
    for (std::size_t i = 0; i < n; ++i)
      if (in[i] & 0x80) out[i] = kUpper[in[i]];
  }
}

bool Contains(const unsigned char* text, std::size_t length, std::string_view phrase) {
  return ::memmem(text, length, phrase.data(), phrase.size()) != nullptr;
}

// Looks for the phrase in entries of equal width stored one after another,
// each on its own: a find that runs over the end of its entry does not count,
// and the look goes on from the next entry.
bool ContainsInEntries(const unsigned char* text, std::size_t count, std::size_t width,
                       std::string_view phrase) {
  if (phrase.size() > width) return false;
  const std::size_t total = count * width;
  std::size_t from = 0;
  while (from + phrase.size() <= total) {
    const void* hit = ::memmem(text + from, total - from, phrase.data(), phrase.size());
    if (hit == nullptr) return false;
    std::size_t at = static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - text);
    if (at % width + phrase.size() <= width) return true;
    from = (at / width + 1) * width;
  }
  return false;
}

struct HeaderField {
  std::uint8_t bit;
  std::size_t offset;
  std::size_t width;
};
constexpr HeaderField kHeaderFields[] = {
    {kSearchFirstName, offsetof(CdRecord, FirstName), sizeof CdRecord::FirstName},
    {kSearchLastName, offsetof(CdRecord, LastName), sizeof CdRecord::LastName},
    {kSearchTitle, offsetof(CdRecord, Title), sizeof CdRecord::Title},
    {kSearchCategory, offsetof(CdRecord, Category), sizeof CdRecord::Category},
};
constexpr std::size_t kSongsOffset = offsetof(CdRecord, Song);
constexpr std::size_t kSongCount = sizeof CdRecord::Song / sizeof CdRecord::Song[0];
constexpr std::size_t kSongWidth = sizeof CdRecord::Song[0];
constexpr std::uint8_t kHeaderBits =
    kSearchFirstName | kSearchLastName | kSearchTitle | kSearchCategory;

}  // namespace

bool RecordMatches(const CdRecord& rec, std::uint8_t flags, std::string_view upperPhrase) {
  if ((flags & (kHeaderBits | kSearchSongs)) == 0) return false;
  if (upperPhrase.empty()) return true;

  // The record upper-cased, one field after another as on disc; each field
  // is then searched within its own bounds.
  const auto* raw = reinterpret_cast<const unsigned char*>(&rec);
  std::array<unsigned char, sizeof(CdRecord)> folded;
  if (flags & kHeaderBits) Fold(raw, folded.data(), kSongsOffset);
  for (const HeaderField& field : kHeaderFields) {
    if ((flags & field.bit) && Contains(folded.data() + field.offset, field.width, upperPhrase))
      return true;
  }
  if ((flags & kSearchSongs) == 0) return false;
  Fold(raw + kSongsOffset, folded.data() + kSongsOffset, sizeof(CdRecord) - kSongsOffset);
  return ContainsInEntries(folded.data() + kSongsOffset, kSongCount, kSongWidth, upperPhrase);
}

}  // namespace velm

#include "search/RecordMatch.h"

#include <algorithm>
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

struct HeaderField {
  std::uint8_t bit;
  std::size_t offset;
  std::size_t width;
};
constexpr HeaderField kHeaderFields[] = {
    {kSearchFirstName, offsetof(CdRecord, FirstName), kFirstNameWidth},
    {kSearchLastName, offsetof(CdRecord, LastName), kLastNameWidth},
    {kSearchTitle, offsetof(CdRecord, Title), kTitleWidth},
    {kSearchCategory, offsetof(CdRecord, Category), kCategoryWidth},
};
constexpr std::size_t kSongsOffset = offsetof(CdRecord, Song);

}  // namespace

bool RecordMatches(const CdRecord& rec, std::uint8_t flags, std::string_view upperPhrase) {
  return PhraseMatcher(flags, upperPhrase).Matches(rec);
}

PhraseMatcher::PhraseMatcher(std::uint8_t flags, std::string_view upperPhrase)
    : phrase_(upperPhrase) {
  auto select = [&](std::size_t offset, std::size_t width) {
    if (!any_ || offset < from_) from_ = offset;
    if (!any_ || offset + width > to_) to_ = offset + width;
    any_ = true;
    for (std::size_t i = offset; i < offset + width; ++i)
      fieldEnd_[i] = static_cast<std::uint16_t>(offset + width);
  };
  for (const HeaderField& field : kHeaderFields)
    if (flags & field.bit) select(field.offset, field.width);
  if (flags & kSearchSongs)
    for (std::size_t s = 0; s < kTrackCount; ++s)
      select(kSongsOffset + s * kTrackWidth, kTrackWidth);
}

bool PhraseMatcher::Matches(const CdRecord& rec) const {
  if (!any_) return false;
  if (phrase_.empty()) return true;
  const std::size_t m = phrase_.size();
  if (m > to_ - from_) return false;

  // The selected run upper-cased; then every place where the phrase's first
  // and last characters both stand is a candidate, found a chunk at a time
  // in a sweep the compiler does many bytes at once, and checked in full
  // only then, and only within its own field.
  const auto* raw = reinterpret_cast<const unsigned char*>(&rec);
  std::array<unsigned char, sizeof(CdRecord)> folded;
  Fold(raw + from_, folded.data() + from_, to_ - from_);
  const auto* phrase = reinterpret_cast<const unsigned char*>(phrase_.data());
  const unsigned char first = phrase[0];
  const unsigned char last = phrase[m - 1];
  const unsigned char* text = folded.data();
  const std::size_t places = to_ - m + 1;  // the places after the last cannot hold it
  constexpr std::size_t kChunk = 64;
  for (std::size_t base = from_; base < places; base += kChunk) {
    const std::size_t end = std::min(base + kChunk, places);
    unsigned char any = 0;
    for (std::size_t i = base; i < end; ++i)
      any |= static_cast<unsigned char>((text[i] == first) & (text[i + m - 1] == last));
    if (any == 0) continue;
    for (std::size_t i = base; i < end; ++i) {
      if (text[i] != first || text[i + m - 1] != last) continue;
      if (i + m > fieldEnd_[i]) continue;
      if (m <= 2 || std::memcmp(text + i + 1, phrase + 1, m - 2) == 0) return true;
    }
  }
  return false;
}

}  // namespace velm

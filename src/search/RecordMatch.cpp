#include "search/RecordMatch.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <utility>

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

constexpr unsigned char kSmallAe = 145;  // æ
constexpr unsigned char kLargeAe = 146;  // Æ

// Each letter with an accent as its plain capital (Cp437's PlainLettersOf);
// æ and Æ, two letters, stay themselves here and are matched apart.
const std::array<unsigned char, 256> kPlain = [] {
  std::array<unsigned char, 256> table = kUpper;
  for (int b = 128; b < 256; ++b) {
    const char* plain = PlainLettersOf(static_cast<std::uint8_t>(b));
    if (plain != nullptr && plain[1] == '\0') table[b] = static_cast<unsigned char>(plain[0]);
  }
  return table;
}();

// One character of the phrase against one of the record.
bool SameLetter(unsigned char phrase, unsigned char text) {
  return kPlain[phrase] == phrase ? kPlain[text] == phrase : kUpper[text] == phrase;
}

// Brings a run of bytes to the plain capitals. Plain a to z are folded in one
// sweep the compiler can do many bytes at a time; the code page 437 letters
// only cost a second look when the run holds a byte above 127 at all.
void Fold(const unsigned char* in, unsigned char* out, std::size_t n) {
  unsigned char high = 0;
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char c = in[i];
    high |= c;
    out[i] = static_cast<unsigned char>(c - (static_cast<unsigned char>(c - 'a') < 26 ? 32 : 0));
  }
  if (high & 0x80) {
    for (std::size_t i = 0; i < n; ++i)
      if (in[i] & 0x80) out[i] = kPlain[in[i]];
  }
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

// Whether the phrase from place j on matches the text from its start, within
// n characters. The phrase's AE takes one æ or two letters.
bool MatchHere(std::string_view phrase, std::size_t j, const unsigned char* text, std::size_t n) {
  for (; j < phrase.size(); ++j, ++text, --n) {
    if (n == 0) return false;
    const auto p = static_cast<unsigned char>(phrase[j]);
    if (p == 'A' && j + 1 < phrase.size() && phrase[j + 1] == 'E' &&
        (*text == kSmallAe || *text == kLargeAe) && MatchHere(phrase, j + 2, text + 1, n - 1))
      return true;
    if (!SameLetter(p, *text)) return false;
  }
  return true;
}

}  // namespace

bool RecordMatches(const CdRecord& rec, std::uint8_t flags, std::string_view upperPhrase) {
  return PhraseMatcher(flags, upperPhrase).Matches(rec);
}

PhraseMatcher::PhraseMatcher(std::uint8_t flags, std::string_view upperPhrase)
    : phrase_(upperPhrase) {
  for (std::size_t j = 0; j < phrase_.size(); ++j) {
    const auto p = static_cast<unsigned char>(phrase_[j]);
    plain_ += static_cast<char>(kPlain[p]);
    if (kPlain[p] != p) accented_.push_back(j);
    if (p == 'A' && j + 1 < phrase_.size() && phrase_[j + 1] == 'E') hasAe_ = true;
  }
  auto select = [&](std::size_t offset, std::size_t width) {
    fields_.push_back({offset, width});
    if (!any_ || offset < from_) from_ = offset;
    if (!any_ || offset + width > to_) to_ = offset + width;
    any_ = true;
    for (std::size_t i = offset; i < offset + width; ++i)
      fieldEnd_[i] = static_cast<std::uint16_t>(offset + width);
  };
  for (const HeaderField& field : kHeaderFields)
    if (flags & field.bit) select(field.offset, field.width);
  if (flags & kSearchSongs)
    for (std::size_t s = 0; s < kSongCount; ++s) select(kSongsOffset + s * kSongWidth, kSongWidth);
}

bool PhraseMatcher::Matches(const CdRecord& rec) const {
  if (!any_) return false;
  if (phrase_.empty()) return true;
  const std::size_t m = phrase_.size();
  if (m > to_ - from_) return false;

  const auto* raw = reinterpret_cast<const unsigned char*>(&rec);
  // An æ can stand for the phrase's AE: one character for two, which the
  // sweep below cannot see. Such a record is rare enough to go field by field.
  if (hasAe_ && (std::memchr(raw + from_, kSmallAe, to_ - from_) != nullptr ||
                 std::memchr(raw + from_, kLargeAe, to_ - from_) != nullptr))
    return MatchesFieldByField(raw);

  // The selected run in plain capitals; then every place where the phrase's
  // first and last characters both stand is a candidate, found a chunk at a
  // time in a sweep the compiler does many bytes at once, and checked in
  // full only then, only within its own field, and for the phrase's letters
  // with an accent against the record's own letters.
  std::array<unsigned char, sizeof(CdRecord)> folded;
  Fold(raw + from_, folded.data() + from_, to_ - from_);
  const auto* phrase = reinterpret_cast<const unsigned char*>(plain_.data());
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
      if (m > 2 && std::memcmp(text + i + 1, phrase + 1, m - 2) != 0) continue;
      bool same = true;
      for (std::size_t j : accented_)
        same = same && kUpper[raw[i + j]] == static_cast<unsigned char>(phrase_[j]);
      if (same) return true;
    }
  }
  return false;
}

bool PhraseMatcher::MatchesFieldByField(const unsigned char* raw) const {
  for (const Span& field : fields_)
    for (std::size_t i = 0; i < field.width; ++i)
      if (MatchHere(phrase_, 0, raw + field.offset + i, field.width - i)) return true;
  return false;
}

}  // namespace velm

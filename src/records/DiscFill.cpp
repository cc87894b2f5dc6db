/*
 * Converts a disc candidate's UTF-8 values to code page 437 and stores them in the fixed fields of
 * a record. FillFromCandidate sends each value through Put, which converts, trims and stores it
 * and collects in Notes the names of fields that lost something. Those names become the messages
 * returned to the caller.
 */
#include "records/DiscFill.h"

#include <cstdint>

#include "platform/pc/Cp437.h"
#include "platform/pc/FixedText.h"
#include "platform/unicode/Transliteration.h"

namespace velm {
namespace {

// Decodes UTF-8, a broken sequence as U+FFFD.
std::u32string Decode(const std::string& s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    char32_t ch = U'\uFFFD';
    const std::size_t len = DecodeUtf8At(s, i, ch);
    out += len == 0 ? U'\uFFFD' : ch;
    // A length of 0 marks a broken sequence: one byte is skipped, so the loop moves on and
    // decoding resumes at the next byte.
    i += len == 0 ? 1 : len;
  }
  return out;
}

struct Notes {
  std::vector<std::string> changed, cut;
};

template <std::size_t N>
void Put(char (&field)[N], const std::string& value, const std::string& name, Notes& notes) {
  bool changed = false;
  // Trailing spaces are dropped before the length is compared with N, so a value that is too long
  // only by its padding is not reported as cut.
  std::string bytes = DiscTextToCp437(value, changed);
  while (!bytes.empty() && bytes.back() == ' ') bytes.pop_back();
  if (changed) notes.changed.push_back(name);
  if (bytes.size() > N) notes.cut.push_back(name);
  Assign(field, bytes);
}

std::string JoinNames(const std::vector<std::string>& names) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) out += (i ? ", " : "") + names[i];
  return out;
}

}  // namespace

std::string DiscTextToCp437(const std::string& utf8, bool& changed) {
  changed = false;
  std::string out;
  for (char32_t ch : Decode(utf8)) {
    // Control characters have no place in a field.
    if (ch < 32 || ch == 127 || (ch >= 0x80 && ch < 0xA0)) {
      out += ' ';
      continue;
    }
    int b = UnicodeToCp437(ch);
    if (b >= 0) {
      out += static_cast<char>(b);
      continue;
    }
    changed = true;
    std::string near;
    bool whole = true;
    for (char32_t n : TransliterateCharacter(ch)) {
      // A character that comes back unchanged counts as having no form. The limit of 32 refuses
      // both a missing code (negative) and the codes below the space.
      int nb = n == ch ? -1 : UnicodeToCp437(n);
      if (nb < 32) {
        whole = false;
        break;
      }
      near += static_cast<char>(nb);
    }
    // The form is used whole or not at all: œ gives "oe", but if one of its letters had no code
    // the result would be a single "?".
    out += whole && !near.empty() ? near : "?";
  }
  return out;
}

std::vector<std::string> FillFromCandidate(const DiscCandidate& c, CdRecord& rec) {
  Notes notes;
  Put(rec.FirstName, c.firstName, "first name", notes);
  Put(rec.LastName, c.lastName, "last name", notes);
  Put(rec.Title, c.recordTitle, "title", notes);
  Put(rec.Category, c.category, "category", notes);
  // The loop runs over the record's tracks, not the candidate's: with 12 tracks found, 13 to 20
  // are overwritten with empty text and nothing of an earlier disc stays.
  for (std::size_t k = 0; k < std::size_t{kTrackCount}; ++k)
    Put(rec.Song[k], k < c.tracks.size() ? c.tracks[k] : "", "track " + std::to_string(k + 1),
        notes);
  std::vector<std::string> out;
  if (c.tracks.size() > std::size_t{kTrackCount})
    out.push_back("The disc has " + std::to_string(c.tracks.size()) +
                  " tracks: the first 20 are filled");
  if (!notes.changed.empty())
    out.push_back("Letters changed to fit the screen: " + JoinNames(notes.changed));
  if (!notes.cut.empty()) out.push_back("Cut to fit: " + JoinNames(notes.cut));
  return out;
}

}  // namespace velm

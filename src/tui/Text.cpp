/*
 * Helpers for single-byte text, plus one for rounding; a space is the only blank that is trimmed
 * or filled in, and the set of text characters is built from ranges once, on first use.
 */
#include "tui/Text.h"

namespace velm {

std::string UpCaseKey(const std::string& key) {
  if (!key.empty() && key[0] == '\0') return key;
  return UpCase(key);
}

std::string TrimRight(std::string_view text) {
  std::size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

std::string TrimLeft(std::string_view text) {
  std::size_t start = text.find_first_not_of(' ');
  return start == std::string_view::npos ? std::string() : std::string(text.substr(start));
}

std::string Trim(std::string_view text) {
  return TrimLeft(TrimRight(text));
}

int CompareText(std::string_view a, std::string_view b) {
  std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Where char is signed, codes from 128 up would otherwise compare as negative and sort before
    // the letters.
    auto x = static_cast<unsigned char>(a[i]);
    auto y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

int RoundHalfEven(int num, int den) {
  if (den < 0) {
    num = -num;
    den = -den;
  }
  int q = num / den;
  int r = num % den;
  // Division truncates toward zero, so a negative remainder is shifted to get the floor: -5 / 2
  // gives q -2, r -1, then q -3, r 1; the tie on an odd q then rounds to -2.
  if (r < 0) {
    r += den;
    --q;
  }
  // q is the floor now; compare the remainder with half the divisor.
  if (2 * r > den || (2 * r == den && (q % 2 != 0))) ++q;
  return q;
}

std::string PadRight(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

const std::string& TextCharacters() {
  static const std::string set =
      CharacterRange(32, 126) + CharacterRange(128, 175) + CharacterRange(224, 254);
  return set;
}

std::string CharacterRange(int from, int to, std::string_view except) {
  std::string out;
  // The counter is an int so that a range ending at 255 still terminates.
  for (int c = from; c <= to; ++c) {
    if (except.find(static_cast<char>(c)) == std::string_view::npos) out += static_cast<char>(c);
  }
  return out;
}

}  // namespace velm

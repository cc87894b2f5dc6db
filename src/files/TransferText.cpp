#include "files/TransferText.h"

#include <cstdint>
#include <cstdio>

#include "platform/pc/Cp437.h"
#include "platform/unicode/Transliteration.h"

namespace velm {

std::string FieldToUtf8(std::string_view field) {
  std::size_t n = field.size();
  auto blank = [](char c) { return c == ' ' || c == '\0' || c == '\xFF'; };
  while (n > 0 && blank(field[n - 1])) --n;
  std::string out;
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    auto b = static_cast<std::uint8_t>(field[i]);
    AppendUtf8(out, b == 0 || b == 255 ? U' ' : Cp437ToUnicode(b));
  }
  return out;
}

bool DecodeUtf8(std::string_view s, std::u32string& out) {
  out.clear();
  std::size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<std::uint8_t>(s[i]);
    if (b < 0x80) {
      out += b;
      ++i;
      continue;
    }
    int len = 0;
    char32_t ch = 0;
    char32_t min = 0;
    if ((b & 0xE0) == 0xC0) {
      len = 2, ch = b & 0x1F, min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      len = 3, ch = b & 0x0F, min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      len = 4, ch = b & 0x07, min = 0x10000;
    } else {
      return false;
    }
    if (i + len > s.size()) return false;
    for (int k = 1; k < len; ++k) {
      auto c = static_cast<std::uint8_t>(s[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      ch = (ch << 6) | (c & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are no UTF-8.
    if (ch < min || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return false;
    out += ch;
    i += static_cast<std::size_t>(len);
  }
  return true;
}

Cp437Text Utf8ToCp437(std::string_view utf8, bool transliterate) {
  Cp437Text result;
  std::u32string chars;
  if (!DecodeUtf8(utf8, chars)) {
    result.badUtf8 = true;
    return result;
  }
  result.bytes.reserve(chars.size());
  for (std::size_t i = 0; i < chars.size(); ++i) {
    char32_t ch = chars[i];
    if (ch == U'\r' || ch == U'\n' || ch == U'\t') {
      // A line end inside a value is one space, whatever its form.
      if (ch == U'\r' && i + 1 < chars.size() && chars[i + 1] == U'\n') ++i;
      result.bytes += ' ';
      continue;
    }
    if (ch == 0) {
      result.bytes += ' ';
      continue;
    }
    if (ch < 32 || ch == 127) {
      result.bytes += static_cast<char>(ch);
      continue;
    }
    int b = UnicodeToCp437(ch);
    if (b >= 0) {
      result.bytes += static_cast<char>(b);
      continue;
    }
    if (transliterate) {
      if (std::string near = Cp437FormOf(ch); !near.empty()) {
        result.bytes += near;
        continue;
      }
    }
    result.missing.push_back(ch);
  }
  return result;
}

std::string DescribeCharacter(char32_t ch) {
  std::string out = "\"";
  if (ch >= 32 && ch != 127 && !(ch >= 0x80 && ch < 0xA0)) {
    AppendUtf8(out, ch);
  }
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(ch));
  out += "\" (";
  out += code;
  out += ")";
  return out;
}

}  // namespace velm

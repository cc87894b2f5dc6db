/*
 * Converts record text between code page 437 and UTF-8, and makes outside text fit to show in a
 * message. Going out, each byte is looked up in a table built once; coming in, each character is
 * decoded, mapped, optionally transliterated, or else listed as missing. Both directions copy runs
 * of printable ASCII unchanged, since those bytes are the same in either encoding.
 */
#include "files/TransferText.h"

#include <cstdint>
#include <cstdio>

#include "platform/pc/Cp437.h"
#include "platform/unicode/Transliteration.h"

namespace velm {

namespace {

// Each code page 437 byte as the UTF-8 the export writes: bytes 0 and 255 as
// spaces, the control bytes as the screen's glyphs.
struct Utf8Table {
  // UTF-8 needs at most four bytes a character. The entries have no terminator, so length must go
  // with them.
  char bytes[256][4];
  std::uint8_t length[256];
  Utf8Table() {
    for (int b = 0; b < 256; ++b) {
      std::string u;
      AppendUtf8(u, b == 0 || b == 255 ? U' ' : Cp437ToUnicode(static_cast<std::uint8_t>(b)));
      length[b] = static_cast<std::uint8_t>(u.size());
      for (std::size_t i = 0; i < u.size(); ++i) bytes[b][i] = u[i];
    }
  }
};

const Utf8Table& Utf8Of() {
  // Built on the first call and shared by later ones.
  static const Utf8Table table;
  return table;
}

bool Plain(std::uint8_t b) {
  return b >= 32 && b < 127;
}

}  // namespace

void AppendFieldUtf8(std::string& out, std::string_view field) {
  std::size_t n = field.size();
  // These three bytes all come out as spaces, so they are trimmed before conversion: "AB", NUL,
  // space becomes "AB".
  auto blank = [](char c) { return c == ' ' || c == '\0' || c == '\xFF'; };
  while (n > 0 && blank(field[n - 1])) --n;
  const Utf8Table& table = Utf8Of();
  std::size_t i = 0;
  while (i < n) {
    // A run of plain ASCII goes over as it is.
    std::size_t run = i;
    while (run < n && Plain(static_cast<std::uint8_t>(field[run]))) ++run;
    if (run > i) {
      out.append(field.data() + i, run - i);
      i = run;
      continue;
    }
    // The cast matters where char is signed: byte 0x82 would otherwise be a negative index.
    const auto b = static_cast<std::uint8_t>(field[i++]);
    out.append(table.bytes[b], table.length[b]);
  }
}

std::string FieldToUtf8(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  AppendFieldUtf8(out, field);
  return out;
}

bool DecodeUtf8(std::string_view s, std::u32string& out) {
  out.clear();
  for (std::size_t i = 0; i < s.size();) {
    char32_t ch = 0;
    const std::size_t len = DecodeUtf8At(s, i, ch);
    // On failure out keeps the characters decoded so far; an empty text succeeds with an empty
    // result.
    if (len == 0) return false;
    out += ch;
    i += len;
  }
  return true;
}

bool IsPrintableAscii(std::string_view text) {
  for (char c : text)
    if (!Plain(static_cast<std::uint8_t>(c))) return false;
  return true;
}

Cp437Text Utf8ToCp437(std::string_view utf8, bool transliterate) {
  Cp437Text result;
  Utf8ToCp437(utf8, transliterate, result);
  return result;
}

void Utf8ToCp437(std::string_view utf8, bool transliterate, Cp437Text& result) {
  // The result may be left over from an earlier call, so all three members are reset.
  result.bytes.clear();
  result.missing.clear();
  result.badUtf8 = false;
  std::size_t i = 0;
  while (i < utf8.size()) {
    // A run of printable ASCII is its own code page 437 bytes.
    std::size_t run = i;
    while (run < utf8.size() && Plain(static_cast<std::uint8_t>(utf8[run]))) ++run;
    if (run > i) {
      result.bytes.append(utf8.data() + i, run - i);
      i = run;
      continue;
    }
    const auto b = static_cast<std::uint8_t>(utf8[i]);
    if (b < 0x80) {
      ++i;
      if (b == '\r' || b == '\n' || b == '\t') {
        // A line end inside a value is one space, whatever its form.
        if (b == '\r' && i < utf8.size() && utf8[i] == '\n') ++i;
        result.bytes += ' ';
      } else {
        // NUL is a space; the other control characters are their own bytes.
        result.bytes += b == 0 ? ' ' : static_cast<char>(b);
      }
      continue;
    }
    char32_t ch = 0;
    const std::size_t len = DecodeUtf8At(utf8, i, ch);
    if (len == 0) {
      // Bad UTF-8 anywhere discards the whole conversion, so a caller finds no half-converted text
      // beside the flag.
      result.bytes.clear();
      result.missing.clear();
      result.badUtf8 = true;
      return;
    }
    i += len;
    if (int cp = UnicodeToCp437(ch); cp >= 0) {
      result.bytes += static_cast<char>(cp);
      continue;
    }
    if (transliterate) {
      if (std::string near = Cp437FormOf(ch); !near.empty()) {
        // The replacement is a string and can be longer than one byte, so the result may have more
        // bytes than the input has characters.
        result.bytes += near;
        continue;
      }
    }
    // Nothing is added to bytes here, and a character that occurs twice is listed twice.
    result.missing.push_back(ch);
  }
}

std::string DescribeCharacter(char32_t ch) {
  std::string out = "\"";
  // Control characters are left out between the quotes: escape gives "" (U+001B).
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

namespace velm {

std::string ShownText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  char code[16];
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<std::uint8_t>(text[i]);
    if (b >= 32 && b < 127) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    std::u32string one;
    // The lead byte tells the length. A stray continuation byte such as 0x85 falls to 4 and is
    // then refused by the decoding.
    std::size_t len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : 4;
    if (len > text.size() - i || !DecodeUtf8(text.substr(i, len), one) || one.size() != 1) {
      std::snprintf(code, sizeof code, "<0x%02X>", static_cast<unsigned>(b));
      out += code;
      // Only one byte is skipped, so reading picks up again at the next: 0xFF followed by "A"
      // shows as <0xFF>A.
      ++i;
      continue;
    }
    const char32_t ch = one[0];
    // 0x80 to 0x9F are control characters too, though valid UTF-8 in two bytes.
    if (ch < 32 || ch == 127 || (ch >= 0x80 && ch < 0xA0)) {
      std::snprintf(code, sizeof code, "<U+%04X>", static_cast<unsigned>(ch));
      out += code;
    } else {
      out.append(text.data() + i, len);
    }
    i += len;
  }
  return out;
}

}  // namespace velm

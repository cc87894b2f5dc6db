#include "platform/pc/Cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace velm {
namespace {

// clang-format off
constexpr std::array<char32_t, 256> kCp437 = {
    // 0-31: a blank, then the glyphs the PC screen shows for control bytes.
    U' ', U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
    // 32-127: ASCII, and the house for 127.
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'',
    U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7',
    U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G',
    U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W',
    U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g',
    U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w',
    U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'\u2302',
    // 128-175: accented letters, currency, punctuation.
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    // 176-223: shades, box drawing, blocks.
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    // 224-255: Greek letters and mathematics; 255 is a (non-breaking) blank.
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',
};
// clang-format on

// Characters a keyboard or another code page may send for the same letter.
constexpr std::pair<char32_t, std::uint8_t> kLookAlikes[] = {
    {U'\u03B2', 225},  // Greek beta for the sharp s
    {U'\u03BC', 230},  // Greek mu for the micro sign
    {U'\u2126', 234},  // ohm sign for omega
    {U'\u03D5', 237},  // phi symbol
    {U'\u2208', 238},  // element of, often shown for epsilon
    {U'\u00F8', 237},  // o with a stroke: the PC draws 237 so, and Nordic users typed it
    {U'\u00D8', 237},  // and its capital
    {U'\u2205', 237},  // empty set
};

// The sides a box or line glyph of 179-218 joins: up, down, left, right.
constexpr char kU = 1, kD = 2, kL = 4, kR = 8;
// Indexed by byte - 179. Single and double lines share a description: 179 and 186 both join up and
// down.
constexpr char kBoxSides[218 - 179 + 1] = {
    kU | kD,      kU | kD | kL,      kU | kD | kL,      kU | kD | kL,      kD | kL,
    kD | kL,      kU | kD | kL,      kU | kD,           kD | kL,           kU | kL,
    kU | kL,      kU | kL,           kD | kL,           kU | kR,           kU | kL | kR,
    kD | kL | kR, kU | kD | kR,      kL | kR,           kU | kD | kL | kR, kU | kD | kR,
    kU | kD | kR, kU | kR,           kD | kR,           kU | kL | kR,      kD | kL | kR,
    kU | kD | kR, kL | kR,           kU | kD | kL | kR, kU | kL | kR,      kU | kL | kR,
    kD | kL | kR, kD | kL | kR,      kU | kR,           kU | kR,           kD | kR,
    kD | kR,      kU | kD | kL | kR, kU | kD | kL | kR, kU | kL,           kD | kR,
};

// ASCII stand-ins for 0-31, 127 and 128-255 (the boxes are worked out).
constexpr char kLowStandIns[33] = " oo*****#o#oodd*><|!PS-|^v><L-^v";
// Indexed by byte - 128. The dots are not read, since AsciiStandIn sends 176-223 to BoxStandIn,
// but they keep the last 32 characters in their places.
constexpr char kHighStandIns[] =
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounNao?--%%!<>"  // 128-175
    "................................................"  // 176-223: worked out
    "aBGpSsutFOOd8oen=+><()/~o..vn2# ";                 // 224-255

// Takes 176-223 only. Shades and blocks are answered first, which keeps the index b - 179 within
// the 40 entries of the table.
char BoxStandIn(std::uint8_t b) {
  if (b >= 176 && b <= 178) return '#';
  if (b >= 219) return '#';
  char sides = kBoxSides[b - 179];
  if (sides == (kU | kD)) return '|';
  if (sides == (kL | kR)) return '-';
  // Corners, tees and crossings all become a plus: 196 gives '-', but 197 gives '+'.
  return '+';
}

struct ReverseTable {
  // Filled exactly: 255 entries for bytes 1 to 255, one for the space, then the look-alikes. A
  // slot left over would hold zeros and make U+0000 look like a known character.
  std::array<std::pair<char32_t, std::uint8_t>, 256 + std::size(kLookAlikes)> entries{};
  constexpr ReverseTable() {
    std::size_t n = 0;
    for (int b = 1; b < 256; ++b) entries[n++] = {kCp437[b], static_cast<std::uint8_t>(b)};
    // Byte 0 shows as a space too; a space is always 32.
    entries[n++] = {U' ', 32};
    for (auto e : kLookAlikes) entries[n++] = e;
    // Pairs sort by character, then by byte; the binary search in UnicodeToCp437 relies on this
    // order.
    std::sort(entries.begin(), entries.end());
  }
};

const ReverseTable& Reverse() {
  // Built and sorted at the first call, then shared by later ones.
  static const ReverseTable table;
  return table;
}

}  // namespace

// The letters are those of the VT100 line-drawing set, which curses uses as well. A result of 0
// means the byte has no such letter, and is not the character '0' that stands for the solid block.
char LineDrawingOf(std::uint8_t byte) {
  switch (byte) {
    case 176:
      return 'h';  // a board of squares
    case 177:
    case 178:
      return 'a';  // the checker board
    case 219:
    case 220:
    case 221:
    case 222:
    case 223:
      return '0';  // the solid block
    default:
      break;
  }
  if (byte < 179 || byte > 218) return 0;
  // Double lines get the letters of single ones, as the set has no double forms: 179 and 186 both
  // give 'x'.
  switch (kBoxSides[byte - 179]) {
    case kU | kD:
      return 'x';
    case kL | kR:
      return 'q';
    case kU | kD | kL:
      return 'u';
    case kU | kD | kR:
      return 't';
    case kU | kL | kR:
      return 'v';
    case kD | kL | kR:
      return 'w';
    case kU | kD | kL | kR:
      return 'n';
    case kD | kL:
      return 'k';
    case kD | kR:
      return 'l';
    case kU | kL:
      return 'j';
    default:
      return 'm';  // up and right
  }
}

// Gives one character for one byte, so text keeps its columns after Cp437ToAscii.
char AsciiStandIn(std::uint8_t byte) {
  if (byte < 32) return kLowStandIns[byte];
  if (byte < 127) return static_cast<char>(byte);
  if (byte == 127) return '^';  // the house
  if (byte >= 176 && byte <= 223) return BoxStandIn(byte);
  // What remains is 128-175 and 224-255. Byte 130 (é) reads index 2, an 'e'.
  return kHighStandIns[byte - 128];
}

std::string Cp437ToAscii(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (char c : cp437) out += AsciiStandIn(static_cast<std::uint8_t>(c));
  return out;
}

char32_t Cp437ToUnicode(std::uint8_t byte) {
  return kCp437[byte];
}

// Returns -1 for a character without a place in the code page, which is why the result is an int.
// Control characters such as U+000A get -1 as well, although bytes below 32 have glyphs.
int UnicodeToCp437(char32_t ch) {
  if (ch == U' ') return 32;
  const auto& e = Reverse().entries;
  // Byte 0 sorts before any stored byte, so the search lands on the first entry for `ch` if there
  // is one. U+00E9 gives 130, and the look-alike U+03B2 gives 225.
  auto it = std::lower_bound(e.begin(), e.end(), std::pair<char32_t, std::uint8_t>{ch, 0});
  if (it == e.end() || it->first != ch) return -1;
  return it->second;
}

// Expects a valid code point and does not check for surrogates or values past U+10FFFF. U+2302
// becomes E2 8C 82.
void AppendUtf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (ch >> 18));
    out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

std::string Cp437ToUtf8(std::string_view cp437, Cp437Controls controls) {
  std::string out;
  // A first guess at the size; the string grows when there are many box glyphs, which take three
  // bytes each.
  out.reserve(cp437.size() * 3 / 2);
  for (char c : cp437) {
    auto b = static_cast<std::uint8_t>(c);
    // With kKeep a byte 10 stays a line feed; otherwise it becomes the glyph U+25D9, like any
    // other table entry.
    if (controls == Cp437Controls::kKeep && (b < 32 || b == 127)) {
      out += c;
    } else {
      AppendUtf8(out, kCp437[b]);
    }
  }
  return out;
}

char UpCase(char c) {
  auto u = static_cast<unsigned char>(c);
  if (u >= 'a' && u <= 'z') return static_cast<char>(u - 32);
  // Accented letters with their capitals in the code page: 130 (é) gives 144 (É). A letter such as
  // 131 (â), for which the page has no capital, comes back unchanged.
  switch (u) {
    case 132:
      return static_cast<char>(142);
    case 148:
      return static_cast<char>(153);
    case 129:
      return static_cast<char>(154);
    case 130:
      return static_cast<char>(144);
    case 164:
      return static_cast<char>(165);
    case 134:
      return static_cast<char>(143);
    case 135:
      return static_cast<char>(128);
    default:
      return c;
  }
}

void AppendUpCase(std::string& out, std::string_view text) {
  // Each byte's capital, worked out once.
  static const auto kCapitals = [] {
    // Filled by calling UpCase for each byte value, so both always agree.
    std::array<char, 256> table{};
    for (int b = 0; b < 256; ++b) table[static_cast<std::size_t>(b)] = UpCase(static_cast<char>(b));
    return table;
  }();
  const std::size_t start = out.size();
  // Grows once, then writes behind what `out` already held. `text` must not point into `out`,
  // since growing may move its storage.
  out.resize(start + text.size());
  for (std::size_t i = 0; i < text.size(); ++i)
    out[start + i] = kCapitals[static_cast<unsigned char>(text[i])];
}

// Only A-Z change, whatever the locale. Bytes from 128 up are kept, so the text may be UTF-8 or
// code page 437.
std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string UpCase(std::string_view text) {
  std::string out;
  AppendUpCase(out, text);
  return out;
}

// Both cases give capitals: 130 (é) and 144 (É) are "E". The result is a string because 145 and
// 146 need two letters. Bytes outside the table, plain letters among them, give nullptr.
const char* PlainLettersOf(std::uint8_t byte) {
  static constexpr std::pair<std::uint8_t, const char*> kAccented[] = {
      {128, "C"}, {129, "U"}, {130, "E"}, {131, "A"},  {132, "A"},  {133, "A"}, {134, "A"},
      {135, "C"}, {136, "E"}, {137, "E"}, {138, "E"},  {139, "I"},  {140, "I"}, {141, "I"},
      {142, "A"}, {143, "A"}, {144, "E"}, {145, "AE"}, {146, "AE"}, {147, "O"}, {148, "O"},
      {149, "O"}, {150, "U"}, {151, "U"}, {152, "Y"},  {153, "O"},  {154, "U"}, {160, "A"},
      {161, "I"}, {162, "O"}, {163, "U"}, {164, "N"},  {165, "N"},
  };
  for (auto [letter, plain] : kAccented)
    if (letter == byte) return plain;
  return nullptr;
}

// Returns the number of bytes read, or 0 at the end of the text and on malformed input; in that
// case `ch` is left as it was.
std::size_t DecodeUtf8At(std::string_view s, std::size_t at, char32_t& ch) {
  if (at >= s.size()) return 0;
  const auto b = static_cast<std::uint8_t>(s[at]);
  if (b < 0x80) {
    ch = b;
    return 1;
  }
  std::size_t len = 0;
  char32_t c = 0;
  // The smallest character that needs the chosen length, used below to refuse overlong forms.
  char32_t min = 0;
  if ((b & 0xE0) == 0xC0) {
    len = 2, c = b & 0x1F, min = 0x80;
  } else if ((b & 0xF0) == 0xE0) {
    len = 3, c = b & 0x0F, min = 0x800;
  } else if ((b & 0xF8) == 0xF0) {
    len = 4, c = b & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  // Written as a subtraction because `at` is known to be below the size, so nothing can wrap.
  if (len > s.size() - at) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto next = static_cast<std::uint8_t>(s[at + k]);
    if ((next & 0xC0) != 0x80) return 0;
    // Each step adds six bits. For E2 8C 82, c goes from 0x02 to 0x8C to 0x2302.
    c = (c << 6) | (next & 0x3F);
  }
  // C0 80 would decode to 0, below its minimum of 0x80, and is refused; so are surrogates and
  // values past the end of Unicode.
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  ch = c;
  return len;
}

}  // namespace velm

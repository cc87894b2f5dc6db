#pragma once
// Record text on its way out of the catalogue (code page 437 to UTF-8) and in
// (UTF-8 to code page 437), with the same table the screen uses.
#include <string>
#include <string_view>
#include <vector>

namespace velm {

// A stored field as UTF-8: bytes 0 and 255 read as spaces, the control bytes
// 1-31 and 127 as the glyphs the screen shows for them, trailing spaces
// removed. Every field of every record has such a form.
std::string FieldToUtf8(std::string_view field);
// The same, appended to `out` (the export's one conversion).
void AppendFieldUtf8(std::string& out, std::string_view field);

struct Cp437Text {
  std::string bytes;              // code page 437
  std::vector<char32_t> missing;  // characters without a code page 437 form
  bool badUtf8 = false;           // the text was no valid UTF-8
};

// UTF-8 as code page 437. A line end (CR, LF or CR LF) or a tab becomes a
// space, the other control characters their own bytes (NUL a space). With
// `transliterate`, a character that the code page lacks is stored as its
// nearest plain-Latin form, character by character; what still has no form
// is listed in `missing`.
Cp437Text Utf8ToCp437(std::string_view utf8, bool transliterate);
// The same into `out`, whose room is used again.
void Utf8ToCp437(std::string_view utf8, bool transliterate, Cp437Text& out);
// True when the text is printable ASCII alone: its own UTF-8 and code page
// 437 form at once.
bool IsPrintableAscii(std::string_view text);

// Decodes UTF-8; false at the first byte sequence that is not UTF-8.
bool DecodeUtf8(std::string_view utf8, std::u32string& out);

// A character as a message shows it: "Ж" (U+0416).
std::string DescribeCharacter(char32_t ch);

// Text from outside (a file name, a column, a key) as a message may show it
// on a terminal: control characters (line ends and escape included) as
// <U+001B>, bytes that are no UTF-8 as <0xFF>, everything else as it is.
std::string ShownText(std::string_view text);

}  // namespace velm

#pragma once
// Code page 437, the character set of the PC text screen, and its way to
// Unicode. Text inside the program is code page 437; it becomes UTF-8 only on
// its way to the terminal (and to a printer queue).
#include <cstdint>
#include <string>
#include <string_view>

namespace velm {

// The Unicode character the PC shows for a code page 437 byte. The control
// bytes 1-31 and 127 are the glyphs the PC screen shows for them (smileys,
// card suits, arrows, the house); 0 and 255 are blanks.
char32_t Cp437ToUnicode(std::uint8_t byte);

// The code page 437 byte for a Unicode character, or -1 when the code page
// has no such character. ASCII maps to itself; the glyphs of 1-31 and 127
// map back to those bytes.
int UnicodeToCp437(char32_t ch);

// Appends the UTF-8 form of one Unicode character.
void AppendUtf8(std::string& out, char32_t ch);

// The character of the UTF-8 text that begins at `at`, and its length in
// bytes; 0 (ch unchanged) where no character begins: a stray or missing
// continuation byte, an overlong form, a surrogate, a value past Unicode.
std::size_t DecodeUtf8At(std::string_view utf8, std::size_t at, char32_t& ch);

// What becomes of the control bytes 0-31 and 127.
enum class Cp437Controls {
  kGlyphs,  // shown as the PC shows them on the screen (safe for a terminal)
  kKeep,    // passed on unchanged (line ends and form feeds of a listing)
};

// For a terminal whose character set is not UTF-8: the letter of the
// terminal's own line-drawing set (the VT100 one curses draws with its
// alternate character set) that comes nearest to a box, line, shade or
// block of code page 437 (176-223), or 0 for any other byte. Double lines
// become single ones.
char LineDrawingOf(std::uint8_t byte);

// The plain-ASCII character that comes nearest to a code page 437 glyph
// (é -> e, ╔ -> +, ½ -> %); ASCII stays itself.
char AsciiStandIn(std::uint8_t byte);

// Code page 437 text with each glyph as its ASCII stand-in.
std::string Cp437ToAscii(std::string_view cp437);

// Code page 437 text as UTF-8.
std::string Cp437ToUtf8(std::string_view cp437, Cp437Controls controls = Cp437Controls::kGlyphs);

// The PC's upper case: a-z and seven code page 437 letters (ä ö ü é ñ å ç)
// become capitals; nothing else changes.
char UpCase(char c);
std::string UpCase(std::string_view text);
// The same, appended to `out`.
void AppendUpCase(std::string& out, std::string_view text);

// The text with A-Z as a-z and every other byte as it is: how file name
// extensions, column names and keys are compared whatever their case.
std::string AsciiLower(std::string_view text);

// The plain capital letters a Latin letter of code page 437 with an accent
// (a cedilla, an acute or grave accent, a circumflex, a diaeresis, a ring or
// a tilde) is written with: "E" for é, è, ê, ë and É, "N" for ñ and Ñ; "AE"
// for the ligatures æ and Æ. Null for every other byte (ß, the Greek
// letters, φ standing for ø, plain letters): the search's rule of letters.
const char* PlainLettersOf(std::uint8_t byte);

}  // namespace velm

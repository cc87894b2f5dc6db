#pragma once
// Text rules shared by every dialogue: upper-casing, trimming, ordering and
// the rounding of halves.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/pc/Cp437.h"   // UpCase, the PC's upper case
#include "platform/pc/PcKeys.h"  // the keys every dialogue compares with

namespace velm {

// Upper-cases a key as read from the keyboard. An extended key (code 0 and a
// scan code) stays as it is: its scan code is no letter, so Alt+F1 (scan 104,
// an "h") never turns into Up.
std::string UpCaseKey(const std::string& key);

// Removes spaces (code 32) only.
std::string TrimRight(std::string_view text);
std::string TrimLeft(std::string_view text);
std::string Trim(std::string_view text);

// Texts compared on unsigned codes; a text that begins another is the smaller.
int CompareText(std::string_view a, std::string_view b);

// num / den rounded to the nearest integer, an exact half to the even neighbour.
int RoundHalfEven(int num, int den);

// Left-justifies text in a field of the width: cut or filled with spaces.
std::string PadRight(std::string_view text, std::size_t width);

// The codes after the text of a field editor's result that name the key
// that ended the editing (Esc, Tab and Enter keep their own codes).
constexpr char kShiftTabCode = 15;
constexpr char kF5Code = static_cast<char>(255);
// F3 in a field that takes it (EditFieldText with DiscKey::kEnds).
constexpr char kF3Code = 3;

// The characters with codes from..to, in ascending order, minus those in `except`.
std::string CharacterRange(int from, int to, std::string_view except = {});

// What may be typed into a text of a disc or a search phrase: the printable
// ASCII characters and the letters and signs of code page 437's upper half
// (128-175 and 224-254: accented letters, currency, Greek and mathematics),
// as a PC keyboard stores them. The boxes, shades and blocks are no text.
const std::string& TextCharacters();

}  // namespace velm

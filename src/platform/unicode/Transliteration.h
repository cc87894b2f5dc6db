#pragma once
// The nearest plain-Latin form of a character, through ICU's "Any-Latin;
// Latin-ASCII" transliteration (Ж is Zh, ő is o, € stays €: ICU has no
// nearer form for it). Nothing of ICU is seen above this layer.
#include <string>

namespace velm {

// The transliteration of one character, as UTF-32; the character itself
// when ICU knows no other form.
std::u32string TransliterateCharacter(char32_t ch);

// The code page 437 bytes of a character's nearest plain-Latin form (ř is
// "r", ’ is "'", œ is "oe"), or an empty string when it has none: ICU knows
// no other form (an emoji, €), or the form holds a character code page 437
// lacks too. What the import stores with --transliterate, and what the
// keyboard types for a character the PC has no key for.
std::string Cp437FormOf(char32_t ch);

// What typing a character the PC lacks stores: its Cp437FormOf, except for
// the letters of the Chinese, Japanese and Korean scripts, whose
// romanisation is a reading rather than a letter's plain form (中 would be
// "zhong"): those have none, and a field refuses them.
std::string TypedFormOf(char32_t ch);

}  // namespace velm

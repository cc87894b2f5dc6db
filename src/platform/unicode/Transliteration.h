#pragma once
// The nearest plain-Latin form of a character, through ICU's "Any-Latin;
// Latin-ASCII" transliteration (Ж is Zh, ő is o, € stays €: ICU has no
// nearer form for it). Nothing of ICU is seen above this layer.
#include <string>

namespace velm {

// The transliteration of one character, as UTF-32; the character itself
// when ICU knows no other form.
std::u32string TransliterateCharacter(char32_t ch);

}  // namespace velm

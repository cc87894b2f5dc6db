/*
 * Turns one character into a plain-Latin spelling with ICU, then into code page 437 bytes.
 * TypedFormOf sorts out characters by script and passes the rest to Cp437FormOf, which encodes
 * what TransliterateCharacter returns. They share one transliterator, built on first use; if ICU
 * cannot build it, a character comes back as itself and so has no byte form.
 */
#include "platform/unicode/Transliteration.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>

#include <memory>

#include "platform/pc/Cp437.h"

namespace velm {
namespace {

// Built once: making the transliterator reads ICU's rule data.
icu::Transliterator* LatinAscii() {
  static const std::unique_ptr<icu::Transliterator> instance = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> t(
        icu::Transliterator::createInstance("Any-Latin; Latin-ASCII", UTRANS_FORWARD, status));
    if (U_FAILURE(status)) t.reset();
    return t;
  }();
  return instance.get();
}

}  // namespace

std::u32string TransliterateCharacter(char32_t ch) {
  icu::Transliterator* t = LatinAscii();
  if (t == nullptr) return std::u32string(1, ch);
  icu::UnicodeString text(static_cast<UChar32>(ch));
  t->transliterate(text);
  std::u32string out;
  // The index counts UTF-16 units while char32At gives a whole code point: stepping by one or two
  // units keeps a surrogate pair from being read twice.
  for (int32_t i = 0; i < text.length();) {
    UChar32 c = text.char32At(i);
    out += static_cast<char32_t>(c);
    i += U16_LENGTH(c);
  }
  return out;
}

std::string Cp437FormOf(char32_t ch) {
  std::u32string near = TransliterateCharacter(ch);
  if (near.empty() || near == std::u32string(1, ch)) return {};
  std::string bytes;
  for (char32_t n : near) {
    int b = UnicodeToCp437(n);
    // One character without a code empties the whole result, so a caller does not get half a
    // spelling.
    if (b < 0) return {};
    bytes += static_cast<char>(b);
  }
  return bytes;
}

std::string TypedFormOf(char32_t ch) {
  UErrorCode status = U_ZERO_ERROR;
  switch (uscript_getScript(static_cast<UChar32>(ch), &status)) {
    case USCRIPT_HAN:
    case USCRIPT_HIRAGANA:
    case USCRIPT_KATAKANA:
    case USCRIPT_KATAKANA_OR_HIRAGANA:
    case USCRIPT_HANGUL:
    case USCRIPT_BOPOMOFO:
    case USCRIPT_YI:
      return {};
    default:
      return Cp437FormOf(ch);
  }
}

}  // namespace velm

#include "platform/unicode/Transliteration.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>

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
  for (int32_t i = 0; i < text.length();) {
    UChar32 c = text.char32At(i);
    out += static_cast<char32_t>(c);
    i += U16_LENGTH(c);
  }
  return out;
}

}  // namespace velm

#include "keyboard/characters.h"

#include <memory>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

namespace qh {
namespace {

icu::UnicodeString unicodeString(const std::u16string& text) {
  return icu::UnicodeString(text.data(), static_cast<std::int32_t>(text.size()));
}

std::u16string u16(const icu::UnicodeString& text) {
  return std::u16string(text.getBuffer(), static_cast<std::size_t>(text.length()));
}

}  // namespace

std::u16string toUtf16(std::string_view utf8) {
  return u16(icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<std::int32_t>(utf8.size()))));
}

std::string toUtf8(std::u16string_view utf16) {
  std::string out;
  icu::UnicodeString(utf16.data(), static_cast<std::int32_t>(utf16.size())).toUTF8String(out);
  return out;
}

std::vector<std::u16string> characters(const std::u16string& text) {
  std::vector<std::u16string> clusters;
  UErrorCode status = U_ZERO_ERROR;
  // Grapheme clusters do not depend on the language; the root locale gives the default rules.
  std::unique_ptr<icu::BreakIterator> breaks(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status) || !breaks) {
    // ICU without its break data: one code point per character at least never splits a
    // surrogate pair.
    const auto whole = unicodeString(text);
    for (std::int32_t i = 0; i < whole.length(); i = whole.moveIndex32(i, 1))
      clusters.push_back(u16(whole.tempSubStringBetween(i, whole.moveIndex32(i, 1))));
    return clusters;
  }
  const auto whole = unicodeString(text);
  breaks->setText(whole);
  std::int32_t start = breaks->first();
  for (std::int32_t end = breaks->next(); end != icu::BreakIterator::DONE; start = end, end = breaks->next())
    clusters.push_back(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
  return clusters;
}

std::u16string canonicalForm(const std::u16string& text) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status)) return text;
  const auto normalised = nfc->normalize(unicodeString(text), status);
  return U_FAILURE(status) ? text : u16(normalised);
}

std::u16string fullLowercase(const std::u16string& text) {
  auto lowered = unicodeString(text);
  lowered.toLower(icu::Locale::getRoot());
  return u16(lowered);
}

}  // namespace qh

#pragma once
// Text as the keyboard tool sees it: UTF-16 code units (what key events carry and what
// the layout's translation yields), split into user-perceived characters (extended
// grapheme clusters), compared by canonical equivalence, lowercased by the full Unicode
// mapping. All of it is ICU's, so it follows the Unicode version ICU ships.
#include <string>
#include <string_view>
#include <vector>

namespace qh {

// Valid UTF-8 to UTF-16 and back; ill-formed input becomes U+FFFD. Embedded NULs are
// characters like any other.
std::u16string toUtf16(std::string_view utf8);
std::string toUtf8(std::u16string_view utf16);

// The extended grapheme clusters of `text`, in order: a carriage return followed by a line
// feed is one, so is a letter followed by combining marks, so is an emoji sequence.
std::vector<std::u16string> characters(const std::u16string& text);

// The canonical composition (NFC): canonically equivalent strings give the same result.
std::u16string canonicalForm(const std::u16string& text);

// The full Unicode lowercase mapping, without a language's special rules ("İ" gives
// "i" and a combining dot above: two code points).
std::u16string fullLowercase(const std::u16string& text);

}  // namespace qh

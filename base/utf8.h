#pragma once
// Unicode text as the tool reads it: UTF-8 in well-formed sequences only (no overlong forms,
// no surrogates, nothing past U+10FFFF), and the code points of UTF-16 text.
#include <cstddef>
#include <string>
#include <string_view>

namespace qh {

// Length of the well-formed UTF-8 sequence starting at `i`, or 0 when there is none.
std::size_t utf8SequenceLength(std::string_view text, std::size_t i);

// `text` in UTF-16. Each ill-formed part (the longest start of a well-formed sequence, or a
// single byte that starts none) becomes one U+FFFD, as Unicode recommends.
std::u16string utf16FromUtf8(std::string_view text);

// The code points of UTF-16 text; a lone surrogate becomes U+FFFD.
std::u32string codePoints(const std::u16string& text);

}  // namespace qh

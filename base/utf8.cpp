#include "base/utf8.h"

namespace qh {
namespace {

struct Sequence {
  std::size_t length;  // of the whole sequence the lead byte announces; 0: no lead byte
  unsigned char low, high;  // the allowed range of the second byte
};

Sequence announcedBy(unsigned char lead) {
  if (lead < 0x80) return {1, 0x80, 0xBF};
  if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
  if (lead == 0xE0) return {3, 0xA0, 0xBF};  // no overlong forms
  if (lead == 0xED) return {3, 0x80, 0x9F};  // no surrogates
  if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
  if (lead == 0xF0) return {4, 0x90, 0xBF};
  if (lead == 0xF4) return {4, 0x80, 0x8F};  // nothing past U+10FFFF
  if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
  return {0, 0, 0};
}

// How many bytes from `i` on belong to the sequence their lead byte announces, as far as
// they are well formed: the whole length when the sequence is complete.
std::size_t wellFormedPrefix(std::string_view s, std::size_t i, const Sequence& sequence) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  std::size_t k = 1;
  for (; k < sequence.length && i + k < s.size(); ++k) {
    const unsigned char low = k == 1 ? sequence.low : 0x80, high = k == 1 ? sequence.high : 0xBF;
    if (byte(i + k) < low || byte(i + k) > high) break;
  }
  return k;
}

bool isHighSurrogate(char16_t unit) { return unit >= 0xd800 && unit <= 0xdbff; }
bool isLowSurrogate(char16_t unit) { return unit >= 0xdc00 && unit <= 0xdfff; }

}  // namespace

std::size_t utf8SequenceLength(std::string_view text, std::size_t i) {
  const Sequence sequence = announcedBy(static_cast<unsigned char>(text[i]));
  if (sequence.length == 0) return 0;
  return wellFormedPrefix(text, i, sequence) == sequence.length ? sequence.length : 0;
}

std::u16string utf16FromUtf8(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const Sequence sequence = announcedBy(static_cast<unsigned char>(text[i]));
    const std::size_t length = sequence.length == 0 ? 1 : wellFormedPrefix(text, i, sequence);
    if (sequence.length == 0 || length < sequence.length) {
      out.push_back(u'\uFFFD');
      i += length;
      continue;
    }
    char32_t code = static_cast<unsigned char>(text[i]) & (length == 1 ? 0x7F : 0xFF >> (length + 1));
    for (std::size_t k = 1; k < length; ++k) code = code << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    if (code < 0x10000) {
      out.push_back(static_cast<char16_t>(code));
    } else {
      code -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    }
    i += length;
  }
  return out;
}

std::u32string codePoints(const std::u16string& text) {
  std::u32string points;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (isHighSurrogate(unit) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
      points.push_back(0x10000 + ((char32_t(unit) - 0xd800) << 10) + (char32_t(text[i + 1]) - 0xdc00));
      ++i;
    } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
      points.push_back(U'\uFFFD');
    } else {
      points.push_back(unit);
    }
  }
  return points;
}

}  // namespace qh

#include "imaging/base64.h"

#include <cstdint>

namespace qh {

std::string base64Encode(std::string_view bytes) {
  static constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out((bytes.size() + 2) / 3 * 4, '=');
  const auto* in = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const std::size_t whole = bytes.size() / 3 * 3;
  char* o = out.data();
  for (std::size_t i = 0; i < whole; i += 3) {
    const std::uint32_t group = std::uint32_t{in[i]} << 16 | std::uint32_t{in[i + 1]} << 8 | in[i + 2];
    *o++ = ALPHABET[group >> 18];
    *o++ = ALPHABET[group >> 12 & 63];
    *o++ = ALPHABET[group >> 6 & 63];
    *o++ = ALPHABET[group & 63];
  }
  const std::size_t left = bytes.size() - whole;
  if (left > 0) {
    std::uint32_t group = std::uint32_t{in[whole]} << 16;
    if (left == 2) group |= std::uint32_t{in[whole + 1]} << 8;
    o[0] = ALPHABET[group >> 18];
    o[1] = ALPHABET[group >> 12 & 63];
    if (left == 2) o[2] = ALPHABET[group >> 6 & 63];  // the rest stays "="
  }
  return out;
}

}  // namespace qh

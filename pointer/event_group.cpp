#include "pointer/event_group.h"

#include <unistd.h>

#include <random>

namespace qh {
namespace {

constexpr std::uint32_t LOW_31_BITS = 0x7FFFFFFF;

std::uint32_t randomWord() {
  std::uint32_t word = 0;
  if (getentropy(&word, sizeof word) == 0) return word;
  return std::random_device{}();  // getentropy cannot fail for four bytes; this is a fallback
}

}  // namespace

std::int64_t drawEventGroup() {
  // 31 random bits are uniform over 0...2^31-1; dropping the one value past the range
  // keeps the rest uniform.
  for (;;) {
    const std::uint32_t value = randomWord() & LOW_31_BITS;
    if (value != LOW_31_BITS) return value;
  }
}

}  // namespace qh

#include "base/finite_float.h"

#include <cmath>

namespace qh {

// Converting a double beyond the float range is undefined, so the range is tested first:
// from 2^128 − 2^103 on, a double would round to infinity.
std::optional<float> finiteFloat(double value) {
  const double overflow = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
  if (!std::isfinite(value) || std::fabs(value) >= overflow) return std::nullopt;
  return static_cast<float>(value);
}

}  // namespace qh

#pragma once
// Coordinates for the interfaces that take 32-bit floats (the accessibility hit test).
#include <optional>

namespace qh {

// `value` as a 32-bit float when it becomes a finite one; absent when it is NaN, infinite
// or beyond the float range.
std::optional<float> finiteFloat(double value);

}  // namespace qh

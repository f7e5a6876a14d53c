#pragma once
// The number that marks every event of one pointer action as belonging together.
#include <cstdint>

namespace qh {

// Uniform in 0...2147483646 from the system's random source.
std::int64_t drawEventGroup();

}  // namespace qh

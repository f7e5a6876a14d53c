// Any bytes as a capture request: decoding never crashes, and what it accepts is written again
// and decoded to the same record.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/record_encoders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto record = qh::decodeCapture(bytes);
  if (!record) return 0;
  (void)qh::acceptableCapture(*record);  // the checks on a decoded request are pure too
  const auto again = qh::decodeCapture(qh::fuzz::encodeCapture(*record));
  qh::fuzz::require(again.has_value(), "the written record does not decode");
  qh::fuzz::require(*again == *record, "the written record decodes to another");
  return 0;
}

// Any bytes as a point request: decoding never crashes, and what it accepts is written again
// and decoded to the same record.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/record_encoders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto record = qh::decodeScreenPoint(bytes);
  if (!record) return 0;
  const auto again = qh::decodeScreenPoint(qh::fuzz::encodePoint(*record));
  qh::fuzz::require(again.has_value(), "the written record does not decode");
  qh::fuzz::require(*again == *record, "the written record decodes to another");
  return 0;
}

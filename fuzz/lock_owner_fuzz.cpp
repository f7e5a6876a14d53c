// Any bytes as a lock file's content, as a standby watcher reads them: never a crash, the
// answer is null or an object or array, and an owner record written out again (as the
// watcher writes its own line) reads back as the same value.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/json_text.h"
#include "fuzz/record_encoders.h"
#include "watcher/owner_content.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto owner = qh::ownerFromContent(bytes);
  if (owner.is_null()) return 0;
  qh::fuzz::require(owner.is_object() || owner.is_array(), "an owner that is neither object nor array");
  const auto text = qh::jsonText(owner);
  qh::fuzz::require(text.has_value(), "a parsed owner has no JSON text");
  qh::fuzz::require(qh::ownerFromContent(*text + "\n") == owner, "the written owner reads back as another");
  return 0;
}

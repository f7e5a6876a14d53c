#include "watcher/owner_content.h"

#include "base/json_text.h"
#include "base/strict_json.h"

namespace qh {

nlohmann::json ownerFromContent(std::string_view content) {
  if (!isValidUtf8(content)) return nullptr;
  auto value = parseJson(content);
  if (!value || !(value->is_object() || value->is_array())) return nullptr;
  return *value;
}

}  // namespace qh

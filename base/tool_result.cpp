#include "base/tool_result.h"

#include "base/emit.h"

namespace qh {

nlohmann::json failureObject(std::string_view code, std::string_view message) {
  return {{"ok", false}, {"code", code}, {"message", message}};
}

void failTool(std::string_view code, std::string_view message) {
  emitAndEnd(failureObject(code, message), 0);
}

void succeedTool(const nlohmann::json& result) { emitAndEnd(result, 0); }

}  // namespace qh

#pragma once
// Reading the owner record back out of a lock file's bytes, as a standby watcher reports
// it to the host. The bytes are outside input: any process may have written them.
#include <string_view>

#include <nlohmann/json.hpp>

namespace qh {

// The content parsed as JSON when it is UTF-8 text holding one object or one array; null
// otherwise (a bare number or string is no owner record).
nlohmann::json ownerFromContent(std::string_view content);

}  // namespace qh

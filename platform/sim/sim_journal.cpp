#include "platform/sim/sim_journal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cmath>

namespace qh::sim {

Journal::~Journal() {
  if (fd_ >= 0) close(fd_);
}

void Journal::record(std::string_view effect, const nlohmann::json& fields, double tMs) {
  if (path_.empty()) return;
  if (fd_ < 0) {
    fd_ = open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) return;
  }
  nlohmann::json line = fields.is_object() ? fields : nlohmann::json::object();
  line["seq"] = ++sequence_;
  line["helperPid"] = static_cast<long long>(getpid());
  line["tMs"] = std::round(tMs * 1000.0) / 1000.0;
  line["effect"] = effect;
  std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  text.push_back('\n');
  (void)!write(fd_, text.data(), text.size());
}

}  // namespace qh::sim

#pragma once
// The simulated desktop's journal: every effect the tool has on the desktop, appended as
// one JSON line and written at once, so tests can prove what reached which app.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace qh::sim {

class Journal {
 public:
  Journal() = default;  // records nothing until it is given a file
  ~Journal();
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;

  // Appends {"seq", "helperPid", "tMs", "effect", …fields} as one line with one write, so lines
  // of several processes sharing a journal never interleave.
  void setPath(std::string path) { path_ = std::move(path); }

  void record(std::string_view effect, const nlohmann::json& fields, double tMs);

 private:
  std::string path_;
  int fd_ = -1;
  unsigned long long sequence_ = 0;
};

}  // namespace qh::sim

#pragma once
// Libraries the X11 module opens itself, each replaced by one without any of their
// functions and found first through LD_LIBRARY_PATH: the module counts them absent and
// answers as on a server without their extensions.
#include <filesystem>
#include <string>
#include <vector>

#include "tests/harness.h"

namespace qh::test {

struct WithoutLibraries {
  Sandbox sandbox;
  explicit WithoutLibraries(const std::vector<std::string>& sonames) {
    for (const auto& soname : sonames) std::filesystem::create_symlink(QH_EMPTY_LIBRARY, sandbox.path(soname));
  }
  std::string env() const { return "LD_LIBRARY_PATH=" + sandbox.dir(); }
};

}  // namespace qh::test

#include "app/full_image.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/arguments.h"
#include "base/emit.h"
#include "base/own_files.h"

namespace qh {
namespace {

// The status of a process whose own parts are missing or broken (EX_SOFTWARE).
constexpr int IMAGE_MISSING_STATUS = 70;

[[noreturn]] void imageFailed(const char* name, const std::string& path, const char* why) {
  const char* role = std::string_view(name) == FULL_IMAGE_NAME ? "full" : "backend";
  std::fprintf(stderr, "quillaven-helper: the %s image %s did not start: %s\n", role, path.c_str(), why);
  endProcess(IMAGE_MISSING_STATUS);
}

}  // namespace

void runInImage(const char* name) {
  const auto directory = executableDirectory();
  if (directory.empty()) imageFailed(name, name, "the executable's own path cannot be read");
  const auto path = ownFilePath(directory, name);
  // Under the name it was started with, so that the process looks the same to the host.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(startedAs().empty() ? path.c_str() : startedAs().c_str()));
  for (const auto& argument : arguments()) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::fflush(stdout);
  execv(path.c_str(), argv.data());
  imageFailed(name, path, std::strerror(errno));
}

}  // namespace qh

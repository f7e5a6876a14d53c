#include "app/full_image.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/arguments.h"
#include "base/emit.h"
#include "base/own_files.h"

namespace qh {
namespace {

// The status of a process whose own parts are missing or broken (EX_SOFTWARE).
constexpr int IMAGE_MISSING_STATUS = 70;

[[noreturn]] void imageFailed(const std::string& path, const char* why) {
  std::fprintf(stderr, "quillaven-helper: the full image %s did not start: %s\n", path.c_str(), why);
  endProcess(IMAGE_MISSING_STATUS);
}

}  // namespace

void runInFullImage() {
  const auto directory = executableDirectory();
  if (directory.empty()) imageFailed(FULL_IMAGE_NAME, "the executable's own path cannot be read");
  const auto path = ownFilePath(directory, FULL_IMAGE_NAME);
  // Under the name it was started with, so that the process looks the same to the host.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(startedAs().empty() ? path.c_str() : startedAs().c_str()));
  for (const auto& argument : arguments()) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::fflush(stdout);
  execv(path.c_str(), argv.data());
  imageFailed(path, std::strerror(errno));
}

}  // namespace qh

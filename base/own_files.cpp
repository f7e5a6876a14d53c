#include "base/own_files.h"

#include <unistd.h>

#include <climits>

namespace qh {

std::string executableDirectory() {
  char self[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return {};
  const std::string path(self, static_cast<std::size_t>(length));
  return path.substr(0, path.rfind('/'));
}

std::string ownFilePath(const std::string& directory, const std::string& name) {
  const std::string installed = directory + "/../lib/quillaven-helper/" + name;
  if (access(installed.c_str(), F_OK) == 0) return installed;
  return directory + "/" + name;
}

}  // namespace qh

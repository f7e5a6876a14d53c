// The platform seam of an executable whose backend lives in a module of its own (the X11
// and Wayland builds): the module, and with it the desktop's libraries, is loaded on the
// first call of an accessor. Modes that never ask the platform anything (the launcher,
// the self-test) so start without mapping a single library of the desktop.
// The build names the backend and its module: QH_BACKEND_NAME ("X11") and
// QH_BACKEND_MODULE ("quillaven-helper-x11.so").
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

#include "base/emit.h"
#include "platform/backend_table.h"

namespace qh::platform {
namespace {

constexpr const char* MODULE_NAME = QH_BACKEND_MODULE;
// The status of a process whose own parts are missing or broken (EX_SOFTWARE).
constexpr int MODULE_MISSING_STATUS = 70;

// The executable's own directory, or nothing when the system cannot say.
std::string executableDirectory() {
  char self[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return {};
  const std::string path(self, static_cast<std::size_t>(length));
  return path.substr(0, path.rfind('/'));
}

// Found from the executable's own location only, never from the current directory or the
// environment: installed, the modules are in <prefix>/lib/quillaven-helper/ beside
// <prefix>/bin/; in a build directory, beside the executable.
std::string modulePath(const std::string& directory) {
  const std::string installed = directory + "/../lib/quillaven-helper/" + MODULE_NAME;
  if (access(installed.c_str(), F_OK) == 0) return installed;
  return directory + "/" + MODULE_NAME;
}

[[noreturn]] void moduleFailed(const std::string& path, const char* why) {
  std::fprintf(stderr, "quillaven-helper: the %s backend %s did not load: %s\n", QH_BACKEND_NAME, path.c_str(),
               why ? why : "");
  endProcess(MODULE_MISSING_STATUS);
}

const BackendTable& load() {
  const auto directory = executableDirectory();
  if (directory.empty()) moduleFailed(MODULE_NAME, "the executable's own path cannot be read");
  const auto path = modulePath(directory);
  // Functions are bound on their first call, as they were when the executable linked the
  // libraries itself: binding all of them now (RTLD_NOW) cost a status request 1.4 million
  // instructions more than before the split. The tests load it with LD_BIND_NOW=1 as well,
  // which fails here, with the missing name, should the module not fit the executable.
  void* module = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (!module) moduleFailed(path, dlerror());
  using Entry = const BackendTable* (*)();
  const auto entry = reinterpret_cast<Entry>(dlsym(module, QH_BACKEND_TABLE_SYMBOL));
  if (!entry) moduleFailed(path, dlerror());
  return *entry();
}

}  // namespace

const BackendTable& backendTable() {
  static const BackendTable& table = load();
  return table;
}

}  // namespace qh::platform

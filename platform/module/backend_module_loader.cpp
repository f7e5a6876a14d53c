// The platform seam of an executable whose backend lives in a module of its own (the X11
// and Wayland builds): the module, and with it the desktop's libraries, is loaded on the
// first call of an accessor. Modes that never ask the platform anything (the launcher,
// the self-test) so start without mapping a single library of the desktop.
// The build names the backend and its module: QH_BACKEND_NAME ("X11") and
// QH_BACKEND_MODULE ("quillaven-helper-x11.so").
#include <dlfcn.h>

#include <cstdio>
#include <string>

#include "base/emit.h"
#include "base/own_files.h"
#include "platform/backend_table.h"

namespace qh::platform {
namespace {

constexpr const char* MODULE_NAME = QH_BACKEND_MODULE;
// The status of a process whose own parts are missing or broken (EX_SOFTWARE).
constexpr int MODULE_MISSING_STATUS = 70;

[[noreturn]] void moduleFailed(const std::string& path, const char* why) {
  std::fprintf(stderr, "quillaven-helper: the %s backend %s did not load: %s\n", QH_BACKEND_NAME, path.c_str(),
               why ? why : "");
  endProcess(MODULE_MISSING_STATUS);
}

const BackendTable& load() {
  const auto directory = executableDirectory();
  if (directory.empty()) moduleFailed(MODULE_NAME, "the executable's own path cannot be read");
  const auto path = ownFilePath(directory, MODULE_NAME);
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

#include "app/launcher.h"

#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/arguments.h"
#include "app/emit.h"

extern char** environ;

namespace qh {
namespace {

constexpr int STATUS_USAGE = 64;
constexpr int STATUS_NOT_STARTED = 127;

using DisclaimFunction = int (*)(posix_spawnattr_t*, int);

// The system's private disclaim call, where it has one. Looked up by name on every run,
// never linked: the executable has to start on systems without it.
void disclaimResponsibility(posix_spawnattr_t* attributes) {
  void* symbol = dlsym(RTLD_DEFAULT, "responsibility_spawnattrs_setdisclaim");
  if (!symbol) return;
  reinterpret_cast<DisclaimFunction>(symbol)(attributes, 1);
}

[[noreturn]] void failUsage() {
  std::fputs("--run-disclaimed needs an absolute program path\n", stderr);
  endProcess(STATUS_USAGE);
}

}  // namespace

int shellStatus(int waitStatus) {
  const int signal = waitStatus & 0x7f;
  if (signal != 0) return 128 + signal;
  return (waitStatus >> 8) & 0xff;
}

void runDisclaimed() {
  const auto& args = arguments();  // element 0 is "--run-disclaimed"
  if (args.size() < 2 || args[1].empty() || args[1][0] != '/') failUsage();
  const std::string& path = args[1];

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  disclaimResponsibility(&attributes);

  // The child's first argument is the full path; the rest are passed on unchanged.
  std::vector<std::string> childArgs(args.begin() + 1, args.end());
  std::vector<char*> argv;
  for (auto& arg : childArgs) argv.push_back(arg.data());
  argv.push_back(nullptr);

  pid_t child = 0;
  const int error = posix_spawn(&child, path.c_str(), nullptr, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) {
    std::fprintf(stderr, "Could not start %s: %s\n", path.c_str(), std::strerror(error));
    endProcess(STATUS_NOT_STARTED);
  }

  int waitStatus = 0;
  while (waitpid(child, &waitStatus, 0) < 0 && errno == EINTR) {
  }
  endProcess(shellStatus(waitStatus));
}

}  // namespace qh

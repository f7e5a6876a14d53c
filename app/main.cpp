// quillaven-helper: the small native tool that the Quillaven desktop assistant starts as a
// child process. The first argument picks one mode; every mode ends the process itself.
#include <csignal>
#include <cstdio>

#include "app/dispatch.h"
#include "base/arguments.h"
#include "base/standard_descriptors.h"

int main(int argc, char** argv) {
  qh::openStandardDescriptors();
  // Each line must reach the host as soon as it is written.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  // When the host has closed its end, writes fail instead of killing the process.
  std::signal(SIGPIPE, SIG_IGN);
  qh::setArguments(argc, argv);
  qh::dispatch();
}

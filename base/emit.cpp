#include "base/emit.h"

#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "base/json_text.h"
#include "base/process_end.h"

namespace qh {
namespace {

// Writes all of `text`, again after a signal interrupts a write and on from where a full
// pipe took only part of it. stdio gives up at the first interrupted write and drops the
// rest of the line; a large answer (an image) waiting on a slow host meets that often.
void writeFully(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = write(fd, text.data(), text.size());
    if (n > 0) {
      text.remove_prefix(static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      return;  // the host closed its end: nothing to tell anyone
    }
  }
}

}  // namespace

void emitTo(std::FILE* stream, const nlohmann::json& line) {
  auto text = jsonText(line);
  if (!text) return;
  text->push_back('\n');
  flockfile(stream);
  std::fflush(stream);  // nothing should be buffered, but whatever is goes first
  writeFully(fileno(stream), *text);
  funlockfile(stream);
}

void emit(const nlohmann::json& line) { emitTo(stdout, line); }

void endProcess(int status) {
  flockfile(stdout);
  std::fflush(stdout);
  std::fflush(stderr);
  runProcessEndHooks();
  // _exit rather than exit: another thread may still be running, and static destructors
  // or atexit work must not run underneath it. Nothing else is buffered.
  _exit(status);
}

void emitAndEnd(const nlohmann::json& line, int status) {
  flockfile(stdout);  // recursive: keeps other threads out from the line to the end
  emit(line);
  endProcess(status);
}

}  // namespace qh

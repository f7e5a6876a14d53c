#include "app/emit.h"

#include <unistd.h>

#include "app/json_text.h"

namespace qh {

void emitTo(std::FILE* stream, const nlohmann::json& line) {
  auto text = jsonText(line);
  if (!text) return;
  text->push_back('\n');
  flockfile(stream);
  std::fwrite(text->data(), 1, text->size(), stream);
  std::fflush(stream);
  funlockfile(stream);
}

void emit(const nlohmann::json& line) { emitTo(stdout, line); }

void endProcess(int status) {
  flockfile(stdout);
  std::fflush(stdout);
  std::fflush(stderr);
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

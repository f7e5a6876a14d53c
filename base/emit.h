#pragma once
// The one way a line reaches the host: one compact JSON object, one line feed, flushed at
// once, written whole even when two threads emit at the same moment.
#include <cstdio>

#include <nlohmann/json.hpp>

namespace qh {

// Writes `line` to standard output. A value without faithful JSON text writes nothing and
// the caller carries on; a failed write (the host closed its end) is not reported.
void emit(const nlohmann::json& line);

// The same, to any stream; tests use it to look at what would be written.
void emitTo(std::FILE* stream, const nlohmann::json& line);

// Ends the process with `status` once everything written so far is out. It holds the
// standard-output lock while it ends, so a line that another thread is writing is either
// finished before or never started: the host never sees half a line.
[[noreturn]] void endProcess(int status);

// Writes `line` and ends the process, as one step.
[[noreturn]] void emitAndEnd(const nlohmann::json& line, int status);

}  // namespace qh

#pragma once
// Reading a tool's one request: all of standard input, to its end.
#include <cstddef>
#include <optional>
#include <string>

namespace qh {

// The longest request a tool reads. The longest valid one, a 5000-unit text with every unit
// escaped as \uXXXX, is about 30 KB; the bound leaves room for any whitespace a host may add
// and keeps a runaway or hostile host from making the tool hold its whole output in memory.
inline constexpr std::size_t MAX_REQUEST_BYTES = 1024 * 1024;

// Everything on descriptor 0 up to end of input, reads interrupted by a signal repeated;
// absent when a read fails or the input is longer than MAX_REQUEST_BYTES (nothing past
// the bound is read).
std::optional<std::string> readStandardInput();

}  // namespace qh

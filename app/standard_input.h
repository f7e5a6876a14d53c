#pragma once
// Reading a tool's one request: all of standard input, to its end.
#include <optional>
#include <string>

namespace qh {

// Everything on descriptor 0 up to end of input, reads interrupted by a signal repeated;
// absent when a read fails.
std::optional<std::string> readStandardInput();

}  // namespace qh

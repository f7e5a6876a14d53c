#pragma once
// What a shell command prints, for the tests that ask command-line programs (dbus-daemon,
// gdbus, readelf) about the session or the executable.
#include <string>

namespace qh::test {

// The command's standard output, whole; empty when it cannot be started.
std::string outputOf(const std::string& command);

}  // namespace qh::test

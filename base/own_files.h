#pragma once
// Where the tool's own files lie, found from the executable's own location only, never
// from the current directory or the environment: installed, the executable is
// <prefix>/bin/quillaven-helper and its other parts (the backend modules, the full image)
// are in <prefix>/lib/quillaven-helper/; in a build directory they all lie side by side.
#include <string>

namespace qh {

// The executable's own directory, or nothing when the system cannot say.
std::string executableDirectory();

// The path of the tool's own file `name` for an executable in `directory`: the installed
// place when the file is there, else beside the executable.
std::string ownFilePath(const std::string& directory, const std::string& name);

}  // namespace qh

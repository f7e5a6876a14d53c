#pragma once
// The command line without the program path, copied once at start and read-only after.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qh {

void setArguments(int argc, char** argv);
const std::vector<std::string>& arguments();
// The name the process was started under (its argv[0]); empty when it was given none.
const std::string& startedAs();

// The value after the first element equal to `name`, unchanged even when it starts with
// "--" or is empty; absent when `name` is missing or is the last element.
std::optional<std::string> argument(std::string_view name);

}  // namespace qh

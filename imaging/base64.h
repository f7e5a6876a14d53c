#pragma once
// Base64 in the standard alphabet ("A–Z a–z 0–9 + /") with "=" padding, on one line.
#include <string>
#include <string_view>

namespace qh {

std::string base64Encode(std::string_view bytes);

}  // namespace qh

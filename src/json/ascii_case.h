#pragma once

#include <string>

namespace lr8::json {

// The text with every ASCII letter upper-cased, other bytes as they are (the
// C locale's toupper, byte by byte).
std::string toUpperCase(std::string text);

}  // namespace lr8::json

#pragma once

#include <string>

namespace lr8::app {

// "C4" for 60, "C#4" for 61, "B-2" for -1.
std::string noteName(int pitch);

}  // namespace lr8::app

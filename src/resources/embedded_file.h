#pragma once

#include <string_view>

namespace lr8::resources {

// The bytes of a data file compiled in from src/resources/, by its path relative
// to that folder with forward slashes ("padmaps/bobby.json"); an empty view for
// a path that names no such file. The bytes live as long as the program.
std::string_view embeddedFile(std::string_view path);

}  // namespace lr8::resources

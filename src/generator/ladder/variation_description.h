#pragma once

#include <string>

namespace lr8::app {

// The plain words for what a generated part does, from its role word and its
// style word ("walk" → "walking"); a word without an entry reads as itself.
std::string describeVariationPart(const std::string& role, const std::string& style);

}  // namespace lr8::app

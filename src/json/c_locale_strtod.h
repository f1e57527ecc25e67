#pragma once

namespace lr8::json {

// The C library's strtod as it behaves in the "C" locale, whatever locale the
// process has been switched to (a point as decimal separator, no grouping).
double strtodC(const char* text, char** end);

}  // namespace lr8::json

#pragma once

#include <cstdint>

#include "json/value.h"

namespace lr8::json {

// A 64-bit digest of a value's whole content: kinds, numbers to the bit,
// strings, members' keys, all in order. Equal values give equal digests, so a
// cache can keep the digest of what it was worked out from and compare that,
// without writing and keeping the value's text.
std::uint64_t digestOf(const Value& value);

}  // namespace lr8::json

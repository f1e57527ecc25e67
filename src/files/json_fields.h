#pragma once

#include <string>

#include "json/value.h"

// Lenient member readers of the sound, settings and pad map formats: a missing
// member or one of another kind never fails, it keeps the fallback.
namespace lr8::files {

// The member when it is a finite number, clamped to 0..1; else the fallback.
double readUnitNumber(const json::Value& object, const std::string& key, double fallback);

// The member when it is a finite number, rounded to the nearest integer
// (halves away from zero) and clamped to lo..hi; else the fallback.
int readIndexMember(const json::Value& object, const std::string& key, int lo, int hi,
                    int fallback);

// The member when it is a JSON bool; else the fallback.
bool readBoolMember(const json::Value& object, const std::string& key, bool fallback);

// A number as it is, a bool as 0 or 1, any other kind (or none) as otherwise.
double numberOrBool(const json::Value* value, double otherwise);

}  // namespace lr8::files

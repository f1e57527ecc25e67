#pragma once

#include <array>

#include "json/value.h"

// Lenient member readers and fixed-size array writers shared by the pattern
// model's JSON codecs. A missing member or one of the wrong kind never fails:
// the target keeps its fallback or its previous value.
namespace lr8::model {

// An empty JSON array.
json::Value jsonArray();

// The member's number when `object` is an object with a number member of
// that name, else `fallback`. Non-finite numbers are returned as read.
double numberMember(const json::Value& object, const char* name, double fallback);

// True only when the member is the literal true.
bool flagMember(const json::Value& object, const char* name);

json::Value numbersToJson(const std::array<double, 16>& values);
json::Value flagsToJson(const std::array<bool, 16>& flags);

// Reads the member array into sixteen entries: numbers as they are, true and
// false as 1 and 0, other kinds and missing entries keep the previous value.
void readNumbers16(const json::Value& object, const char* name, std::array<double, 16>& values);

// As readNumbers16 for flags: booleans as they are, a number other than 0 is
// true, any other kind is false.
void readFlags16(const json::Value& object, const char* name, std::array<bool, 16>& flags);

}  // namespace lr8::model

/*
 * Reads single members out of JSON objects without ever failing. The two numeric member readers
 * share one filter for missing, mistyped and non-finite values, then bring what is left into
 * range.
 */
#include "files/json_fields.h"

#include <algorithm>
#include <cmath>

namespace lr8::files {

namespace {

// One null stands for all three rejections, so callers need a single test before they use the
// number.
const json::Value* finiteNumber(const json::Value& object, const std::string& key) {
    const json::Value* member = object.find(key);
    if (member == nullptr || member->kind != json::Value::Number) return nullptr;
    return std::isfinite(member->number) ? member : nullptr;
}

}  // namespace

double readUnitNumber(const json::Value& object, const std::string& key, double fallback) {
    const json::Value* member = finiteNumber(object, key);
    return member != nullptr ? std::clamp(member->number, 0.0, 1.0) : fallback;
}

// lo must not exceed hi, as std::clamp requires. With 0..10, 2.5 gives 3 and 1e300 gives 10.
int readIndexMember(const json::Value& object, const std::string& key, int lo, int hi,
                    int fallback) {
    const json::Value* member = finiteNumber(object, key);
    if (member == nullptr) return fallback;
    // Clamped before the conversion so that huge numbers stay representable.
    const double clamped = std::clamp(std::round(member->number), double(lo), double(hi));
    return static_cast<int>(clamped);
}

bool readBoolMember(const json::Value& object, const std::string& key, bool fallback) {
    const json::Value* member = object.find(key);
    return member != nullptr && member->kind == json::Value::Bool ? member->boolean : fallback;
}

// Takes the member itself, so a null from find can be passed straight in.
double numberOrBool(const json::Value* value, double otherwise) {
    if (value == nullptr) return otherwise;
    if (value->kind == json::Value::Number) return value->number;
    if (value->kind == json::Value::Bool) return value->boolean ? 1.0 : 0.0;
    return otherwise;
}

}  // namespace lr8::files

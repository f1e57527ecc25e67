/*
 * Reads single members of a JSON object into typed destinations. The readers share one lookup,
 * which treats absent and null members alike, and one warning for a wrong kind. A destination
 * keeps its value unless a fitting member is found, which lets callers fill in defaults first and
 * read over them.
 */
#include "files/project/project_fields.h"

#include <cmath>
#include <limits>

namespace lr8::files {

namespace {

// The member to read, or null when the reader has nothing to do.
const json::Value* memberToRead(const json::Value& container, const std::string& key) {
    const json::Value* member = container.find(key);
    return member != nullptr && member->kind != json::Value::Null ? member : nullptr;
}

void warnKind(LoadReport& report, const std::string& path, const std::string& key, const char* what) {
    report.addWarning(path + "." + key + ": not " + what + ", default used");
}

}  // namespace

void readNumber(LoadReport& report, const json::Value& container, const std::string& key, double& destination,
                const std::string& path) {
    const json::Value* member = memberToRead(container, key);
    if (member == nullptr) return;
    // An infinite or NaN number is turned down like a wrong kind, with the same warning.
    if (member->kind == json::Value::Number && std::isfinite(member->number)) {
        destination = member->number;
    } else {
        warnKind(report, path, key, "a number");
    }
}

std::int32_t roundToInt32(double x) {
    // NaN has to go first: it compares false with both limits and would reach the cast, where
    // converting it is undefined.
    if (std::isnan(x)) return 0;
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    const double rounded = std::round(x);
    // Limited while still a double, since casting a value outside the range is undefined. 2.5
    // gives 3, -2.5 gives -3 and 3000000000 gives 2147483647.
    return static_cast<std::int32_t>(rounded < lo ? lo : rounded > hi ? hi : rounded);
}

void readInt(LoadReport& report, const json::Value& container, const std::string& key, std::int32_t& destination,
             const std::string& path) {
    // A double holds each 32-bit integer exactly, so when nothing is read the old value comes back
    // from the rounding unchanged.
    double value = destination;
    readNumber(report, container, key, value, path);
    destination = roundToInt32(value);
}

void readBool(LoadReport& report, const json::Value& container, const std::string& key, bool& destination,
              const std::string& path) {
    const json::Value* member = memberToRead(container, key);
    if (member == nullptr) return;
    if (member->kind == json::Value::Bool) {
        destination = member->boolean;
    } else {
        warnKind(report, path, key, "true/false");
    }
}

void readText(LoadReport& report, const json::Value& container, const std::string& key, std::string& destination,
              const std::string& path) {
    const json::Value* member = memberToRead(container, key);
    if (member == nullptr) return;
    if (member->kind == json::Value::String) {
        destination = member->text;
    } else {
        warnKind(report, path, key, "text");
    }
}

// The pointer leads into container and is no copy, so it must not outlive it. Null stands for
// absent as well as for a wrong kind; the warning alone tells them apart.
const json::Value* readObject(LoadReport& report, const json::Value& container, const std::string& key,
                              const std::string& path) {
    const json::Value* member = memberToRead(container, key);
    if (member == nullptr) return nullptr;
    if (member->kind == json::Value::Object) return member;
    warnKind(report, path, key, "an object");
    return nullptr;
}

const json::Value* readList(LoadReport& report, const json::Value& container, const std::string& key,
                            const std::string& path) {
    const json::Value* member = memberToRead(container, key);
    if (member == nullptr) return nullptr;
    // An empty list is returned as a list, so callers can tell it from a missing one.
    if (member->kind == json::Value::Array) return member;
    warnKind(report, path, key, "a list");
    return nullptr;
}

}  // namespace lr8::files

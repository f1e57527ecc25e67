/*
 * Looks up JSON members by name and checks their kind before using a value, so a missing or
 * mistyped member gives a fallback, false or an untouched target. The two sixteen-entry readers
 * share forEachOf16, which finds the array and bounds the count, and differ only in how they
 * convert an element. The writers put out all sixteen entries in index order, the layout those
 * readers expect.
 */
#include "model/storage/json_members.h"

#include <algorithm>

namespace lr8::model {

using json::Value;

Value jsonArray() {
    Value array;
    array.kind = Value::Array;
    return array;
}

double numberMember(const Value& object, const char* name, double fallback) {
    const Value* member = object.find(name);
    return member && member->kind == Value::Number ? member->number : fallback;
}

bool flagMember(const Value& object, const char* name) {
    const Value* member = object.find(name);
    return member && member->kind == Value::Bool && member->boolean;
}

Value numbersToJson(const std::array<double, 16>& values) {
    Value array = jsonArray();
    array.items.reserve(values.size());
    for (double value : values) array.push(json::jsonNumber(value));
    return array;
}

Value flagsToJson(const std::array<bool, 16>& flags) {
    Value array = jsonArray();
    array.items.reserve(flags.size());
    for (bool flag : flags) array.push(Value(flag));
    return array;
}

namespace {

// Calls read(i, element) for the first sixteen elements of the member array.
template <typename Read>
void forEachOf16(const Value& object, const char* name, Read read) {
    const Value* member = object.find(name);
    if (!member || member->kind != Value::Array) return;
    // A short array leaves the tail of the target alone and a long one is cut: 3 elements visit
    // entries 0 to 2, 20 visit sixteen.
    const std::size_t count = std::min<std::size_t>(member->items.size(), 16);
    for (std::size_t i = 0; i < count; ++i) read(i, member->items[i]);
}

}  // namespace

void readNumbers16(const Value& object, const char* name, std::array<double, 16>& values) {
    forEachOf16(object, name, [&](std::size_t i, const Value& element) {
        if (element.kind == Value::Number) {
            values[i] = element.number;
        } else if (element.kind == Value::Bool) {
            values[i] = element.boolean ? 1 : 0;
        }
    });
}

void readFlags16(const Value& object, const char* name, std::array<bool, 16>& flags) {
    forEachOf16(object, name, [&](std::size_t i, const Value& element) {
        if (element.kind == Value::Bool) {
            flags[i] = element.boolean;
        } else {
            // A string or null clears a flag that was true before, where readNumbers16 would keep
            // the old entry; 0.5 sets it.
            flags[i] = element.kind == Value::Number && element.number != 0;
        }
    });
}

}  // namespace lr8::model

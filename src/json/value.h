#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lr8::json {

struct Member;

// One JSON value. A plain record: only the fields of its kind carry meaning,
// the others stay empty. Readers test `kind` and then read the field directly.
struct Value {
    enum Kind : std::int32_t { Null = 0, Bool = 1, Number = 2, String = 3, Array = 4, Object = 5 };

    std::int32_t kind = Null;
    bool boolean = false;
    double number = 0.0;
    std::string text;
    std::vector<Value> items;
    std::vector<Member> members;  // insertion order

    Value();
    Value(bool b);
    Value(double n);  // unchecked: NaN and infinities stay as they are
    Value(std::string s);
    // Without this a string literal would silently become a bool.
    Value(const char* s);

    static Value object();

    // The first member with exactly this key, or null when there is none or
    // this is not an object.
    const Value* find(const std::string& key) const;
    Value* find(const std::string& key);

    // Makes this an object (dropping other contents), then replaces the first
    // member with that key in place or appends a new one. The pointer is valid
    // until `members` next changes.
    Value* set(const std::string& key, Value value);

    // Appends to `items` without looking at `kind`.
    Value* push(Value value);
};

struct Member {
    std::string key;
    Value value;
};

// Null for NaN and infinities, else a number.
Value jsonNumber(double n);

// Parses a whole text. On failure returns false, leaves `out` untouched and
// stores the first error's message in `error` when given.
bool parseJson(const std::string& text, Value& out, std::string* error = nullptr);

// Strict JSON text. indent <= 0 writes compact text, a positive indent one
// element or member per line.
std::string stringifyJson(const Value& value, int indent);

}  // namespace lr8::json

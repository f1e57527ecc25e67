/*
 * Makes JSON values, finds and sets their members, and tests their shape. Members sit in a vector
 * searched from the front, so insertion order is kept and the first of several equal keys wins.
 */
#include "json/value.h"

#include <cmath>
#include <utility>

namespace lr8::json {

Value::Value() = default;

Value::Value(bool b) : kind(Bool), boolean(b) {}

Value::Value(double n) : kind(Number), number(n) {}

Value::Value(std::string s) : kind(String), text(std::move(s)) {}

Value::Value(const char* s) : Value(std::string(s)) {}

Value Value::object() {
    Value v;
    v.kind = Object;
    return v;
}

const Value* Value::find(std::string_view key) const {
    if (kind != Object) return nullptr;
    for (const Member& m : members) {
        if (m.key == key) return &m.value;
    }
    return nullptr;
}

// Casting const away is sound because this overload runs only on a non-const Value.
Value* Value::find(std::string_view key) { return const_cast<Value*>(std::as_const(*this).find(key)); }

Value* Value::set(std::string_view key, Value value) {
    if (kind != Object) *this = object();
    if (Value* existing = find(key)) {
        *existing = std::move(value);
        return existing;
    }
    // Growth may move the members, so pointers returned by earlier calls can dangle.
    members.push_back(Member{std::string(key), std::move(value)});
    return &members.back().value;
}

Value* Value::push(Value value) {
    items.push_back(std::move(value));
    return &items.back();
}

bool isObject(const Value& value) {
    // Raw text is judged by its first character alone, without parsing; leading white space would
    // make this false.
    return value.kind == Value::Object || (value.kind == Value::Raw && value.text.starts_with('{'));
}

bool isArray(const Value& value) {
    return value.kind == Value::Array || (value.kind == Value::Raw && value.text.starts_with('['));
}

// JSON has no text for NaN or infinities, so they become a default Value.
Value jsonNumber(double n) { return std::isfinite(n) ? Value(n) : Value(); }

bool onPaths(const DeferredPaths& paths, const std::vector<std::string>& at) {
    for (const std::vector<std::string>& path : paths) {
        if (path.size() != at.size()) continue;
        bool same = true;
        // kAnyItem in a path accepts whatever stands at that position, but lengths must still
        // agree.
        for (std::size_t i = 0; same && i < path.size(); ++i) same = path[i] == kAnyItem || path[i] == at[i];
        if (same) return true;
    }
    return false;
}

}  // namespace lr8::json

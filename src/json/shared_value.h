#pragma once

#include <memory>
#include <utility>

#include "json/value.h"

namespace lr8::json {

// A JSON value that never changes once made, shared by its copies. The parts
// a project only carries (its extensions, its random block) can be most of a
// large file: the session keeps them so, and a capture of the session under
// the model lock takes a reference to them instead of copying them.
// Made with no value, it holds an empty object.
class SharedValue {
public:
    SharedValue() : value_(emptyObject()) {}
    SharedValue(Value value) : value_(std::make_shared<Value>(std::move(value))) {}
    // Copied, never moved from: a copy is a reference, and no copy is left
    // without a value.
    SharedValue(const SharedValue&) = default;
    SharedValue& operator=(const SharedValue&) = default;

    const Value& operator*() const { return *value_; }
    const Value* operator->() const { return value_.get(); }

    // The value, moved out when no other copy shares it; this is left empty.
    Value take() && {
        std::shared_ptr<Value> held = std::exchange(value_, emptyObject());
        if (held.use_count() == 1) return std::move(*held);
        return *held;
    }

private:
    static std::shared_ptr<Value> emptyObject() { return std::make_shared<Value>(Value::object()); }

    std::shared_ptr<Value> value_;
};

}  // namespace lr8::json

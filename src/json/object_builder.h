#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>

#include "json/value.h"

namespace lr8::json {

// Sets many members of one object in linear time. `set` does what Value::set
// does (members in insertion order, a repeated key replacing the first
// member with that key in place) but finds that member through a hash index
// once the object has grown past a handful of members, instead of scanning
// them all for every new key. Nothing else may change the object's members
// while a builder works on it.
class ObjectBuilder {
public:
    // Makes `object` an object when it is not one (dropping other contents);
    // members it already holds stay and are found.
    explicit ObjectBuilder(Value& object);

    // The pointer is valid until the object's members next change.
    Value* set(std::string key, Value value);

private:
    Value& object_;
    // Key to position of the first member with that key; empty while the
    // object is small enough to scan.
    std::unordered_map<std::string, std::size_t> firstAt_;
    std::size_t indexed_ = 0;  // members[0, indexed_) are in firstAt_

    Value* findFirst(const std::string& key);
};

}  // namespace lr8::json

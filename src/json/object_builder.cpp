#include "json/object_builder.h"

#include <utility>

namespace lr8::json {
namespace {

// Below this many members a scan costs less than keeping an index, and most
// objects (notes, settings) never reach it.
constexpr std::size_t kIndexFrom = 16;

}  // namespace

ObjectBuilder::ObjectBuilder(Value& object) : object_(object) {
    if (object_.kind != Value::Object) object_ = Value::object();
}

Value* ObjectBuilder::findFirst(const std::string& key) {
    std::vector<Member>& members = object_.members;
    if (members.size() < kIndexFrom) return object_.find(key);
    // emplace keeps an earlier position, so a key held twice maps to its first.
    for (; indexed_ < members.size(); ++indexed_) firstAt_.emplace(members[indexed_].key, indexed_);
    const auto found = firstAt_.find(key);
    return found == firstAt_.end() ? nullptr : &members[found->second].value;
}

Value* ObjectBuilder::set(std::string key, Value value) {
    if (Value* existing = findFirst(key)) {
        *existing = std::move(value);
        return existing;
    }
    object_.members.push_back(Member{std::move(key), std::move(value)});
    return &object_.members.back().value;
}

}  // namespace lr8::json

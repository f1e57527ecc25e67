/*
 * Hashes a JSON tree depth first, feeding each value's kind ahead of its content.
 */
#include "json/digest.h"

#include "json/value.h"

namespace lr8::json {

void Digest::value(const Value& v) {
    plain(v.kind);
    switch (v.kind) {
        case Value::Bool: plain(v.boolean); break;
        case Value::Number: plain(v.number); break;
        case Value::String:
        case Value::Raw: text(v.text); break;
        case Value::Array:
            // The count goes in first: without it, [[1],2] and [[1,2]] would feed the same words.
            word(v.items.size());
            for (const Value& item : v.items) value(item);
            break;
        case Value::Object:
            word(v.members.size());
            for (const Member& m : v.members) {
                text(m.key);
                value(m.value);
            }
            break;
        // Other kinds add nothing beyond their kind word.
        default: break;
    }
}

}  // namespace lr8::json

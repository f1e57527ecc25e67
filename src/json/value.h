#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lr8::json {

struct Member;
class ValueBudget;

// One JSON value. A plain record: only the fields of its kind carry meaning,
// the others stay empty. Readers test `kind` and then read the field directly.
// A Raw value is a value kept as its JSON text (`text`), an object or an
// array but where a part is carried (TextParts below): the parser leaves the
// values at paths it is given so, writers make them of parts they write
// whole, and the writer writes the text as it is, so that the parts of a
// large document are parsed, read and written one at a time. Only readers
// that say so take a Raw value (isObject and isArray below).
struct Value {
    enum Kind : std::int32_t { Null = 0, Bool = 1, Number = 2, String = 3, Array = 4, Object = 5, Raw = 6 };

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
    const Value* find(std::string_view key) const;
    Value* find(std::string_view key);

    // Makes this an object (dropping other contents), then replaces the first
    // member with that key in place or appends a new one. The pointer is valid
    // until `members` next changes.
    Value* set(std::string_view key, Value value);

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
// stores the first error's message in `error` when given. Besides the
// messages of the grammar, "too many values" says the tree would have held
// more values than its budget (value_budget.h).
bool parseJson(const std::string& text, Value& out, std::string* error = nullptr);

// An object or array, or a Raw value of one.
bool isObject(const Value& value);
bool isArray(const Value& value);

// Paths of member keys from the document's top, "*" standing for any item of
// an array or any member of an object: {"slots", "*", "song", "*"} names every
// item of every slot's "song" list.
using DeferredPaths = std::vector<std::vector<std::string>>;
inline constexpr std::string_view kAnyItem = "*";

// Whether `at`, the keys down to a value (kAnyItem for an item), is one of
// the paths.
bool onPaths(const DeferredPaths& paths, const std::vector<std::string>& at);

// What a parse keeps as text instead of building it. Every part kept is
// checked whole, so a text that fails fails as it would have failed whole.
struct TextParts {
    // Objects and arrays at these paths are kept as their text as it stands:
    // parts of a large document its reader parses later, one at a time.
    DeferredPaths deferred = {};
    // Objects, arrays, strings and numbers at these paths are kept as the
    // text they were read with, compact and strict: whitespace dropped, a
    // repeated key settled as the tree settles it (first place, last value),
    // the tokens outside JSON's grammar (raw control bytes in a string,
    // numbers such as +1, .5, 0x10 or nan) written as the writer writes them,
    // every other token as it stands. Never built: parts a reader carries to
    // the next save unread, whatever their size, which read back as the tree
    // they would have been and take no more room than they came with but for
    // those tokens (value_budget.h).
    DeferredPaths carried = {};
    // When not empty, the members of a top-level object whose keys are none of
    // these are carried too.
    std::vector<std::string> builtTopLevel = {};
};

// parseJson, with the parts kept as Raw values, on a budget of its own or on
// the one given (shared by the parses of one document).
bool parseJson(const std::string& text, Value& out, std::string* error, const TextParts& parts);
bool parseJson(const std::string& text, Value& out, std::string* error, const TextParts& parts, ValueBudget& budget);

// Takes the items of an array one at a time (parseJsonItems).
class ItemSink {
public:
    virtual ~ItemSink() = default;
    // Whether the item that begins with `first` ('{', '[', '"', a digit, ...)
    // is built and taken, or only read past.
    virtual bool wants(char first) = 0;
    virtual void take(Value&& item) = 0;
};

// The items of the array `text` holds, without a tree of the array: each one
// the sink wants built on the budget and handed over, the others only read,
// so that a reader keeps the few it takes of a list however long. Fails as
// parseJson would fail on the text. Any value but an array has no items.
bool parseJsonItems(const std::string& text, ItemSink& sink, ValueBudget& budget, std::string* error = nullptr);

// The text of a string as the writer writes it, quotes and escapes included.
void appendJsonString(std::string& out, std::string_view text);
// A number as the writer writes it: its shortest text, null when not finite.
void appendJsonNumber(std::string& out, double number);

// Strict JSON text. indent <= 0 writes compact text, a positive indent one
// element or member per line. A value handed over is spent as it is written:
// its Raw texts are freed as they go into the text.
std::string stringifyJson(const Value& value, int indent);
std::string stringifyJson(Value&& value, int indent);
// The same text appended to out.
void appendJson(std::string& out, const Value& value, int indent);

}  // namespace lr8::json

#include "json/c_locale_strtod.h"
#include "json/carried_members.h"
#include "json/number_text.h"
#include "json/object_builder.h"
#include "json/string_escapes.h"
#include "json/value.h"
#include "json/value_budget.h"

#include <algorithm>
#include <deque>
#include <string_view>
#include <utility>
#include <vector>

// How the parser reads: what each mode reads, keeps and costs.
//
// One recursive descent reads every JSON text, in one mode at a time (Mode):
//
// - build: the value becomes a tree. Every value of the tree takes one from
//   the budget; past it the parse fails with "too many values".
// - check: the text is read for its errors only. Nothing is kept and the
//   budget is not touched.
// - plan: a carried part's check pass (below): checked, its objects marked
//   and its growth counted.
// - carry: a carried part's write pass: its text written into one string as
//   a carried part is written back (below). Nothing is built.
//
// Reading starts in build mode (check, for the items a sink does not want);
// a part kept as text is read in check, or plan then carry, and the parser
// returns to build after it. Every mode reads the same grammar and fails with
// the same first error, so that a text read in parts fails where and as it
// would have failed whole.
//
// The list of parts (TextParts) is asked, while building only, what becomes
// of each value about to be built, by the path of keys down to it:
// - deferred (an object or array): checked, then kept as its text as it
//   stands;
// - carried (an object, array, string or number; true, false and null are
//   built): checked in a planning pass, then written in carry mode;
// - anything else: built.
// A part kept as text is one Raw value and takes one from the budget; nothing
// below it is built, so no path reaches below it. A deferred part's own parse
// comes later, by its reader, on the same budget (a project's patterns, and
// their note lists not as the writer writes them).
//
// Carrying keeps the text as it was read where it is JSON, so that what a
// document carries takes no more room written than read: each token in
// JSON's grammar is copied byte for byte, whitespace is dropped, and an
// object's repeated key keeps its first place and takes its last value, as
// the tree settles it. The planning pass marks each object's members and
// keeps, for an object that repeats a key, how it settles, in one compact
// record for the part (SettledObjects); the write pass writes such an
// object by jumping to each value it takes, so every byte is written once at
// any depth. The tokens outside JSON's grammar (a raw control byte in a string, a number that
// strtod reads but JSON does not: +1, .5, 1., 007, 0x10, nan, inf) are
// written as the writer writes them: the planning pass counts what they add,
// at most, and draws it from the budget's growth allowance before a byte is
// written ("too large as written" past it).
//
// parseJsonItems reads the items of an array one at a time: those its sink
// asks for are built on the budget, the others checked; the array itself is
// neither built nor counted.

namespace lr8::json {
namespace {

constexpr int maxDepth = 200;

// What may follow a number in a document: a number that strtod would read
// further (hex, "1.", a sign, an exponent with no digits) takes the slow road.
bool endsNumber(const char* p, const char* end) {
    if (p == end) return true;
    const char c = *p;
    return c == ',' || c == ']' || c == '}' || c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isObject(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\n\r");
    return first != std::string::npos && text[first] == '{';
}

// Recursive-descent reader (the modes above). Every step returns false at the
// first error and only that first error's message is kept. The members and
// items of a container are gathered in a buffer kept per depth and moved into
// the value at its end, so each container is allocated once and at its size.
class Parser {
public:
    Parser(const std::string& text, const TextParts* parts, ValueBudget& budget)
        : cursor_(text.data()),
          end_(text.data() + text.size()),
          parts_(parts),
          budget_(budget),
          topIsObject_(isObject(text)) {
        if (!parts_) return;
        for (const DeferredPaths* paths : {&parts_->deferred, &parts_->carried}) {
            for (const std::vector<std::string>& path : *paths) tracked_ = std::max(tracked_, path.size());
        }
        if (!parts_->builtTopLevel.empty()) tracked_ = std::max<std::size_t>(tracked_, 1);
    }

    bool parseDocument(Value& out) {
        if (!parseValue(&out, 0)) return false;
        return atEnd();
    }

    bool parseItems(ItemSink& sink) {
        skipWhitespace();
        if (cursor_ == end_ || *cursor_ != '[') return readAs(Mode::Check, 0) && atEnd();
        ++cursor_;
        skipWhitespace();
        if (!consume(']')) {
            for (;;) {
                skipWhitespace();
                if (cursor_ != end_ && sink.wants(*cursor_)) {
                    Value item;
                    if (!parseValue(&item, 1)) return false;
                    sink.take(std::move(item));
                } else if (!readAs(Mode::Check, 1)) {
                    return false;
                }
                skipWhitespace();
                if (consume(']')) break;
                if (!consume(',')) return fail("expected , or ]");
            }
        }
        return atEnd();
    }

    const std::string& error() const { return error_; }

private:
    enum class Part { Built, Deferred, Carried };
    // What the parser is doing (the modes above).
    enum class Mode { Build, Check, Plan, Carry };

    const char* cursor_;
    const char* end_;
    std::string error_;
    const TextParts* parts_;
    ValueBudget& budget_;
    std::size_t tracked_ = 0;        // the longest path's length; 0: no path given
    const bool topIsObject_;         // the text is an object: its members are the top-level members
    std::vector<std::string> path_;  // member keys and kAnyItem down to the value being read
    Mode mode_ = Mode::Build;
    std::string carried_;     // carry: the carried part's text as it is written
    std::size_t growth_ = 0;  // plan: what the carried part grows by, at most, as written
    // A carried token that is not JSON as the writer writes it: a string
    // decoded, or a number, before it is written again or measured.
    std::string scratch_;
    // Per depth, made as a depth is first reached; deques, so a container's
    // frame holds on to its own while deeper ones are added and filled.
    std::deque<std::vector<Value>> items_;
    std::deque<Value> objects_;  // members gathered by an ObjectBuilder
    std::deque<MemberMarks> marks_;
    // How the carried part's objects that repeat a key settle.
    SettledObjects settled_;

    template <typename T>
    static T& atDepth(std::deque<T>& perDepth, int depth) {
        while (perDepth.size() <= static_cast<std::size_t>(depth)) perDepth.emplace_back();
        return perDepth[static_cast<std::size_t>(depth)];
    }

    bool fail(const char* message) {
        if (error_.empty()) error_ = message;
        return false;
    }

    std::size_t remaining() const { return static_cast<std::size_t>(end_ - cursor_); }

    void skipWhitespace() {
        while (cursor_ != end_ && (*cursor_ == ' ' || *cursor_ == '\t' || *cursor_ == '\n' || *cursor_ == '\r'))
            ++cursor_;
    }

    bool atEnd() {
        skipWhitespace();
        if (cursor_ != end_) return fail("trailing characters");
        return true;
    }

    bool consume(char c) {
        if (cursor_ == end_ || *cursor_ != c) return false;
        ++cursor_;
        return true;
    }

    bool startsWith(std::string_view word) const {
        return remaining() >= word.size() && std::string_view(cursor_, word.size()) == word;
    }

    bool consumeWord(std::string_view word) {
        if (!startsWith(word)) return false;
        cursor_ += word.size();
        return true;
    }

    // What becomes of the value about to be read into a tree.
    Part partHere(int depth) const {
        if (!parts_) return Part::Built;
        if (tracked_ != 0 && onPaths(parts_->deferred, path_)) return Part::Deferred;
        if (tracked_ != 0 && onPaths(parts_->carried, path_)) return Part::Carried;
        const std::vector<std::string>& built = parts_->builtTopLevel;
        if (depth == 1 && topIsObject_ && !built.empty() &&
            std::find(built.begin(), built.end(), path_.back()) == built.end()) {
            return Part::Carried;
        }
        return Part::Built;
    }

    // Steps into a member or an item, its key or kAnyItem, while the path may
    // still lead to a part kept as text; one step deeper is kept too, so that
    // whatever lies below a path's length never matches it.
    bool enter(std::string_view step) {
        if (path_.size() > tracked_) return false;
        path_.emplace_back(step);
        return true;
    }

    // Values kept as their text: containers where deferred; anything but
    // true, false and null where carried (those are as short as they come).
    bool keptAsText(Part part) const {
        const char c = *cursor_;
        if (part == Part::Deferred) return c == '{' || c == '[';
        return part == Part::Carried && !startsWith("true") && !startsWith("false") && !startsWith("null");
    }

    // Reads the next value in `mode`, then goes back to building.
    bool readAs(Mode mode, int depth) {
        mode_ = mode;
        const bool read = parseValue(nullptr, depth);
        mode_ = Mode::Build;
        return read;
    }

    // Into *out while building; out is null in every other mode.
    bool parseValue(Value* out, int depth) {
        if (depth > maxDepth) return fail("too deep");
        if (mode_ == Mode::Build && !budget_.take()) return fail("too many values");
        skipWhitespace();
        if (cursor_ == end_) return fail("unexpected end");
        if (mode_ == Mode::Build) {
            const Part part = partHere(depth);
            if (keptAsText(part)) return part == Part::Deferred ? keepText(*out, depth) : carryText(*out, depth);
        }
        switch (*cursor_) {
            case '{': return parseObject(out, depth);
            case '[': return parseArray(out, depth);
            case '"':
                if (mode_ == Mode::Build) {
                    out->kind = Value::String;
                    return parseString(&out->text);
                }
                return mode_ == Mode::Carry ? carryString() : parseString(nullptr);
            default: break;
        }
        // "nan" starts as "null" does and is a number.
        const char* const word = *cursor_ == 't' ? "true" : *cursor_ == 'f' ? "false" : *cursor_ == 'n' ? "null" : "";
        if (*word == 0 || !consumeWord(word)) return parseNumber(out);
        if (mode_ == Mode::Build) *out = *word == 'n' ? Value() : Value(*word == 't');
        if (mode_ == Mode::Carry) carried_ += word;
        return true;
    }

    static Value raw(std::string text) {
        Value value;
        value.kind = Value::Raw;
        value.text = std::move(text);
        return value;
    }

    // A deferred object or array is read for its errors only and kept as its text.
    bool keepText(Value& out, int depth) {
        const char* const start = cursor_;
        if (!readAs(Mode::Check, depth)) return false;
        out = raw(std::string(start, cursor_));
        return true;
    }

    // A carried value is read without a tree: checked first, marking how its
    // objects' repeated keys settle and counting what its tokens outside
    // JSON's grammar add, which the budget's growth allowance must hold; then
    // written, so that its text is made once, at its size.
    bool carryText(Value& out, int depth) {
        const char* const start = cursor_;
        growth_ = 0;
        bool checked = settled_.begin(start, remaining()) || fail("too large as written");
        checked = checked && readAs(Mode::Plan, depth);
        if (checked && !budget_.grow(growth_)) checked = fail("too large as written");
        settled_.finish();
        carried_.clear();
        if (checked) {
            carried_.reserve(static_cast<std::size_t>(cursor_ - start) + growth_);
            cursor_ = start;
        }
        const bool written = checked && readAs(Mode::Carry, depth);
        settled_.clear();
        if (!written) return false;
        out = raw(std::move(carried_));
        return true;
    }

    // A string is carried as it stands but for raw control bytes, which are
    // not JSON: such a string is written as the writer writes it.
    bool carryString() {
        const char* const start = cursor_;
        if (!parseString(nullptr)) return false;
        const std::string_view token(start, static_cast<std::size_t>(cursor_ - start));
        if (std::none_of(token.begin(), token.end(), isControlByte)) {
            carried_.append(token);
            return true;
        }
        cursor_ = start;
        scratch_.clear();
        parseString(&scratch_);
        appendJsonString(carried_, scratch_);
        return true;
    }

    // Whatever prefix strtod accepts is the number: this is where the
    // leniencies (+1, .5, 1., 007, 0x10, nan, inf) come from. A number in
    // JSON's own grammar is read by from_chars, which rounds as strtod does;
    // one it cannot hold (out of range) goes to strtod too. The text is
    // NUL-terminated, so strtod cannot run past its end.
    bool parseNumber(Value* out) {
        const char* const start = cursor_;
        const char* plainEnd = cursor_;
        double n = 0;
        if (readPlainNumber(plainEnd, end_, n) && endsNumber(plainEnd, end_)) {
            cursor_ = plainEnd;
        } else {
            char* stop = nullptr;
            n = strtodC(cursor_, &stop);
            if (stop == cursor_) return fail("bad value");
            cursor_ = stop;
        }
        if (mode_ == Mode::Build) *out = Value(n);
        if (mode_ != Mode::Carry && mode_ != Mode::Plan) return true;
        const std::string_view token(start, static_cast<std::size_t>(cursor_ - start));
        if (isJsonNumber(token)) {
            if (mode_ == Mode::Carry) carried_.append(token);
            return true;
        }
        scratch_.clear();
        appendJsonNumber(scratch_, n);
        if (mode_ == Mode::Carry) carried_ += scratch_;
        if (mode_ == Mode::Plan && scratch_.size() > token.size()) growth_ += scratch_.size() - token.size();
        return true;
    }

    bool parseObject(Value* out, int depth) {
        const char* const open = cursor_;
        if (mode_ == Mode::Carry) {
            if (SettledObjects::Object settled; settled_.find(open, settled)) return carrySettled(settled, depth);
            carried_ += '{';
        }
        ++cursor_;
        Value& gathered = atDepth(objects_, depth);
        gathered.members.clear();
        ObjectBuilder members(gathered);
        MemberMarks* const marks = mode_ == Mode::Plan ? &atDepth(marks_, depth) : nullptr;
        if (marks) marks->clear();
        skipWhitespace();
        if (!consume('}')) {
            std::string key;
            for (bool first = true;; first = false) {
                skipWhitespace();
                const char* const keyStart = cursor_;
                if (mode_ == Mode::Carry) {
                    if (!first) carried_ += ',';
                    if (!carryString()) return false;
                } else {
                    key.clear();
                    if (!parseString(&key)) return false;
                }
                const char* const keyEnd = cursor_;
                skipWhitespace();
                if (!consume(':')) return fail("expected :");
                if (mode_ == Mode::Carry) carried_ += ':';
                if (marks) marks->add(keyStart, keyEnd, cursor_, key);
                const bool entered = enter(key);
                Value member;
                const bool read = parseValue(mode_ == Mode::Build ? &member : nullptr, depth + 1);
                if (entered) path_.pop_back();
                if (!read) return false;
                if (mode_ == Mode::Build) members.set(key, std::move(member));
                skipWhitespace();
                if (consume('}')) break;
                if (!consume(',')) return fail("expected , or }");
            }
        }
        if (mode_ == Mode::Carry) carried_ += '}';
        if (marks) settled_.settle(*marks, open, cursor_);
        if (mode_ != Mode::Build) return true;
        *out = Value::object();
        out->members.reserve(gathered.members.size());
        for (Member& member : gathered.members) out->members.push_back(std::move(member));
        gathered.members.clear();
        return true;
    }

    // Writes an object that repeats a key as its tree keeps it: each kept key
    // with the value it takes, read where it stands.
    bool carrySettled(SettledObjects::Object& object, int depth) {
        carried_ += '{';
        for (std::size_t i = 0; i < object.count; ++i) {
            if (i != 0) carried_ += ',';
            const char* value = nullptr;
            object.member(cursor_, value);
            if (!carryString()) return false;
            carried_ += ':';
            cursor_ = value;
            if (!parseValue(nullptr, depth + 1)) return false;
        }
        carried_ += '}';
        cursor_ = object.end;
        return true;
    }

    bool parseArray(Value* out, int depth) {
        ++cursor_;
        if (mode_ == Mode::Carry) carried_ += '[';
        std::vector<Value>& gathered = atDepth(items_, depth);
        gathered.clear();
        skipWhitespace();
        if (!consume(']')) {
            for (bool first = true;; first = false) {
                if (mode_ == Mode::Carry && !first) carried_ += ',';
                const bool entered = enter(kAnyItem);
                Value item;
                const bool read = parseValue(mode_ == Mode::Build ? &item : nullptr, depth + 1);
                if (entered) path_.pop_back();
                if (!read) return false;
                if (mode_ == Mode::Build) gathered.push_back(std::move(item));
                skipWhitespace();
                if (consume(']')) break;
                if (!consume(',')) return fail("expected , or ]");
            }
        }
        if (mode_ == Mode::Carry) carried_ += ']';
        if (mode_ != Mode::Build) return true;
        *out = Value();
        out->kind = Value::Array;
        out->items.reserve(gathered.size());
        for (Value& item : gathered) out->items.push_back(std::move(item));
        gathered.clear();
        return true;
    }

    // Into s, or only checked when s is null.
    bool parseString(std::string* s) {
        if (cursor_ == end_ || *cursor_ != '"') return fail("expected string");
        ++cursor_;
        for (;;) {
            // The plain run up to the next quote or escape goes in at once.
            const char* run = cursor_;
            while (run != end_ && *run != '"' && *run != '\\') ++run;
            if (mode_ == Mode::Plan) growth_ += controlBytesGrowth(cursor_, run);
            if (s) s->append(cursor_, run);
            cursor_ = run;
            if (cursor_ == end_) return fail("unterminated string");
            if (*cursor_++ == '"') return true;
            if (cursor_ == end_) return fail("bad escape");
            const char e = *cursor_++;
            if (e == 'u') {
                if (!readUnicodeEscape(cursor_, end_, s)) return fail("bad \\u");
            } else if (const char c = simpleEscape(e)) {
                if (s) *s += c;
            } else {
                return fail("bad escape");
            }
        }
    }
};

bool parse(const std::string& text, Value& out, std::string* error, const TextParts* parts, ValueBudget& budget) {
    Parser parser(text, parts, budget);
    Value result;
    if (!parser.parseDocument(result)) {
        if (error) *error = parser.error();
        return false;
    }
    out = std::move(result);
    return true;
}

}  // namespace

bool parseJson(const std::string& text, Value& out, std::string* error) {
    ValueBudget budget;
    return parse(text, out, error, nullptr, budget);
}

bool parseJson(const std::string& text, Value& out, std::string* error, const TextParts& parts) {
    ValueBudget budget;
    return parse(text, out, error, &parts, budget);
}

bool parseJson(const std::string& text, Value& out, std::string* error, const TextParts& parts, ValueBudget& budget) {
    return parse(text, out, error, &parts, budget);
}

bool parseJsonItems(const std::string& text, ItemSink& sink, ValueBudget& budget, std::string* error) {
    Parser parser(text, nullptr, budget);
    if (parser.parseItems(sink)) return true;
    if (error) *error = parser.error();
    return false;
}

}  // namespace lr8::json

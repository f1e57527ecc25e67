#include "json/c_locale_strtod.h"
#include "json/carried_members.h"
#include "json/number_text.h"
#include "json/object_builder.h"
#include "json/value.h"
#include "json/value_budget.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <string_view>
#include <utility>
#include <vector>

namespace lr8::json {
namespace {

constexpr int maxDepth = 200;
constexpr std::string_view kAnyItem = "*";

// What may follow a number in a document: a number that strtod would read
// further (hex, "1.", a sign, an exponent with no digits) takes the slow road.
bool endsNumber(const char* p, const char* end) {
    if (p == end) return true;
    const char c = *p;
    return c == ',' || c == ']' || c == '}' || c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Recursive-descent reader. Every step returns false at the first error and
// only that first error's message is kept. The members and items of a
// container are gathered in a buffer kept per depth and moved into the value
// at its end, so each container is allocated once and at its size. A null
// `out` reads the same text without building anything: how a part kept as
// its text is checked, and, with `carry_` set, written as the writer would
// write its tree.
class Parser {
public:
    Parser(const std::string& text, const TextParts* parts, ValueBudget& budget)
        : cursor_(text.data()), end_(text.data() + text.size()), parts_(parts), budget_(budget) {
        if (!parts_) return;
        for (const DeferredPaths* paths : {&parts_->deferred, &parts_->carried}) {
            for (const std::vector<std::string>& path : *paths) tracked_ = std::max(tracked_, path.size());
        }
        if (!parts_->builtTopLevel.empty()) tracked_ = std::max<std::size_t>(tracked_, 1);
    }

    bool parseDocument(Value& out) {
        if (!parseValue(&out, 0)) return false;
        skipWhitespace();
        if (cursor_ != end_) return fail("trailing characters");
        return true;
    }

    const std::string& error() const { return error_; }

private:
    enum class Part { Built, Deferred, Carried };

    const char* cursor_;
    const char* end_;
    std::string error_;
    const TextParts* parts_;
    ValueBudget& budget_;
    std::size_t tracked_ = 0;        // the longest path's length; 0: no path given
    std::vector<std::string> path_;  // member keys and kAnyItem down to the value being read
    std::string* carry_ = nullptr;   // where a carried part's text is being written
    std::string scratch_;            // a carried part's string, decoded before it is written again
    bool topLevelMember_ = false;    // the value about to be read is a member of a top-level object
    // Per depth, made as a depth is first reached; a deque, so a container's
    // frame holds on to its own while deeper ones are added and filled.
    std::deque<std::vector<Value>> items_;
    std::deque<Value> objects_;                     // members gathered by an ObjectBuilder
    std::deque<std::vector<std::size_t>> carried_;  // where each member of a carried object begins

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

    bool consume(char c) {
        if (cursor_ == end_ || *cursor_ != c) return false;
        ++cursor_;
        return true;
    }

    bool consumeWord(std::string_view word) {
        if (remaining() < word.size() || std::string_view(cursor_, word.size()) != word) return false;
        cursor_ += word.size();
        return true;
    }

    // `at` is one of the paths.
    static bool onPaths(const DeferredPaths& paths, const std::vector<std::string>& at) {
        for (const std::vector<std::string>& path : paths) {
            if (path.size() != at.size()) continue;
            bool same = true;
            for (std::size_t i = 0; same && i < path.size(); ++i) same = path[i] == kAnyItem || path[i] == at[i];
            if (same) return true;
        }
        return false;
    }

    // What becomes of the object or array about to be read into a tree.
    Part partHere(int depth) const {
        if (!parts_) return Part::Built;
        if (tracked_ != 0 && onPaths(parts_->deferred, path_)) return Part::Deferred;
        if (tracked_ != 0 && onPaths(parts_->carried, path_)) return Part::Carried;
        const std::vector<std::string>& built = parts_->builtTopLevel;
        if (depth == 1 && topLevelMember_ && !built.empty() &&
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

    bool parseValue(Value* out, int depth) {
        if (depth > maxDepth) return fail("too deep");
        if (out && !budget_.take()) return fail("too many values");
        skipWhitespace();
        if (cursor_ == end_) return fail("unexpected end");
        switch (*cursor_) {
            case '{':
            case '[':
                if (out) {
                    switch (partHere(depth)) {
                        case Part::Deferred: return keepText(*out, depth);
                        case Part::Carried: return carryText(*out, depth);
                        case Part::Built: break;
                    }
                }
                return *cursor_ == '{' ? parseObject(out, depth) : parseArray(out, depth);
            case '"':
                if (out) {
                    out->kind = Value::String;
                    return parseString(&out->text);
                }
                return carry_ ? carryString() : parseString(nullptr);
            default: break;
        }
        // "nan" starts as "null" does and is a number.
        const char* const word = *cursor_ == 't' ? "true" : *cursor_ == 'f' ? "false" : *cursor_ == 'n' ? "null" : "";
        if (*word == 0 || !consumeWord(word)) return parseNumber(out);
        if (out) *out = *word == 'n' ? Value() : Value(*word == 't');
        if (carry_) *carry_ += word;
        return true;
    }

    // A deferred object or array is read for its errors only and kept as its text.
    bool keepText(Value& out, int depth) {
        const char* const start = cursor_;
        if (!(*cursor_ == '{' ? parseObject(nullptr, depth) : parseArray(nullptr, depth))) return false;
        out = Value();
        out.kind = Value::Raw;
        out.text.assign(start, cursor_);
        return true;
    }

    // A carried object or array is read without a tree, written as it goes:
    // checked first, so that its text is made once, at about its size.
    bool carryText(Value& out, int depth) {
        const char* const start = cursor_;
        if (!(*cursor_ == '{' ? parseObject(nullptr, depth) : parseArray(nullptr, depth))) return false;
        std::string text;
        text.reserve(static_cast<std::size_t>(cursor_ - start));
        cursor_ = start;
        carry_ = &text;
        const bool read = *cursor_ == '{' ? parseObject(nullptr, depth) : parseArray(nullptr, depth);
        carry_ = nullptr;
        if (!read) return false;
        out = Value();
        out.kind = Value::Raw;
        out.text = std::move(text);
        return true;
    }

    bool carryString() {
        scratch_.clear();
        if (!parseString(&scratch_)) return false;
        appendJsonString(*carry_, scratch_);
        return true;
    }

    // Whatever prefix strtod accepts is the number: this is where the
    // leniencies (+1, .5, 1., 007, 0x10, nan, inf) come from. A number in
    // JSON's own grammar is read by from_chars, which rounds as strtod does;
    // one it cannot hold (out of range) goes to strtod too. The text is
    // NUL-terminated, so strtod cannot run past its end.
    bool parseNumber(Value* out) {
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
        if (out) *out = Value(n);
        if (carry_) {
            if (std::isfinite(n)) {
                appendNumberText(*carry_, n);
            } else {
                *carry_ += "null";  // as the writer writes it
            }
        }
        return true;
    }

    bool parseObject(Value* out, int depth) {
        ++cursor_;
        if (carry_) *carry_ += '{';
        Value& gathered = atDepth(objects_, depth);
        gathered.members.clear();
        ObjectBuilder members(gathered);
        std::vector<std::size_t>& carriedStarts = atDepth(carried_, depth);
        carriedStarts.clear();
        skipWhitespace();
        if (!consume('}')) {
            std::string key;
            for (;;) {
                skipWhitespace();
                key.clear();
                if (!parseString(&key)) return false;
                skipWhitespace();
                if (!consume(':')) return fail("expected :");
                if (carry_) {
                    if (!carriedStarts.empty()) *carry_ += ',';
                    carriedStarts.push_back(carry_->size());
                    appendJsonString(*carry_, key);
                    *carry_ += ':';
                }
                const bool entered = enter(key);
                topLevelMember_ = depth == 0;
                Value member;
                const bool read = parseValue(out ? &member : nullptr, depth + 1);
                if (entered) path_.pop_back();
                if (!read) return false;
                if (out) members.set(key, std::move(member));
                skipWhitespace();
                if (consume('}')) break;
                if (!consume(',')) return fail("expected , or }");
            }
        }
        if (carry_) {
            settleRepeatedKeys(*carry_, carriedStarts);
            *carry_ += '}';
        }
        if (!out) return true;
        *out = Value::object();
        out->members.reserve(gathered.members.size());
        for (Member& member : gathered.members) out->members.push_back(std::move(member));
        gathered.members.clear();
        return true;
    }

    bool parseArray(Value* out, int depth) {
        ++cursor_;
        if (carry_) *carry_ += '[';
        std::vector<Value>& gathered = atDepth(items_, depth);
        gathered.clear();
        skipWhitespace();
        if (!consume(']')) {
            for (bool first = true;; first = false) {
                if (carry_ && !first) *carry_ += ',';
                const bool entered = enter(kAnyItem);
                topLevelMember_ = false;
                Value item;
                const bool read = parseValue(out ? &item : nullptr, depth + 1);
                if (entered) path_.pop_back();
                if (!read) return false;
                if (out) gathered.push_back(std::move(item));
                skipWhitespace();
                if (consume(']')) break;
                if (!consume(',')) return fail("expected , or ]");
            }
        }
        if (carry_) *carry_ += ']';
        if (!out) return true;
        *out = Value();
        out->kind = Value::Array;
        out->items.reserve(gathered.size());
        for (Value& item : gathered) out->items.push_back(std::move(item));
        gathered.clear();
        return true;
    }

    static int hexDigit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // Reads the four hex digits after "\u"; the cursor stands on the first.
    bool readHex4(std::uint32_t& unit) {
        if (remaining() < 4) return fail("bad \\u");
        unit = 0;
        for (int i = 0; i < 4; ++i) {
            const int d = hexDigit(cursor_[i]);
            if (d < 0) return fail("bad \\u");
            unit = unit * 16 + static_cast<std::uint32_t>(d);
        }
        cursor_ += 4;
        return true;
    }

    static void appendUtf8(std::string* s, std::uint32_t cp) {
        if (!s) return;
        if (cp < 0x80) {
            *s += static_cast<char>(cp);
        } else if (cp < 0x800) {
            *s += static_cast<char>(0xC0 | (cp >> 6));
            *s += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp <= 0xFFFF) {
            *s += static_cast<char>(0xE0 | (cp >> 12));
            *s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *s += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            *s += static_cast<char>(0xF0 | (cp >> 18));
            *s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            *s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *s += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    // A high surrogate directly followed by another \u escape is read as a
    // pair. When that second escape is not a low surrogate, the two are kept
    // as two separate code points rather than combined into a wrong one.
    bool parseUnicodeEscape(std::string* s) {
        std::uint32_t unit = 0;
        if (!readHex4(unit)) return false;
        if (unit >= 0xD800 && unit <= 0xDBFF && remaining() >= 6 && cursor_[0] == '\\' && cursor_[1] == 'u') {
            cursor_ += 2;
            std::uint32_t low = 0;
            if (!readHex4(low)) return false;
            if (low >= 0xDC00 && low <= 0xDFFF) {
                appendUtf8(s, 0x10000 + (unit - 0xD800) * 0x400 + (low - 0xDC00));
                return true;
            }
            appendUtf8(s, unit);
            unit = low;
        }
        appendUtf8(s, unit);
        return true;
    }

    static char escaped(char e) {
        switch (e) {
            case '"':
            case '\\':
            case '/': return e;
            case 'b': return '\b';
            case 'f': return '\f';
            case 'n': return '\n';
            case 'r': return '\r';
            case 't': return '\t';
            default: return 0;
        }
    }

    // Into s, or only checked when s is null.
    bool parseString(std::string* s) {
        if (cursor_ == end_ || *cursor_ != '"') return fail("expected string");
        ++cursor_;
        for (;;) {
            // The plain run up to the next quote or escape goes in at once.
            const char* run = cursor_;
            while (run != end_ && *run != '"' && *run != '\\') ++run;
            if (s) s->append(cursor_, run);
            cursor_ = run;
            if (cursor_ == end_) return fail("unterminated string");
            if (*cursor_++ == '"') return true;
            if (cursor_ == end_) return fail("bad escape");
            const char e = *cursor_++;
            if (e == 'u') {
                if (!parseUnicodeEscape(s)) return false;
            } else if (const char c = escaped(e)) {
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

}  // namespace lr8::json

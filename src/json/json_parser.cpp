#include "json/c_locale_strtod.h"
#include "json/object_builder.h"
#include "json/value.h"

#include <cstdint>
#include <string_view>
#include <utility>

namespace lr8::json {
namespace {

constexpr int maxDepth = 200;

// Recursive-descent reader. Every step returns false at the first error and
// only that first error's message is kept.
class Parser {
public:
    explicit Parser(const std::string& text) : cursor_(text.data()), end_(text.data() + text.size()) {}

    bool parseDocument(Value& out) {
        if (!parseValue(out, 0)) return false;
        skipWhitespace();
        if (cursor_ != end_) return fail("trailing characters");
        return true;
    }

    const std::string& error() const { return error_; }

private:
    const char* cursor_;
    const char* end_;
    std::string error_;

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

    bool parseValue(Value& out, int depth) {
        if (depth > maxDepth) return fail("too deep");
        skipWhitespace();
        if (cursor_ == end_) return fail("unexpected end");
        switch (*cursor_) {
            case '{': return parseObject(out, depth);
            case '[': return parseArray(out, depth);
            case '"': {
                std::string s;
                if (!parseString(s)) return false;
                out = Value(std::move(s));
                return true;
            }
            default: break;
        }
        if (consumeWord("true")) {
            out = Value(true);
            return true;
        }
        if (consumeWord("false")) {
            out = Value(false);
            return true;
        }
        if (consumeWord("null")) {
            out = Value();
            return true;
        }
        return parseNumber(out);
    }

    // Whatever prefix strtod accepts is the number: this is where the
    // leniencies (+1, .5, 1., 007, 0x10, nan, inf) come from. The text is
    // NUL-terminated, so strtod cannot run past its end.
    bool parseNumber(Value& out) {
        char* stop = nullptr;
        const double n = strtodC(cursor_, &stop);
        if (stop == cursor_) return fail("bad value");
        cursor_ = stop;
        out = Value(n);
        return true;
    }

    bool parseObject(Value& out, int depth) {
        ++cursor_;
        Value object = Value::object();
        ObjectBuilder members(object);
        skipWhitespace();
        if (!consume('}')) {
            for (;;) {
                skipWhitespace();
                std::string key;
                if (!parseString(key)) return false;
                skipWhitespace();
                if (!consume(':')) return fail("expected :");
                Value member;
                if (!parseValue(member, depth + 1)) return false;
                members.set(std::move(key), std::move(member));
                skipWhitespace();
                if (consume('}')) break;
                if (!consume(',')) return fail("expected , or }");
            }
        }
        out = std::move(object);
        return true;
    }

    bool parseArray(Value& out, int depth) {
        ++cursor_;
        Value array;
        array.kind = Value::Array;
        skipWhitespace();
        if (!consume(']')) {
            for (;;) {
                Value item;
                if (!parseValue(item, depth + 1)) return false;
                array.push(std::move(item));
                skipWhitespace();
                if (consume(']')) break;
                if (!consume(',')) return fail("expected , or ]");
            }
        }
        out = std::move(array);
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

    static void appendUtf8(std::string& s, std::uint32_t cp) {
        if (cp < 0x80) {
            s += static_cast<char>(cp);
        } else if (cp < 0x800) {
            s += static_cast<char>(0xC0 | (cp >> 6));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp <= 0xFFFF) {
            s += static_cast<char>(0xE0 | (cp >> 12));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            s += static_cast<char>(0xF0 | (cp >> 18));
            s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    // A high surrogate directly followed by another \u escape is read as a
    // pair. When that second escape is not a low surrogate, the two are kept
    // as two separate code points rather than combined into a wrong one.
    bool parseUnicodeEscape(std::string& s) {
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

    bool parseString(std::string& s) {
        if (cursor_ == end_ || *cursor_ != '"') return fail("expected string");
        ++cursor_;
        for (;;) {
            if (cursor_ == end_) return fail("unterminated string");
            const char c = *cursor_++;
            if (c == '"') return true;
            if (c != '\\') {
                s += c;
                continue;
            }
            if (cursor_ == end_) return fail("bad escape");
            const char e = *cursor_++;
            switch (e) {
                case '"':
                case '\\':
                case '/': s += e; break;
                case 'b': s += '\b'; break;
                case 'f': s += '\f'; break;
                case 'n': s += '\n'; break;
                case 'r': s += '\r'; break;
                case 't': s += '\t'; break;
                case 'u':
                    if (!parseUnicodeEscape(s)) return false;
                    break;
                default: return fail("bad escape");
            }
        }
    }
};

}  // namespace

bool parseJson(const std::string& text, Value& out, std::string* error) {
    Parser parser(text);
    Value result;
    if (!parser.parseDocument(result)) {
        if (error) *error = parser.error();
        return false;
    }
    out = std::move(result);
    return true;
}

}  // namespace lr8::json

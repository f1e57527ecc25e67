#include "json/number_text.h"
#include "json/value.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace lr8::json {
namespace {

bool plain(char c) { return static_cast<unsigned char>(c) >= 0x20 && c != '"' && c != '\\'; }

}  // namespace

void appendJsonString(std::string& out, std::string_view s) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    for (auto p = s.begin(); p != s.end();) {
        // A run of characters that need no escape goes in at once.
        const auto run = std::find_if_not(p, s.end(), plain);
        out.append(p, run);
        if (run == s.end()) break;
        const char c = *run;
        switch (c) {
            case '\b': out += "\\b"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\f': out += "\\f"; break;
            case '\r': out += "\\r"; break;
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            default: {
                const auto byte = static_cast<unsigned char>(c);
                out += "\\u00";
                out += hex[byte >> 4];
                out += hex[byte & 0xF];
            }
        }
        p = run + 1;
    }
    out += '"';
}

void appendJsonNumber(std::string& out, double number) {
    if (std::isfinite(number)) {
        appendNumberText(out, number);
    } else {
        out += "null";
    }
}

namespace {

// Writes a value; with V a Value that is not const, each Raw text is freed
// as soon as it is written, so that the text of a large document grows as
// its parts shrink instead of beside them.
template <typename V>
class Writer {
public:
    Writer(std::string& out, int indent) : indent_(indent), out_(out) {}

    void write(V& v, int depth) {
        switch (v.kind) {
            case Value::Bool: out_ += v.boolean ? "true" : "false"; break;
            case Value::Number: appendJsonNumber(out_, v.number); break;
            case Value::String: writeString(v.text); break;
            case Value::Array: writeArray(v, depth); break;
            case Value::Object: writeObject(v, depth); break;
            case Value::Raw:
                out_ += v.text;
                if constexpr (!std::is_const_v<V>) std::string().swap(v.text);
                break;
            default: out_ += "null"; break;
        }
    }

private:
    int indent_;
    std::string& out_;

    void newLine(int depth) {
        if (indent_ <= 0) return;
        out_ += '\n';
        out_.append(static_cast<std::size_t>(depth) * static_cast<std::size_t>(indent_), ' ');
    }

    void writeString(const std::string& s) { appendJsonString(out_, s); }

    // The layout shared by arrays and objects: a comma between elements,
    // each on its own line when indenting, the closing character on a line
    // of its own after a non-empty container.
    template <typename Elements, typename WriteElement>
    void writeContainer(char open, char close, Elements& elements, int depth, WriteElement writeElement) {
        out_ += open;
        bool first = true;
        for (auto& element : elements) {
            if (!first) out_ += ',';
            first = false;
            newLine(depth + 1);
            writeElement(element);
        }
        if (!elements.empty()) newLine(depth);
        out_ += close;
    }

    void writeArray(V& v, int depth) {
        writeContainer('[', ']', v.items, depth, [&](V& item) { write(item, depth + 1); });
    }

    void writeObject(V& v, int depth) {
        writeContainer('{', '}', v.members, depth, [&](auto& m) {
            writeString(m.key);
            out_ += indent_ > 0 ? ": " : ":";
            write(m.value, depth + 1);
        });
    }
};

// The bytes of the Raw texts inside a value: most of a large document, and
// so about the room its text takes.
std::size_t rawBytes(const Value& value) {
    std::size_t bytes = value.kind == Value::Raw ? value.text.size() : 0;
    for (const Value& item : value.items) bytes += rawBytes(item);
    for (const Member& member : value.members) bytes += rawBytes(member.value);
    return bytes;
}

// The Raw texts are most of a large document: room for them and a share
// more (a quarter, or a sixteenth of them) for the structure around them
// spares the text its moves to a larger block as it grows. A small value
// grows as any string does.
std::string roomFor(const Value& value, std::size_t shareOfRaw) {
    std::string written;
    if (const std::size_t raw = rawBytes(value); raw > 0) written.reserve(raw + raw / shareOfRaw);
    return written;
}

}  // namespace

std::string stringifyJson(const Value& value, int indent) {
    std::string written = roomFor(value, 4);
    appendJson(written, value, indent);
    return written;
}

// The Raw texts freed as they are written are held beside the room made for
// them: the room is made closer to their size.
std::string stringifyJson(Value&& value, int indent) {
    std::string written = roomFor(value, 16);
    Writer<Value>(written, indent).write(value, 0);
    return written;
}

void appendJson(std::string& out, const Value& value, int indent) { Writer<const Value>(out, indent).write(value, 0); }

}  // namespace lr8::json

#include "json/number_text.h"
#include "json/value.h"

#include <cmath>

namespace lr8::json {
namespace {

class Writer {
public:
    explicit Writer(int indent) : indent_(indent) {}

    void write(const Value& v, int depth) {
        switch (v.kind) {
            case Value::Bool: out_ += v.boolean ? "true" : "false"; break;
            case Value::Number: out_ += std::isfinite(v.number) ? numberToString(v.number) : "null"; break;
            case Value::String: writeString(v.text); break;
            case Value::Array: writeArray(v, depth); break;
            case Value::Object: writeObject(v, depth); break;
            default: out_ += "null"; break;
        }
    }

    std::string take() { return std::move(out_); }

private:
    int indent_;
    std::string out_;

    void newLine(int depth) {
        if (indent_ <= 0) return;
        out_ += '\n';
        out_.append(static_cast<std::size_t>(depth) * static_cast<std::size_t>(indent_), ' ');
    }

    void writeString(const std::string& s) {
        static constexpr char hex[] = "0123456789abcdef";
        out_ += '"';
        for (const char c : s) {
            const auto byte = static_cast<unsigned char>(c);
            switch (c) {
                case '\b': out_ += "\\b"; break;
                case '\t': out_ += "\\t"; break;
                case '\n': out_ += "\\n"; break;
                case '\f': out_ += "\\f"; break;
                case '\r': out_ += "\\r"; break;
                case '"': out_ += "\\\""; break;
                case '\\': out_ += "\\\\"; break;
                default:
                    if (byte < 0x20) {
                        out_ += "\\u00";
                        out_ += hex[byte >> 4];
                        out_ += hex[byte & 0xF];
                    } else {
                        out_ += c;
                    }
            }
        }
        out_ += '"';
    }

    // The layout shared by arrays and objects: a comma between elements,
    // each on its own line when indenting, the closing character on a line
    // of its own after a non-empty container.
    template <typename Elements, typename WriteElement>
    void writeContainer(char open, char close, const Elements& elements, int depth, WriteElement writeElement) {
        out_ += open;
        bool first = true;
        for (const auto& element : elements) {
            if (!first) out_ += ',';
            first = false;
            newLine(depth + 1);
            writeElement(element);
        }
        if (!elements.empty()) newLine(depth);
        out_ += close;
    }

    void writeArray(const Value& v, int depth) {
        writeContainer('[', ']', v.items, depth, [&](const Value& item) { write(item, depth + 1); });
    }

    void writeObject(const Value& v, int depth) {
        writeContainer('{', '}', v.members, depth, [&](const Member& m) {
            writeString(m.key);
            out_ += indent_ > 0 ? ": " : ":";
            write(m.value, depth + 1);
        });
    }
};

}  // namespace

std::string stringifyJson(const Value& value, int indent) {
    Writer writer(indent);
    writer.write(value, 0);
    return writer.take();
}

}  // namespace lr8::json

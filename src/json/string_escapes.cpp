/*
 * Decodes the escapes of a JSON string and measures how much escaping raw control bytes lengthens
 * a text. readUnicodeEscape reads UTF-16 units through readHex4, joins surrogate pairs and hands
 * code points to appendUtf8; with a null target the escape is still checked and passed over. No
 * state is kept between calls: the caller's cursor carries the position.
 */
#include "json/string_escapes.h"

#include <cstdint>

namespace lr8::json {
namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool readHex4(const char*& cursor, const char* end, std::uint32_t& unit) {
    // The cursor moves only once all four digits have passed; on failure it stays, though unit may
    // hold a partial value.
    if (end - cursor < 4) return false;
    unit = 0;
    for (int i = 0; i < 4; ++i) {
        const int d = hexDigit(cursor[i]);
        if (d < 0) return false;
        unit = unit * 16 + static_cast<std::uint32_t>(d);
    }
    cursor += 4;
    return true;
}

void appendUtf8(std::string* s, std::uint32_t cp) {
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

}  // namespace

char simpleEscape(char letter) {
    switch (letter) {
        case '"':
        case '\\':
        case '/': return letter;
        case 'b': return '\b';
        case 'f': return '\f';
        case 'n': return '\n';
        case 'r': return '\r';
        case 't': return '\t';
        default: return 0;
    }
}

bool readUnicodeEscape(const char*& cursor, const char* end, std::string* decoded) {
    std::uint32_t unit = 0;
    if (!readHex4(cursor, end, unit)) return false;
    if (unit >= 0xD800 && unit <= 0xDBFF && end - cursor >= 6 && cursor[0] == '\\' && cursor[1] == 'u') {
        cursor += 2;
        std::uint32_t low = 0;
        if (!readHex4(cursor, end, low)) return false;
        if (low >= 0xDC00 && low <= 0xDFFF) {
            // Each surrogate carries ten bits: D83D and DE00 give 0x10000 + 0x3D * 0x400 + 0x200 =
            // 0x1F600.
            appendUtf8(decoded, 0x10000 + (unit - 0xD800) * 0x400 + (low - 0xDC00));
            return true;
        }
        // The first unit goes out alone; the second falls through to the append below.
        appendUtf8(decoded, unit);
        unit = low;
    }
    appendUtf8(decoded, unit);
    return true;
}

std::size_t controlBytesGrowth(const char* from, const char* to) {
    std::size_t growth = 0;
    for (const char* p = from; p != to; ++p) {
        if (!isControlByte(*p)) continue;
        const char c = *p;
        // Counts only what is added to the byte already there: 2 - 1 = 1 or 6 - 1 = 5.
        growth += c == '\t' || c == '\n' || c == '\r' || c == '\b' || c == '\f' ? 1 : 5;
    }
    return growth;
}

}  // namespace lr8::json

#pragma once

#include <cstddef>
#include <string>

// The escapes of a JSON string as the parser decodes them, and what the
// writer adds for the raw control bytes it escapes.
namespace lr8::json {

// The byte a one-letter escape stands for ('n' gives a line feed, '"' a
// quotation mark), or 0 when the letter is no escape.
char simpleEscape(char letter);

// Reads the four hex digits after "\u", the cursor on the first, and
// appends the code point as UTF-8 to `decoded` when it is given. A high
// surrogate directly followed by another \u escape is read as a pair; when
// that second escape is not a low surrogate, the two are kept as two code
// points rather than combined into a wrong one. False on a digit that is not
// hex or a text that ends first.
bool readUnicodeEscape(const char*& cursor, const char* end, std::string* decoded);

// A raw control byte (below 0x20), which JSON does not take in a string.
inline bool isControlByte(char c) { return static_cast<unsigned char>(c) < 0x20; }

// What the writer adds to the bytes from..to for their raw control bytes: a
// tab, line feed, carriage return, backspace or form feed takes two bytes,
// any other six ("\u0001").
std::size_t controlBytesGrowth(const char* from, const char* to);

}  // namespace lr8::json

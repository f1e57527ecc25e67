#pragma once

#include <string>
#include <string_view>

#include "json/value.h"

// What the readers of this system's own JSON formats share: the refusal of a
// whole text with one message.
namespace lr8::files {

// Stores reason in error when one is given; always false.
bool refuse(std::string* error, std::string reason);

// Parses text whose top level must be an object with "format" equal to
// format. Refuses with "not JSON: " and the parser's message (nothing after it
// when the text parsed but is not an object), or with notThisFormat.
bool parseFormatDocument(const std::string& text, std::string_view format,
                         const char* notThisFormat, json::Value& root, std::string* error);

// True when "version" is missing or a number above newest; a version of
// another kind is accepted.
bool versionTooNew(const json::Value* version, double newest);

}  // namespace lr8::files

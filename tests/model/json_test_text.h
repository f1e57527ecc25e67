#pragma once

#include <gtest/gtest.h>

#include <string>

#include "json/value.h"

// JSON text in and out for the codec tests.
namespace lr8::model::json_test {

// The value of a document the test itself writes; a document that does not
// parse fails the test.
inline json::Value parse(const std::string& text) {
    json::Value value;
    std::string error;
    EXPECT_TRUE(json::parseJson(text, value, &error)) << error << " in " << text;
    return value;
}

// Compact (indent 0) text, for byte-for-byte comparisons.
inline std::string text(const json::Value& value) { return json::stringifyJson(value, 0); }

}  // namespace lr8::model::json_test

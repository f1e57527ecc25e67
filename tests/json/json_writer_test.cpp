/*
 * Builds Value trees by hand and compares the exact text stringifyJson makes of them, at several
 * indents and for scalars, strings and keys. LayoutCase tables carry tree, indent and expected
 * text together. The last tests go further: one sends text through parseJson and back, the other
 * passes the tree as an rvalue and then looks at what is left in it.
 */
#include "json/value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace lr8::json {
namespace {

Value array(std::initializer_list<Value> items) {
    Value v;
    v.kind = Value::Array;
    for (const Value& item : items) v.push(item);
    return v;
}

Value sample() {
    Value v = Value::object();
    v.set("a", array({Value(1.0), Value(2.0)}));
    v.set("b", Value::object());
    return v;
}

struct LayoutCase {
    Value value;
    int indent;
    std::string text;
};

TEST(StringifyJson, LaysOutEachIndent) {
    // Zero and negative indents both give the compact form. A positive indent is multiplied by
    // depth: at 2, members of the outer object start after 2 spaces and array items inside it
    // after 4. Empty containers stay closed on one line.
    const LayoutCase cases[] = {
        {sample(), 0, "{\"a\":[1,2],\"b\":{}}"},
        {sample(), -3, "{\"a\":[1,2],\"b\":{}}"},
        {sample(), 1, "{\n \"a\": [\n  1,\n  2\n ],\n \"b\": {}\n}"},
        {sample(), 2, "{\n  \"a\": [\n    1,\n    2\n  ],\n  \"b\": {}\n}"},
        {array({}), 1, "[]"},
        {Value::object(), 2, "{}"},
        {array({array({}), Value()}), 1, "[\n [],\n null\n]"},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(stringifyJson(c.value, c.indent), c.text);
    }
}

TEST(StringifyJson, WritesScalars) {
    const LayoutCase cases[] = {
        {Value(), 0, "null"},    {Value(true), 0, "true"},     {Value(false), 0, "false"},
        {Value(-0.0), 0, "0"},   {Value(0.1), 0, "0.1"},       {Value(1e21), 0, "1e+21"},
        {Value(NAN), 0, "null"}, {Value(INFINITY), 0, "null"}, {Value(-INFINITY), 0, "null"},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(stringifyJson(c.value, c.indent), c.text);
    }
}

TEST(StringifyJson, EscapesOnlyWhatJsonRequires) {
    // The length 11 covers the bytes up to 0x7f; NUL is appended separately. Slash, 0x7f and the
    // UTF-8 bytes must come out unescaped.
    const std::string raw = std::string("\b\t\n\f\r\"\\/\x01\x1f\x7f", 11) + std::string(1, '\0') + "\xC3\xA9";
    EXPECT_EQ(stringifyJson(Value(raw), 0), "\"\\b\\t\\n\\f\\r\\\"\\\\/\\u0001\\u001f\x7f\\u0000\xC3\xA9\"");
}

TEST(StringifyJson, EscapesKeysLikeStrings) {
    Value v = Value::object();
    v.set("a\"b\n", Value("x"));
    EXPECT_EQ(stringifyJson(v, 0), "{\"a\\\"b\\n\":\"x\"}");
}

TEST(StringifyJson, ParsesBackToTheSameText) {
    // Already in the writer's own compact spelling, down to the plus in 1e+300, so the round trip
    // can be compared byte for byte.
    const std::string text = "{\"s\":\"\\u0001\\t\xF0\x9F\x98\x80\",\"n\":[-1.5e-7,123.456,1e+300],\"o\":{\"t\":true}}";
    Value v;
    ASSERT_TRUE(parseJson(text, v));
    EXPECT_EQ(stringifyJson(v, 0), text);
    Value again;
    ASSERT_TRUE(parseJson(stringifyJson(v, 1), again));
    EXPECT_EQ(stringifyJson(again, 0), text);
}

// A value handed over is written as the same text, its Raw texts freed as
// they go in: what a large document's parts cost while its text is made.
TEST(StringifyJson, AValueHandedOverIsWrittenTheSameAndSpent) {
    const auto raw = [](std::string text) {
        Value value;
        value.kind = Value::Raw;
        value.text = std::move(text);
        return value;
    };
    Value v = Value::object();
    v.set("a", raw(R"([1,{"b":2}])"));
    Value list;
    list.kind = Value::Array;
    list.push(raw("{}"));
    list.push(Value(0.5));
    v.set("c", std::move(list));
    for (int indent : {0, 1}) {
        // Works on a copy because v is both the reference text and the source for the next indent.
        Value handed = v;
        EXPECT_EQ(stringifyJson(std::move(handed), indent), stringifyJson(v, indent));
        // The members and items must survive the call; just their texts are emptied.
        EXPECT_TRUE(handed.find("a")->text.empty());
        EXPECT_TRUE(handed.find("c")->items[0].text.empty());
    }
}

}  // namespace
}  // namespace lr8::json

#include "json/value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "support/text_mutation.h"

namespace lr8::json {
namespace {

// `levels` arrays, one inside the other, around `inner`.
std::string nested(int levels, const std::string& inner = "") {
    return std::string(static_cast<std::size_t>(levels), '[') + inner +
           std::string(static_cast<std::size_t>(levels), ']');
}

// `levels` objects, one inside the other through the member "a".
std::string nestedObjects(int levels) {
    std::string text;
    for (int i = 1; i < levels; ++i) text += "{\"a\":";
    return text + "{}" + std::string(static_cast<std::size_t>(levels - 1), '}');
}

struct ErrorCase {
    std::string text;
    const char* message;
};

TEST(ParseJson, ReportsTheFirstErrorWithItsExactMessage) {
    const ErrorCase cases[] = {
        {"", "unexpected end"},
        {" \t\r\n ", "unexpected end"},
        {"[", "unexpected end"},
        {"[1,]", "bad value"},
        {"tru", "bad value"},
        {"\xEF\xBB\xBF{}", "bad value"},
        {"-", "bad value"},
        {"{\"a\":1,}", "expected string"},
        {"{", "expected string"},
        {"{\"a\":", "unexpected end"},
        {"{a:1}", "expected string"},
        {"{\"a\" 1}", "expected :"},
        {"{\"a\"", "expected :"},
        {"[1 2]", "expected , or ]"},
        {"[1", "expected , or ]"},
        {"{\"a\":1", "expected , or }"},
        {"{\"a\":1 \"b\":2}", "expected , or }"},
        {"\"abc", "unterminated string"},
        {"\"abc\\", "bad escape"},
        {"\"\\x\"", "bad escape"},
        {"\"\\u12\"", "bad \\u"},
        {"\"\\u12", "bad \\u"},
        {"\"\\u12g4\"", "bad \\u"},
        {"\"\\uD83D\\u12\"", "bad \\u"},
        {"truex", "trailing characters"},
        {"{} {}", "trailing characters"},
        {"1 2", "trailing characters"},
        // The outermost value has depth 0; a value at depth 201 is refused,
        // whatever it is, before its end or its errors are looked at.
        {nested(202), "too deep"},
        {nested(201, "1"), "too deep"},
        {nested(201, "["), "too deep"},
        {nestedObjects(202), "too deep"},
        // The first error wins, even when the recursion unwinds through
        // containers that would report their own.
        {"[[1,]", "bad value"},
        {"{\"a\":[\"\\q\"]", "bad escape"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.text);
        Value out("untouched");
        std::string error;
        EXPECT_FALSE(parseJson(c.text, out, &error));
        EXPECT_EQ(error, c.message);
        EXPECT_EQ(out.kind, Value::String);
        EXPECT_EQ(out.text, "untouched");
    }
}

TEST(ParseJson, FailsWithoutAnErrorString) {
    Value out;
    EXPECT_FALSE(parseJson("[", out));
}

struct RoundTripCase {
    std::string text;
    std::string compact;  // stringifyJson(parsed, 0)
};

// Texts the reader takes and the compact text the writer makes of them.
std::vector<RoundTripCase> roundTripCases() {
    return {
        {"42", "42"},
        {"\"lone\"", "\"lone\""},
        {" { \"a\" : [ 1 , true , false , null ] } ", "{\"a\":[1,true,false,null]}"},
        {"+1", "1"},
        {".5", "0.5"},
        {"1.", "1"},
        {"007", "7"},
        {"0x10", "16"},
        {"-2.5e3", "-2500"},
        {"1e400", "null"},
        {"NaN", "null"},
        {"-Infinity", "null"},
        {"[inf,nan,INFINITY]", "[null,null,null]"},
        {"[true,false]", "[true,false]"},
        {"[]", "[]"},
        {"{}", "{}"},
        {"[[],{}]", "[[],{}]"},
        {"{\"a\":1,\"a\":2,\"b\":3}", "{\"a\":2,\"b\":3}"},
        {"\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"", "\"\\\"\\\\/\\b\\f\\n\\r\\t\""},
        {"\"raw\ttab\nand line\"", "\"raw\\ttab\\nand line\""},
        {"\"\\u0001\"", "\"\\u0001\""},
        {nested(201), nested(201)},
        {nested(200, "1"), nested(200, "1")},
        {nestedObjects(201), nestedObjects(201)},
    };
}

TEST(ParseJson, AcceptsJsonAndTheLeniencesOfStrtod) {
    for (const RoundTripCase& c : roundTripCases()) {
        SCOPED_TRACE(c.text);
        Value out;
        std::string error;
        ASSERT_TRUE(parseJson(c.text, out, &error)) << error;
        EXPECT_EQ(error, "");
        EXPECT_EQ(stringifyJson(out, 0), c.compact);
    }
}

TEST(ParseJson, ReadsNonFiniteNumbersIntoMemory) {
    Value nan, minusInf;
    ASSERT_TRUE(parseJson("NaN", nan));
    ASSERT_TRUE(parseJson("-Infinity", minusInf));
    EXPECT_EQ(nan.kind, Value::Number);
    EXPECT_TRUE(std::isnan(nan.number));
    EXPECT_EQ(minusInf.kind, Value::Number);
    EXPECT_EQ(minusInf.number, -INFINITY);
}

TEST(ParseJson, RepeatedKeyKeepsFirstPlaceAndTakesLastValue) {
    Value out;
    ASSERT_TRUE(parseJson("{\"a\":1,\"b\":3,\"a\":2}", out));
    ASSERT_EQ(out.members.size(), 2u);
    EXPECT_EQ(out.members[0].key, "a");
    EXPECT_EQ(out.members[0].value.number, 2);
    EXPECT_EQ(out.members[1].key, "b");
}

struct EscapeCase {
    std::string text;
    std::string bytes;
};

TEST(ParseJson, DecodesUnicodeEscapesToUtf8) {
    const EscapeCase cases[] = {
        {"\"\\u0041\"", "A"},
        {"\"\\u00e9\"", "\xC3\xA9"},
        {"\"\\u00E9\"", "\xC3\xA9"},
        {"\"\\u20AC\"", "\xE2\x82\xAC"},
        {"\"\\uD83D\\uDE00\"", "\xF0\x9F\x98\x80"},
        {"\"\\uD83D\"", "\xED\xA0\xBD"},
        {"\"\\uD83Dx\"", "\xED\xA0\xBDx"},
        {"\"\\uDE00\"", "\xED\xB8\x80"},
        // A high surrogate followed by an escape that is no low surrogate
        // keeps both code points.
        {"\"\\uD83D\\u0041\"",
         "\xED\xA0\xBD"
         "A"},
        {"\"\\uD83D\\uD83D\"", "\xED\xA0\xBD\xED\xA0\xBD"},
        {"\"a\\u0000b\"", std::string("a\0b", 3)},
        {"\"caf\xC3\xA9 \x80\xFF\"", "caf\xC3\xA9 \x80\xFF"},
    };
    for (const EscapeCase& c : cases) {
        SCOPED_TRACE(c.text);
        Value out;
        ASSERT_TRUE(parseJson(c.text, out));
        EXPECT_EQ(out.kind, Value::String);
        EXPECT_EQ(out.text, c.bytes);
    }
}

}  // namespace
}  // namespace lr8::json

namespace lr8::json {
namespace {

// Objects and arrays at the given paths ("*": any item) are kept as their
// text, checked whole; nothing else is, not even what lies below a kept path's
// place under a value that is not kept there.
TEST(ParseJsonDeferring, KeepsTheValuesAtThePathsAsTheirText) {
    const TextParts paths = {.deferred = {{"slots", "*", "song", "*"}, {"notes"}}};
    Value out;
    ASSERT_TRUE(parseJson(R"({"slots": [{"song": [{"a": [1, 2]}, 7, [3]]}, {"x": {"song": [{}]}}],
                             "notes": [{"s": 0}], "other": {"notes": [1]}})",
                          out, nullptr, paths));
    const std::vector<Value>& song = out.find("slots")->items[0].find("song")->items;
    ASSERT_EQ(song.size(), 3u);
    EXPECT_EQ(song[0].kind, Value::Raw);
    EXPECT_EQ(song[0].text, R"({"a": [1, 2]})");
    EXPECT_TRUE(isObject(song[0]) && !isArray(song[0]));
    EXPECT_EQ(song[1].kind, Value::Number);
    EXPECT_EQ(song[2].kind, Value::Raw);
    EXPECT_TRUE(isArray(song[2]));
    EXPECT_EQ(out.find("slots")->items[1].find("x")->find("song")->items[0].kind, Value::Object);
    EXPECT_EQ(out.find("notes")->kind, Value::Raw);
    EXPECT_EQ(out.find("other")->find("notes")->kind, Value::Array);
    // The writer writes a kept text as it is.
    EXPECT_EQ(stringifyJson(*out.find("notes"), 0), R"([{"s": 0}])");
}

TEST(ParseJsonDeferring, AKeptValueFailsAsTheWholeTextWould) {
    const TextParts paths = {.deferred = {{"a", "*"}}};
    for (const char* text : {R"({"a": [{"b": [1,]}]})", R"({"a": [{"b": "\q"}]})", R"({"a": [{"b": 1})"}) {
        Value deferred, whole;
        std::string deferredError, wholeError;
        EXPECT_FALSE(parseJson(text, deferred, &deferredError, paths)) << text;
        EXPECT_FALSE(parseJson(text, whole, &wholeError)) << text;
        EXPECT_EQ(deferredError, wholeError) << text;
    }
}

// A carried part is written as the writer writes the tree it would have been
// (numbers and strings rewritten, a repeated key's first place and last
// value), fails as the whole text would, and is the same text whatever its
// place, so that the next save writes what it would have written.
void expectCarriedAsTheTree(const std::string& text, const TextParts& parts, const char* member) {
    SCOPED_TRACE(text);
    Value tree, carried;
    std::string treeError, carriedError;
    const bool read = parseJson(text, tree, &treeError);
    ASSERT_EQ(parseJson(text, carried, &carriedError, parts), read);
    EXPECT_EQ(carriedError, treeError);
    if (!read) return;
    const Value* inTree = tree.find(member);
    const Value* kept = carried.find(member);
    ASSERT_EQ(kept == nullptr, inTree == nullptr);
    if (inTree != nullptr && (inTree->kind == Value::Object || inTree->kind == Value::Array)) {
        EXPECT_EQ(kept->kind, Value::Raw);
    }
    EXPECT_EQ(stringifyJson(carried, 0), stringifyJson(tree, 0));
}

TEST(ParseJsonCarrying, WritesWhatTheTreeWouldHaveWritten) {
    const TextParts parts = {.carried = {{"x"}}};
    std::vector<std::string> texts;
    for (const RoundTripCase& c : roundTripCases()) texts.push_back(c.text);
    // Repeated keys among few and many members, at several depths, one
    // spelled with an escape; escapes a writer rewrites.
    std::string many = "{";
    for (int i = 0; i < 40; ++i) many += "\"k" + std::to_string(i % 25) + "\":" + std::to_string(i) + ",";
    many += "\"k3\":{\"z\":1,\"y\":[],\"z\":{\"q\":1,\"q\":2}}}";
    texts.insert(texts.end(), {many, R"({"a":1,"\u0061":2,"b":{"c":[{"d":1,"d":[1,{"e":0,"e":1}]}]},"b":{"c":3}})",
                               R"({"\"":1,"\\":2,"\"":3,"\u00e9":"\ud83d\ude00","x\/y":"\u0000"})",
                               R"([ {"s":1e21, "l":-0, "p":1E-7, "v":0.1e1}, 5e-324, -1.5E+3 ])"});
    for (const std::string& text : texts) {
        expectCarriedAsTheTree(R"({"before": [1, {"a": 2}], "x": )" + text + R"(, "after": 3})", parts, "x");
    }
}

TEST(ParseJsonCarrying, MutatedTextsReadAsTheTree) {
    const std::string document =
        R"({"x": {"a": [1, 2.5, -0, "t\u00e9xt\n", {"b": null, "b": true}], "c": {"d": [[], {}], "e": 1e300},)"
        R"( "f": "\ud83d\ude00", "a": [0.1, 1e-7]}, "y": [1]})";
    const char* const pieces[] = {"{\"a\":1}", "[1,2]", "\"\\u0041\"", ",\"a\":3", "1.", "nan", "\"\\\""};
    const TextParts parts = {.carried = {{"x"}}};
    std::mt19937 random(7);
    for (int i = 0; i < 3000; ++i) expectCarriedAsTheTree(test::mutateText(document, random, pieces), parts, "x");
}

// The members of a top-level object whose keys are not named are carried; the
// named ones are built, and a top-level array's items are left alone.
TEST(ParseJsonCarrying, CarriesTheTopLevelMembersNotNamed) {
    const TextParts parts = {.builtTopLevel = {"known", "also"}};
    Value out;
    ASSERT_TRUE(parseJson(R"({"known": {"a": [1]}, "other": {"b": 1, "b": 2}, "list": [ 1 ], "n": 5, "also": [2]})",
                          out, nullptr, parts));
    EXPECT_EQ(out.find("known")->kind, Value::Object);
    EXPECT_EQ(out.find("also")->kind, Value::Array);
    EXPECT_EQ(out.find("other")->kind, Value::Raw);
    EXPECT_EQ(out.find("other")->text, R"({"b":2})");
    EXPECT_EQ(out.find("list")->text, "[1]");
    EXPECT_EQ(out.find("n")->kind, Value::Number);
    Value items;
    ASSERT_TRUE(parseJson(R"([{"a": 1}, [2]])", items, nullptr, parts));
    EXPECT_EQ(items.items[0].kind, Value::Object);
    EXPECT_EQ(items.items[1].kind, Value::Array);
}

}  // namespace
}  // namespace lr8::json

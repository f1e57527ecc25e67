#include "json/value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "json/value_budget.h"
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

// A carried part fails as the whole text would and reads back as the tree it
// would have been: the document written with it parses to the tree of the
// document as read.
void expectCarriedReadsAsTheTree(const std::string& text, const TextParts& parts, const char* member) {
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
    Value again;
    ASSERT_TRUE(parseJson(stringifyJson(carried, 0), again));
    EXPECT_EQ(stringifyJson(again, 0), stringifyJson(tree, 0));
}

// What a carried part is written as: its tokens as they stand where they are
// JSON, whitespace dropped, a repeated key's first place and last value, and
// the tokens outside JSON's grammar as the writer writes them.
TEST(ParseJsonCarrying, KeepsTheTextAsReadWhereItIsJson) {
    struct Case {
        std::string text;
        std::string carried;
    };
    const Case cases[] = {
        {R"({ "a" : 1.50 , "b" : [ 1E3 , -0 , 9e20 , 1e400 , 0.1e1 ] })",
         R"({"a":1.50,"b":[1E3,-0,9e20,1e400,0.1e1]})"},
        {R"([ "\u00e9\/\n" , "x\"y" , true , false , null ])", R"(["\u00e9\/\n","x\"y",true,false,null])"},
        {R"([+1, .5, 1., 007, 0x10, nan, -Infinity])", "[1,0.5,1,7,16,null,null]"},
        {"[\"a\x01"
         "b\", \"tab\tand line\n\"]",
         R"(["a\u0001b","tab\tand line\n"])"},
        {R"({"a": 1, "b": 2, "a": 3})", R"({"a":3,"b":2})"},
        {R"({"a": 1, "\u0061": {"c": 1, "c": [2]}, "b": 0})", R"({"a":{"c":[2]},"b":0})"},
        {R"({"\u0061": 1, "a": 2})", R"({"\u0061":2})"},
        {R"({"x": {"r": 0, "r": 1, "y": {"r": 0, "r": 2}}, "x": {"r": 3, "r": 4}})", R"({"x":{"r":4}})"},
    };
    const TextParts parts = {.carried = {{"x"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Value out;
        ASSERT_TRUE(parseJson(R"({"x": )" + c.text + "}", out, nullptr, parts));
        EXPECT_EQ(out.find("x")->kind, Value::Raw);
        EXPECT_EQ(out.find("x")->text, c.carried);
    }
    // A string or number is carried too; true, false and null are built.
    Value scalars;
    ASSERT_TRUE(parseJson(R"({"s": "\u00e9", "n": 1E3, "t": true, "z": null})", scalars, nullptr,
                          TextParts{.carried = {{"s"}, {"n"}, {"t"}, {"z"}}}));
    EXPECT_EQ(scalars.find("s")->text, R"("\u00e9")");
    EXPECT_EQ(scalars.find("n")->text, "1E3");
    EXPECT_EQ(scalars.find("t")->kind, Value::Bool);
    EXPECT_EQ(scalars.find("z")->kind, Value::Null);
}

TEST(ParseJsonCarrying, ReadsBackAsTheTreeWherever) {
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
        expectCarriedReadsAsTheTree(R"({"before": [1, {"a": 2}], "x": )" + text + R"(, "after": 3})", parts, "x");
    }
}

// How the objects that repeat a key settle is kept as places counted from
// one another, each as many bytes as it needs: objects close together and far
// apart, long and short, one after another and one inside another that
// repeats a key too, settle as the tree does.
TEST(ParseJsonCarrying, ObjectsThatRepeatAKeyFarApartAreWrittenAsTheTreeSettlesThem) {
    const TextParts parts = {.carried = {{"x"}}};
    for (const std::size_t gap : {std::size_t{0}, std::size_t{100}, std::size_t{20'000}, std::size_t{3'000'000}}) {
        SCOPED_TRACE(gap);
        const std::string filler(gap, 'f');
        const std::string spaces(gap, ' ');
        const std::string apart = R"([{"a":1,"a":2}, ")" + filler + R"(", {"o":{"i":1,"i":[2]}}, {"k":")" + filler +
                                  R"(","k":3,"m":0}, {"n":0}, {"a":{"b":0},)" + spaces +
                                  R"("a":{"b":1}}, {"z":1,"z":2}])";
        for (const std::string& text : {apart, R"({"w":0,"w":)" + apart + R"(,"v":{"q":1,"q":2}})"}) {
            // Every token here is written as the writer writes it, so the
            // carried text is the tree's own, each repeat settled.
            Value tree, carried;
            ASSERT_TRUE(parseJson(text, tree));
            ASSERT_TRUE(parseJson(R"({"x": )" + text + "}", carried, nullptr, parts));
            EXPECT_TRUE(carried.find("x")->text == stringifyJson(tree, 0));
        }
    }
}

TEST(ParseJsonCarrying, MutatedTextsReadBackAsTheTree) {
    const std::string document =
        R"({"x": {"a": [1, 2.5, -0, "t\u00e9xt\n", {"b": null, "b": true}], "c": {"d": [[], {}], "e": 1e300},)"
        R"( "f": "\ud83d\ude00", "a": [0.1, 1e-7]}, "y": [1]})";
    const char* const pieces[] = {"{\"a\":1}", "[1,2]", "\"\\u0041\"", ",\"a\":3", "1.", "nan", "\"\\\"", "\x01"};
    const TextParts parts = {.carried = {{"x"}}};
    std::mt19937 random(7);
    for (int i = 0; i < 3000; ++i) expectCarriedReadsAsTheTree(test::mutateText(document, random, pieces), parts, "x");
}

// What the tokens outside JSON's grammar add to a carried part is drawn from
// the growth allowance; past it the parse stops, early.
TEST(ParseJsonCarrying, TextThatGrowsPastTheAllowanceIsRefused) {
    const TextParts parts = {.carried = {{"x"}}};
    const std::string controls = "{\"x\": [\"" + std::string(100, '\x01') + "\", .5]}";  // 500 + 1 more
    for (const auto& [allowance, read] : {std::pair{501u, true}, {500u, false}}) {
        SCOPED_TRACE(allowance);
        ValueBudget budget(ValueBudget::kValues, allowance);
        Value out;
        std::string error;
        EXPECT_EQ(parseJson(controls, out, &error, parts, budget), read);
        EXPECT_EQ(budget.grownPast(), !read);
        EXPECT_EQ(error, read ? "" : "too large as written");
    }
    ValueBudget none(ValueBudget::kValues, 0);
    Value out;
    EXPECT_TRUE(parseJson(R"({"x": [1.50, "\u0001", 9e20]})", out, nullptr, parts, none)) << "JSON never grows";
}

// The members of a top-level object whose keys are not named are carried; the
// named ones are built, and a top-level array's items are left alone.
TEST(ParseJsonCarrying, CarriesTheTopLevelMembersNotNamed) {
    const TextParts parts = {.builtTopLevel = {"known", "also"}};
    Value out;
    ASSERT_TRUE(
        parseJson(R"({"known": {"a": [1]}, "other": {"b": 1, "b": 2}, "list": [ 1 ], "n": 5, "f": false, "also": [2]})",
                  out, nullptr, parts));
    EXPECT_EQ(out.find("known")->kind, Value::Object);
    EXPECT_EQ(out.find("also")->kind, Value::Array);
    EXPECT_EQ(out.find("other")->kind, Value::Raw);
    EXPECT_EQ(out.find("other")->text, R"({"b":2})");
    EXPECT_EQ(out.find("list")->text, "[1]");
    EXPECT_EQ(out.find("n")->text, "5");
    EXPECT_EQ(out.find("f")->kind, Value::Bool);
    Value items;
    ASSERT_TRUE(parseJson(R"([{"a": 1}, [2]])", items, nullptr, parts));
    EXPECT_EQ(items.items[0].kind, Value::Object);
    EXPECT_EQ(items.items[1].kind, Value::Array);
}

}  // namespace
}  // namespace lr8::json

namespace lr8::json {
namespace {

// Takes the items that begin with one of `wanted`, written compactly.
struct ItemsTaken : ItemSink {
    explicit ItemsTaken(std::string firsts) : wanted(std::move(firsts)) {}
    bool wants(char first) override { return wanted.find(first) != std::string::npos; }
    void take(Value&& item) override { taken.push_back(stringifyJson(item, 0)); }

    std::string wanted;
    std::vector<std::string> taken;
};

// An array's items one at a time: the ones the sink asks for are built on the
// budget, the others only read; anything but an array has none.
TEST(ParseJsonItems, BuildsOnlyTheItemsTaken) {
    ItemsTaken objects("{");
    ValueBudget budget;
    ASSERT_TRUE(parseJsonItems(R"([ {"a": [1, 2]}, [3], "s", {}, 4, {"b": {"c": null}} ])", objects, budget));
    EXPECT_EQ(objects.taken, (std::vector<std::string>{R"({"a":[1,2]})", "{}", R"({"b":{"c":null}})"}));
    EXPECT_EQ(budget.taken(), 8u) << "the three objects' values, nothing of the rest";

    ItemsTaken none("");
    EXPECT_TRUE(parseJsonItems(R"({"a": [1]})", none, budget));
    EXPECT_TRUE(none.taken.empty());

    ValueBudget two(2);
    ItemsTaken all("{[\"0123456789");
    EXPECT_FALSE(parseJsonItems(R"([{"a": 1}, {"b": 2}])", all, two));
    EXPECT_TRUE(two.spent());
}

// Whatever it builds, a text fails as parseJson fails on it.
TEST(ParseJsonItems, FailsAsTheWholeTextWould) {
    for (const char* text : {"[1,]", R"([{"a":}])", "[1", "[1] x", "", "[[1,]]", R"([{"a": 1, }])", "[\"\\q\"]"}) {
        for (const char* wanted : {"", "{[\"0123456789"}) {
            SCOPED_TRACE(std::string(text) + " / " + wanted);
            Value whole;
            std::string wholeError, itemsError;
            const bool read = parseJson(text, whole, &wholeError);
            ItemsTaken sink(wanted);
            ValueBudget budget;
            EXPECT_EQ(parseJsonItems(text, sink, budget, &itemsError), read);
            EXPECT_EQ(itemsError, wholeError);
        }
    }
}

}  // namespace
}  // namespace lr8::json

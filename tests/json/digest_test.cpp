#include "json/digest.h"

#include <gtest/gtest.h>

#include <cstdint>

#include <string>
#include <utility>
#include <vector>

#include "json/value.h"

namespace lr8::json {
namespace {

// A value's whole content, fed as a cache of values would feed it.
std::uint64_t digestOf(const Value& value) {
    Digest digest;
    digest.value(value);
    return digest.result();
}

Value parsed(const std::string& text) {
    Value v;
    EXPECT_TRUE(parseJson(text, v)) << text;
    return v;
}

TEST(ValueDigest, EqualValuesGiveEqualDigestsHoweverTheyWereMade) {
    Value built = Value::object();
    built.set("p", Value(60.0));
    built.set("name", Value("a longer name than eight bytes"));
    Value notes;
    notes.kind = Value::Array;
    notes.push(Value(0.25));
    notes.push(Value(true));
    built.set("notes", std::move(notes));
    EXPECT_EQ(digestOf(built),
              digestOf(parsed(R"({"p":60,"name":"a longer name than eight bytes","notes":[0.25,true]})")));
}

// Pairs that a cache must tell apart: each differs from its partner by one
// number's last bit, a kind, a key, the order of members, or where the
// boundary between neighbouring strings or containers falls.
TEST(ValueDigest, ValuesThatDifferAnywhereGiveDifferentDigests) {
    const std::vector<std::pair<const char*, const char*>> pairs = {
        {"[0.1]", "[0.10000000000000002]"},
        {"[0]", "[false]"},
        {"[0]", "[null]"},
        {R"([""])", "[null]"},
        {"[1]", R"(["1"])"},
        {R"({"a":1})", R"({"b":1})"},
        {R"({"a":1,"b":2})", R"({"b":2,"a":1})"},
        {R"(["ab","c"])", R"(["a","bc"])"},
        {R"(["abcdefgh","i"])", R"(["abcdefghi",""])"},
        {"[[1],2]", "[[1,2]]"},
        {"[[],[]]", "[[[]]]"},
        {R"({"a":{}})", R"({"a":[]})"},
        {R"([{"notes":[{"p":60,"v":100}]}])", R"([{"notes":[{"p":60,"v":101}]}])"},
    };
    for (const auto& [a, b] : pairs) EXPECT_NE(digestOf(parsed(a)), digestOf(parsed(b))) << a << " against " << b;
}

}  // namespace
}  // namespace lr8::json

/*
 * Builds small JSON values in memory and checks them through their public fields. Each test makes
 * its own values, so the order they run in does not matter. Together they pin which field belongs
 * to which kind, how an object edits its member list in place, and that a copy shares nothing with
 * its source.
 */
#include "json/value.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lr8::json {
namespace {

TEST(Value, BuildersSetKindAndField) {
    EXPECT_EQ(Value().kind, Value::Null);
    EXPECT_EQ(Value(true).kind, Value::Bool);
    EXPECT_TRUE(Value(true).boolean);
    EXPECT_EQ(Value(2.5).kind, Value::Number);
    EXPECT_EQ(Value(2.5).number, 2.5);
    // NaN is unequal even to itself, so EXPECT_EQ could not check it. The constructor keeps it;
    // only jsonNumber turns it into Null.
    EXPECT_TRUE(std::isnan(Value(NAN).number));
    EXPECT_EQ(Value(std::string("x")).kind, Value::String);
    // A literal is a char pointer, which C++ converts to bool more readily than to std::string, so
    // this catches it landing in the Bool constructor.
    EXPECT_EQ(Value("literal").kind, Value::String);
    EXPECT_EQ(Value("literal").text, "literal");
    EXPECT_EQ(Value::object().kind, Value::Object);
    EXPECT_TRUE(Value::object().members.empty());
}

TEST(Value, JsonNumberTurnsNonFiniteIntoNull) {
    EXPECT_EQ(jsonNumber(1.5).kind, Value::Number);
    EXPECT_EQ(jsonNumber(1.5).number, 1.5);
    EXPECT_EQ(jsonNumber(-0.0).kind, Value::Number);
    EXPECT_EQ(jsonNumber(NAN).kind, Value::Null);
    EXPECT_EQ(jsonNumber(INFINITY).kind, Value::Null);
    EXPECT_EQ(jsonNumber(-INFINITY).kind, Value::Null);
}

TEST(Value, SetReplacesInPlaceAndAppendsNewKeys) {
    Value v = Value::object();
    v.set("a", Value(1.0));
    v.set("b", Value(2.0));
    Value* a = v.set("a", Value(3.0));
    ASSERT_EQ(v.members.size(), 2u);
    EXPECT_EQ(v.members[0].key, "a");
    EXPECT_EQ(a, &v.members[0].value);
    EXPECT_EQ(v.members[0].value.number, 3);
    EXPECT_EQ(v.members[1].key, "b");
}

TEST(Value, SetOnANonObjectDropsItsContents) {
    Value v;
    v.kind = Value::Array;
    v.push(Value(1.0));
    v.set("k", Value(true));
    EXPECT_EQ(v.kind, Value::Object);
    EXPECT_TRUE(v.items.empty());
    ASSERT_EQ(v.members.size(), 1u);
    EXPECT_EQ(v.members[0].key, "k");

    Value s("text");
    s.set("k", Value());
    EXPECT_EQ(s.kind, Value::Object);
    EXPECT_EQ(s.text, "");
}

TEST(Value, FindReturnsTheFirstMatchOrNull) {
    Value v = Value::object();
    v.members.push_back({"k", Value(1.0)});
    v.members.push_back({"k", Value(2.0)});
    ASSERT_NE(v.find("k"), nullptr);
    EXPECT_EQ(v.find("k")->number, 1);
    EXPECT_EQ(v.find("K"), nullptr);
    // This key is k plus a zero byte; a comparison stopping at the zero would match it.
    EXPECT_EQ(v.find(std::string("k\0", 2)), nullptr);

    Value notObject;
    notObject.kind = Value::Array;
    // The key is present, so only a check of the kind can make find return null.
    notObject.members.push_back({"k", Value(1.0)});
    EXPECT_EQ(notObject.find("k"), nullptr);
}

TEST(Value, CopiesAreDeep) {
    Value original = Value::object();
    original.set("list", Value())->kind = Value::Array;
    original.find("list")->push(Value("a"));
    Value copy = original;
    copy.find("list")->items[0].text = "changed";
    EXPECT_EQ(original.find("list")->items[0].text, "a");
}

}  // namespace
}  // namespace lr8::json

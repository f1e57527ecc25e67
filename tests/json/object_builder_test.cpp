#include "json/object_builder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/best_time.h"

namespace lr8::json {
namespace {

TEST(ObjectBuilder, SetsAsValueSetDoesBelowAndAboveTheIndex) {
    // Forty new keys, then repeats of early, middle and late ones, then more
    // new ones: the builder's members must equal those of plain `set` calls.
    std::vector<std::string> keys;
    for (int i = 0; i < 40; ++i) keys.push_back("k" + std::to_string(i));
    for (const char* again : {"k0", "k3", "k15", "k16", "k39", "k40", "k0", "k41"}) keys.push_back(again);

    Value plain = Value::object();
    Value built;
    built.kind = Value::Array;
    built.push(Value(1.0));
    ObjectBuilder builder(built);
    EXPECT_EQ(built.kind, Value::Object);
    EXPECT_TRUE(built.items.empty());
    for (std::size_t n = 0; n < keys.size(); ++n) {
        plain.set(keys[n], Value(static_cast<double>(n)));
        const Value* returned = builder.set(keys[n], Value(static_cast<double>(n)));
        ASSERT_EQ(returned, built.find(keys[n])) << keys[n];
    }
    EXPECT_EQ(stringifyJson(built, 0), stringifyJson(plain, 0));
}

TEST(ObjectBuilder, ARepeatedKeyAlreadyHeldReplacesItsFirstMember) {
    for (const int before : {2, 30}) {  // scanned and indexed
        Value object = Value::object();
        for (int i = 0; i < before; ++i) object.members.push_back({"x" + std::to_string(i), Value()});
        object.members.push_back({"k", Value(1.0)});
        object.members.push_back({"k", Value(2.0)});
        ObjectBuilder builder(object);
        builder.set("k", Value(3.0));
        ASSERT_EQ(object.members.size(), static_cast<std::size_t>(before + 2)) << before;
        EXPECT_EQ(object.members[before].value.number, 3) << before;
        EXPECT_EQ(object.members[before + 1].value.number, 2) << before;
    }
}

// Building, writing and reading an object of n members must cost about the
// same per member at every size: each new key used to be compared with every
// earlier one. A quadratic cost makes a member of the largest object a hundred
// times dearer than one of the smallest; the bound allows twenty, so a busy
// machine does not fail the test.
TEST(ObjectBuilder, LargeObjectsBuildWriteAndReadInLinearTime) {
    struct Size {
        int members;
        int runs;
    };
    const Size sizes[] = {{1000, 20}, {10000, 5}, {100000, 5}};
    std::vector<double> perMember;
    for (const Size& size : sizes) {
        std::vector<std::string> keys;
        for (int i = 0; i < size.members; ++i) keys.push_back("param." + std::to_string(i));
        std::size_t read = 0;
        const double ms = test::bestMilliseconds(size.runs, [&] {
            Value object;
            ObjectBuilder builder(object);
            for (const std::string& key : keys) builder.set(key, Value(0.5));
            Value parsed;
            ASSERT_TRUE(parseJson(stringifyJson(object, 2), parsed));
            read = parsed.members.size();
        });
        EXPECT_EQ(read, static_cast<std::size_t>(size.members));
        std::printf("%d members: %.2f ms\n", size.members, ms);
        perMember.push_back(ms / size.members);
    }
    EXPECT_LT(perMember.back(), 20 * perMember.front());
}

}  // namespace
}  // namespace lr8::json

#include "json/value.h"

#include <gtest/gtest.h>

#include <string>

#include "support/allocation_counter.h"  // the one source file of json_tests that replaces operator new

namespace lr8::json {
namespace {

// {"x": {"r":0,"r":0,"x": ... `bulk` ...}}, an object nested `depth` deep
// under "x", each level holding the key "r" twice.
std::string nestedRepeats(int depth, const std::string& bulk) {
    std::string text = R"({"x": )";
    for (int level = 0; level < depth; ++level) text += R"({"r": 0, "r": 0, "x": )";
    text += bulk;
    text.append(static_cast<std::size_t>(depth), '}');
    return text + "}";
}

// A carried part costs about its text in what it writes, however deep its
// objects repeat a key: every level that repeated one used to write again
// all it held, so 190 levels wrote the text 190 times.
TEST(CarriedTextCost, RepeatedKeysAreSettledWritingTheTextOnceAtAnyDepth) {
    std::string bulk = "[0";
    while (bulk.size() < 2'000'000) bulk += ",0";
    bulk += "]";
    const TextParts parts = {.carried = {{"x"}}};
    for (int depth : {1, 190}) {
        SCOPED_TRACE(depth);
        const std::string text = nestedRepeats(depth, bulk);
        Value out;
        long long written = 0;
        {
            const test::CountAllocations counting;
            ASSERT_TRUE(parseJson(text, out, nullptr, parts));
            written = counting.bytes();
        }
        EXPECT_LT(written, static_cast<long long>(3 * text.size())) << written / 1'000'000 << " MB";
        std::string settled;
        for (int level = 0; level < depth; ++level) settled += R"({"r":0,"x":)";
        settled += bulk + std::string(static_cast<std::size_t>(depth), '}');
        EXPECT_EQ(out.find("x")->text, settled);
    }
}

}  // namespace
}  // namespace lr8::json

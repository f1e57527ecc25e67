#include "json/value_budget.h"

#include <gtest/gtest.h>

#include <string>

#include "json/value.h"

namespace lr8::json {
namespace {

// An array holding `items` zeros: items + 1 values as a tree.
std::string zeros(std::size_t items) {
    std::string text = "[";
    for (std::size_t i = 0; i < items; ++i) text += i == 0 ? "0" : ",0";
    return text + "]";
}

TEST(ValueBudget, EveryParseBuildsAtMostTheBudget) {
    Value out;
    std::string error;
    EXPECT_TRUE(parseJson(zeros(ValueBudget::kValues - 1), out, &error)) << error;
    EXPECT_EQ(out.items.size(), ValueBudget::kValues - 1);

    Value untouched(true);
    EXPECT_FALSE(parseJson(zeros(ValueBudget::kValues), untouched, &error));
    EXPECT_EQ(error, "too many values");
    EXPECT_EQ(untouched.kind, Value::Bool);
}

// One budget across the parses of a document's parts; a part kept as text
// costs one value however large, and a part only checked costs nothing.
TEST(ValueBudget, TheParsesOfOneDocumentShareIt) {
    ValueBudget budget(12);
    Value out;
    const TextParts parts = {.deferred = {{"later"}}, .carried = {{"kept"}}};
    ASSERT_TRUE(parseJson(R"({"later": [1, 2, 3, 4], "kept": {"a": [5, 6]}, "n": 7})", out, nullptr, parts, budget));
    EXPECT_FALSE(budget.spent());                                                        // 4 values
    ASSERT_TRUE(parseJson(out.find("later")->text, out, nullptr, TextParts{}, budget));  // 5 more
    EXPECT_FALSE(budget.spent());
    std::string error;
    EXPECT_FALSE(parseJson("[8, 9, 10, 11]", out, &error, TextParts{}, budget));  // 3 are left
    EXPECT_EQ(error, "too many values");
    EXPECT_TRUE(budget.spent());
    EXPECT_FALSE(parseJson("1", out, nullptr, TextParts{}, budget));
}

// The grammar's errors come first where the text fails before the budget does.
TEST(ValueBudget, AnErrorBeforeTheBudgetIsTheGrammars) {
    ValueBudget budget(3);
    Value out;
    std::string error;
    EXPECT_FALSE(parseJson("[1,]", out, &error, TextParts{}, budget));
    EXPECT_EQ(error, "bad value");
    EXPECT_FALSE(budget.spent());
}

}  // namespace
}  // namespace lr8::json

/*
 * Checks LR8_ASSERT in whichever build mode is compiled: with LR8_ASSERTIONS it evaluates its
 * condition and aborts on false, otherwise the condition never runs.
 */
#include "json/lr8_assert.h"

#include <gtest/gtest.h>

namespace lr8 {
namespace {

#if defined(LR8_ASSERTIONS)

TEST(Lr8Assert, ABrokenInvariantSaysWhereAndAborts) {
    int checked = 0;
    LR8_ASSERT(++checked == 1);
    EXPECT_EQ(checked, 1);
    EXPECT_DEATH(LR8_ASSERT(checked == 2), "lr8_assert_test.cpp:[0-9]+: invariant broken: checked == 2");
}

#else

TEST(Lr8Assert, ReleaseBuildsDoNotEvaluateTheCondition) {
    int checked = 0;
    // The increment would show any evaluation.
    LR8_ASSERT(++checked == 5);
    EXPECT_EQ(checked, 0);
}

#endif

}  // namespace
}  // namespace lr8

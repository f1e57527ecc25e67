/*
 * Upper-casing must change only the letters a to z; digits, punctuation, bytes above ASCII and
 * empty text stay as they are.
 */
#include "json/ascii_case.h"

#include <gtest/gtest.h>

namespace lr8::json {
namespace {

TEST(ToUpperCase, OnlyAsciiLettersChange) {
    EXPECT_EQ(toUpperCase("melody"), "MELODY");
    EXPECT_EQ(toUpperCase("Bass 2-x_z"), "BASS 2-X_Z");
    EXPECT_EQ(toUpperCase("caf\xC3\xA9"), "CAF\xC3\xA9");  // bytes above ASCII stay
    EXPECT_EQ(toUpperCase(""), "");
}

}  // namespace
}  // namespace lr8::json

/*
 * Checks that a role and a style together give the words shown for a part. Most pairs depend on
 * the style alone; "open" and "sustain" also look at the role.
 */
#include "generator/variation_description.h"

#include <gtest/gtest.h>

namespace lr8::app {
namespace {

TEST(DescribeVariationPart, TableAndTheTwoRoleCases) {
    struct Case {
        const char* role;
        const char* style;
        const char* expected;
    };
    // A style with no words of its own comes back unchanged, so "unknown" stays "unknown" and an
    // empty style gives an empty text.
    const Case cases[] = {
        {"pad", "open", "open voicing"},
        {"drums", "open", "open hats"},
        {"bass", "sustain", "sustain"},
        {"pad", "sustain", "held"},
        {"chords", "sustain", "held"},
        {"melody", "fill", "yours + filled in"},
        {"drums", "fill", "yours + filled in"},
        {"bass", "walk", "walking"},
        {"drums", "four", "four on the floor"},
        {"bass", "rootFifth", "root\u2013fifth"},
        {"melody", "answer", "call & answer"},
        {"perc", "crash", "crash + claps"},
        {"drums", "bass", "kick follows the bass"},
        {"melody", "unknown", "unknown"},
        {"melody", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(describeVariationPart(c.role, c.style), c.expected) << c.role << c.style;
}

}  // namespace
}  // namespace lr8::app

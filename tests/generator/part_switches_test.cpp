/*
 * Checks the helpers around the part switches: reading one switch, asking whether there is
 * anything to generate, choosing a style word and labelling a part. Missing entries and null
 * pointers must give an answer instead of failing.
 */
#include "generator/part_switches.h"

#include <gtest/gtest.h>

#include "support/chaos_lines.h"

namespace lr8::app {
namespace {

TEST(PartSwitches, OnOnlyWhenPresentAndSet) {
    const PartSwitches switches = {{"bass", true}, {"pad", false}};
    EXPECT_TRUE(partSwitchOn(switches, "bass"));
    EXPECT_FALSE(partSwitchOn(switches, "pad"));
    EXPECT_FALSE(partSwitchOn(switches, "drums"));
}

TEST(AnyPartSwitchOn, NeedsStateAnIdeaWithBarsAndASwitch) {
    auto gen = std::make_shared<GenState>();
    auto idea = std::make_shared<IdeaSnapshot>();
    idea->barCount = 1;
    EXPECT_FALSE(anyPartSwitchOn(gen, idea));
    gen->parts["drums"] = false;
    gen->parts["other"] = true;  // not a part of the generator
    EXPECT_FALSE(anyPartSwitchOn(gen, idea));
    gen->parts["drums"] = true;
    EXPECT_TRUE(anyPartSwitchOn(gen, idea));
    EXPECT_FALSE(anyPartSwitchOn(nullptr, idea));
    EXPECT_FALSE(anyPartSwitchOn(gen, nullptr));
    // The drums switch is still on, so only the missing bars can turn the answer to false.
    idea->barCount = 0;
    EXPECT_FALSE(anyPartSwitchOn(gen, idea));
}

// The word index is level plus offset plus 0 or 1 from the draw, wrapped at the list's size: level
// 7, draw 0.99 and offset 3 give 11, and 11 modulo 5 is 1, which is b.
TEST(PickStyle, OneDrawIndexedWithLevelAndOffset) {
    const std::vector<std::string> words = {"a", "b", "c", "d", "e"};
    struct Case {
        int level;
        double draw;
        int offset;
        const char* expected;
    };
    const Case cases[] = {{0, 0.2, 0, "a"}, {0, 0.7, 0, "b"}, {3, 0.7, 1, "a"}, {7, 0.99, 3, "b"}, {2, 0, 2, "e"}};
    for (const Case& c : cases) {
        // 0.9 is a spare draw; the count below shows that it is not used.
        test::ScriptedDraws draws({c.draw, 0.9});
        EXPECT_EQ(pickStyle(c.level, draws.generator, words, c.offset), c.expected);
        EXPECT_EQ(*draws.taken, 1u);
    }
}

TEST(PartLabel, RoleWordsElseDrums) {
    const std::pair<const char*, const char*> cases[] = {{"bass", "Bass"},   {"chords", "Chords"},
                                                          {"melody", "Melody"}, {"pad", "Pad"},
                                                          {"perc", "Perc"},   {"drums", "Drums"},
                                                          {"", "Drums"}};
    for (const auto& [role, label] : cases) EXPECT_EQ(partLabel(role), label);
}

}  // namespace
}  // namespace lr8::app

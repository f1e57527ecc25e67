#include "gui/drums/drum_library_menus.h"

#include <gtest/gtest.h>

namespace lr8::gui {
namespace {

json::Value entry(std::initializer_list<std::pair<const char*, json::Value>> members) {
    json::Value v = json::Value::object();
    for (const auto& [key, value] : members) v.set(key, value);
    return v;
}

TEST(DrumLibraryMenus, ABeatShowsItsTempoOnlyWhenAtLeastOneWholeBpm) {
    struct Case {
        json::Value beat;
        const char* item;
    };
    const Case cases[] = {
        {entry({{"name", "Boom Bap"}, {"bpm", 95.9}}), "Boom Bap   95 bpm"},
        {entry({{"name", "Still"}, {"bpm", 0.0}}), "Still"},
        {entry({{"name", "Back"}, {"bpm", -120.0}}), "Back"},
        {entry({{"name", "Plain"}}), "Plain"},
        {entry({{"name", "Texty"}, {"bpm", "120"}}), "Texty"},
        {entry({{"name", "Flag"}, {"bpm", true}}), "Flag   1 bpm"},
        {entry({{"bpm", 120.0}}), "Beat   120 bpm"},
        {entry({{"name", 7.0}, {"bpm", 1e300}}), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(beatItemText(c.beat), c.item);
}

TEST(DrumLibraryMenus, KitItemsAndTheBeatTooltipUseTheirFallbacks) {
    EXPECT_EQ(kitItemText(entry({{"name", "Dusty"}, {"about", "tape and felt"}})), "Dusty  -  tape and felt");
    EXPECT_EQ(kitItemText(entry({{"about", ""}})), "Kit");
    EXPECT_EQ(beatTooltip(entry({{"name", "Four"}, {"style", "House"}})),
              "BEATS: Four (House) -- a ready drum pattern (by style) into the selected pattern; the arrows: the "
              "previous / next one. The kit and tempo stay");
    EXPECT_TRUE(beatTooltip(entry({{"name", "Loose"}})).startsWith("BEATS: Loose -- a ready"))
        << "a beat without a style names none in brackets";
}

TEST(DrumLibraryMenus, StylesKeepTheOrderTheyFirstAppearAndBeatsWithoutOneGoUnderOther) {
    json::Value beats;
    beats.kind = json::Value::Array;
    beats.push(entry({{"style", "Funk"}}));
    beats.push(entry({{"name", "no style"}}));
    beats.push(entry({{"style", "Rock"}}));
    beats.push(entry({{"style", "Funk"}}));
    beats.push(entry({{"style", "funk"}}));
    const std::vector<BeatStyle> styles = beatsByStyle(beats);
    ASSERT_EQ(styles.size(), 4u);
    EXPECT_EQ(styles[0].name, "Funk");
    EXPECT_EQ(styles[0].beats, (std::vector<int>{0, 3}));
    EXPECT_EQ(styles[1].name, "Other");
    EXPECT_EQ(styles[2].name, "Rock");
    EXPECT_EQ(styles[3].name, "funk") << "styles compare case-sensitively";
}

TEST(DrumLibraryMenus, BeatArrowsWrapAtBothEnds) {
    struct Case {
        int current;
        int delta;
        int expected;
    };
    const Case cases[] = {{-1, +1, 0}, {-1, -1, 9}, {0, -1, 9}, {9, +1, 0}, {4, +1, 5}, {4, -1, 3}, {2, -13, 9}};
    for (const Case& c : cases) EXPECT_EQ(steppedBeatIndex(c.current, c.delta, 10), c.expected) << c.current;
    EXPECT_EQ(steppedBeatIndex(3, 1, 0), -1);
}

TEST(DrumLibraryMenus, CopyToRangeNamesTheRangeSmallerEndFirstTruncated) {
    EXPECT_EQ(copyToRangeTooltip(5, 9, 3),
              "Copy to Range: the drums of pattern 5 into every other pattern of the LOOP range (3-9), whatever they "
              "held. To copy one pattern: drag it onto another in the pattern row");
    EXPECT_TRUE(copyToRangeTooltip(5, 2.9, 7.5).contains("(2-7)"));
}

}  // namespace
}  // namespace lr8::gui

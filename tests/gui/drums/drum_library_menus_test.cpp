/*
 * Checks the texts, item ids and order of the kit and beat menus, and the stepping of the beat
 * arrows. Library entries are JSON objects whose members may be missing or of the wrong type, so
 * much of the work is in the fallbacks. The helpers here build such entries and flatten a finished
 * menu into a plain list that can be compared. Item ids matter beyond the menu, as the caller gets
 * back just the chosen id.
 */
#include "gui/drums/drum_library_menus.h"

#include <gtest/gtest.h>

namespace lr8::gui {
namespace {

// Builds one library entry from name and value pairs; leaving a pair out is how the tests make a
// member missing.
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
    // The tempo is cut, not rounded: 95.9 shows 95. Zero, negative and missing tempos and a tempo
    // given as text show none, while `true` reads as 1. A missing name becomes "Beat", but the
    // last row, with a number for a name and a tempo far beyond an int, has to give an empty text.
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
    // An empty `about` adds no dash, and the missing name falls back to "Kit".
    EXPECT_EQ(kitItemText(entry({{"about", ""}})), "Kit");
    EXPECT_EQ(beatTooltip(entry({{"name", "Four"}, {"style", "House"}})),
              "BEATS: Four (House) -- a ready drum pattern (by style) into the selected pattern; the arrows: the "
              "previous / next one. The kit and tempo stay");
    EXPECT_TRUE(beatTooltip(entry({{"name", "Loose"}})).startsWith("BEATS: Loose -- a ready"))
        << "a beat without a style names none in brackets";
}

TEST(DrumLibraryMenus, StylesKeepTheOrderTheyFirstAppearAndBeatsWithoutOneGoUnderOther) {
    json::Value beats;
    // The value is made an array by hand before anything is pushed, as `list` further down does
    // too.
    beats.kind = json::Value::Array;
    beats.push(entry({{"style", "Funk"}}));
    beats.push(entry({{"name", "no style"}}));
    beats.push(entry({{"style", "Rock"}}));
    beats.push(entry({{"style", "Funk"}}));
    beats.push(entry({{"style", "funk"}}));
    const std::vector<BeatStyle> styles = beatsByStyle(beats);
    ASSERT_EQ(styles.size(), 4u);
    EXPECT_EQ(styles[0].name, "Funk");
    // A style keeps the indices of its beats in the whole library, not positions within the style:
    // the second Funk beat is entry 3.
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
    // An index of -1 means no beat yet: forward gives the first and back gives the last, 9, where
    // plain wrapping of -2 would give 8. Steps longer than the list wrap as well: 2 - 13 = -11,
    // which is 9 modulo 10.
    const Case cases[] = {{-1, +1, 0}, {-1, -1, 9}, {0, -1, 9}, {9, +1, 0}, {4, +1, 5}, {4, -1, 3}, {2, -13, 9}};
    for (const Case& c : cases) EXPECT_EQ(steppedBeatIndex(c.current, c.delta, 10), c.expected) << c.current;
    // An empty library has no index to give, so the answer is -1 and nothing is divided by the
    // count of zero.
    EXPECT_EQ(steppedBeatIndex(3, 1, 0), -1);
}

// Every item of the menu and its submenus: id, text, ticked; a header as id 0.
struct Item {
    int id;
    juce::String text;
    bool ticked;
    bool operator==(const Item&) const = default;
};
std::vector<Item> itemsOf(const juce::PopupMenu& menu) {
    std::vector<Item> items;
    // `true` makes the iterator go down into submenus, so the beats inside their style menus are
    // listed in the order they appear.
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();) {
        const juce::PopupMenu::Item& item = it.getItem();
        // The entry that opens a submenu is left out, since just its contents can be chosen.
        if (item.subMenu == nullptr) items.push_back({item.itemID, item.text, item.isTicked});
    }
    return items;
}

json::Value list(std::initializer_list<json::Value> entries) {
    json::Value v;
    v.kind = json::Value::Array;
    for (const json::Value& e : entries) v.push(e);
    return v;
}

TEST(DrumLibraryMenus, EveryKitOfTheCurrentNameIsTickedTheFactoryOneOnlyForLyrane) {
    // Two kits share a name on purpose: the tick goes by name alone, so both get it. Id 1 is the
    // factory kit, and a library kit has its index plus 2.
    const json::Value kits = list({entry({{"name", "Dusty"}}), entry({{"name", "Tin"}, {"about", "bright"}}),
                                   entry({{"name", "Dusty"}, {"about", "again"}})});
    EXPECT_EQ(itemsOf(kitMenu(kits, "Dusty")), (std::vector<Item>{{1, "Lyrane (factory)", false},
                                                                  {2, "Dusty", true},
                                                                  {3, "Tin  -  bright", false},
                                                                  {4, "Dusty  -  again", true}}));
    EXPECT_TRUE(itemsOf(kitMenu(kits, "Lyrane"))[0].ticked);
}

TEST(DrumLibraryMenus, TheBeatMenuNamesTheEditedPatternAndTicksTheBeatAppliedLast) {
    const json::Value beats =
        list({entry({{"name", "A"}, {"style", "Funk"}}), entry({{"name", "B"}}), entry({{"name", "C"}, {"style", "Funk"}})});
    // Index 2 is the beat applied last and 7.9 the edited pattern, cut to 7. Ids are the library
    // index plus 1 and survive the grouping by style, which is why C with id 3 comes before B with
    // id 2.
    const std::vector<Item> items = itemsOf(beatMenu(beats, 2, 7.9));
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].text, "into pattern 7 (the selected)");
    EXPECT_EQ(items[1], (Item{1, "A", false}));
    EXPECT_EQ(items[2], (Item{3, "C", true}));
    EXPECT_EQ(items[3], (Item{2, "B", false}));
}

TEST(DrumLibraryMenus, CopyToRangeNamesTheRangeSmallerEndFirstTruncated) {
    // The ends are given as 9 and 3 and shown as 3-9. Fractions are cut, so 2.9 to 7.5 reads 2-7.
    EXPECT_EQ(copyToRangeTooltip(5, 9, 3),
              "Copy to Range: the drums of pattern 5 into every other pattern of the LOOP range (3-9), whatever they "
              "held. To copy one pattern: drag it onto another in the pattern row");
    EXPECT_TRUE(copyToRangeTooltip(5, 2.9, 7.5).contains("(2-7)"));
}

}  // namespace
}  // namespace lr8::gui

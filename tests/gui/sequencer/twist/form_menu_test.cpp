/*
 * Checks the FORM menu in two halves: what formMenuEntries builds from a context (position, its
 * segment, edited pattern, undo flag), and what applyFormChoice does to the model when an entry's
 * id comes back. The first half needs no model: contexts are written by hand and the entries are
 * flattened to a string or compared by text. The second half runs on a headless program, where
 * each choice reads its context from the current segments, so the choices within a test build on
 * one another. Random seeds come from a fixed list instead of a generator, which lets a test name
 * the exact seed it expects.
 */
#include "gui/sequencer/twist/form_menu.h"

#include <gtest/gtest.h>

#include "support/headless_lyrane.h"

namespace lr8::gui {
namespace {

using Kind = FormMenuEntry::Kind;

// Without varied the vary block stays empty, and that absence is what separates a plain or
// playback segment from its RANDOM form.
model::FormSegment segment(int at, const char* kind, int src, bool varied = false) {
    model::FormSegment s;
    s.at = at;
    s.kind = kind;
    s.src = src;
    if (varied) s.vary = makeRandomVary(77);
    return s;
}

// "id" for an item, "id*" when ticked, "id-" when disabled, "[RANDOM]" for
// the sub-menu, "|" for a separator, "#" for the header.
std::string shape(const std::vector<FormMenuEntry>& entries) {
    std::string out;
    for (const FormMenuEntry& e : entries) {
        // Entries are joined by single spaces with none at the front, so the expected strings must
        // match exactly, including the order of the entries.
        if (!out.empty()) out += " ";
        switch (e.kind) {
            case Kind::Header: out += "#"; break;
            case Kind::Separator: out += "|"; break;
            case Kind::SubMenu: out += "[" + e.text + "]"; break;
            case Kind::Item: out += std::to_string(e.id) + (e.ticked ? "*" : "") + (e.enabled ? "" : "-"); break;
        }
    }
    return out;
}

TEST(FormMenu, ItemsAndTicksFollowTheSegmentOfThePosition) {
    struct Case {
        const char* what;
        FormMenuContext context;
        const char* entries;
    };
    // Each context reads position, segment, edited pattern, undo flag. Item 2 stands for the
    // edited pattern, so it drops out when that is the position itself (5 and 5). Items 4 and 54
    // need a segment, and the sub-menu takes the place of 54 once the segment has a vary block. A
    // false undo flag leaves item 5 in the menu but disabled.
    const Case cases[] = {
        {"no segment, another pattern edited", {5, std::nullopt, 3, false}, "# 1 2 6 7 3 | 5-"},
        {"the edited position has no item 2", {5, std::nullopt, 5, true}, "# 1 6 7 3 | 5"},
        {"playback from its own position (src 0)", {5, segment(5, "playback", 0), 3, true}, "# 1* 2 6 7 3 4 54 | 5"},
        {"playback of the edited pattern", {5, segment(5, "playback", 3), 3, true}, "# 1 2* 6 7 3 4 54 | 5"},
        {"RANDOM playback of itself ticks 1 and 6", {5, segment(5, "playback", 0, true), 3, true},
         "# 1* 2 6* 7 3 4 [RANDOM] | 5"},
        {"RANDOM plain", {5, segment(5, "plain", 0, true), 3, true}, "# 1 2 6 7* 3 4 [RANDOM] | 5"},
        {"plain", {5, segment(5, "plain", 0), 5, true}, "# 1 6 7 3* 4 54 | 5"},
    };
    for (const Case& c : cases) EXPECT_EQ(shape(formMenuEntries(c.context)), c.entries) << c.what;
}

TEST(FormMenu, TextsNameThePositionAndTheEditedPattern) {
    const std::vector<FormMenuEntry> entries = formMenuEntries({7, segment(7, "plain", 0, true), 2, true});
    const std::vector<std::string> expected = {
        "FORM  -  CAPTURED P7",
        "PLAYBACK from P7: unroll ORIGINAL P7",
        "PLAYBACK from P7: unroll ORIGINAL P2 (the edited one)",
        "RANDOM from P7: unroll ORIGINAL P7, every pass a variation",
        "RANDOM from P7: each pattern its own material, varied",
        "PLAIN from P7: each pattern its own material (stops RANDOM / PLAYBACK)",
        "Remove the marker at P7",
        "RANDOM",
        "",
        "Undo",
    };
    // Stops the test on a size mismatch, since the loop indexes entries by the expected count.
    ASSERT_EQ(entries.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(entries[i].text, expected[i]) << i;
    // Index 7 is the same slot that holds the RANDOM sub-menu above: header, 1, 2, 6, 7, 3, 4,
    // then this entry. Without a vary block it is an ordinary item.
    EXPECT_EQ(formMenuEntries({7, segment(7, "plain", 0), 2, true})[7].text, "Add RANDOM to this segment");
}

TEST(FormMenu, RandomSubMenuShowsTheVaryBlock) {
    model::FormSegment s = segment(4, "playback", 0, true);
    // The values differ between neighbouring items, so a tick on the wrong one shows: groups 0 and
    // 2 tick 40 and 42 but not 41, amount 75 ticks 47, walk ticks 51 instead of 50, and listen off
    // leaves 55 without a tick.
    s.vary->set.groups = {true, false, true};
    s.vary->set.amount = 75;
    s.vary->walk = true;
    s.vary->set.listen = false;
    s.vary->seed = 4321;
    const std::vector<FormMenuEntry> entries = formMenuEntries({4, s, 4, false});
    // The edited pattern is the position itself, so item 2 is missing and the sub-menu sits at
    // index 6, one place earlier than in a menu with all the items.
    const FormMenuEntry& sub = entries[6];
    ASSERT_EQ(sub.kind, Kind::SubMenu);
    EXPECT_EQ(shape(sub.items), "40* 41 42* | 45 46 47* 48 | 50 51* | 55 | 52 53");
    const std::vector<std::string> texts = {"change RHYTHM", "change MELODY", "change MOTIF", "", "amount 25%",
                                            "amount 50%", "amount 75%", "amount 100%", "",
                                            "every pass from its own material",
                                            "walk: every pass from the one before", "",
                                            "listen to the other slots (key, chords, kick)", "",
                                            "new seed (now 4321)", "RANDOM off (keep the segment)"};
    ASSERT_EQ(sub.items.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(sub.items[i].text, texts[i]) << i;
}

TEST(FormMenu, SegmentAtTakesTheLastSegmentOfThePosition) {
    // Position 3 occurs twice and the later entry has src 9, so a search that stopped at the first
    // match would return 0.
    const std::vector<model::FormSegment> list = {segment(3, "plain", 0), segment(5, "playback", 0),
                                                  segment(3, "playback", 9)};
    EXPECT_EQ(segmentAt(list, 3)->src, 9);
    EXPECT_EQ(segmentAt(list, 5)->kind, "playback");
    EXPECT_FALSE(segmentAt(list, 4));
}

class FormChoiceTest : public ::testing::Test {
protected:
    app::Lyrane& model() { return *lyrane.app; }
    std::optional<model::FormSegment> at(int position) { return segmentAt(model().formSegments(), position); }
    // The segment of a position by value (a default one when there is none).
    model::FormSegment seg(int position) { return at(position).value_or(model::FormSegment{}); }
    // The context is rebuilt from the model on each call, so it carries the segment and the undo
    // state left by the choice before. The seed source throws if more than the four listed seeds
    // are drawn.
    void choose(int result, int position, int edited = 1) {
        applyFormChoice(model(), result, {position, at(position), edited, model().canUndoSetsChange()},
                        [this] { return seeds.at(drawn++); });
    }

    test::HeadlessLyrane lyrane;
    // Handed out in order through drawn. The first two are equal on purpose: a segment placed with
    // 300 is offered 300 again for its new seed and has to go on to 301.
    std::vector<double> seeds = {300, 300, 301, 302};
    std::size_t drawn = 0;
};

TEST_F(FormChoiceTest, PlacingItemsWriteTheSegmentsTheirTableNames) {
    choose(kFormPlaybackOwn, 2);
    ASSERT_TRUE(at(2));
    EXPECT_EQ(seg(2).kind, "playback");
    EXPECT_EQ(seg(2).src, 0);
    EXPECT_FALSE(seg(2).vary);

    choose(kFormPlaybackEdited, 6, 3);
    EXPECT_EQ(seg(6).kind, "playback");
    EXPECT_EQ(seg(6).src, 3);

    // Replaces the segment placed just above, so both its kind and its src 3 must change, not only
    // the vary block.
    choose(kFormRandomPlain, 6);
    EXPECT_EQ(seg(6).kind, "plain");
    EXPECT_EQ(seg(6).src, 0);
    ASSERT_TRUE(seg(6).vary);
    // Copied out because seg returns a temporary; a reference into its vary block would dangle
    // after this line.
    const model::FormVary vary = *seg(6).vary;
    EXPECT_EQ(vary.set.groups, (std::array<bool, 3>{false, true, false}));
    EXPECT_EQ(vary.set.amount, 50);
    EXPECT_TRUE(vary.set.listen);
    EXPECT_FALSE(vary.walk);
    EXPECT_EQ(vary.seed, 300);

    choose(kFormRandomPlayback, 9);
    EXPECT_EQ(seg(9).kind, "playback");
    EXPECT_TRUE(seg(9).vary);

    choose(kFormPlain, 9);  // plain: the vary block goes too
    ASSERT_TRUE(at(9));
    EXPECT_EQ(seg(9).kind, "plain");
    EXPECT_FALSE(seg(9).vary);

    choose(kFormAddRandom, 9);
    EXPECT_TRUE(seg(9).vary);
}

TEST_F(FormChoiceTest, VaryItemsChangeOnlyASegmentWithAVaryBlock) {
    choose(kFormPlaybackOwn, 4);
    const std::vector<model::FormSegment> before = model().formSegments();
    // Besides the vary items this tries 43, 0 and -1, which are not ids in the sub-menu. None may
    // add a segment or create a vary block on a plain playback segment.
    for (int result : {40, 41, 42, 45, 46, 47, 48, 50, 51, 52, 53, 55, 43, 0, -1}) {
        choose(result, 4);
        EXPECT_EQ(model().formSegments().size(), before.size()) << result;
        EXPECT_FALSE(seg(4).vary) << result;
    }

    choose(kFormRandomPlayback, 4);  // seed 300
    struct Case {
        int result;
        std::function<bool(const model::FormVary&)> holds;
    };
    // The cases run in order on one segment. 51 comes before 50 so that switching walk off has
    // something to switch off.
    const Case cases[] = {
        {40, [](const model::FormVary& v) { return v.set.groups[0]; }},
        {41, [](const model::FormVary& v) { return !v.set.groups[1]; }},
        {42, [](const model::FormVary& v) { return v.set.groups[2]; }},
        {45, [](const model::FormVary& v) { return v.set.amount == 25; }},
        {48, [](const model::FormVary& v) { return v.set.amount == 100; }},
        {51, [](const model::FormVary& v) { return v.walk; }},
        {50, [](const model::FormVary& v) { return !v.walk; }},
        {55, [](const model::FormVary& v) { return !v.set.listen; }},
        // The next draw repeats the old seed 300: drawn again.
        {52, [](const model::FormVary& v) { return v.seed == 301; }},
    };
    for (const Case& c : cases) {
        choose(c.result, 4);
        ASSERT_TRUE(seg(4).vary) << c.result;
        EXPECT_TRUE(c.holds(*seg(4).vary)) << c.result;
    }
    choose(kFormRandomOff, 4);
    ASSERT_TRUE(at(4));
    EXPECT_FALSE(seg(4).vary);
    EXPECT_EQ(seg(4).kind, "playback");
}

TEST_F(FormChoiceTest, RemoveAndUndoTakeTheSegmentAway) {
    choose(kFormPlaybackOwn, 3);
    choose(kFormPlaybackOwn, 8);
    choose(kFormRemove, 3);
    EXPECT_FALSE(at(3));
    EXPECT_TRUE(at(8));
    // The position passed here is 1, yet the segment at 3 comes back: undo takes back the latest
    // change, the removal, and not something at the clicked position.
    choose(kFormUndo, 1);
    EXPECT_TRUE(at(3));
}

}  // namespace
}  // namespace lr8::gui

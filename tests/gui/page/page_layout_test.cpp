/*
 * Pins the page's geometry in pixels by calling the layout functions directly, with no view built.
 * Fold flags decide how the fold-outs stack, that stack and the drum panel's height give the
 * content height, and from it follow the column's bottom, the keyboard block and the page height.
 * The expected numbers hang together across the tests, so a change to one header or body height
 * shifts several of them.
 */
#include "gui/page/page_layout.h"

#include <gtest/gtest.h>

#include "gui/page/keyboard_block_layout.h"

namespace lr8::gui {
namespace {

// At this height both limits on the content meet: folded, the drum panel runs from 1024 to 1734,
// and 18 more pixels give 1752, the fold-outs' own sum.
constexpr int kDrums = 710;
constexpr FoldFlags kAllClosed{};
// The flags stand in the order voice, chip, twist, cauldron.
constexpr FoldFlags kAllOpen{true, true, true, true};

TEST(PageLayout, ContentPageAndKeyboardBlockFollowTheFoldOuts) {
    struct Case {
        FoldFlags folds;
        // An open body adds its height to every sum: VOICE's 84 takes rest from 332 to 416 and
        // content from 1752 to 1836. The keyboard block starts 8 below that and the page ends 179
        // below it.
        int drumHeight, rest, content, page, keyboardY;
    };
    const Case cases[] = {
        {kAllClosed, kDrums, 332, 1752, 1931, 1760},
        {kAllOpen, kDrums, 912, 2332, 2511, 2340},
        {{true, false, false, false}, kDrums, 416, 1836, 2015, 1844},
        {{false, true, false, true}, kDrums, 688, 2108, 2287, 2116},
        // A short drum panel cannot take the column below the folded fold-outs' sum.
        {kAllClosed, 100, 332, 1752, 1931, 1760},
        // A tall one pushes the content below the fold-outs' own sum.
        {kAllClosed, 900, 332, 1942, 2121, 1950},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.folds.voice << c.folds.chip << c.folds.twist << c.folds.cauldron << " "
                                        << c.drumHeight);
        EXPECT_EQ(foldLayout(c.folds).rest.getY(), c.rest);
        const int content = contentHeight(c.folds, c.drumHeight);
        EXPECT_EQ(content, c.content);
        EXPECT_EQ(pageHeight(content), c.page);
        EXPECT_EQ(keyboardBlockLayout(20, columnBottom(content)).background.getY(), c.keyboardY);
    }
}

// 1600 is less than the automation panel's 1669, so the column's bottom is 1669: the block starts
// 8 lower at 1677, and its 171 rows end the page at 1848.
TEST(PageLayout, ShortContentStillReservesTheAutomationPanelsHeight) {
    EXPECT_EQ(pageHeight(1600), 1848);
    EXPECT_EQ(keyboardBlockLayout(20, columnBottom(1600)).background.getY(), 1677);
}

// Each header takes 20 pixels and the next one follows its body if open, or the header itself if
// closed: 252 + 20 + 84 puts CHIP MODE at 356.
TEST(PageLayout, FoldOutsStackFromTheirOpenFlags) {
    const FoldLayout closed = foldLayout(kAllClosed);
    EXPECT_EQ(closed.voiceHeader, juce::Rectangle<int>(11, 252, 820, 20));
    EXPECT_EQ(closed.chipHeader.getY(), 272);
    EXPECT_EQ(closed.twistHeader.getY(), 292);
    EXPECT_EQ(closed.cauldronHeader.getY(), 312);
    EXPECT_EQ(closed.rest, juce::Rectangle<int>(11, 332, 820, 290));

    const FoldLayout open = foldLayout(kAllOpen);
    EXPECT_EQ(open.voiceBody, juce::Rectangle<int>(11, 272, 820, 84));
    EXPECT_EQ(open.chipHeader.getY(), 356);
    EXPECT_EQ(open.chipBody, juce::Rectangle<int>(11, 376, 820, 170));
    EXPECT_EQ(open.twistHeader.getY(), 546);
    EXPECT_EQ(open.twistBody, juce::Rectangle<int>(11, 566, 820, 140));
    EXPECT_EQ(open.cauldronHeader.getY(), 706);
    EXPECT_EQ(open.cauldronBody, juce::Rectangle<int>(11, 726, 820, 186));
    EXPECT_EQ(open.rest.getY(), 912);

    // Only CHIP MODE open: TWIST IT starts under its body.
    EXPECT_EQ(foldLayout({false, true, false, false}).twistHeader.getY(), 462);
}

TEST(PageLayout, TheColumnStaysAtTwentyAndTheAutomationPanelGoesRightOfIt) {
    for (const bool shown : {false, true}) EXPECT_EQ(columnX(shown), 20) << shown;
    // The column's 877 with 20 on either side; the panel adds a gap of 8 and its own 502, hence
    // 1427.
    EXPECT_EQ(viewWidth(false), 917);
    EXPECT_EQ(viewWidth(true), 1427);
    EXPECT_EQ(automationBounds(columnX(true)), juce::Rectangle<int>(905, 0, 502, 1669));
}

TEST(PageLayout, SectionsAndHostsTakeTheirPlacesInTheColumn) {
    const juce::Rectangle<int> column(20, 0, 877, 1752);
    const SectionBounds closed = layoutSections(column, kAllClosed, kDrums);
    EXPECT_EQ(closed.topSection, juce::Rectangle<int>(29, 9, 842, 128));
    EXPECT_EQ(closed.playerSection, juce::Rectangle<int>(308, 140, 224, 248));
    EXPECT_EQ(closed.soundBrowser, juce::Rectangle<int>(36, 138, 268, 246));
    EXPECT_EQ(closed.padCard, juce::Rectangle<int>(540, 138, 341, 246));
    EXPECT_EQ(closed.setsHost, juce::Rectangle<int>(40, 410, 840, 232));
    EXPECT_EQ(closed.automationButton, juce::Rectangle<int>(762, 9, 79, 19));
    // Hosts lie in page coordinates, 382 below foldLayout's: the voice header's 252 becomes 634.
    // This host carries two fold-outs, so closed it is two headers high.
    EXPECT_EQ(closed.voiceChipHost, juce::Rectangle<int>(20, 634, 877, 40));
    EXPECT_EQ(closed.twistHost, juce::Rectangle<int>(20, 674, 877, 20));
    EXPECT_EQ(closed.cauldronHost, juce::Rectangle<int>(20, 694, 877, 20));
    // The terms are the top of rest, the drum height and a fixed remainder, so the section grows
    // with either of the first two.
    EXPECT_EQ(closed.seqSection, juce::Rectangle<int>(29, 384, 842, 332 + 710 + 317));
    EXPECT_EQ(closed.drumSection, juce::Rectangle<int>(20, 1024, 877, 710));

    const SectionBounds open = layoutSections(column, kAllOpen, kDrums);
    // Two headers and two bodies: 20 + 84 + 20 + 170. The next host starts where this one ends, at
    // 928.
    EXPECT_EQ(open.voiceChipHost, juce::Rectangle<int>(20, 634, 877, 294));
    EXPECT_EQ(open.twistHost, juce::Rectangle<int>(20, 928, 877, 160));
    EXPECT_EQ(open.cauldronHost, juce::Rectangle<int>(20, 1088, 877, 206));
    EXPECT_EQ(open.seqSection.getHeight(), 912 + 710 + 317);
    EXPECT_EQ(open.drumSection.getY(), 912 + 692);
}

TEST(KeyboardBlockLayout, PlacesItsPartsFromTheBlockCorner) {
    const KeyboardBlockLayout l = keyboardBlockLayout(20, 1752);
    EXPECT_EQ(l.background, juce::Rectangle<int>(20, 1760, 877, 171));
    EXPECT_EQ(l.octDown, juce::Rectangle<int>(31, 1764, 40, 16));
    EXPECT_EQ(l.octUp, juce::Rectangle<int>(123, 1764, 40, 16));
    EXPECT_EQ(l.keyboard, juce::Rectangle<int>(30, 1784, 857, 82));
    EXPECT_EQ(l.modSlider, juce::Rectangle<int>(90, 1860, 105, 44));
    EXPECT_EQ(l.bendValue, juce::Rectangle<int>(455, 1868, 46, 20));
    // The two-line hint wraps at a readable size, from beside the wheels to under them.
    EXPECT_EQ(l.hint, juce::Rectangle<int>(31, 1868, 855, 60));
    EXPECT_FLOAT_EQ(keyboard_block::kKeyWidth, 857.0f / 22.0f);
    // The slider spans 90 to 195 and its track 105 to 180, 15 in from each end. Quarter pixels are
    // exact in a float, so plain equality holds.
    EXPECT_EQ(wheelTrack(l.modLabel), juce::Rectangle<float>(105.0f, 1876.25f, 75.0f, 3.5f));
}

}  // namespace
}  // namespace lr8::gui

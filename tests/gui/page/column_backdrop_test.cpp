/*
 * Checks where backdropBands puts the pictures behind one page column, given which sections are
 * open and which pictures exist, by comparing the bands in order with literal positions.
 */
#include "gui/page/column_backdrop.h"

#include <gtest/gtest.h>

namespace lr8::gui {
namespace {

const BackdropSizes kAllPictures = {juce::Point<int>(1754, 1277), juce::Point<int>(1754, 321),
                                    juce::Point<int>(1754, 412), juce::Point<int>(1754, 2076)};
const juce::Rectangle<int> kColumn(20, 0, 877, 1752);

struct Band {
    int picture;
    float y, height;
    bool drawn;
};

void expectBands(const std::vector<BackdropBand>& bands, const std::vector<Band>& expected) {
    // A count mismatch leaves the helper here, so the loop can't index past the shorter list.
    ASSERT_EQ(bands.size(), expected.size());
    for (size_t i = 0; i < bands.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bands[i].picture, expected[i].picture);
        EXPECT_FLOAT_EQ(bands[i].area.getX(), 20.0f);
        EXPECT_FLOAT_EQ(bands[i].area.getWidth(), 877.0f);
        EXPECT_FLOAT_EQ(bands[i].area.getY(), expected[i].y);
        EXPECT_FLOAT_EQ(bands[i].area.getHeight(), expected[i].height);
        EXPECT_EQ(bands[i].drawn, expected[i].drawn);
    }
}

TEST(ColumnBackdrop, FoldedBandsKeepOnlyTheirHeaderStrip) {
    // Under the top picture the 40 pixels of the folded VOICE & DELAY and CHIP MODE headers.
    expectBands(backdropBands(kColumn, {}, kAllPictures),
                {{0, 0, 634, true}, {1, 674, 20, false}, {2, 694, 20, false}, {3, 714, 1038, true}});
}

// With everything open the gap under the top picture is 294 instead of 40, so band 1 starts at 634
// + 294 = 928. The bands below stack without gaps: 928 + 160.5 = 1088.5.
TEST(ColumnBackdrop, OpenBandsShowTheirPictureAtHalfSize) {
    expectBands(backdropBands(kColumn, {true, true, true, true}, kAllPictures),
                {{0, 0, 634, true}, {1, 928, 160.5f, true}, {2, 1088.5f, 206, true}, {3, 1294.5f, 1038, true}});
}

TEST(ColumnBackdrop, AMissingPictureMovesTheBandsBelowItUp) {
    BackdropSizes sizes = kAllPictures;
    sizes[1].reset();
    expectBands(backdropBands(kColumn, {false, false, true, false}, sizes),
                {{0, 0, 634, true}, {2, 674, 20, false}, {3, 694, 1038, true}});
    // The gap for the headers goes with the top picture: band 2 starts at 0, not 40.
    sizes[0].reset();
    expectBands(backdropBands(kColumn, {}, sizes), {{2, 0, 20, false}, {3, 20, 1038, true}});
}

}  // namespace
}  // namespace lr8::gui

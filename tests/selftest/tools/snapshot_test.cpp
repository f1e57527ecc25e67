/*
 * Draws a small component into PNG files and reads them back to check which area is pictured, and
 * that false is returned when the file cannot be opened or the area misses the component. The
 * files go to the output folder of ViewFixture, which outlives a run, so the tests clear away what
 * an earlier run or case left before they write. A last test fixes the text form of rectangles,
 * which the area test also uses to label its failures.
 */
#include "selftest/tools/snapshot.h"

#include <gtest/gtest.h>

#include "gui/support/view_fixture.h"

namespace lr8::gui {
namespace {

// The red band covers the top 10 rows only, so a red pixel at (5, 5) shows that something was
// painted and that the picture starts at the top.
struct Striped : juce::Component {
    void paint(juce::Graphics& g) override {
        g.fillAll(juce::Colours::white);
        g.setColour(juce::Colours::red);
        g.fillRect(0, 0, getWidth(), 10);
    }
};

TEST(Snapshot, AnAreaWithoutWidthOrHeightTakesTheWholeComponent) {
    initialiseJuceForTests();
    Striped section;
    section.setBounds(0, 0, 842, 300);
    struct Case {
        juce::Rectangle<int> area;
        int width;
        int height;
    };
    // A width of 0 or a height of -3 makes the area count as unset, giving the full 842 by 300.
    // The middle case has both and is cut to 100 rows.
    const Case cases[] = {{{0, 0, 0, 50}, 842, 300}, {{0, 0, 842, 100}, 842, 100}, {{0, 0, 40, -3}, 842, 300}};
    const juce::File file = ViewFixture::outputFolder().getChildFile("snapshot_tool.png");
    for (const Case& c : cases) {
        // Without this, the picture of the case before could be read back in place of a new one.
        file.deleteFile();
        ASSERT_TRUE(snapshot(file, section, c.area));
        const juce::Image written = juce::ImageFileFormat::loadFrom(file);
        EXPECT_EQ(written.getWidth(), c.width) << rectToText(c.area);
        EXPECT_EQ(written.getHeight(), c.height) << rectToText(c.area);
        EXPECT_EQ(written.getPixelAt(5, 5), juce::Colours::red);
    }
}

TEST(Snapshot, AFileThatCannotBeOpenedIsSkipped) {
    initialiseJuceForTests();
    Striped section;
    section.setBounds(0, 0, 20, 20);
    const juce::File blocker = ViewFixture::outputFolder().getChildFile("snapshot_blocker");
    blocker.deleteRecursively();  // a folder left by a run that found no output folder yet
    ASSERT_TRUE(blocker.getParentDirectory().createDirectory());
    // With a plain file at this path, blocker/x.png has no folder to be created in.
    ASSERT_TRUE(blocker.replaceWithText("a file where a folder should be"));
    EXPECT_FALSE(snapshot(blocker.getChildFile("x.png"), section, {}));
}

TEST(Snapshot, AnAreaOutsideTheComponentWritesNothing) {
    initialiseJuceForTests();
    Striped section;
    section.setBounds(0, 0, 20, 20);
    const juce::File file = ViewFixture::outputFolder().getChildFile("snapshot_outside.png");
    file.deleteFile();
    // The area starts at x 330 while the component ends at 20, so the two share no pixel.
    EXPECT_FALSE(snapshot(file, section, {330, 440, 170, 120}));
    EXPECT_FALSE(file.exists());
}

TEST(Snapshot, RectanglesAsTextAreFourDecimalsSeparatedByBlanks) {
    EXPECT_EQ(rectToText({-4, 7, 0, 0}), "-4 7 0 0");
    EXPECT_EQ(rectToText({0, 240, 842, 400}), "0 240 842 400");
}

}  // namespace
}  // namespace lr8::gui

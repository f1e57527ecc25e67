/*
 * Checks the energy editor in two layers: first the plot's mapping from a point to a position and
 * value, then the real component driven by synthetic clicks and drags. The component tests start
 * with loop range 5 to 8, act on the editor and read the result from the model's two curves.
 * Positions count from 1 while the curve arrays count from 0, so position 6 is read at index 5.
 * The last test looks at single pixels of a rendered picture.
 */
#include "gui/sequencer/editors/energy_editor.h"

#include <gtest/gtest.h>

#include "gui/support/look_render.h"
#include "gui/support/program_look.h"
#include "gui/support/view_fixture.h"
#include "selftest/tools/synthetic_input.h"
#include "session/lyrane.h"

namespace lr8::gui {
namespace {

// The editor at its size: plot (14, 44, 442, 128), columns 27.625 wide.
constexpr int kPlotX = 14, kPlotY = 44, kPlotW = 442, kPlotH = 128;

int columnX(int position) { return kPlotX + static_cast<int>((position - 0.5) * kPlotW / 16.0); }

TEST(EnergyPlotTest, OnlyPositionsAfterTheMotifWithinTheBandAreEdited) {
    const EnergyPlot plot{{kPlotX, kPlotY, kPlotW, kPlotH}};
    struct Case {
        const char* what;
        juce::Point<int> at;
        int lo, hi;
        int position;  // 0: nothing
        double value;
    };
    // Height maps to 100 at the top of the plot and 0 at its bottom, so 32 px down of 128 gives
    // 75. A band of 6 px above and below still counts and is held at 100 or 0, which lets a drag
    // reach the extremes. The first position of the range is the motif and gives no edit, so 5 to
    // 8 leaves 6, 7 and 8, and a range of one position leaves nothing.
    const Case cases[] = {
        {"middle of position 2", {columnX(2), kPlotY + 64}, 1, 16, 2, 50},
        {"6 px above the plot", {columnX(3), kPlotY - 6}, 1, 16, 3, 100},
        {"7 px above the plot", {columnX(3), kPlotY - 7}, 1, 16, 0, 0},
        {"6 px below the plot", {columnX(3), kPlotY + kPlotH + 5}, 1, 16, 3, 0},
        {"farther below", {columnX(3), kPlotY + kPlotH + 6}, 1, 16, 0, 0},
        {"left of the plot", {kPlotX - 1, kPlotY + 10}, 1, 16, 0, 0},
        {"last pixel column", {kPlotX + kPlotW - 1, kPlotY}, 1, 16, 16, 100},
        {"right of the plot", {kPlotX + kPlotW, kPlotY}, 1, 16, 0, 0},
        {"the motif M", {columnX(5), kPlotY}, 5, 8, 0, 0},
        {"before the range", {columnX(4), kPlotY}, 5, 8, 0, 0},
        {"after the range", {columnX(9), kPlotY}, 5, 8, 0, 0},
        {"end of the range", {columnX(8), kPlotY + 32}, 5, 8, 8, 75},
        {"a range of one position", {columnX(7), kPlotY}, 7, 7, 0, 0},
    };
    const EnergyPlot flat{{kPlotX, kPlotY, kPlotW, 0}};
    EXPECT_FALSE(flat.editAt({columnX(3), kPlotY}, 1, 16).has_value()) << "a plot without height gives no value";
    for (const Case& c : cases) {
        const std::optional<EnergyPlot::Edit> edit = plot.editAt(c.at, c.lo, c.hi);
        if (c.position == 0) {
            EXPECT_FALSE(edit.has_value()) << c.what;
            continue;
        }
        ASSERT_TRUE(edit.has_value()) << c.what;
        EXPECT_EQ(edit->position, c.position) << c.what;
        EXPECT_DOUBLE_EQ(edit->value, c.value) << c.what;
    }
}

class EnergyEditorTest : public ::testing::Test {
protected:
    app::Lyrane& model() { return fixture.model(); }
    void click(juce::Point<int> at) { simulateClick(*editor, at.toFloat()); }

    // The fixture must stay declared before the editor: members are built in this order, and
    // makeEditor() uses the fixture's model and context.
    ViewFixture fixture;
    std::unique_ptr<EnergyEditor> editor = makeEditor();

private:
    // The LOOP range 5..8 is read when the editor is built.
    std::unique_ptr<EnergyEditor> makeEditor() {
        fixture.read([](app::Lyrane& m) { m.setLoopRange(5, 8); });
        return std::make_unique<EnergyEditor>(&fixture.ctx);
    }
};

TEST_F(EnergyEditorTest, PressesAndDragsReachOnlyTheEditableCurvePoints) {
    ASSERT_EQ(editor->getBounds(), juce::Rectangle<int>(0, 0, 470, 196));
    ASSERT_EQ(editor->plot().area, juce::Rectangle<int>(kPlotX, kPlotY, kPlotW, kPlotH));
    const auto flat = model().devEnergy;
    click({columnX(5), kPlotY});  // the motif
    click({columnX(9), kPlotY});  // outside the range
    EXPECT_EQ(model().devEnergy, flat);
    // The drag ends in the 6 px band above the plot, so the point has to arrive at exactly 100.
    simulateDrag(*editor, {static_cast<float>(columnX(6)), kPlotY + 64.0f},
                 {static_cast<float>(columnX(6)), kPlotY - 6.0f});
    EXPECT_EQ(model().devEnergy[5], 100);
    click({columnX(7), kPlotY + 90});  // 29.7 rounds to 30
    EXPECT_EQ(model().devEnergy[6], 30);
    EXPECT_EQ(model().devGroove[6], 50) << "the ENERGY tab edits ENERGY only";
    EXPECT_TRUE(fixture.hooks.dirty.load());
}

TEST_F(EnergyEditorTest, ShapesReachTheCurveOfTheChosenTab) {
    // The rise starts at 50 on the motif, position 5, and reaches 100 at the end of the range,
    // position 8.
    simulateClick(editor->shapeButton(1), {10, 10});  // RISE on ENERGY
    EXPECT_EQ(model().devEnergy[4], 50);
    EXPECT_EQ(model().devEnergy[7], 100);
    EXPECT_EQ(model().devGroove[7], 50);
    // The shape buttons act on the tab chosen at that moment, so the tab click has to come before
    // the GROOVE shapes.
    simulateClick(editor->tabButton(1), {10, 10});
    EXPECT_TRUE(editor->editsGroove());
    EXPECT_TRUE(editor->tabButton(1).getToggleState());
    EXPECT_FALSE(editor->tabButton(0).getToggleState());
    simulateClick(editor->shapeButton(2), {10, 10});  // FALL on GROOVE
    EXPECT_EQ(model().devGroove[7], 0);
    simulateClick(editor->shapeButton(0), {10, 10});  // FLAT on GROOVE
    EXPECT_EQ(model().devGroove[7], 50);
    EXPECT_EQ(model().devEnergy[7], 100) << "ENERGY keeps its rise";
    EXPECT_EQ(editor->tabButton(0).getButtonText(), "Energy");
    EXPECT_EQ(editor->shapeButton(3).getButtonText(), "Arch");
}

TEST_F(EnergyEditorTest, OutOfRangePositionsAreFaintAndTheMotifIsFixed) {
    fixture.read([](app::Lyrane& m) {
        // The probe row below stands for about 84, so a motif drawn at its stored 90 would colour
        // that pixel and fail the check.
        m.setEnergyPoint(5, 90);    // the motif's own value is never drawn
        m.setEnergyPoint(7, 100);   // in range, up
        m.setEnergyPoint(8, 0);     // in range, down
        m.setEnergyPoint(11, 100);  // out of range, up
    });
    editor->reload();
    ProgramLook look;
    const juce::Image image = fixture.snapshot(*editor, "sequencer/energy_editor");
    const juce::Colour fill(0xfff1f2f4);
    // Bars grow from the middle line at y 108. These rows lie 20 px inside the plot's top and
    // bottom, where bars of 100 and 0 reach but one at 50 does not.
    const int upY = kPlotY + 20, downY = kPlotY + kPlotH - 20;
    EXPECT_EQ(image.getPixelAt(columnX(7), upY), juce::Colour(0xff5ba9f0));
    EXPECT_EQ(image.getPixelAt(columnX(8), downY), juce::Colour(0xff2a4cb5));
    EXPECT_TRUE(
        nearColour(image.getPixelAt(columnX(11), upY), fill.overlaidWith(juce::Colour(0xff5ba9f0).withAlpha(0.25f))))
        << argbText(image.getPixelAt(columnX(11), upY));
    EXPECT_EQ(image.getPixelAt(columnX(5), upY), fill) << "the motif stands at 50";

    // The same curves with the full range: position 11 changes from a quarter of its colour to the
    // whole of it, which shows that the range alone made it faint.
    editor->setCurves(model().devEnergy, model().devGroove, 1, 16);
    const juce::Image whole = fixture.snapshot(*editor, "sequencer/energy_editor_whole_range");
    EXPECT_EQ(whole.getPixelAt(columnX(11), upY), juce::Colour(0xff5ba9f0)) << "in range now";
}

}  // namespace
}  // namespace lr8::gui

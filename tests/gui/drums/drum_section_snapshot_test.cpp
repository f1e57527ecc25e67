// The drum panel as the page shows it, with a beat loaded, a lane soloed and
// the FM voice of the snare open, written to the build tree for a person to
// look at; a few probes check what the grid and the pattern row draw.

#include <gtest/gtest.h>

#include "gui/drums/drum_section.h"
#include "gui/look/lyrane_look.h"
#include "gui/look/pictures/picture_table.h"
#include "gui/support/look_render.h"
#include "gui/support/view_fixture.h"

namespace lr8::gui {
namespace {

// Where the drum panel sits on the lower backdrop picture (drawn at half size).
constexpr float kBackdropOffset = 306.0f;

// The panel over its part of the page backdrop, in the program's look.
class Stage : public juce::Component {
public:
    explicit Stage(ViewContext* ctx) : section(ctx) {
        juce::LookAndFeel::setDefaultLookAndFeel(&look);
        setLookAndFeel(&look);
        addAndMakeVisible(section);
        setBounds(0, 0, 877, 710);
        section.setBounds(getLocalBounds());
    }
    ~Stage() override {
        setLookAndFeel(nullptr);
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }
    void paint(juce::Graphics& g) override {
        g.fillAll(juce::Colour(0xffe6e3db));
        const juce::Image backdrop = loadPicture("Panel_Pianlo_Roll.png");
        g.drawImageTransformed(backdrop, juce::AffineTransform::scale(0.5f).translated(0.0f, -kBackdropOffset));
    }

    LyraneLook look;
    DrumSection section;
};

TEST(DrumSectionSnapshot, ABeatASoloAndAnOpenFmVoice) {
    ViewFixture fixture;
    Stage stage(&fixture.ctx);
    DrumSection& section = stage.section;
    section.nextBeatButton.onClick();
    section.laneButtonsA[1]->onClick();
    fixture.act([](app::Lyrane& model) {
        model.toggleDrumLaneSolo(1);
        model.toggleDrumLaneMute(8);
        model.setDrumLaneParam(0, "send", 0.8);
        model.drumVoices[1].engine = mix::DrumEngine::Fm;
        model.setDrumVoiceParam(1, "fmAmt", 0.62);
    });
    fixture.refresh(section);
    const juce::Image image = fixture.snapshot(stage, "drum_section");
    ASSERT_EQ(image.getWidth(), 877);
    ASSERT_EQ(image.getHeight(), 710);

    // Grid at (20, 52): lane 0's first cell holds the beat's kick.
    const DrumGrid& grid = *section.grid;
    ASSERT_TRUE(grid.cells[0][0].on);
    const juce::Point<int> kick = DrumGridGeometry(830).cell(0, 0).getCentre().toInt().translated(20, 52 - 6);
    EXPECT_TRUE(nearColour(image.getPixelAt(kick.x, kick.y), juce::Colour(0xffe7a23a), 3))
        << argbText(image.getPixelAt(kick.x, kick.y));
    // Lane 1's solo button is dark, lane 2's is not.
    const juce::Point<int> solo = DrumGridGeometry::soloButton(1).getCentre().toInt().translated(20 - 5, 52);
    EXPECT_TRUE(nearColour(image.getPixelAt(solo.x, solo.y), juce::Colour(0xff65635f), 3))
        << argbText(image.getPixelAt(solo.x, solo.y));
    // The pattern row at (392, 376): pattern 1 is selected in the ORIGINAL colour.
    const juce::Point<int> first = section.patternCellBounds(0).getCentre().toInt().translated(392 - 8, 376);
    EXPECT_TRUE(nearColour(image.getPixelAt(first.x, first.y), juce::Colour(0xffcb471d), 3))
        << argbText(image.getPixelAt(first.x, first.y));
}

}  // namespace
}  // namespace lr8::gui

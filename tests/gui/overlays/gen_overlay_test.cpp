/*
 * Drives the generator overlay against a model, mostly through button callbacks and simulated
 * clicks. Steps go one way round: a press or a direct model change, then refresh, which brings the
 * overlay up to date with the model, then checks on buttons, status, shown state or pixels. Cell
 * rectangles are filled by painting, so the test that clicks cells takes a snapshot first. The
 * last test looks at the main page instead and expects no trace of the generator there.
 */
#include "gui/overlays/gen_overlay.h"

#include <gtest/gtest.h>

#include "gui/page/lyrane_view.h"
#include "gui/support/program_look.h"
#include "gui/support/view_fixture.h"
#include "selftest/tools/finders.h"
#include "selftest/tools/synthetic_input.h"
#include "support/generator_session.h"

namespace lr8::gui {
namespace {

const juce::Colour kQuiet{0xff948c7cu};
const juce::Colour kError{0xffe2574cu};

// The overlay at 1000 x 700 over a generator opened on the two-bar idea.
struct OverlayScene {
    OverlayScene() {
        // The idea has to exist before the generator opens, because opening takes a snapshot of
        // it.
        fixture.read([](app::Lyrane& m) {
            lr8::test::drawTwoBarIdea(m);
            lr8::test::openGenerator(m);
        });
        overlay.setSize(1000, 700);
        refresh();
    }
    void refresh() {
        fixture.read([&](app::Lyrane& m) { overlay.refresh(m); });
    }
    juce::TextButton& button(const char* text) {
        // By name (a Btn is named by its text): the overlay is on no desktop.
        auto* found = dynamic_cast<juce::TextButton*>(findComponentByName(overlay, text));
        EXPECT_NE(found, nullptr) << text;
        return *found;
    }
    // Calls the callback directly, so a disabled button responds too; the enabled state needs its
    // own check. The refresh afterwards lets the next press see the result of this one.
    void press(const char* text) {
        button(text).onClick();
        refresh();
    }
    // Relies on the status being the first label found in the overlay; a label added ahead of it
    // would be returned instead.
    juce::Label& status() {
        return *dynamic_cast<juce::Label*>(
            findFirst(overlay, [](juce::Component& c) { return dynamic_cast<juce::Label*>(&c) != nullptr; }));
    }
    juce::Point<float> cellCentre(int i) const {
        // Needs a painted overlay: before the first snapshot there are no rectangles to index.
        return overlay.cellRects()[static_cast<std::size_t>(i)].getCentre().toFloat();
    }

    ProgramLook look;
    ViewFixture fixture;
    // Last member, so it is built after the fixture whose context it takes and destroyed before
    // it.
    GenOverlay overlay{fixture.ctx};
};

TEST(GenOverlay, ShowsOnlyWhileOpenWithAPartButtonPerRole) {
    OverlayScene s;
    EXPECT_TRUE(s.overlay.isVisible());
    // One string gathers label, enabled state and tooltip of all six parts, so a mismatch shows
    // them side by side. PERC has no "off" in the expected text: it stays enabled although it has
    // nothing to work from.
    std::string parts;
    for (const char* text : {"BASS", "CHORDS", "MELODY", "PAD", "PERC", "DRUMS"}) {
        juce::TextButton& part = s.button(text);
        parts += std::string(text) + (part.isEnabled() ? "" : " off") + " " + part.getTooltip().toStdString() + "; ";
    }
    EXPECT_EQ(parts,
              "BASS Has material in the slots; CHORDS Has material in the slots; MELODY Has material in the slots; "
              "PAD Has material in the slots; PERC Nothing to work from; DRUMS Has material in the slots; ");
    EXPECT_EQ(s.button("BASS").getBounds(), juce::Rectangle<int>(38, 78, 110, 30));
    // Buttons are 110 wide with 6 between them.
    EXPECT_EQ(s.button("CHORDS").getBounds().getX(), 38 + 116);
    EXPECT_FALSE(s.button("GENERATE").isEnabled()) << "no part on";
    EXPECT_FALSE(s.button("CONVERT").isEnabled());
    EXPECT_FALSE(s.button("UNDO").isEnabled());
    EXPECT_EQ(s.button("CONVERT").getTooltip(), "Write the selected variation into the slots");
    EXPECT_EQ(s.button("CLOSE").getRight(), 962);

    s.press("CLOSE");
    EXPECT_FALSE(s.overlay.isVisible());
    EXPECT_FALSE(s.fixture.read([](app::Lyrane& m) { return m.gen->open; }));
}

TEST(GenOverlay, PartButtonsSwitchTheOppositeOfWhatTheyShow) {
    OverlayScene s;
    // The first press turns the part on and the second turns it off again; the refresh inside
    // press updates the shown state on which the second depends.
    s.press("BASS");
    EXPECT_TRUE(s.button("BASS").getToggleState());
    EXPECT_TRUE(s.button("GENERATE").isEnabled());
    s.press("BASS");
    EXPECT_FALSE(s.button("BASS").getToggleState());
    EXPECT_FALSE(s.fixture.read([](app::Lyrane& m) { return m.gen->parts.at("bass"); }));
}

TEST(GenOverlay, GenerateThenClickSelectsAndDoubleClickPlays) {
    OverlayScene s;
    for (const char* part : {"BASS", "CHORDS", "MELODY", "DRUMS"}) s.press(part);
    s.press("GENERATE");
    ASSERT_EQ(s.overlay.shownState().variations.size(), 8u);
    EXPECT_TRUE(s.status().getText().contains(juce::String::fromUTF8(" major \u00B7 2 bars. 1 stays closest")))
        << s.status().getText();
    EXPECT_EQ(s.status().findColour(juce::Label::textColourId), kQuiet);
    EXPECT_TRUE(s.button("CONVERT").isEnabled()) << "GENERATE selects the first";
    const juce::Image image = s.fixture.snapshot(s.overlay, "gen_overlay_fresh");  // paints the cells
    ASSERT_EQ(s.overlay.cellRects().size(), 8u);

    simulateClick(s.overlay, s.cellCentre(5));
    s.refresh();
    EXPECT_EQ(s.overlay.shownState().selected, 5);
    // A single click selects without starting playback; -1 means that nothing plays.
    EXPECT_EQ(s.overlay.shownState().playing, -1);
    // Cell 0 ends at x 262 and cell 1 starts at 271, so this point lies in the gap and the
    // selection has to survive.
    simulateClick(s.overlay, {263, 300});  // between two cells
    s.refresh();
    EXPECT_EQ(s.overlay.shownState().selected, 5);

    simulateClick(s.overlay, s.cellCentre(2), false, true);
    s.refresh();
    EXPECT_EQ(s.overlay.shownState().selected, 2);
    EXPECT_EQ(s.overlay.shownState().playing, 2);
    s.press("PLAY SEED");
    EXPECT_TRUE(s.button("PLAY SEED").getToggleState());
    s.press("STOP");
    EXPECT_FALSE(s.button("PLAY SEED").getToggleState());
    EXPECT_EQ(s.overlay.shownState().playing, -1);

    // Index 2 is selected, and the message counts from one, hence variation 3.
    s.press("CONVERT");
    EXPECT_EQ(s.status().getText(),
              juce::String::fromUTF8("Variation 3 is now ORIGINAL (P1\u2013P2). UNDO CONVERT takes it back."));
    EXPECT_TRUE(s.button("UNDO").isEnabled());
    s.press("UNDO");
    EXPECT_EQ(s.status().getText(), "Back to how it was before CONVERT.");
    EXPECT_FALSE(s.button("UNDO").isEnabled());
}

TEST(GenOverlay, AnErrorTurnsTheStatusRedUntilTheNextSuccess) {
    OverlayScene s;
    s.press("BASS");
    // Empties the model while the generator stays open with BASS on, so GENERATE finds no material
    // to develop.
    s.fixture.read([](app::Lyrane& m) { m.clearParts({.original = true, .drumPatterns = true, .allSlots = true}); });
    s.press("GENERATE");
    EXPECT_EQ(s.status().getText(),
              juce::String::fromUTF8("Nothing to develop yet \u2014 make an idea in Lyrane first."));
    EXPECT_EQ(s.status().findColour(juce::Label::textColourId), kError);
    // An idea of no bars leaves nothing to judge a switch on: opening again
    // takes a fresh snapshot.
    s.fixture.read([](app::Lyrane& m) {
        lr8::test::drawTwoBarIdea(m);
        lr8::test::openGenerator(m);
    });
    s.press("GENERATE");
    EXPECT_EQ(s.status().findColour(juce::Label::textColourId), kQuiet);
}

TEST(GenOverlay, DrawsTheGridOfEightWithSelectionPlayingAndSimilarity) {
    OverlayScene s;
    s.fixture.read([](app::Lyrane& m) {
        lr8::test::switchAllParts(m);
        m.generate();
        // Different cells for selected and playing keep the two effects apart when the pixels are
        // read.
        m.gen->selected = 2;
        m.gen->playing = 5;  // outline only: the picture needs no sound
    });
    s.refresh();
    const juce::Image image = s.fixture.snapshot(s.overlay, "gen_overlay_eight");
    const std::vector<juce::Rectangle<int>>& cells = s.overlay.cellRects();
    ASSERT_EQ(cells.size(), 8u);
    EXPECT_EQ(cells[0], juce::Rectangle<int>(38, 250, 225, 110));
    EXPECT_EQ(cells[7], juce::Rectangle<int>(737, 368, 225, 110));
    // Offsets count from the cell's corner: dx 0 hits the outline, dx 4 the background just
    // inside, and dy 55 is half the 110 height.
    const auto at = [&image](juce::Rectangle<int> cell, int dx, int dy) {
        return image.getPixelAt(cell.getX() + dx, cell.getY() + dy).getARGB();
    };
    EXPECT_EQ(image.getPixelAt(25, 600).getARGB(), 0xff26221du) << "panel";
    EXPECT_EQ(at(cells[0], 4, 55), 0xff2e2921u) << "a plain cell";
    EXPECT_EQ(at(cells[2], 4, 55), 0xff8a4a26u) << "the selected cell";
    EXPECT_EQ(at(cells[5], 0, 55), 0xff7ecb6fu) << "the playing cell's outline";
    EXPECT_EQ(at(cells[0], 0, 55), 0xff3d372cu) << "a plain outline";
    // The bar is checked when the variation was measured; otherwise there is no value to demand a
    // bar for.
    const bool measured = s.overlay.shownState().variations[0].measured;
    if (measured) {
        EXPECT_NE(at(cells[0], 11, 101), 0xff2e2921u) << "the similarity bar";
    }
    EXPECT_EQ(image.getPixelAt(2, 2).getAlpha(), 140) << "the page dimmed behind the panel";
}

TEST(GenOverlay, WithoutVariationsTheListInvitesToGenerate) {
    OverlayScene s;
    const juce::Image image = s.fixture.snapshot(s.overlay, "gen_overlay_empty");
    EXPECT_TRUE(s.overlay.cellRects().empty());
    // The hint line's place stays panel-dark.
    for (int x = 40; x < 300; x += 7) EXPECT_EQ(image.getPixelAt(x, 652).getARGB(), 0xff26221du) << x;
}

TEST(GenOverlay, ThePageNeverShowsTheGenerator) {
    OverlayScene s;  // an open generator in the model changes nothing on the page
    LyraneView page(
        s.fixture.host.get(), &s.fixture.hooks, nullptr, [] { return 0.0; }, [] { return 0.0f; },
        [] { return juce::String(); });
    page.setSize(1400, 900);
    EXPECT_EQ(findFirst(page, [](juce::Component& c) { return dynamic_cast<GenOverlay*>(&c) != nullptr; }), nullptr);
    bool generatorButton = false;
    visitTree(page, [&generatorButton](juce::Component& c) {
        const auto* button = dynamic_cast<juce::Button*>(&c);
        // The stem matches both GENERATE and GENERATOR in upper or lower case, so a button that
        // opens the generator is caught under either word.
        generatorButton |= button && button->getButtonText().containsIgnoreCase("GENERAT");
    });
    EXPECT_FALSE(generatorButton);
    EXPECT_EQ(findComponentByName(page, "GENERATOR"), nullptr);
}

}  // namespace
}  // namespace lr8::gui

/*
 * Runs the whole drum panel against a fresh model: lane buttons, beat and kit choice, knobs,
 * transport buttons and the pattern row. A control's handler changes the model, and the panel
 * takes most of what it shows from the model at the next refresh, so the tests act, refresh and
 * then look. Handlers such as `onClick`, `kitChosen` and `beatChosen` are called directly, which
 * avoids opening a real menu. Several tests also watch the `dirty` flag to tell a real change from
 * a choice that did nothing.
 */
#include "gui/drums/drum_section.h"

#include <gtest/gtest.h>

#include "gui/drums/drum_library_menus.h"
#include "gui/support/view_fixture.h"
#include "mix/drums/drum_defaults.h"
#include "selftest/tools/synthetic_input.h"
#include "session/drums/builtin_library.h"
#include "session/drums/drum_library_entries.h"

namespace lr8::gui {
namespace {

// The panel at its size on the page over a fresh model, refreshed once.
struct DrumSectionTest : ::testing::Test {
    DrumSectionTest() : section(&stage.ctx) {
        section.setBounds(0, 0, 877, 710);
        stage.refresh(section);
    }
    void refresh() { stage.refresh(section); }

    // Declared before the section, which holds on to the context's address and so must be built
    // after it and destroyed before it.
    ViewFixture stage;
    DrumSection section;
};

TEST_F(DrumSectionTest, ALaneButtonOfEitherRowSelectsTheLaneInBoth) {
    EXPECT_EQ(section.laneButtonsA[6]->getButtonText(), "CP");
    EXPECT_EQ(section.laneButtonsB[6]->getButtonText(), "CP");
    EXPECT_EQ(section.laneButtonsB[10]->getButtonText(), "RD");
    // The choice reaches the panel and the model within the click, but the toggle states of both
    // rows are compared after a refresh.
    section.laneButtonsB[6]->onClick();
    EXPECT_EQ(section.selectedLane, 6);
    EXPECT_EQ(stage.model().selectedDrumLane, 6);
    refresh();
    for (int lane = 0; lane < DrumSection::kLanes; ++lane) {
        EXPECT_EQ(section.laneButtonsA[static_cast<size_t>(lane)]->getToggleState(), lane == 6) << lane;
        EXPECT_EQ(section.laneButtonsB[static_cast<size_t>(lane)]->getToggleState(), lane == 6) << lane;
    }
    EXPECT_EQ(section.laneButtonsB[3]->getBounds(), juce::Rectangle<int>(132, 500, 27, 21));
}

TEST_F(DrumSectionTest, AModelLaneOutsideTheElevenLeavesTheSelectedLane) {
    section.laneButtonsA[4]->onClick();
    // Lanes run from 0 to 10, so 11 is the first index past the end. The panel keeps its own lane
    // then, because following the model would index outside its arrays of lanes.
    stage.act([](app::Lyrane& model) { model.selectedDrumLane = 11; });
    refresh();
    EXPECT_EQ(section.selectedLane, 4);
    stage.act([](app::Lyrane& model) { model.selectedDrumLane = 0; });
    refresh();
    EXPECT_EQ(section.selectedLane, 0) << "the panel follows a reset of the model's lane";
}

TEST_F(DrumSectionTest, BeatArrowsWrapAtBothEndsAndNameTheBeatInTheTooltip) {
    const json::Value& beats = app::builtinDrumBeats();
    const int count = static_cast<int>(beats.items.size());
    // With a single beat the first and the last would be the same, and the wrap could not be seen.
    ASSERT_GT(count, 1);
    section.previousBeatButton.onClick();
    EXPECT_EQ(section.beatIndex, count - 1) << "nothing applied yet: the last beat";
    // From the last beat forward is the first, and one step back from there is the last again, so
    // both ends are crossed.
    section.nextBeatButton.onClick();
    EXPECT_EQ(section.beatIndex, 0);
    section.previousBeatButton.onClick();
    EXPECT_EQ(section.beatIndex, count - 1);
    EXPECT_EQ(section.beatsButton.getTooltip(), beatTooltip(beats.items[static_cast<size_t>(count - 1)]));
    EXPECT_EQ(section.previousBeatButton.getName(), juce::String::fromUTF8("\u25c0")) << "found by its text";
    EXPECT_EQ(section.nextBeatButton.getButtonText(), juce::String::fromUTF8("\u25b6"));
}

TEST_F(DrumSectionTest, KitMenuItemsPickTheFactoryKitOrALibraryKit) {
    const json::Value& kits = app::builtinDrumKits();
    const int count = static_cast<int>(kits.items.size());
    ASSERT_GT(count, 1);
    const auto kitName = [&] { return stage.read([](app::Lyrane& model) { return model.drumKitName; }); };
    struct Case {
        int item;
        std::string name;
    };
    // Item 1 is the factory kit and library kit i is item i + 2, so the last of `count` kits is
    // item count + 1.
    const Case cases[] = {{2, libraryText(kits.items[0], "name", "Kit").toStdString()},
                          {count + 1, libraryText(kits.items[static_cast<size_t>(count - 1)], "name", "Kit").toStdString()},
                          {1, "Lyrane"}};
    for (const Case& c : cases) {
        // Lowers the flag before the choice, so a raised flag afterwards can only come from this
        // item.
        stage.hooks.dirty.exchange(false);
        section.kitChosen(c.item);
        EXPECT_EQ(kitName(), c.name) << "item " << c.item;
        EXPECT_TRUE(stage.hooks.dirty.exchange(false)) << "item " << c.item;
    }
    // The loop ended on the factory kit. Picking a library kit first shows that the dismissed
    // menu, which reports 0, does not fall back to the factory one.
    section.kitChosen(2);
    stage.hooks.dirty.exchange(false);
    section.kitChosen(0);
    EXPECT_EQ(kitName(), cases[0].name) << "a dismissed menu keeps the kit";
    EXPECT_FALSE(stage.hooks.dirty.exchange(false));
}

TEST_F(DrumSectionTest, BeatMenuItemsWriteTheirBeatIntoTheSelectedPattern) {
    const json::Value& beats = app::builtinDrumBeats();
    const int count = static_cast<int>(beats.items.size());
    ASSERT_GT(count, 2);
    // First, middle and last beat; the check for more than two beats above makes them three
    // different ones. Menu ids are the index plus 1.
    for (int beat : {0, count / 2, count - 1}) {
        section.beatChosen(beat + 1);
        EXPECT_EQ(section.beatIndex, beat);
        EXPECT_EQ(section.beatsButton.getTooltip(), beatTooltip(beats.items[static_cast<size_t>(beat)]));
        const json::Value* lanes = beats.items[static_cast<size_t>(beat)].find("lanes");
        ASSERT_NE(lanes, nullptr);
        stage.read([&](app::Lyrane& model) {
            const int edited = static_cast<int>(model.editingSeq);
            for (int lane = 0; lane < DrumSection::kLanes; ++lane) {
                // The expected steps come from the same library entry through `beatLaneSteps`, so
                // the test holds whatever beats the library contains.
                const model::DrumLaneSteps expected = app::beatLaneSteps(*lanes, lane);
                for (int s = 0; s < 16; ++s) {
                    const app::Lyrane::DrumStep got = model.drumStep(edited, lane, s);
                    EXPECT_EQ(got.on, expected.on[static_cast<size_t>(s)]) << "beat " << beat << ", lane " << lane << ":" << s;
                    // Velocity is compared on lit steps alone; what an off step keeps as its
                    // velocity is left open.
                    if (got.on) {
                        EXPECT_EQ(got.velocity, expected.velocity[static_cast<size_t>(s)]) << "beat " << beat;
                    }
                }
            }
            return 0;
        });
    }
    // Reads the sixteen steps of lane 0 in the edited pattern, to compare it before and after the
    // dismissed menu.
    const auto bassDrum = [&] {
        return stage.read([](app::Lyrane& model) {
            std::vector<bool> on;
            for (int s = 0; s < 16; ++s) on.push_back(model.drumStep(static_cast<int>(model.editingSeq), 0, s).on);
            return on;
        });
    };
    const std::vector<bool> before = bassDrum();
    stage.hooks.dirty.exchange(false);
    // 0 is what a menu reports when it is closed without a choice. Taken as an id it would mean
    // index -1, so it has to be turned away before the library is read; the last beat of the loop
    // stays current.
    section.beatChosen(0);
    EXPECT_EQ(section.beatIndex, count - 1) << "a dismissed menu applies nothing";
    EXPECT_EQ(bassDrum(), before);
    EXPECT_FALSE(stage.hooks.dirty.exchange(false));
}

TEST_F(DrumSectionTest, CopyToRangeNamesTheEditedPatternAndTheLoopRange) {
    struct Case {
        double lo;
        double hi;
        const char* range;
    };
    // The first row gives the ends in reverse order and the second gives fractions: the tooltip
    // has to sort the one and cut the other.
    const Case cases[] = {{9, 3, "(3-9)"}, {2.9, 7.5, "(2-7)"}};
    for (const Case& c : cases) {
        stage.act([&](app::Lyrane& model) {
            model.loopLo = c.lo;
            model.loopHi = c.hi;
            model.editingSeq = 5;
        });
        refresh();
        const juce::String tip = section.copyToRangeButton.getTooltip();
        EXPECT_TRUE(tip.contains("pattern 5 into") && tip.contains(c.range)) << tip;
    }
}

TEST_F(DrumSectionTest, DoubleClickingAKnobReturnsItToItsOwnDefault) {
    for (int lane : {0, 1, 9}) {
        section.laneButtonsA[static_cast<size_t>(lane)]->onClick();
        // Points the knobs at the lane just selected; the default a double click returns to
        // differs by lane, so it must be in place before the click.
        refresh();
        PlainKnob& pitchEnv = *section.voiceKnobs[0];
        // Moves the knob off its default first, or the double click would have nothing to undo.
        // The synchronous notification runs the slider's listeners before the call returns, so no
        // message loop is needed.
        pitchEnv.slider.setValue(pitchEnv.slider.getMaximum(), juce::sendNotificationSync);
        simulateClick(pitchEnv.slider, pitchEnv.slider.getLocalBounds().getCentre().toFloat(), false, true);
        // Pitch envelope goes back to the lane's own default from `defaultDrumFm`, whereas the
        // level below goes back to 1.0 on the three lanes tried.
        EXPECT_EQ(stage.model().drumVoices[static_cast<size_t>(lane)].pEnv, mix::defaultDrumFm(lane).pEnv) << lane;

        PlainKnob& level = *section.laneKnobs[0];
        level.slider.setValue(0.2, juce::sendNotificationSync);
        simulateClick(level.slider, level.slider.getLocalBounds().getCentre().toFloat(), false, true);
        EXPECT_EQ(stage.model().drumLanes[static_cast<size_t>(lane)].level, 1.0) << lane;
    }
}

TEST_F(DrumSectionTest, KnobsShowTheSelectedLaneAndTheAlgorithmSelectSetsIt) {
    stage.act([](app::Lyrane& model) {
        // Set while another lane may be selected; the knobs must pick the values up once lane 2 is
        // chosen and the panel refreshed.
        model.setDrumLaneParam(2, "tune", 3);
        model.setDrumVoiceParam(2, "dec", 1);
    });
    section.laneButtonsA[2]->onClick();
    refresh();
    EXPECT_EQ(section.laneKnobs[1]->valueText(), "+3.0 st");
    EXPECT_EQ(section.voiceKnobs[8]->valueText(), "1.00 s");
    // The select's ids are the algorithm's index plus 1, so id 4 stores 3 in the model, and the
    // refresh has to turn 3 back into id 4.
    section.algoSelect.onSelect(4);
    EXPECT_EQ(stage.model().drumVoices[2].algo, 3) << "Crush";
    refresh();
    EXPECT_EQ(section.algoSelect.getSelectedId(), 4);
}

TEST_F(DrumSectionTest, TheDelaySwitchSetsItsParameterAndAloneOnlyFlipsItself) {
    section.echoSwitch.onClick();
    EXPECT_TRUE(stage.model().isDrumEchoOn());
    refresh();
    EXPECT_TRUE(section.echoSwitch.getToggleState());

    // Without the parameter in the model a click has nothing lasting to set: the switch flips on
    // screen, and the next refresh reads the missing parameter as off.
    stage.act([](app::Lyrane& model) { model.params.erase("knobDrumEchoOn"); });
    refresh();
    EXPECT_FALSE(section.echoSwitch.getToggleState());
    section.echoSwitch.onClick();
    EXPECT_TRUE(section.echoSwitch.getToggleState()) << "the click flips the switch at once";
    refresh();
    EXPECT_FALSE(section.echoSwitch.getToggleState()) << "and the refresh turns it off again";
}

TEST_F(DrumSectionTest, EchoSendAndBlendAreChildrenButNeverShown) {
    for (PlainKnob* knob : {section.laneKnobs[4].get(), section.voiceKnobs[10].get()}) {
        EXPECT_EQ(knob->getParentComponent(), &section);
        EXPECT_FALSE(knob->isVisible()) << knob->caption;
    }
    // Visibility is checked again after a refresh, since updating the knobs must not bring the two
    // back. Their values are kept up all the same, as the text of the blend knob shows.
    refresh();
    EXPECT_FALSE(section.laneKnobs[4]->isVisible());
    EXPECT_FALSE(section.voiceKnobs[10]->isVisible());
    EXPECT_EQ(section.voiceKnobs[10]->valueText(), "A50 F50");
}

TEST_F(DrumSectionTest, PlayReadsStopOnlyWhileTheTransportRunsWithAPosition) {
    EXPECT_EQ(section.playButton.getButtonText(), "PLAY");
    // A play state that exists but is not running still reads PLAY. It also fills the optional
    // `play`, which the next change reaches into with `->`.
    stage.act([](app::Lyrane& model) { model.play = model::PlayState{}; });
    refresh();
    EXPECT_EQ(section.playButton.getButtonText(), "PLAY");
    stage.act([](app::Lyrane& model) { model.play->playing = true; });
    refresh();
    EXPECT_EQ(section.playButton.getButtonText(), "STOP");
    EXPECT_TRUE(section.playButton.getToggleState());
}

TEST_F(DrumSectionTest, WhileACopyIsShownRecIsDimmedAndTheSetButtonNamesThePlayedSet) {
    stage.act([](app::Lyrane& model) { model.chooseSet("cap"); });
    refresh();
    // JUCE keeps a component's alpha in a byte, so 0.45 comes back as about 0.451 and needs the
    // tolerance.
    EXPECT_NEAR(section.recButton.getAlpha(), 0.45f, 0.01f);
    EXPECT_EQ(section.recButton.getTooltip(), "REC records into ORIGINAL: click Original first");
    EXPECT_EQ(section.setButton.getButtonText(), "Captured");
    // The click moves the slot's view to the set that is being played, here "cap".
    section.setButton.onClick();
    EXPECT_EQ(app::slotSetName(stage.model().slots[0], "view"), "cap");
}

TEST_F(DrumSectionTest, SyncFlipsFollowAndDrumSyncTogether) {
    // Both flags are compared with this one value, so after the click they have to agree with each
    // other as well as differ from it.
    const bool before = stage.model().followPlayback;
    section.syncButton.onClick();
    EXPECT_EQ(stage.model().followPlayback, !before);
    EXPECT_EQ(stage.model().drumSync, !before);
    refresh();
    EXPECT_EQ(section.syncButton.getToggleState(), !before);
}

TEST_F(DrumSectionTest, PatternCellsAreCentredAlongTheRow) {
    // The bounds are in the row's own coordinates, so the first cell starts at 0 and not where the
    // row sits on the panel. The last starts at 431 - 25 = 406 and ends flush with the row.
    const juce::Rectangle<float> first = section.patternCellBounds(0);
    const juce::Rectangle<float> last = section.patternCellBounds(15);
    EXPECT_EQ(first, juce::Rectangle<float>(0, 0.5f, 25, 25));
    EXPECT_EQ(last.getRight(), 431.0f);
    EXPECT_NEAR(section.patternCellBounds(7).getX(), section.patternRow().circle(7).getX(), 1e-4);
}

}  // namespace
}  // namespace lr8::gui

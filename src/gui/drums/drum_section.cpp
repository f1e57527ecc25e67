/*
 * Builds the drum panel's controls, lays them out at fixed pixel positions and keeps them in step
 * with the model. Control runs in a loop: a click handler changes the model through act, and
 * refresh later copies the model's state into the buttons, so a lamp or toggle changes its look
 * there and not in its handler. The selected lane is shared with the grid by address, and the kind
 * of set comes from the pattern row, which is why the order of calls in the constructor and in
 * refresh matters.
 */
#include "gui/drums/drum_section.h"

#include <cmath>

#include "gui/drums/drum_delay_captions.h"
#include "gui/drums/drum_library_menus.h"
#include "gui/kit/model_access.h"
#include "gui/kit/rec_hint.h"
#include "gui/look/fonts.h"
#include "gui/look/style_properties.h"
#include "gui/look/style_setters.h"
#include "model/drum_lanes.h"

namespace lr8::gui {

namespace {

constexpr std::array<const char*, 3> kSetTexts = {"Original", "Captured", "Build"};
constexpr int kLaneButtonHeight = 21;
constexpr int kLaneButtonMinWidth = 27;
// Row A runs down the grid's lanes, so its pitch has to equal the 25 px of
// DrumGridGeometry::rowTop. With the grid at y 52, lane 0 starts at 52 + 8 = 60, and a button at
// 62 sits 2 px below its row's top.
constexpr int kRowAX = 105;
constexpr int kRowAY = 62;
constexpr int kRowAPitch = 25;
constexpr int kRowBY = 500;
// Row B runs across the panel; 29.5 px per lane leaves about 2.5 px between 27 px buttons.
// Rounding comes after the multiplication, so half pixels do not add up: lane 1 is at 72.8, placed
// at 73, and lane 10 at 338.3, placed at 338.
constexpr float kRowBX = 43.3f;
constexpr float kRowBPitch = 29.5f;
constexpr float kLaneLabelFont = 11.0f;
constexpr float kSetFont = 9.5f;
constexpr double kSetRadius = 6.0;
constexpr float kDrumsDimmed = 0.45f;
const juce::Rectangle<int> kGridBounds(20, 52, 830, 290);
const juce::Rectangle<int> kPatternRowBounds(392, 376, 431, 26);

// Row A's width: room for the label set in one line, never below 27.
int laneButtonWidth(const juce::String& label) {
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText(makeFont(kLaneLabelFont, true), label, 0, 0);
    const int textWidth = juce::roundToInt(glyphs.getBoundingBox(0, -1, true).getWidth());
    // With 14 px of room beside the text the minimum holds for texts up to 13 px: 10 gives 27, 20
    // gives 34.
    return std::max(kLaneButtonMinWidth, 14 + textWidth);
}

}  // namespace

juce::String drumLaneLabel(int lane) {
    if (lane == 6) return "CP";
    if (lane < 0 || lane >= model::kDrumLaneCount) return {};
    return model::kDrumLaneIds[static_cast<size_t>(lane)];
}

bool isPlaying(const app::Lyrane& model) { return model.play && model.play->playing; }

// The grid gets the address of selectedLane, so selectLane and refresh can change the lane without
// handing it over again. addChildren has to come last: it dereferences the knobs and lane buttons,
// which must exist by then.
DrumSection::DrumSection(ViewContext* context) : Section(context) {
    selectedLane = 0;
    grid = std::make_unique<DrumGrid>(context, &selectedLane);
    patternRowView = std::make_unique<DrumPatternRow>(context);
    buildTopBar();
    buildVoiceControls();
    buildLaneButtons();
    buildTransport();
    addChildren();
}

DrumSection::~DrumSection() = default;

void DrumSection::buildTopBar() {
    syncButton.setButtonText("Sync");
    styleRole(syncButton, ButtonRole::lamp, 10);
    syncButton.setTooltip(
        "Sync: the drum grid (and the piano roll) follow the playing pattern; off: they stay on the selected one");
    syncButton.onClick = [this] { toggleSync(); };

    soloButton.setButtonText("Solo");
    styleRole(soloButton, ButtonRole::lamp, 10);
    styleDarkOn(soloButton);
    soloButton.setTooltip("Solo: only the drums play (every slot is silent)");
    soloButton.onClick = [this] { act(*ctx, [](app::Lyrane& model) { model.toggleDrumSolo(); }); };

    styleRole(previousBeatButton, ButtonRole::raised, 9);
    previousBeatButton.setTooltip("The previous beat (BEATS) into the selected pattern");
    previousBeatButton.onClick = [this] { stepBeat(-1); };
    styleRole(nextBeatButton, ButtonRole::raised, 9);
    nextBeatButton.setTooltip("The next beat (BEATS) into the selected pattern");
    nextBeatButton.onClick = [this] { stepBeat(+1); };

    beatsButton.setButtonText("Beats");
    styleMenu(beatsButton);
    // This text holds until a beat is applied; stepBeat then replaces it with one that names the
    // beat.
    beatsButton.setTooltip(
        "BEATS: a ready drum pattern (by style) into the selected pattern -- pick another for the next one; the kit "
        "and tempo stay");
    beatsButton.onClick = [this] { showBeatMenu(); };

    styleMenu(kitButton);
    kitButton.setTooltip(
        "KIT: load a whole drum kit (every voice's sound and DRUM DELAY; the patterns, volume and mute stay)");
    kitButton.onClick = [this] { showKitMenu(); };

    clearButton.setButtonText("ClearStep");
    styleRole(clearButton, ButtonRole::outlineAccent, 10.5);
    clearButton.setTooltip("ClearStep: take every drum note out of the selected pattern");
    clearButton.onClick = [this] { act(*ctx, [](app::Lyrane& model) { model.clearDrums(); }); };

    styleRole(copyToRangeButton, ButtonRole::raised, 10);
    copyToRangeButton.setTooltip(
        "Copy to Range: the drums of the selected pattern into every other pattern of the LOOP range (whatever they "
        "held). To copy one pattern: drag it onto another in the pattern row");
    copyToRangeButton.onClick = [this] { act(*ctx, [](app::Lyrane& model) { model.copyDrumsToLoopRange(); }); };
}

void DrumSection::buildTransport() {
    styleTransport(playButton, TransportKind::play);
    playButton.onClick = [this] { act(*ctx, [](app::Lyrane& model) { model.togglePlay(); }); };
    styleTransport(nextButton, TransportKind::next);
    nextButton.setTooltip("Chain: go on to the next pattern");
    nextButton.onClick = [this] { act(*ctx, [](app::Lyrane& model) { model.toggleNextChain(); }); };
    styleTransport(backButton, TransportKind::back);
    backButton.onClick = [this] { act(*ctx, [](app::Lyrane& model) { model.rewind(); }); };
    recButton.setButtonText({});
    styleTransport(recButton, TransportKind::record);
    recButton.onClick = [this] { pressRec(); };
    styleSet(setButton, SetKind::original, SetFill::solid, kSetFont, kSetRadius);
    setButton.setTooltip("The set that plays (ORIGINAL, CAPTURED or BUILD): a click plays and shows it");
    setButton.onClick = [this] {
        // The name is picked from the kind the pattern row took at its last refresh, the same one
        // the button's text comes from, so a click chooses the set the button shows.
        const char* name = model::kSetWords[static_cast<size_t>(std::clamp(patternRowView->setKind, 0, 2))];
        act(*ctx, [name](app::Lyrane& model) { model.chooseSet(name); });
    };
}

void DrumSection::buildLaneButtons() {
    // Both rows carry the same labels and do the same thing. The lane is captured by value because
    // the loop variable is gone by the time of a click.
    for (auto* row : {&laneButtonsA, &laneButtonsB}) {
        for (int lane = 0; lane < kLanes; ++lane) {
            auto button = std::make_unique<Btn>(drumLaneLabel(lane));
            styleRole(*button, ButtonRole::toggle, 11);
            button->onClick = [this, lane] { selectLane(lane); };
            (*row)[static_cast<size_t>(lane)] = std::move(button);
        }
    }
}

void DrumSection::addChildren() {
    // The grid goes in first because JUCE puts later siblings in front: row A at x 105 lies inside
    // the grid's bounds (20 to 850) and has to be drawn over it and get the clicks.
    addAndMakeVisible(*grid);
    for (juce::Component* c :
         std::initializer_list<juce::Component*>{&syncButton, &copyToRangeButton, &clearButton, &soloButton, &kitButton,
                                                 &beatsButton, &previousBeatButton, &nextBeatButton})
        addAndMakeVisible(c);
    for (auto& knob : laneKnobs) addAndMakeVisible(*knob);
    for (juce::Component* c : std::initializer_list<juce::Component*>{&algoSelect, &resetButton, &hitButton})
        addAndMakeVisible(c);
    for (auto& button : laneButtonsA) addAndMakeVisible(*button);
    for (auto& button : laneButtonsB) addAndMakeVisible(*button);
    for (auto& knob : voiceKnobs) addAndMakeVisible(*knob);
    for (auto& knob : echoKnobs) addAndMakeVisible(*knob);
    for (juce::Component* c : std::initializer_list<juce::Component*>{&echoSwitch, &playButton, &recButton, &nextButton,
                                                                      &backButton, &setButton})
        addAndMakeVisible(c);
    addAndMakeVisible(*patternRowView);
    // These two are hidden only now because addAndMakeVisible above has just made them visible.
    laneKnobs[4]->setVisible(false);
    voiceKnobs[10]->setVisible(false);
}

void DrumSection::paint(juce::Graphics& g) { paintDrumDelayCaptions(g); }

// The width is ignored because the positions set in resized do not depend on it.
int DrumSection::preferredHeight(int) { return kHeight; }

void DrumSection::resized() {
    grid->setBounds(kGridBounds);
    syncButton.setBounds(188, 24, 43, 19);
    soloButton.setBounds(142, 24, 43, 19);
    previousBeatButton.setBounds(323, 24, 22, 19);
    nextBeatButton.setBounds(347, 24, 22, 19);
    beatsButton.setBounds(373, 23, 88, 20);
    kitButton.setBounds(472, 23, 87, 20);
    clearButton.setBounds(645, 24, 57, 19);
    copyToRangeButton.setBounds(735, 22, 98, 21);
    playButton.setBounds(32, 368, 81, 38);
    nextButton.setBounds(128, 377, 40, 21);
    backButton.setBounds(187, 377, 44, 21);
    recButton.setBounds(249, 368, 39, 39);
    setButton.setBounds(331, 377, 52, 24);
    patternRowView->setBounds(kPatternRowBounds);
    for (int lane = 0; lane < kLanes; ++lane) {
        Btn& a = *laneButtonsA[static_cast<size_t>(lane)];
        a.setBounds(kRowAX, kRowAY + kRowAPitch * lane, laneButtonWidth(drumLaneLabel(lane)), kLaneButtonHeight);
        const int x = juce::roundToInt(kRowBX + kRowBPitch * static_cast<float>(lane));
        laneButtonsB[static_cast<size_t>(lane)]->setBounds(x, kRowBY, kLaneButtonMinWidth, kLaneButtonHeight);
    }
    placeVoiceControls();
}

juce::Rectangle<float> DrumSection::patternCellBounds(int n) const { return patternRowView->circle(n); }

void DrumSection::selectLane(int lane) {
    // The panel's own copy changes at once, ahead of the next refresh. The model must get the lane
    // as well, since refresh overwrites selectedLane with the model's value and would undo the
    // choice.
    selectedLane = lane;
    act(*ctx, [lane](app::Lyrane& model) {
        model.selectedDrumLane = lane;
        model.auditionDrum(lane);
    });
}

void DrumSection::toggleSync() {
    act(*ctx, [](app::Lyrane& model) { model.toggleFollowPlayback(); });
}

void DrumSection::pressRec() {
    // The test and the toggle share one act call, so both see the same state of the model.
    // copyShown is filled in by reference and read afterwards, which needs act to have run the
    // lambda before it returns. The hint is shown outside the lambda, and recording is left as it
    // was in that case.
    bool copyShown = false;
    act(*ctx, [&copyShown](app::Lyrane& model) {
        copyShown = model.isShowingCopy();
        if (!copyShown) model.toggleRecord();
    });
    if (copyShown) showRecHint(recButton);
}

void DrumSection::refresh(const app::Lyrane& model, bool dirty) {
    // As unsigned, a negative lane becomes a huge number, so one comparison rejects both ends: -1
    // and 11 leave the previous lane in place. This runs before the grid and the lane buttons are
    // refreshed, as they go by selectedLane.
    if (static_cast<unsigned>(model.selectedDrumLane) < static_cast<unsigned>(kLanes))
        selectedLane = model.selectedDrumLane;
    grid->refresh(model, dirty);
    // dontSendNotification matters here and below: in JUCE a notified change of toggle state
    // counts as a click and would run onClick, which would toggle the model again.
    syncButton.setToggleState(model.followPlayback, juce::dontSendNotification);
    const juce::String kitText = "Kit: " + juce::String::fromUTF8(model.drumKitName.c_str());
    if (kitButton.getButtonText() != kitText) kitButton.setButtonText(kitText);
    soloButton.setToggleState(model.drumSolo, juce::dontSendNotification);
    for (int lane = 0; lane < kLanes; ++lane) {
        laneButtonsA[static_cast<size_t>(lane)]->setToggleState(lane == selectedLane, juce::dontSendNotification);
        laneButtonsB[static_cast<size_t>(lane)]->setToggleState(lane == selectedLane, juce::dontSendNotification);
    }
    refreshVoiceControls(model);

    const bool playing = isPlaying(model);
    playButton.setToggleState(playing, juce::dontSendNotification);
    const juce::String playText = playing ? "STOP" : "PLAY";
    if (playButton.getButtonText() != playText) playButton.setButtonText(playText);

    const bool copyShown = model.isShowingCopy();
    // The button is dimmed but not disabled, so a press still reaches pressRec and brings up the
    // hint.
    recButton.setAlpha(copyShown ? kDrumsDimmed : 1.0f);
    recButton.setTooltip(copyShown ? kRecHintText : "REC: record into ORIGINAL");

    // The pattern row is refreshed before refreshSetButton, which reads its setKind; the other way
    // round the button would show the set of the previous refresh.
    patternRowView->refresh(model);
    const juce::String rangeTip = copyToRangeTooltip(model.editingSeq, model.loopLo, model.loopHi);
    if (copyToRangeButton.getTooltip() != rangeTip) copyToRangeButton.setTooltip(rangeTip);
    refreshSetButton();
    recButton.setToggleState(model.recording, juce::dontSendNotification);
    nextButton.setToggleState(model.nextChain, juce::dontSendNotification);
}

void DrumSection::refreshSetButton() {
    const int kind = std::clamp(patternRowView->setKind, 0, 2);
    const juce::String text = kSetTexts[static_cast<size_t>(kind)];
    if (setButton.getButtonText() != text) setButton.setButtonText(text);
    // The kind is compared with the one kept in the button's properties, so a refresh without a
    // change of set skips the restyling and the repaint.
    if (static_cast<int>(setButton.getProperties()[StyleProperty::set]) != kind) {
        styleSet(setButton, static_cast<SetKind>(kind), SetFill::solid, kSetFont, kSetRadius);
        setButton.repaint();
    }
    // The button stays on whichever set plays; only its text and style tell the sets apart.
    setButton.setToggleState(true, juce::dontSendNotification);
}

}  // namespace lr8::gui

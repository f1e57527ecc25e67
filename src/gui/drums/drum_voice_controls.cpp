// The lower part of the drum panel: the mix and voice knobs of the selected
// lane, its FM algorithm, Reset and Hit, and the drum delay's switch and knobs.

#include <cmath>

#include "gui/drums/drum_section.h"
#include "gui/drums/drum_delay_captions.h"
#include "gui/drums/drum_value_texts.h"
#include "gui/kit/model_access.h"
#include "gui/look/fonts.h"
#include "gui/look/palette.h"
#include "gui/look/style_setters.h"
#include "gui/look/view_colours.h"
#include "mix/drums/drum_defaults.h"

namespace lr8::gui {

namespace {

using Format = juce::String (*)(double);

// A knob of the lane's mix. The key is handed to setDrumLaneParam. Its doubleClick value is fixed
// here for all lanes, unlike the voice knobs, which take theirs from the lane's default voice.
struct MixKnob {
    const char* key;
    const char* caption;
    double min;
    double max;
    Format format;
    const char* hint;
    double doubleClick;
    int x;  // the knob's left edge; 0: hidden
};

// The rows are matched by index with laneKnobs and with mixValues in refreshVoiceControls, so
// adding or moving one means changing those too. The send row has x 0: its knob is still built and
// synced but gets no cap and no bounds.
constexpr std::array<MixKnob, 5> kMixKnobs = {{
    {"level", "LEVEL", 0, 1, drumPercentText, "output level", 1.0, 42},
    {"tune", "TUNE", -24, 24, drumTuneText, "pitch, semitones", 0.0, 103},
    {"tone", "TONE", 0, 1, drumPercentText, "brightness", 0.5, 156},
    {"decay", "DECAY SCALE", 0, 1, drumPercentText, "decay, all", 0.5, 213},
    {"send", "ECHO SEND", 0, 1, drumPercentText, "", 0.0, 0},
}};

struct VoiceKnob {
    const char* key;
    const char* caption;
    double min;
    double max;
    // True needs a min above 0, as a logarithmic range cannot reach zero; the rows that set it
    // start at 0.001 or higher.
    bool logScale;
    Format format;
    const char* hint;
    double centreX;  // 0: hidden
};

// The order is that of voiceValues, which supplies both the shown values and the double-click
// values by index. Swapping two rows here alone would show one number on another's knob.
constexpr std::array<VoiceKnob, 11> kVoiceKnobs = {{
    {"pEnv", "PITCH ENV", 0, 60, false, drumPitchEnvText, "sweep depth", 297.75},
    {"pTime", "PITCH TIME", 0.001, 0.5, true, drumTimeText, "sweep speed", 353.75},
    {"ratio", "RATIO", 0.25, 12, true, drumRatioText, "operator relation", 409.75},
    {"fmAmt", "FM AMOUNT", 0, 1, false, drumPercentText, "index peak", 466.75},
    {"fmDec", "FM DECAY", 0.002, 3, true, drumTimeText, "index envelope", 523.25},
    {"fb", "FEEDBACK", 0, 1, false, drumPercentText, "grit \xe2\x86\x92 noise", 580.25},
    {"warp", "WARP", 0, 1, false, drumPercentText, "wavefold", 637.25},
    {"noise", "NOISE", 0, 1, false, drumPercentText, "air / snap", 692.75},
    {"dec", "DECAY", 0.015, 4, true, drumTimeText, "amp envelope", 747.25},
    {"drive", "DRIVE", 0, 1, false, drumPercentText, "saturation", 810.25},
    {"blend", "BLEND", 0, 1, false, drumBlendText, "hybrid A \xe2\x86\x94 FM", 0},
}};

struct EchoKnob {
    const char* paramId;
    const char* caption;
    const char* hint;
    double centreX;
};

constexpr std::array<EchoKnob, 5> kEchoKnobs = {{
    {"knobDrumEchoDiv", "DIVISION", "tempo-synced", 441.25},
    {"knobDrumEchoFb", "FEEDBACK", "repeats", 525.25},
    {"knobDrumEchoTone", "TONE", "repeats darken", 609.25},
    {"knobDrumEchoWow", "WOW", "tape wobble", 694.75},
    {"knobDrumEchoWet", "WET", "echo return", 780.25},
}};

// The position is the algorithm's number in the model. The select's ids are one higher because a
// combo box keeps id 0 for no selection: Ring is 2 in the model and id 3 in the list.
constexpr std::array<const char*, 4> kAlgorithms = {"Deep", "Clang", "Ring", "Crush"};
constexpr int kKnobY = 603;
constexpr int kKnobWidth = 56;
constexpr int kKnobHeight = 55;
constexpr int kMixDial = 32;
constexpr KnobCap kCapKindLane = KnobCap::midDrums;
constexpr KnobCap kCapKindEcho = KnobCap::delayDrums;
constexpr int kEchoDial = 27;
constexpr int kEchoY = 471;
constexpr int kEchoHeight = 87;
// Neighbouring echo knobs stand at least 84 apart, so boxes of 80 centred on them do not overlap.
constexpr float kEchoCaptionWidth = 80;
constexpr float kEchoCaptionHeight = 12;
const juce::Colour kCaptionColour = Light::caption;  // as the backdrop's captions
constexpr const char* kEchoOnParam = "knobDrumEchoOn";
const juce::Colour kAlgoText = ViewColours::selectText;

// Some hints hold arrows as UTF-8 bytes, which the plain string constructor would not decode.
juce::String text(const char* utf8) { return juce::String::fromUTF8(utf8); }

// The eleven voice numbers in the table's order.
std::array<double, 11> voiceValues(const mix::DrumVoice& v) {
    return {v.pEnv, v.pTime, v.ratio, v.fmAmt, v.fmDec, v.fb, v.warp, v.noise, v.dec, v.drive, v.blend};
}

// The last argument makes a single click with Alt held return to the value too.
void setDoubleClickValue(PlainKnob& knob, double value) {
    knob.slider.setDoubleClickReturnValue(true, value, juce::ModifierKeys::altModifier);
}

}  // namespace

// Each box is centred on its knob and starts at the knob's bottom edge: y is 471 + 87 = 558, and
// DIVISION spans 401.25 to 481.25. The knobs are placed from the same table, so moving a row moves
// both.
void paintDrumDelayCaptions(juce::Graphics& g) {
    g.setFont(makeFont(10.0f, true));
    g.setColour(kCaptionColour);
    for (const EchoKnob& row : kEchoKnobs) {
        const juce::Rectangle<float> box(static_cast<float>(row.centreX) - kEchoCaptionWidth / 2,
                                         static_cast<float>(kEchoY + kEchoHeight), kEchoCaptionWidth,
                                         kEchoCaptionHeight);
        g.drawText(row.caption, box, juce::Justification::centred, false);
    }
}

// Has to run before placeVoiceControls and refreshVoiceControls, which use the knobs created here
// through their pointers. The callbacks read selectedLane when they fire, so the same knobs serve
// whichever lane is selected and need no rebuilding when it changes.
void DrumSection::buildVoiceControls() {
    for (size_t i = 0; i < kMixKnobs.size(); ++i) {
        const MixKnob& row = kMixKnobs[i];
        auto knob = std::make_unique<PlainKnob>(text(row.caption), row.min, row.max, row.min, nullptr,
                                                row.format, false);
        knob->dialSize = kMixDial;
        knob->hint = text(row.hint);
        const std::string key = row.key;
        // The outer lambda keeps its own copy of the key, as it outlives this pass of the loop.
        // The inner one borrows v and the key, so it must run before act returns.
        knob->onChange = [this, key](double v) {
            act(*ctx, [&](app::Lyrane& model) { model.setDrumLaneParam(selectedLane, key, v); });
        };
        if (row.x > 0) knob->setCap(kCapKindLane);
        laneKnobs[i] = std::move(knob);
    }
    for (size_t j = 0; j < kVoiceKnobs.size(); ++j) {
        const VoiceKnob& row = kVoiceKnobs[j];
        auto knob = std::make_unique<PlainKnob>(text(row.caption), row.min, row.max, row.min, nullptr,
                                                row.format, row.logScale);
        knob->hint = text(row.hint);
        const std::string key = row.key;
        knob->onChange = [this, key](double v) {
            act(*ctx, [&](app::Lyrane& model) { model.setDrumVoiceParam(selectedLane, key, v); });
        };
        knob->setCap(kCapKindLane);
        voiceKnobs[j] = std::move(knob);
    }

    for (size_t a = 0; a < kAlgorithms.size(); ++a) algoSelect.addItem(kAlgorithms[a], static_cast<int>(a) + 1);
    styleBaked(algoSelect, {.size = 11.0f, .arrow = true});
    algoSelect.setColour(juce::ComboBox::textColourId, kAlgoText);
    algoSelect.onSelect = [this](int id) {
        act(*ctx, [&](app::Lyrane& model) { model.setDrumAlgo(selectedLane, id - 1); });
    };

    stylePic(resetButton, ButtonPicture::reset);
    resetButton.onClick = [this] { act(*ctx, [this](app::Lyrane& model) { model.resetDrumVoice(selectedLane); }); };
    stylePic(hitButton, ButtonPicture::hit);
    hitButton.onClick = [this] { act(*ctx, [this](app::Lyrane& model) { model.auditionDrum(selectedLane); }); };

    echoSwitch.setTooltip("Delay on / off (off: nothing is rendered)");
    echoSwitch.onClick = [this] { flipEchoSwitch(); };
    for (size_t j = 0; j < kEchoKnobs.size(); ++j) {
        const EchoKnob& row = kEchoKnobs[j];
        auto knob = std::make_unique<KnobView>(ctx, row.paramId, row.caption, nullptr);
        knob->dialSize = kEchoDial;
        knob->setCap(30, 30, kCapKindEcho);
        knob->hint = row.hint;
        echoKnobs[j] = std::move(knob);
    }
}

void DrumSection::placeVoiceControls() {
    for (size_t i = 0; i < kMixKnobs.size(); ++i)
        if (kMixKnobs[i].x > 0) laneKnobs[i]->setBounds(kMixKnobs[i].x, kKnobY, kKnobWidth, kKnobHeight);
    // The centre is rounded before half the width comes off: 297.75 gives 298 - 28 = 270. A row
    // with centre 0 is passed over.
    for (size_t j = 0; j < kVoiceKnobs.size(); ++j)
        if (kVoiceKnobs[j].centreX > 0)
            voiceKnobs[j]->setBounds(juce::roundToInt(kVoiceKnobs[j].centreX) - kKnobWidth / 2, kKnobY, kKnobWidth,
                                     kKnobHeight);
    algoSelect.setBounds(31, 554, 94, 18);
    hitButton.setBounds(145, 555, 46, 16);
    placePic(resetButton, {392.5f, 1104.6f}, {0.0f, 0.0f});
    echoSwitch.setBounds(390, 458, 21, 21);
    for (size_t j = 0; j < kEchoKnobs.size(); ++j)
        echoKnobs[j]->setBounds(juce::roundToInt(kEchoKnobs[j].centreX) - 30, kEchoY, 60, kEchoHeight);
}

// Shows the model's state for the selected lane, which has to be a valid index into drumLanes and
// drumVoices. The voice knobs' double-click values are set anew on each call because their
// defaults are looked up by lane.
void DrumSection::refreshVoiceControls(const app::Lyrane& model) {
    const auto lane = static_cast<size_t>(selectedLane);
    for (size_t i = 0; i < kMixKnobs.size(); ++i) setDoubleClickValue(*laneKnobs[i], kMixKnobs[i].doubleClick);
    const std::array<double, 11> defaults = voiceValues(mix::defaultDrumFm(selectedLane));
    for (size_t j = 0; j < voiceKnobs.size(); ++j) setDoubleClickValue(*voiceKnobs[j], defaults[j]);

    const mix::DrumLaneMix& mix = model.drumLanes[lane];
    const std::array<double, 5> mixValues = {mix.level, mix.tune, mix.tone, mix.decay, mix.send};
    for (size_t i = 0; i < laneKnobs.size(); ++i) laneKnobs[i]->syncValue(mixValues[i]);

    const mix::DrumVoice& voice = model.drumVoices[lane];
    algoSelect.syncSelectedId(voice.algo + 1);
    const std::array<double, 11> values = voiceValues(voice);
    for (size_t j = 0; j < voiceKnobs.size(); ++j) voiceKnobs[j]->syncValue(values[j]);

    for (auto& knob : echoKnobs) knob->refresh(model);
    // With a notification this would count as a click, and flipEchoSwitch would change the model
    // while it is only being shown.
    echoSwitch.setToggleState(model.isDrumEchoOn(), juce::dontSendNotification);
}

// Works out the new state from the switch itself, so the switch must not toggle on its own click,
// or the two flips would cancel out. The switch shows the new state at once, before the model is
// asked to follow.
void DrumSection::flipEchoSwitch() {
    const bool on = !echoSwitch.getToggleState();
    echoSwitch.setToggleState(on, juce::dontSendNotification);
    act(*ctx, [on](app::Lyrane& model) {
        if (app::Param* param = model.findParam(kEchoOnParam)) param->set(on ? 1 : 0);
    });
}

}  // namespace lr8::gui

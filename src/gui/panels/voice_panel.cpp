/*
 * Edits and shows the voice, delay and reverb settings of the model's active slot. A click or a
 * knob move goes through editVoice or editReverb, which change a copy of the slot's block and
 * store it; the handlers leave the widgets' state alone. The stored settings come back through
 * refresh, which sets lamps, knob values, dimming and the header text. The TIME knob has two
 * meanings, and syncShown, kept by refresh, tells its text which one is on show. What is not a
 * child component, such as rules and captions, is drawn by paint.
 */
#include "gui/panels/voice_panel.h"

#include <cmath>

#include "files/sound/delay_sync.h"
#include "files/sound/slot_sound_push.h"
#include "gui/kit/group_caption.h"
#include "gui/kit/model_access.h"
#include "gui/look/fonts.h"
#include "gui/look/palette.h"
#include "gui/look/style_setters.h"
#include "gui/panels/panel_card.h"
#include "gui/panels/panel_formatters.h"
#include "session/lyrane.h"

namespace lr8::gui {

namespace {
constexpr KnobCap kVoicePanelCapKind = KnobCap::midDrums;
constexpr double kTimeStart = 0.404869556;  // 250 ms
constexpr int kDelayKnobX = 316;
constexpr int kReverbKnobX = 652;
constexpr int kVoicePanelKnobStep = 60;
constexpr int kVoicePanelKnobY = 14;
constexpr int kVoicePanelKnobW = 56;
constexpr int kVoicePanelKnobH = 55;
constexpr int kCaptionY = 70;
constexpr int kVoicePanelRuleLeft = 228;
constexpr int kRuleRight = 564;
constexpr float kHeaderFont = 10.5f;
constexpr float kVoiceDimmed = 0.5f;

const char* const kPolyTip = "POLY: chords -- every key its own voice (off: one voice, a line)";
const char* const kUnisonTip = "UNISON: voices stacked on each key, a fatter sound";
const char* const kPolyFixedTip = "This sound always plays chords";
const char* const kNoUnisonTip = "This sound has no unison";
const char* const kMillie = "millie";

// Dimming is the only sign that an effect is off: its knobs stay enabled, so they can be set
// before it is switched on.
float dimUnless(bool on) { return on ? 1.0f : kVoiceDimmed; }
}  // namespace

VoicePanel::VoicePanel(ViewContext* context)
    : time(
          "TIME", 0, 1, kTimeStart,
          [this](double x) {
              // With SYNC on, the 0..1 travel is read as eleven note steps, 0 to 10: at 0.34,
              // lround(3.4) stores div 3, and the next refresh puts the knob at 0.3. Time and div
              // are separate fields, so switching SYNC off brings back the free time set earlier.
              editVoice([x](files::VoiceSettings& v, const std::string&) {
                  if (v.sync)
                      v.div = static_cast<int>(std::lround(10 * x));
                  else
                      v.time = x;
              });
          },
          [this](double x) {
              // Must round as the edit above does, or the text would name another note than the
              // one stored. It goes by syncShown and not by the model, so it changes mode only
              // when refresh has run.
              return syncShown ? juce::String(files::syncNoteName(static_cast<int>(std::lround(10 * x))))
                               : formatDelayMs(x);
          },
          false),
      feedback(
          "FEEDBACK", 0, 1, 0.3,
          [this](double x) { editVoice([x](files::VoiceSettings& v, const std::string&) { v.feedback = x; }); },
          formatPercent, false),
      stereo(
          "STEREO", 0, 1, 0.3,
          [this](double x) { editVoice([x](files::VoiceSettings& v, const std::string&) { v.stereo = x; }); },
          formatPercent, false),
      delayMix(
          "MIX", 0, 1, 0.3,
          [this](double x) { editVoice([x](files::VoiceSettings& v, const std::string&) { v.mix = x; }); },
          formatPercent, false),
      size(
          "SIZE", 0, 1, 0.6, [this](double x) { editReverb([x](files::ReverbSettings& r) { r.size = x; }); },
          formatPercent, false),
      decay(
          "DECAY", 0, 1, 0.4, [this](double x) { editReverb([x](files::ReverbSettings& r) { r.decay = x; }); },
          formatDecaySeconds, false),
      reverbMix(
          "MIX", 0, 1, 0.25, [this](double x) { editReverb([x](files::ReverbSettings& r) { r.mix = x; }); },
          formatPercent, false),
      ctx(context) {
    for (auto* button : {&poly, &unison, &delay, &reverb}) styleRole(*button, ButtonRole::lamp, 11);
    styleRole(sync, ButtonRole::lamp, 10);
    poly.setTooltip(kPolyTip);
    unison.setTooltip(kUnisonTip);
    delay.setTooltip("DELAY: the slot's echo -- TIME, FEEDBACK, STEREO (0 mono, 100 ping-pong), MIX");
    sync.setTooltip(
        "SYNC: the delay's TIME follows Lyrane's tempo -- TIME then picks the note value (1/16, 1/8., 1/4 ...)");
    reverb.setTooltip(
        "REVERB: the slot's own room -- SIZE, DECAY, MIX (the slot keeps it when you load another sound)");

    poly.onClick = [this] {
        editVoice([](files::VoiceSettings& v, const std::string& engine) {
            v.poly = !v.poly;
            // On this one engine POLY and UNISON exclude each other, so switching one on switches
            // the other off in the same edit. Switching one off leaves the other as it is, so both
            // may be off.
            if (v.poly && engine == kMillie) v.unison = false;
        });
    };
    unison.onClick = [this] {
        editVoice([](files::VoiceSettings& v, const std::string& engine) {
            v.unison = !v.unison;
            if (v.unison && engine == kMillie) v.poly = false;
        });
    };
    delay.onClick = [this] { editVoice([](files::VoiceSettings& v, const std::string&) { v.delay = !v.delay; }); };
    sync.onClick = [this] { editVoice([](files::VoiceSettings& v, const std::string&) { v.sync = !v.sync; }); };
    reverb.onClick = [this] { editReverb([](files::ReverbSettings& r) { r.on = !r.on; }); };

    for (auto* button : {&poly, &unison, &delay, &reverb, &sync}) addAndMakeVisible(*button);
    for (auto* knob : delayKnobs()) {
        knob->setCap(kVoicePanelCapKind);
        addAndMakeVisible(*knob);
    }
    for (auto* knob : reverbKnobs()) {
        knob->setCap(kVoicePanelCapKind);
        addAndMakeVisible(*knob);
    }
}

std::array<PlainKnob*, 4> VoicePanel::delayKnobs() { return {&time, &feedback, &stereo, &delayMix}; }
std::array<PlainKnob*, 3> VoicePanel::reverbKnobs() { return {&size, &decay, &reverbMix}; }

// The active slot is looked up when the edit runs, so an edit goes to the slot active at that
// moment, whatever the panel last showed. The change gets the engine's name as well, because the
// POLY and UNISON rule depends on it.
void VoicePanel::editVoice(const VoiceChange& change) {
    act(*ctx, [&](app::Lyrane& model) {
        const auto& slot = model.slots[static_cast<std::size_t>(model.activeSlot)];
        files::VoiceSettings copy = slot.voice;
        change(copy, slot.sound.engine);
        model.setSlotVoice(model.activeSlot, copy);
    });
}

void VoicePanel::editReverb(const ReverbChange& change) {
    act(*ctx, [&](app::Lyrane& model) {
        files::ReverbSettings copy = model.slots[static_cast<std::size_t>(model.activeSlot)].reverb;
        change(copy);
        model.setSlotReverb(model.activeSlot, copy);
    });
}

void VoicePanel::refresh(const app::Lyrane& model, bool) {
    const auto& slot = model.slots[static_cast<std::size_t>(model.activeSlot)];
    const std::string& engine = slot.sound.engine;
    const files::VoiceSettings& v = slot.voice;
    const files::ReverbSettings& r = slot.reverb;

    const bool hasPoly = files::engineHasPolySwitch(engine);
    const bool hasUnison = files::engineHasUnison(engine);
    poly.setEnabled(hasPoly);
    unison.setEnabled(hasUnison);
    // An engine without the switch shows a fixed state: lit for bobby, dark for the others. For
    // millie, stored settings with both flags set show UNISON alone, the same exclusion the click
    // handlers keep.
    const bool polyLit = hasPoly ? v.poly && !(engine == kMillie && v.unison) : engine == "bobby";
    // No notification here or on the lamps below: it would count as a click, run onClick and flip
    // the setting that is just being shown.
    poly.setToggleState(polyLit, juce::dontSendNotification);
    unison.setToggleState(hasUnison && v.unison, juce::dontSendNotification);
    poly.setTooltip(hasPoly ? kPolyTip : kPolyFixedTip);
    unison.setTooltip(hasUnison ? kUnisonTip : kNoUnisonTip);
    delay.setToggleState(v.delay, juce::dontSendNotification);
    sync.setToggleState(v.sync, juce::dontSendNotification);

    const bool syncWas = syncShown;
    syncShown = v.sync;
    // Brings the stored value onto the knob's 0..1 scale, the reverse of the edit: div 3 gives
    // 0.3.
    time.syncValue(v.sync ? v.div / 10.0 : v.time);
    // The position can be the same in both modes, for example time 0.3 and div 3, while the text
    // under it differs. A change of mode therefore asks for a repaint of its own.
    if (syncShown != syncWas) time.repaint();
    feedback.syncValue(v.feedback);
    stereo.syncValue(v.stereo);
    delayMix.syncValue(v.mix);
    bool alphaChanged = false;
    // The |= calls setAlphaChanged for each knob even after one has reported a change; a
    // short-circuiting || would leave the rest at their old alpha.
    for (auto* knob : delayKnobs()) alphaChanged |= setAlphaChanged(*knob, dimUnless(v.delay));

    reverb.setToggleState(r.on, juce::dontSendNotification);
    size.syncValue(r.size);
    decay.syncValue(r.decay);
    reverbMix.syncValue(r.mix);
    for (auto* knob : reverbKnobs()) alphaChanged |= setAlphaChanged(*knob, dimUnless(r.on));

    const juce::String shown = juce::String(slot.role) + juce::String::fromUTF8("  \xc2\xb7  ") +
                               juce::String::fromUTF8(slot.sound.name.c_str());
    // The header and the knob captions are painted by the panel and not by the knobs, so a change
    // in either needs the whole panel drawn again. When neither changed, a refresh leaves the
    // panel's own drawing alone.
    if (alphaChanged || shown != header) {
        header = shown;
        repaint();
    }
}

// Positions are fixed pixels and do not follow the panel's size. The four delay knobs start at
// 316, 376, 436 and 496; the last ends at 552, left of the rule at 564. Another knob or a wider
// step would cross that rule.
void VoicePanel::resized() {
    poly.setBounds(24, 40, 84, 24);
    unison.setBounds(116, 40, 84, 24);
    sync.setBounds(246, 26, 60, 20);
    delay.setBounds(242, 50, 68, 24);
    reverb.setBounds(578, 40, 68, 24);
    const auto delays = delayKnobs();
    for (std::size_t i = 0; i < delays.size(); ++i)
        delays[i]->setBounds(kDelayKnobX + kVoicePanelKnobStep * static_cast<int>(i), kVoicePanelKnobY,
                             kVoicePanelKnobW, kVoicePanelKnobH);
    const auto reverbs = reverbKnobs();
    for (std::size_t i = 0; i < reverbs.size(); ++i)
        reverbs[i]->setBounds(kReverbKnobX + kVoicePanelKnobStep * static_cast<int>(i), kVoicePanelKnobY,
                              kVoicePanelKnobW, kVoicePanelKnobH);
}

void VoicePanel::paint(juce::Graphics& g) {
    const int h = getHeight();
    paintPanelCard(g, getWidth(), h);
    paintCardRuleV(g, kVoicePanelRuleLeft, 12, h - 12);
    paintCardRuleV(g, kRuleRight, 12, h - 12);
    paintGroupCaption(g, {18, 8, 202, 14}, "Voice");
    paintGroupCaption(g, {236, 8, 200, 14}, "Delay");
    paintGroupCaption(g, {572, 8, 200, 14}, "Reverb");
    g.setColour(Light::caption);
    g.setFont(makeFont(kHeaderFont, false));
    // Right-aligned so that it ends at 216, short of the rule at 228. A long sound name is cut
    // with an ellipsis.
    g.drawText(header, juce::Rectangle<int>(64, 9, 152, 13), juce::Justification::centredRight, true);
    // Each caption is 60 wide, 2 more than its knob on either side, which equals the knob step:
    // neighbouring captions touch but do not overlap. They start at 70, just below the knobs'
    // lower edge at 69.
    for (auto* knob : delayKnobs()) paintKnobCaption(g, *knob, {knob->getX() - 2, kCaptionY, 60, 11});
    for (auto* knob : reverbKnobs()) paintKnobCaption(g, *knob, {knob->getX() - 2, kCaptionY, 60, 11});
}

}  // namespace lr8::gui

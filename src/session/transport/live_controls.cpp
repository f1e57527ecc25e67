/*
 * Makes the live knobs from stored settings and carries their moves to the engine. The callbacks
 * check engineLive before they send, so a knob can be moved and its setting stored while no engine
 * runs. The wheel and the bend are kept in percent but sent as 0 to 1 and -1 to 1. Other methods
 * find the knobs by name, so those names must stay in step with the findParam calls.
 */
#include <array>
#include <cmath>

#include "json/ecma_math.h"
#include "json/number_text.h"
#include "session/lyrane.h"

namespace lr8::app {

using json::mathMax;
using json::mathMin;
using json::mathRound;
using json::numberToString;

namespace {

double clampUnit(double x) { return mathMax(0, mathMin(1, x)); }

std::string percentLabel(double value) { return numberToString(mathRound(value * 100)) + "%"; }

std::string echoDivLabel(double value) {
    static constexpr std::array<const char*, 6> kDivisions = {"1/4", "1/8.", "1/8", "1/8T", "1/16", "1/16T"};
    const double index = mathRound(value);
    // Written as a negated test so that NaN also ends here, before the cast to an index.
    if (!(index >= 0 && index < static_cast<double>(kDivisions.size()))) return "?";
    return kDivisions[static_cast<std::size_t>(index)];
}

struct EchoKnob {
    const char* name;
    EchoSetting setting;
    double defaultValue;
    double max;
};

// Each name serves twice: "Fb" makes the knob "knobDrumEchoFb" and the setting "drumEchoFb". Div
// counts through the labels above, so its default 4 reads "1/16" and its maximum 5 is the last
// entry.
constexpr std::array<EchoKnob, 5> kEchoKnobs = {{
    {"Div", EchoSetting::Div, 4, 5},
    {"Fb", EchoSetting::Fb, 0.3, 1},
    {"Tone", EchoSetting::Tone, 0.5, 1},
    {"Wow", EchoSetting::Wow, 0.35, 1},
    {"Wet", EchoSetting::Wet, 0.28, 1},
}};

}  // namespace

void Lyrane::restoreLiveSettings() {
    const double storedWheel = loadNumberSetting("modWheel", 0);
    // Stored as 0 to 1, kept as a whole percent: 0.5 becomes 50. Larger values count as 1; zero,
    // negative or NaN leaves modWheel as it was.
    if (storedWheel > 0) modWheel = mathRound(mathMin(1, storedWheel) * 100);
    sustain = storage->get(settingKey("sustainPedal")) == std::optional<std::string>("1");

    addParam(
        "knobPitchBend", -1, 1, 0, 0,
        [this](double v) { return numberToString(mathRound(activeBendRange().centsAt(v))) + " ct"; },
        [this](double v) {
            pitchBend = v * 100;
            sendPitchBend();
        });

    Param* wheel = addParam("knobModWheel", 0, 1, 0, 0, percentLabel, [this](double v) {
        modWheel = mathRound(v * 100);
        if (engineLive) io->sendEvent(activeSlot, {synths::SlotEventType::ModWheel, 0, clampUnit(v), 0});
        saveNumberSetting("modWheel", v);
    });
    wheel->value = clampUnit(modWheel / 100);

    for (const EchoKnob& knob : kEchoKnobs) {
        // Local copies for the callback to capture, as it outlives this turn of the loop.
        const std::string name = knob.name;
        const EchoSetting setting = knob.setting;
        addParam("knobDrumEcho" + name, 0, knob.max, loadNumberSetting("drumEcho" + name, knob.defaultValue), 0,
                 setting == EchoSetting::Div ? echoDivLabel : percentLabel, [this, name, setting](double v) {
                     double sent = v;
                     // While the echo is off the engine gets 0, yet the knob's own value is
                     // stored. With 0.28 on the knob, switching the echo on then sends 0.28.
                     if (setting == EchoSetting::Wet && !isDrumEchoOn()) sent = 0;
                     if (engineLive) io->setEcho(setting, sent);
                     saveNumberSetting("drumEcho" + name, v);
                 });
    }

    addParam(
        "knobDrumEchoOn", 0, 1, loadNumberSetting("drumEchoOn", 0), 1,
        [](double v) { return std::string(v > 0.5 ? "on" : "off"); },
        [this](double v) {
            if (engineLive) {
                const Param* wet = findParam("knobDrumEchoWet");
                io->setEcho(EchoSetting::Wet, v > 0.5 && wet ? wet->value : 0);
            }
            saveNumberSetting("drumEchoOn", v);
        });

    instrumentMaster = mathRound(loadNumberSetting("instrumentMaster", 100));
}

void Lyrane::addTempoParam() {
    Param* tempo = addParam(
        "knobTempo", 40, 220, loadNumberSetting("seqTempo", 120), 0,
        [](double v) { return numberToString(mathRound(v)) + " BPM"; },
        [this](double v) {
            // Set first, so that whatever the calls below read of the tempo is already new.
            bpm = v;
            if (engineLive) io->setEcho(EchoSetting::Resync, 0);
            syncDelayTimes();
            saveNumberSetting("seqTempo", v);
        });
    // Playback divides by bpm, so it takes the knob's starting value now instead of waiting for
    // the first move.
    bpm = tempo->value;
}

// Silent means not stored. MIDI pedal messages and the slot switch come in that way, so they leave
// the remembered pedal alone.
void Lyrane::setSustainPedal(bool down, bool silent) {
    sustain = down;
    if (engineLive) io->sendEvent(activeSlot, {synths::SlotEventType::Sustain, 0, down ? 1.0 : 0.0, 0});
    if (!silent) saveNumberSetting("sustainPedal", down ? 1 : 0);
}

// Takes x as 0 to 1 and leaves modWheel itself unchanged. Only the value sent is clamped.
void Lyrane::setModWheel(double x, bool silent) {
    if (engineLive) io->sendEvent(activeSlot, {synths::SlotEventType::ModWheel, 0, clampUnit(x), 0});
    if (!silent) saveNumberSetting("modWheel", x);
}

void Lyrane::sendPitchBend() {
    if (engineLive) {
        io->sendEvent(activeSlot, {synths::SlotEventType::PitchBend, 0, mathMax(-1, mathMin(1, pitchBend / 100)), 0});
    }
}

void Lyrane::setInstrumentMaster(double percent) {
    // Infinity and NaN stop here, before they can reach the engine or the settings.
    if (!std::isfinite(percent)) return;
    instrumentMaster = percent;
    if (engineLive) {
        // The level glides to its target instead of jumping; 80 percent aims at 0.8.
        io->automate(AutomationTarget::InstrumentMaster, 0, AutomationKind::SetTargetAtTime, percent / 100,
                     io->currentTime(), 0.01);
    }
    saveNumberSetting("instrumentMaster", percent);
}

void Lyrane::resetPitchBend() {
    // Set here as well, so the bend is 0 even if the knob has not been made.
    pitchBend = 0;
    if (Param* bend = findParam("knobPitchBend")) {
        bend->set(0);
        hooks->paramChanged(bend);
    }
}

void Lyrane::resetEveryPitchBend() {
    resetPitchBend();
    for (int i = 0; i < kSlots; ++i) {
        // The knob speaks for the active slot alone, so the others get their centre event
        // directly.
        if (i != activeSlot) centrePitchBend(i);
    }
}

void Lyrane::centrePitchBend(int slot) {
    if (engineLive && slots[slot].setUp) io->sendEvent(slot, {synths::SlotEventType::PitchBend, 0, 0, 0});
}

// Worked out afresh on each call, so the knob's label in cents follows a change of slot or sound.
synths::BendRange Lyrane::activeBendRange() const {
    return synths::bendRangeOf(slots[activeSlot].sound.engine, files::pushedParams(slotSoundRecords(activeSlot)));
}

}  // namespace lr8::app

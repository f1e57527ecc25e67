/*
 * Builds the session object and connects it to an engine. The constructor fills the slots with
 * default patterns before it reads the stored session over them, then starts the periodic work.
 * ensureEngine sends the model later, and engineLive makes repeated calls return at once.
 * engineReplaced clears that flag and the records of what each slot was sent, then runs
 * ensureEngine again for the new engine.
 */
#include "session/lyrane.h"

#include "session/random.h"

namespace lr8::app {

namespace {
constexpr double kSessionSavePeriodMs = 5000;
constexpr double kSlotActivityPeriodMs = 300;
}  // namespace

std::array<double, Lyrane::kPositions> Lyrane::filled(double value) {
    std::array<double, kPositions> points;
    points.fill(value);
    return points;
}

std::array<mix::DrumVoice, Lyrane::kDrumLanes> Lyrane::defaultDrumVoices() {
    std::array<mix::DrumVoice, kDrumLanes> voices;
    mix::initDrumVoices(voices);
    return voices;
}

Lyrane::Lyrane(EngineIo* io, TimerQueue* timers, model::KeyValueStorage* storage, UiHooks* hooks,
               std::function<double()> random)
    : io(io), timers(timers), storage(storage), hooks(hooks ? hooks : &builtInHooks), random(std::move(random)) {
    // The parameter of the same name has been moved from, so the member is the one to test.
    if (!this->random) this->random = makeRandomFunction();
    restoreLiveSettings();
    for (int k = 0; k < kSlots; ++k) {
        slots[k].number = k + 1;
        slots[k].original = model::makeDefaultPatterns();
    }
    // Points into the slots array, a member, so the address stays valid as long as the object
    // lives.
    viewList = &slots[0].original;
    restoreDrums();
    registerPadParams();
    registerAutomatableParams();
    addTempoParam();
    const double storedDiv = loadNumberSetting("seqClockDiv", 6);
    // A stored value that is no clock division, such as 5, leaves clockDiv unchanged.
    if (isClockDivision(storedDiv)) clockDiv = storedDiv;
    convertStepGridToNotes();
    readSlotMix();
    storedSessionRead = loadSession();
    this->timers->setInterval([this] { saveSession(); }, kSessionSavePeriodMs);
    this->timers->setInterval([this] { updateSlotActivity(); }, kSlotActivityPeriodMs);
    applyMuteSolo();
    notifyChanged();
}

Lyrane::~Lyrane() = default;

void Lyrane::ensureEngine() {
    if (engineLive) return;
    // Set before the sends, so that a nested call returns instead of starting over.
    engineLive = true;
    io->onSlotWake = [this](int slot) {
        if (slot < 0 || slot >= kSlots) return;
        lastActivity[static_cast<std::size_t>(slot)] = io->currentTime();
        setSlotAwake(slot, true);
    };
    io->automate(AutomationTarget::InstrumentMaster, 0, AutomationKind::SetNow, instrumentMaster / 100, 0, 0);
    // Percentages go out as fractions: the default drum volume of 70 is sent as 0.7.
    io->automate(AutomationTarget::DrumBus, 0, AutomationKind::SetNow, drumVolume / 100, 0, 0);
    for (int lane = 0; lane < kDrumLanes; ++lane) {
        io->automate(AutomationTarget::DrumSend, lane, AutomationKind::SetNow, drumLanes[lane].send, 0, 0);
    }
    static constexpr std::array<std::pair<EchoSetting, const char*>, 5> kEchoKnobs = {{
        {EchoSetting::Div, "knobDrumEchoDiv"},
        {EchoSetting::Fb, "knobDrumEchoFb"},
        {EchoSetting::Tone, "knobDrumEchoTone"},
        {EchoSetting::Wow, "knobDrumEchoWow"},
        {EchoSetting::Wet, "knobDrumEchoWet"},
    }};
    for (const auto& [setting, id] : kEchoKnobs) {
        const Param* knob = findParam(id);
        double value = knob ? knob->value : 0;
        // With the echo switched off only Wet is forced to 0; the other four settings still get
        // their knob values.
        if (setting == EchoSetting::Wet && !isDrumEchoOn()) value = 0;
        io->setEcho(setting, value);
    }
    loadSlotsIntoEngine();
    setModWheel(modWheel / 100, true);
    setSustainPedal(sustain, true);
    applyDrumBusLevel();
    for (int lane = 0; lane < kDrumLanes; ++lane) sendDrumLane(lane);
    io->setDrumChip(drumChip);
    drumVoicesPushed = true;
    hooks->drumVoicesChanged();
    hooks->mixChanged();
}

void Lyrane::engineReplaced() {
    if (transportRunning()) stopPlayback();
    engineLive = false;
    for (Slot& slot : slots) {
        slot.setUp = false;
        slot.levelSent = false;
    }
    slotAsleep.fill(false);
    drumVoicesPushed = false;
    ensureEngine();
}

}  // namespace lr8::app

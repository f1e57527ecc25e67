#include "session/default_lyrane.h"
#include "session/drums/drum_settings.h"
#include "session/lyrane.h"

// Back to the factory state: reset drops what is running and being edited,
// New takes the whole session of a freshly built object.
namespace lr8::app {

namespace {

constexpr const char* kDrumEchoKnobs[] = {"knobDrumEchoDiv", "knobDrumEchoFb",  "knobDrumEchoTone",
                                          "knobDrumEchoWow", "knobDrumEchoWet", "knobDrumEchoOn"};

}  // namespace

void Lyrane::dropEditState() {
    velocityEditPattern.reset();
    velocityEditActive = false;
    evolveConfirmTimer = 0;
    twistMessage.clear();
}

void Lyrane::endLiveTakes() {
    while (!liveTakes.empty()) endLiveNote(liveTakes.begin()->first);
}

void Lyrane::reset() {
    closeGenerator();
    stopPreviewPlayer();
    if (transportRunning()) stopPlayback();
    if (recording) setRecording(false);
    endLiveTakes();
    stepChord.clear();
    recentTakes.clear();
    armedParams.clear();
    paramsBeforePlayback.clear();
    padsBeforePlayback.clear();
    allSoundOff();
    if (activeSlot != 0) setActiveSlot(0);
    for (Slot& slot : slots) {
        slot.sets.reset();
        slot.player = SlotPlayer{};
    }
    viewList = &slots[0].original;
    dropEditState();
    undoSerial = 0;
    keepViewSet = false;
    twistPanelOpen = false;
    // A fresh generator: neutral mood, no variations, no undo, no idea.
    genPreview.reset();
    gen.reset();
    idea.reset();
    ensureGenState();
}

void Lyrane::copyDrumSoundFrom(const Lyrane& other) {
    setDrumVolume(other.drumVolume);
    drumMuted = drumSolo = false;
    saveSetting("drumMuted", "0");
    saveSetting("drumSolo", "0");
    applyMuteSolo();
    laneMute.fill(false);
    laneSolo.fill(false);
    for (int lane = 0; lane < kDrumLanes; ++lane) {
        mix::DrumLaneMix from = other.drumLanes[static_cast<std::size_t>(lane)];
        for (const char* name : kDrumLaneMixNames) setDrumLaneParam(lane, name, drumLaneField(from, name));
        drumVoices[static_cast<std::size_t>(lane)] = other.drumVoices[static_cast<std::size_t>(lane)];
        sendDrumLane(lane);
    }
    selectedDrumLane = 0;
    setDrumChip(other.drumChip);
    saveDrumsSoon();
    hooks->drumVoicesChanged();
    for (const char* id : kDrumEchoKnobs) {
        const Param* from = other.findParam(id);
        if (from && findParam(id)) setParam(id, from->value);
    }
}

void Lyrane::newSession() {
    reset();
    DefaultLyrane factory(random);
    readSession(factory.app->sessionValue());
    // New is the whole project back to the factory set-up, the drum kit's
    // sound included.
    copyDrumSoundFrom(*factory.app);
    updateSlotActivityIfLive();
    for (int i = 0; i < kSlots; ++i) sendSlotLevel(i);
    saveSlotMix();
    // The factory set-up has no slot bent, whichever one the wheel last reached.
    resetEveryPitchBend();
}

}  // namespace lr8::app

/*
 * Fills the object from a session value once readSession has found its shape to be that of a
 * session. The slots come first, each with its sound and then its patterns, which are taken either
 * from the value or from lists the caller has already read. The top-level settings follow, then
 * the set migration. The editing position comes after these, because it points viewList at a set
 * inside one of the slots.
 */
#include <cmath>
#include <set>

#include "files/slot_settings_json.h"
#include "files/sound/sound_preset.h"
#include "files/sound/sound_roles.h"
#include "files/sound/voice_settings.h"
#include "json/ecma_math.h"
#include "json/number_text.h"
#include "model/kinds.h"
#include "session/lyrane.h"
#include "model/scale_snap.h"
#include "session/documents/session_document.h"

// Reading a session document back into the object. Every member that is
// missing or of the wrong kind keeps the current value or takes its default;
// only a document that is no session at all is refused.
namespace lr8::app {

using json::mathMax;
using json::mathMin;
using json::mathRound;

namespace {

// Rounds first, then holds the result to 1..16: 0.4 gives 1 and 16.7 gives 16.
double clampPosition(double x) { return mathMax(1, mathMin(16, mathRound(x))); }

// Sixteen curve points at 50, then each number entry clamped to 0..100.
void readCurve(const json::Value& document, const char* name, std::array<double, Lyrane::kPositions>& points) {
    points.fill(50);
    const json::Value* curve = document.find(name);
    if (!curve || curve->kind != json::Value::Array) return;
    // Places past the end of a short list, and entries that are no finite number, stay at 50:
    // [120, null, 30] gives 100, 50, 30 and then 50 throughout.
    for (std::size_t i = 0; i < points.size() && i < curve->items.size(); ++i) {
        const json::Value& entry = curve->items[i];
        if (entry.kind == json::Value::Number && std::isfinite(entry.number)) {
            points[i] = mathMax(0, mathMin(100, entry.number));
        }
    }
}

// The document's shape: an object, "v" at least 1 and exactly four slots.
bool isSessionDocument(const json::Value& document) {
    if (document.kind != json::Value::Object) return false;
    const std::optional<double> version = usableNumber(document, "v");
    if (!version || *version < 1) return false;
    const json::Value* slotList = document.find("slots");
    return slotList && slotList->kind == json::Value::Array && slotList->items.size() == Lyrane::kSlots;
}

}  // namespace

void Lyrane::readSlotSound(int slot, const json::Value& entry) {
    if (!isSlotIndex(slot)) return;
    Slot& s = slots[static_cast<std::size_t>(slot)];
    files::Sound sound;
    const json::Value* stored = entry.kind == json::Value::Object ? entry.find("sound") : nullptr;
    if (!stored || !files::readSoundValue(*stored, sound)) sound = files::defaultSoundForRole(s.role);
    const json::Value* voice = entry.kind == json::Value::Object ? entry.find("voice") : nullptr;
    s.voice = files::readVoiceSettings(voice, files::voiceSettingsOfSound(sound));
    s.chip = files::readChipSettings(entry.kind == json::Value::Object ? entry.find("chip") : nullptr);
    s.reverb = files::readReverbSettings(entry.kind == json::Value::Object ? entry.find("reverb") : nullptr);
    // Loaded after the slot's settings are filled in. The flag is true only when the entry has no
    // voice member at all; one of the wrong kind still counts as present.
    loadSoundIntoSlot(slot, sound, voice == nullptr);
}

void Lyrane::readSlotEntry(int slot, const json::Value& entry, SlotPatternLists* patterns) {
    readSlotSound(slot, entry);
    Slot& s = slots[static_cast<std::size_t>(slot)];
    s.muted = boolMember(entry, "muted", s.muted);
    s.solo = boolMember(entry, "solo", s.solo);
    // One stored flag sets both fields, so silenced starts out equal to off.
    s.off = s.silenced = boolMember(entry, "off", s.off);
    if (const auto vol = usableNumber(entry, "vol")) s.volume = mathMax(0, mathMin(1.25, *vol));
    s.single = boolMember(entry, "single", s.single);
    // Handed lists win over the entry's own: when `patterns` is given, "song" is not read, even if
    // the handed list is empty.
    takePatternList(patterns ? &patterns->original : nullptr, entry.find("song"), s.original);
    migratePatternScales(s.original);
    if (const json::Value* sets = entry.find("sets"); sets && sets->kind == json::Value::Object) {
        readSets(s, *sets, patterns);
    }
}

void Lyrane::readLanes(const json::Value& list) {
    lanes.clear();
    std::set<std::string> taken;
    for (const json::Value& entry : list.items) {
        const std::string id = stringMember(entry, "id", "");
        // An unknown id is dropped before it enters `taken`; of two lanes with the same id the
        // first is kept.
        if (!automatableParams.count(id) || !taken.insert(id).second) continue;
        LaneInfo lane;
        lane.id = id;
        lane.mode = stringMember(entry, "mode", model::kLaneStep);
        // Read before the colour, whose fallback is built from it: hue 200 gives hsl(200, 72%,
        // 62%).
        lane.hue = usableNumber(entry, "hue").value_or(0);
        lane.color = stringMember(entry, "color", "hsl(" + json::numberToString(lane.hue) + ", 72%, 62%)");
        lanes.push_back(std::move(lane));
    }
}

void Lyrane::readTopLevelSettings(const json::Value& document) {
    if (const auto tempo = usableNumber(document, "bpm"); tempo && findParam("knobTempo")) {
        setParam("knobTempo", *tempo);
        // Taken back from the parameter, so bpm agrees with what setParam made of the stored
        // number.
        bpm = findParam("knobTempo")->value;
    }
    if (const auto division = usableNumber(document, "clockDiv"); division && isClockDivision(*division)) {
        clockDiv = *division;
    }
    // The second fmod brings negative roots into 0..11: -1 becomes 11, and 14 becomes 2.
    keyRoot = std::fmod(std::fmod(mathRound(usableNumber(document, "keyRoot").value_or(0)), 12) + 12, 12);
    const double scale = usableNumber(document, "keyScale").value_or(0);
    // Only the whole part must name a scale; the stored number is kept with its fraction, which
    // captureProject cuts off.
    keyScale = model::findScale(std::trunc(scale)) ? scale : 0;
    recMode = stringMember(document, "recMode", recMode);
    recQuantize = boolMember(document, "recQuantize", recQuantize);
    velocityMode = boolMember(document, "velocityMode", velocityMode);
    nextChain = boolMember(document, "nextChain", nextChain);
    // A stored range is held to what the LOOP controls can set, so a cue taken
    // from it never names a pattern outside 1..16.
    storeLoopRange(usableNumber(document, "loopLo").value_or(loopLo),
                   usableNumber(document, "loopHi").value_or(loopHi));
    devAmount = mathMax(5, mathMin(100, usableNumber(document, "devAmount").value_or(25)));
    devSeed = mathMax(0, usableNumber(document, "devSeed").value_or(0));
    devDrums = boolMember(document, "devDrums", true);
    devPattern = boolMember(document, "devPattern", true);
    devSignature.clear();
    readCurve(document, "devGroove", devGroove);
    readCurve(document, "devEnergy", devEnergy);
    drumSync = boolMember(document, "drumSync", drumSync);
    if (const json::Value* mood = document.find("gen"); mood && mood->kind == json::Value::Object) readGenMood(*mood);
    // An empty array clears the lanes, while a missing one keeps them.
    if (const json::Value* laneList = document.find("lanes"); laneList && laneList->kind == json::Value::Array) {
        readLanes(*laneList);
    }
}

void Lyrane::readEditingPosition(const json::Value& document) {
    // Truncated before the range test, so 3.9 is slot 3, while 4 falls back to slot 0.
    const double active = std::trunc(usableNumber(document, "activeSlot").value_or(0));
    activeSlot = active >= 0 && active < kSlots ? static_cast<int>(active) : 0;
    // Points into the slot, so it must be set again after activeSlot changes or a slot's sets are
    // replaced.
    viewList = &viewedSet(slots[static_cast<std::size_t>(activeSlot)]);
    if (const auto seq = usableNumber(document, "editingSeq")) editingSeq = clampPosition(*seq);
    if (const auto step = usableNumber(document, "selectedStep")) selectedStep = clampPosition(*step);
    const double hi = clampPosition(usableNumber(document, "selHi").value_or(editingSeq));
    const double lo = clampPosition(usableNumber(document, "selLo").value_or(editingSeq));
    setPatternSelection(lo, hi);
    // The selection must hold the edited pattern: with editingSeq 9 and a range of 2 to 5 it
    // becomes 9 to 9.
    if (editingSeq < selLo || editingSeq > selHi) setPatternSelection(editingSeq, editingSeq);
}

bool Lyrane::readSession(const json::Value& document, SessionPatternLists* patterns) {
    if (!isSessionDocument(document)) return false;
    const json::Value& slotList = *document.find("slots");
    for (int i = 0; i < kSlots; ++i) {
        const json::Value& entry = slotList.items[static_cast<std::size_t>(i)];
        // An entry that is no object leaves its slot as it is, and lists handed over for it go
        // unused.
        if (entry.kind == json::Value::Object) {
            readSlotEntry(i, entry, patterns ? &(*patterns)[static_cast<std::size_t>(i)] : nullptr);
        }
    }
    readTopLevelSettings(document);
    migrateSets();
    readEditingPosition(document);
    // The slots were read while another slot may have been active; the pads
    // show the one that is active now.
    syncPadParams();
    return true;
}

}  // namespace lr8::app

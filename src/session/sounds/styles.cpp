// Styles in and out of the application object.
#include <algorithm>

#include "files/style/style_file.h"
#include "session/drums/builtin_library.h"
#include "session/lyrane.h"

namespace lr8::app {

namespace {

// This name is not looked up in the library: applyStyle turns it into kit index -1.
constexpr const char* kDefaultKitName = "Lyrane";

// Index of the first library entry whose members equal the texts; -1 when none.
int libraryIndex(const json::Value& library, const std::vector<std::pair<const char*, std::string>>& match) {
    for (std::size_t i = 0; i < library.items.size(); ++i) {
        bool all = true;
        for (const auto& [key, text] : match) {
            const json::Value* member = library.items[i].find(key);
            all = all && member != nullptr && member->kind == json::Value::String && member->text == text;
        }
        if (all) return static_cast<int>(i);
    }
    return -1;
}

bool laneIsEmpty(const model::DrumLaneSteps& lane) {
    // A lane not marked as used counts as empty even if some of its steps are on.
    return !lane.used || std::none_of(lane.on.begin(), lane.on.end(), [](bool on) { return on; });
}

}  // namespace

// Applies the slot sounds first, then the drum chip, kit, tempo and beat, and reports what was
// loaded, switched or skipped. A missing sound, an empty or unknown kit name and a tempo of 0 or
// less leave the current state as it is.
files::StyleApplyResult Lyrane::applyStyle(const files::Style& style) {
    files::StyleApplyResult result;
    for (int k = 0; k < kSlots; ++k) {
        if (!style.hasSound[k]) continue;  // the slot keeps its sound and CHIP
        loadSoundIntoSlot(k, style.sounds[k], true);
        ++result.soundsLoaded;
        if (style.chip[k]) {
            setSlotChip(k, *style.chip[k]);
            if (style.chip[k]->on) ++result.chipOn;
        } else if (slots[k].chip.on) {
            // A style sound without chip settings switches a running chip off; the copy keeps its
            // other settings.
            files::ChipSettings off = slots[k].chip;
            off.on = false;
            setSlotChip(k, off);
            ++result.chipOff;
        }
    }

    if (style.drumChip) {
        setDrumChip(*style.drumChip);
        if (style.drumChip->on) ++result.chipOn;
    } else if (drumChip.on) {
        mix::DrumChip off = drumChip;
        off.on = false;
        setDrumChip(off);
        ++result.chipOff;
    }

    if (style.kit == kDefaultKitName) {
        applyDrumKit(-1);
    } else if (!style.kit.empty()) {
        const int kit = libraryIndex(builtinDrumKits(), {{"name", style.kit}});
        if (kit >= 0) applyDrumKit(kit);
    }

    if (style.tempo > 0.0) setTempo(style.tempo);

    if (!style.beatStyle.empty()) {
        const int beat = libraryIndex(builtinDrumBeats(), {{"style", style.beatStyle}, {"name", style.beatName}});
        if (beat >= 0) {
            // The beat is written only if every lane of every selected pattern is empty: a single
            // step in one of them skips it for all. Patterns that are null do not count against
            // it, and a beat the library lacks sets neither result flag.
            bool empty = true;
            for (double n : selectedPatternNumbers()) {
                const model::Pattern* pattern = drumPattern(n);
                if (pattern != nullptr) {
                    empty = empty && std::all_of(pattern->drums.begin(), pattern->drums.end(), laneIsEmpty);
                }
            }
            if (empty) applyDrumBeat(beat);
            result.beatWritten = empty;
            result.beatSkipped = !empty;
        }
    }
    return result;
}

// Records no beat. Each slot's chip is stored even when off, so applying the captured style takes
// the setSlotChip branch for stored settings and adds nothing to chipOff for the slots.
files::Style Lyrane::captureStyle(const std::string& name) const {
    files::Style style;
    style.name = files::trimStyleName(name);
    style.tempo = bpm;
    style.kit = drumKitName;
    for (int k = 0; k < kSlots; ++k) {
        style.sounds[k] = captureSlotSound(k);
        style.hasSound[k] = true;
        style.chip[k] = slots[k].chip;
    }
    style.drumChip = drumChip;
    return style;
}

}  // namespace lr8::app

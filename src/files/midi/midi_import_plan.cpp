/*
 * Decides where the notes of a MIDI file go without touching the model. Tracks are split into
 * parts by channel, melodic parts are given slots, and Planner converts ticks to pattern and step
 * positions while counting what has no place. The result is a MidiImportPlan, which
 * importReportLines later turns into text for the user. Order matters inside: slots are assigned
 * before notes are planned, and a slot's notes are sorted before the per-pattern limit cuts them.
 */
#include "files/midi/midi_import_plan.h"

#include "json/ecma_math.h"
#include "json/number_text.h"
#include "model/note_room.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

namespace lr8::files {
namespace {

constexpr int kStepsPerPattern = 16;
constexpr int kPatterns = 16;
constexpr double kStepLimit = kStepsPerPattern * kPatterns;  // 256 steps of ORIGINAL per slot
// In steps, so a quarter of one step.
constexpr double kShortestLength = 0.25;
constexpr double kSlowestImportBpm = 20;
constexpr double kFastestImportBpm = 300;

// General MIDI percussion keys that have a drum lane (0 BD, 1 SD, 2 LT, 3 MT,
// 4 HT, 5 RS, 6 HC, 7 CH, 8 OH, 9 CY, 10 RD).
struct DrumKey {
    int key;
    int lane;
};
constexpr DrumKey kDrumKeyMap[] = {
    {35, 0}, {36, 0}, {38, 1}, {40, 1}, {41, 2}, {43, 2}, {45, 2}, {47, 3}, {48, 3}, {50, 4}, {37, 5},
    {39, 6}, {42, 7}, {44, 7}, {46, 8}, {49, 9}, {52, 9}, {55, 9}, {57, 9}, {51, 10}, {53, 10}, {59, 10},
};

// Three decimals remove the noise of floating-point division, which could otherwise leave a note
// just short of a step or pattern boundary.
double round3(double x) { return std::round(x * 1000) / 1000; }

// Maps 0..127 to 0..1: velocity 100 becomes 0.787.
double unitVelocity(std::int32_t velocity) { return round3(std::clamp(velocity / 127.0, 0.0, 1.0)); }

std::string lowerCase(std::string text) {
    // The cast is needed because tolower is undefined for negative char values, which bytes of
    // non-ASCII names can be.
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// "SLOT n..." (any case) names the slot an exported track came from.
int slotNamedBy(const std::string& name) {
    // The length test guarantees that name[5] exists. "Slot 3 bass" gives index 2.
    if (name.size() <= 5 || lowerCase(name.substr(0, 5)) != "slot ") return -1;
    const char digit = name[5];
    return digit >= '1' && digit <= '4' ? digit - '1' : -1;
}

// The words may stand anywhere in the name, so "Percussion" on channel 1 counts as drums as well.
bool isDrumPart(const std::string& name, int channel) {
    const std::string lower = lowerCase(name);
    return channel == kDrumChannel || lower.find("drum") != std::string::npos ||
           lower.find("perc") != std::string::npos;
}

// Melodic parts to slots: first the ones whose name gives their slot, then the
// rest to the lowest free slot; what does not fit is listed.
void placeParts(std::vector<ImportPart>& parts, std::vector<std::string>& leftOut) {
    // Two passes keep an unnamed part from taking a slot that a later one asks for. With "Bass"
    // followed by "SLOT 1 lead", the lead gets slot 0 and the bass slot 1. A second part naming a
    // slot already taken is treated as unnamed.
    std::array<bool, kMidiSlots> taken{};
    for (ImportPart& part : parts) {
        const int named = part.drum ? -1 : slotNamedBy(part.name);
        if (named >= 0 && !taken[named]) {
            part.slot = named;
            taken[named] = true;
        }
    }
    for (ImportPart& part : parts) {
        if (part.drum || part.slot >= 0) continue;
        const auto free = std::find(taken.begin(), taken.end(), false);
        if (free == taken.end()) {
            leftOut.push_back("\"" + part.name + "\" left out (Lyrane has 4 slots)");
            continue;
        }
        part.slot = int(free - taken.begin());
        *free = true;
    }
}

// Notes sorted by pattern, step and pitch: each pattern keeps its earliest
// ones up to the safety bound, the rest are counted.
void keepPatternsWithinLimit(SlotImport& slot) {
    std::vector<ImportedNote> kept;
    std::array<std::size_t, kPatterns> held{};
    for (const ImportedNote& note : slot.notes) {
        const std::size_t pattern = std::size_t(note.pattern);
        if (held[pattern] < model::kPatternNoteLimit) {
            ++held[pattern];
            kept.push_back(note);
        } else {
            ++slot.beyondFull[pattern];
        }
    }
    slot.notes = std::move(kept);
}


// Converts one part at a time and adds to the shared plan, so the counters and the pattern count
// build up over all parts. ticksPerStep must not be zero.
class Planner {
public:
    Planner(MidiImportPlan& plan, double ticksPerStep) : plan_(plan), ticksPerStep_(ticksPerStep) {}

    void addSlotPart(const ImportPart& part) {
        // The count is taken before anything is dropped, so it gives the size of the part in the
        // file.
        SlotImport slot{part.name, std::int32_t(part.notes.size()), {}};
        for (const MidiNote& note : part.notes) {
            const double pos = round3(note.start / ticksPerStep_);
            // Written as a negated range so that a NaN position is refused too.
            if (!(pos >= 0 && pos < kStepLimit)) {
                ++plan_.afterPattern16;
                continue;
            }
            // With 120 ticks a step, a note at tick 1980 is at position 16.5, which is pattern 1,
            // step 0.5.
            const int pattern = int(std::floor(pos / kStepsPerPattern));
            const double step = round3(pos - kStepsPerPattern * pattern);
            // The shortest length first, then the pattern's end: a short note
            // near the end must not reach into the next pattern.
            const double length = round3(std::min(std::max(note.length / ticksPerStep_, kShortestLength),
                                                  kStepsPerPattern - step));
            // A note at step 15.9 lasting 0.05 steps is first raised to 0.25 and then cut to 0.1,
            // the room left in its pattern.
            slot.notes.push_back({pattern, step, length, note.key, unitVelocity(note.velocity)});
            usePattern(pattern);
        }
        // keepPatternsWithinLimit depends on this order: it keeps the first notes it meets in each
        // pattern, which must be the earliest.
        std::stable_sort(slot.notes.begin(), slot.notes.end(), [](const ImportedNote& a, const ImportedNote& b) {
            if (a.pattern != b.pattern) return a.pattern < b.pattern;
            return a.step != b.step ? a.step < b.step : a.pitch < b.pitch;
        });
        keepPatternsWithinLimit(slot);
        // The slot must already be assigned; planMidiImport skips parts that still have -1.
        plan_.slots[std::size_t(part.slot)] = std::move(slot);
    }

    void addDrumPart(const ImportPart& part) {
        // Set even if none of the notes matches a lane, so the report still has a drum line.
        plan_.hasDrums = true;
        for (const MidiNote& note : part.notes) {
            const int lane = drumLaneForKey(note.key);
            if (lane < 0) {
                ++plan_.unmatchedDrumNotes;
                continue;
            }
            // Drum lanes have one switch per step, so hits snap to the nearest whole step. At 120
            // ticks a step, tick 1910 rounds to 16 and lands on pattern 1, step 0. Position 255.6
            // rounds to 256 and counts as after the last pattern.
            const double pos = std::round(note.start / ticksPerStep_);
            if (!(pos >= 0 && pos < kStepLimit)) {
                ++plan_.afterPattern16;
                continue;
            }
            const int pattern = int(pos) / kStepsPerPattern;
            plan_.drumHits.push_back({pattern, lane, int(pos) - kStepsPerPattern * pattern, unitVelocity(note.velocity)});
            usePattern(pattern);
        }
    }

private:
    // Index to count: a note in pattern 2 makes at least three patterns.
    void usePattern(int pattern) { plan_.patterns = std::max(plan_.patterns, pattern + 1); }

    MidiImportPlan& plan_;
    double ticksPerStep_;
};

}  // namespace

int drumLaneForKey(int key) {
    for (const DrumKey& entry : kDrumKeyMap) {
        if (entry.key == key) return entry.lane;
    }
    return -1;
}

std::vector<ImportPart> makeImportParts(const MidiFile& file) {
    std::vector<ImportPart> parts;
    for (const MidiTrack& track : file.tracks) {
        // Splits a track that mixes channels, as format 0 files do, into one part a channel, in
        // ascending channel order. A track without notes yields no part.
        std::map<int, std::vector<MidiNote>> byChannel;
        for (const MidiNote& note : track.notes) byChannel[note.channel].push_back(note);
        for (auto& [channel, notes] : byChannel) {
            std::string name = track.name.empty() ? "channel " + std::to_string(channel + 1) : track.name;
            // Must be worked out before the name is moved into the part on the next line.
            const bool drum = isDrumPart(name, channel);
            parts.push_back({std::move(name), std::move(notes), drum, -1});
        }
    }
    return parts;
}

std::optional<MidiImportPlan> planMidiImport(const MidiFile& file, double clockDiv) {
    std::vector<ImportPart> parts = makeImportParts(file);
    // A file without notes gives no plan at all, even if it holds tempos or controls.
    if (parts.empty()) return std::nullopt;

    MidiImportPlan plan;
    placeParts(parts, plan.partsLeftOut);
    // A step lasts clockDiv twenty-fourths of a quarter note: with division 480 and clockDiv 6
    // that is 480 × 6 / 24 = 120 ticks, a sixteenth.
    Planner planner(plan, file.division * clockDiv / 24);
    for (const ImportPart& part : parts) {
        // Several drum parts all add to the same hits. A melodic part without a slot is passed
        // over here, as placeParts has already listed it.
        if (part.drum) {
            planner.addDrumPart(part);
        } else if (part.slot >= 0) {
            planner.addSlotPart(part);
        }
    }
    for (const MidiTrack& track : file.tracks) {
        plan.controlChanges += std::int32_t(track.controls.size());
        plan.pitchBends += std::int32_t(track.pitchBends.size());
    }
    plan.tempoCount = std::int32_t(file.tempos.size());
    // Without a tempo in the file, plan.tempo keeps its initial value. Otherwise the earliest
    // tempo counts, as the reader sorts them by tick.
    if (!file.tempos.empty()) {
        // A file holds whole microseconds per quarter note, so 97.5 BPM reads
        // back as 97.49996: three decimals first, then half up.
        plan.tempo = std::clamp(json::mathRound(round3(file.tempos.front().bpm)), kSlowestImportBpm, kFastestImportBpm);
    }
    return plan;
}

// Three extra notes in the first pattern and five in the fourth give a total of 8 and the list "P1
// 3, P4 5". Returns an empty string when nothing was cut, which the caller uses to leave the line
// out.
std::string beyondBoundLine(int slot, const SlotImport& part) {
    std::int32_t total = 0;
    std::string where;
    for (int pattern = 0; pattern < kPatterns; ++pattern) {
        const std::int32_t count = part.beyondFull[std::size_t(pattern)];
        if (count == 0) continue;
        total += count;
        where += (where.empty() ? "P" : ", P") + std::to_string(pattern + 1) + " " + std::to_string(count);
    }
    if (total == 0) return {};
    return "SLOT " + std::to_string(slot + 1) + ": " + std::to_string(total) + " notes beyond " +
           std::to_string(model::kPatternNoteLimit) + " in a pattern left out (" + where + ")";
}

// Starts with the parts left out, then slots, drums and the remaining losses; apart from the slot
// and drum totals, a line appears only when its count calls for it. bpmAfter is used just for the
// tempo line and is the caller's to supply, as it may differ from plan.tempo.
std::vector<std::string> importReportLines(const MidiImportPlan& plan, double bpmAfter) {
    std::vector<std::string> lines = plan.partsLeftOut;
    for (int slot = 0; slot < kMidiSlots; ++slot) {
        const std::optional<SlotImport>& part = plan.slots[std::size_t(slot)];
        if (!part) continue;
        lines.push_back("SLOT " + std::to_string(slot + 1) + ": \"" + part->partName + "\", " +
                        std::to_string(part->noteCount) + " notes");
        if (std::string beyond = beyondBoundLine(slot, *part); !beyond.empty()) lines.push_back(std::move(beyond));
    }
    if (plan.hasDrums) {
        lines.push_back("DRUMS: " + std::to_string(plan.drumHits.size()) + " hits");
        if (plan.unmatchedDrumNotes > 0) {
            lines.push_back(std::to_string(plan.unmatchedDrumNotes) + " drum notes with no Lyrane voice left out");
        }
    }
    if (plan.afterPattern16 > 0) lines.push_back(std::to_string(plan.afterPattern16) + " notes after pattern 16 left out");
    if (plan.controlChanges > 0 || plan.pitchBends > 0) {
        lines.push_back(std::to_string(plan.controlChanges) + " control changes and " +
                        std::to_string(plan.pitchBends) + " pitch bends left out (automation is not imported)");
    }
    // A single tempo is not a change, so the line needs at least two.
    if (plan.tempoCount > 1) {
        lines.push_back("tempo changes left out: " + json::numberToString(bpmAfter) + " BPM throughout");
    }
    return lines;
}

}  // namespace lr8::files

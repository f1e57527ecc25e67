/*
 * Builds one complete variation of an idea from a seed and a ladder level. buildVariation jitters
 * the mood, may turn the mode round on its own copy of the analysis, and has the part makers write
 * new bars for the switched-on roles. slotPatterns and drumPatterns then turn those bars into
 * sixteen patterns per slot and for the drums, falling back to the idea's own material where
 * nothing was made. One random stream feeds the jitter, the style choices and the part makers in
 * turn, so moving, adding or skipping a step that draws changes what follows it for the same seed.
 */
#include "generator/ladder/variation_builder.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "chaos/seeded_generator.h"
#include "generator/parts/bass_part.h"
#include "generator/parts/chord_part.h"
#include "generator/parts/drum_part.h"
#include "generator/parts/melody_part.h"
#include "generator/note_shaping.h"
#include "generator/part_switches.h"
#include "generator/ladder/variation_description.h"
#include "json/ecma_math.h"
#include "model/kinds.h"
#include "model/scale_snap.h"

namespace lr8::app {
namespace {

using Words = std::vector<std::string>;

const Words kBassStylesOwn = {"fit", "kick", "octave", "approach", "pulse", "thin"};
const Words kBassStylesNew = {"kick", "rootFifth", "octave", "sync", "walk", "sustain"};
// "seed" has to stay last here and in kPadStyles: stylesFor cuts the final word off for a role
// without material, which has no rhythm of its own to revoice.
const Words kChordStyles = {"sustain", "stabs", "offbeat", "pulse", "arp", "seed"};
const Words kPadStyles = {"sustain", "swell", "arp", "open", "seed"};
const Words kMelodyStylesOwn = {"vary", "answer", "sequence", "ornament", "simplify", "fill"};
const Words kMelodyStylesNew = {"AABA", "answer", "develop", "sequence"};
const Words kDrumStylesOwn = {"hats", "ghost", "fill", "open", "keep"};
const Words kDrumStylesNew = {"backbeat", "four", "half", "broken", "bass"};
const Words kPercStyles = {"clap", "rim", "ride", "toms", "crash"};

Words firstWords(const Words& words, std::size_t n) {
    return Words(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(std::min(n, words.size())));
}

// The melodic roles in the order they are made; the index is pickStyle's offset.
constexpr std::array<const char*, 4> kMelodicRoles = {model::kRoleBass, model::kRoleChords, model::kRolePad, model::kRoleMelody};

// The shortened lists are static because a reference is returned. Chords choose from six words
// with material and five without, pads from five and four.
const Words& stylesFor(const std::string& role, bool material) {
    static const Words chordsOwn = firstWords(kChordStyles, 6), chordsNew = firstWords(kChordStyles, 5);
    static const Words padOwn = firstWords(kPadStyles, 5), padNew = firstWords(kPadStyles, 4);
    if (role == model::kRoleBass) return material ? kBassStylesOwn : kBassStylesNew;
    if (role == model::kRoleChords) return material ? chordsOwn : chordsNew;
    if (role == model::kRolePad) return material ? padOwn : padNew;
    return material ? kMelodyStylesOwn : kMelodyStylesNew;
}

PartBars makeRolePart(const std::string& role, const PartRequest& request) {
    if (role == model::kRoleBass) return makeBassPart(request);
    if (role == model::kRoleChords || role == model::kRolePad) return makeChordPart(request, role == model::kRolePad);
    return makeMelodyPart(request);
}

std::string describedLine(const std::string& role, const std::string& style) {
    return partLabel(role) + ": " + describeVariationPart(role, style);
}

// No held role (material kept while its switch is off) and a mood that
// leans against the idea's mode: the copy's mode turns round.
bool shouldSwapMode(const IdeaSnapshot& idea, const IdeaAnalysis& analysis, const PartSwitches& switches,
                    double valence) {
    // A held role is copied unchanged and would go on sounding the old mode against the new parts,
    // so a single one blocks the swap.
    for (const char* role : kMelodicRoles) {
        const auto info = idea.roles.find(role);
        if (info != idea.roles.end() && info->second.hasMaterial && !partSwitchOn(switches, role)) return false;
    }
    return (valence < -0.45 && !analysis.modeMinor) || (valence > 0.45 && analysis.modeMinor);
}

// Chord roots stay and diminished chords are left alone; only major and minor trade places. F
// major in a bar becomes F minor, for example.
void swapMode(IdeaAnalysis& analysis) {
    analysis.modeMinor = !analysis.modeMinor;
    analysis.flipped = true;
    for (BarChords& bar : analysis.chords) {
        for (ChordSpan& chord : bar) {
            if (chord.quality == ChordQuality::maj) chord.quality = ChordQuality::min;
            else if (chord.quality == ChordQuality::min) chord.quality = ChordQuality::maj;
        }
    }
}

// A role with notes in several slots is regenerated in all of them; a silent one goes into its own
// or borrowed slot. An empty result means the role has nowhere to play and is skipped.
std::vector<int> targetSlots(const RoleInfo& info) {
    if (!info.slots.empty()) return info.slots;
    if (info.slot >= 0) return {info.slot};
    return {};
}

PartBars ownBars(const IdeaPart& part, int barCount) {
    return PartBars(part.bars.begin(), part.bars.begin() + barCount);
}

// Positions past the played list, or empty in it, read as a default pattern. It is static so that
// the returned reference stays valid.
const model::Pattern& playedPattern(const IdeaPart& part, int j) {
    static const model::Pattern fresh;
    return j < static_cast<int>(part.played.size()) && part.played[j] ? *part.played[j] : fresh;
}

// Pattern j of a slot that gets generated notes: the played pattern's
// settings, forward over the bar, with the new notes.
model::PatternPtr generatedPattern(const IdeaSnapshot& idea, const IdeaPart& part, int j, const IdeaNotes& notes) {
    model::PatternPtr p = model::makePattern(j);
    p->assignKeepingDrums(*model::clonePatternAsNotes(playedPattern(part, j)));
    p->xfBlock.reset();
    p->chaos.reset();
    p->lr8Filled = false;
    p->direction = 3;
    p->start = 1;
    p->length = idea.barLengths[j];
    // The offset is taken off the written pitches: with an offset of 12, a generated 60 is stored
    // as 48.
    const double offset = p->part.noteOffset == 0 || std::isnan(p->part.noteOffset) ? 0 : p->part.noteOffset;
    p->part.notes = patternNotes(notes, offset);
    p->part.usesNotes = true;
    // The scale check runs on the stored pitches, after the offset is off. One note that the scale
    // would move is enough to set the scale to 0 for the whole pattern, and the search ends there.
    for (const model::NotePtr& note : p->part.notes) {
        if (model::snapToScale(note->p, p->part.scale) != note->p) {
            p->part.scale = 0;
            break;
        }
    }
    return p;
}

// Positions after the bar count get blank patterns, and a slot without generated bars keeps copies
// of what it played. The set has sixteen entries in each case.
model::PatternSet slotPatterns(const IdeaSnapshot& idea, const IdeaPart& part, const std::optional<PartBars>& bars) {
    model::PatternSet set;
    for (int j = 0; j < kIdeaBars; ++j) {
        if (j >= idea.barCount) set.push_back(model::makePattern(j));
        else if (!bars) set.push_back(model::clonePatternAsNotes(playedPattern(part, j)));
        else set.push_back(generatedPattern(idea, part, j, (*bars)[j]));
    }
    return set;
}

bool isKitLane(int lane) {
    for (const char* id : kKitLanes) {
        if (laneIndexByName(id) == lane) return true;
    }
    return false;
}

model::PatternSet drumPatterns(const IdeaSnapshot& idea, const GenVariation& variation,
                               const std::optional<DrumBars>& kit, const std::optional<DrumBars>& perc) {
    model::PatternSet set;
    for (int j = 0; j < kIdeaBars; ++j) {
        model::PatternPtr p = model::makePattern(j);
        // The drums take start and length from the first slot's finished patterns, so those must
        // be filled before this runs.
        if (!variation.slotPatterns[0].empty()) {
            p->start = variation.slotPatterns[0][j]->start;
            p->length = variation.slotPatterns[0][j]->length;
        }
        p->direction = 3;
        for (int lane = 0; lane < model::kDrumLaneCount; ++lane) {
            model::DrumLaneSteps& steps = p->drums[lane];
            steps.used = true;
            steps.velocity.fill(1.0);
            // Lanes past the bar count are still marked used and given full velocity, but get no
            // hits.
            if (j >= idea.barCount) continue;
            // Any lane outside the kit list follows the percussion role. Where a role made
            // nothing, its lanes repeat the idea's own hits, so kit and percussion can be switched
            // separately.
            const std::optional<DrumBars>& made = isKitLane(lane) ? kit : perc;
            const DrumBarLane& source = made ? (*made)[j].lanes[lane] : idea.drums[j].lanes[lane];
            for (int s = 0; s < 16; ++s) {
                steps.on[s] = source.on[s] != 0;
                steps.velocity[s] = source.velocity[s];
            }
        }
        set.push_back(p);
    }
    return set;
}

}  // namespace

model::SharedNotes patternNotes(const IdeaNotes& notes, double noteOffset) {
    model::SharedNotes written;
    for (const IdeaNote& n : notes) {
        model::Note note;
        note.s = json::mathRound(n.start * 1000) / 1000;
        // A NaN length stays NaN through the maximum rather than becoming 0.25, and the finite
        // check below then drops the note.
        note.l = json::mathRound(json::mathMax(n.length, 0.25) * 1000) / 1000;
        // The range applies to the sounding pitch, so a stored one may lie outside it: 14 with an
        // offset of 12 is written as 2.
        note.p = clampRange(json::mathRound(n.pitch), 12, 108) - noteOffset;
        note.v = std::isnan(n.velocity) ? 1 : n.velocity;
        // Written as null, such a note would come back broken from a file.
        if (!std::isfinite(note.s) || !std::isfinite(note.l) || !std::isfinite(note.p)) continue;
        written.push_back(std::make_shared<model::Note>(note));
    }
    return written;
}

// The idea must have been through completeIdea, since the role lookups throw on a missing role.
// The level indexes kClosenessTargets unchecked and has to be 0..7.
GenVariationPtr buildVariation(const IdeaSnapshot& idea, const IdeaAnalysis& analysis, const PartSwitches& switches,
                               double valence, double energy, int level, double seed) {
    const chaos::Generator random = chaos::makeMulberry32(chaos::deriveSeed(seed, level, 28177));
    auto variation = std::make_shared<GenVariation>();
    // The draw shifts the mood by up to 0.15 either way. A valence of -0.4 with a draw of 0.1
    // becomes -0.52, which is past the -0.45 where a major idea may turn minor.
    variation->valence = clampRange((random() - 0.5) * 0.3 + valence, -1, 1);
    variation->energy = clampRange((random() - 0.5) * 0.3 + energy, -1, 1);
    variation->closeness = kClosenessTargets[level];
    const GenMood mood{variation->valence, variation->energy};

    // The caller's analysis is shared by all levels and tries, so a mode swap may touch this copy
    // only.
    IdeaAnalysis own = analysis;
    if (shouldSwapMode(idea, analysis, switches, variation->valence)) {
        swapMode(own);
        variation->keySwapped = true;
    }

    // Indexed by slot, not by role. An entry left empty tells slotPatterns to keep what the slot
    // played.
    std::vector<std::optional<PartBars>> generated(idea.parts.size());
    for (std::size_t i = 0; i < kMelodicRoles.size(); ++i) {
        const std::string role = kMelodicRoles[i];
        if (!partSwitchOn(switches, role)) continue;
        const RoleInfo& info = idea.roles.at(role);
        bool first = true;
        for (int s : targetSlots(info)) {
            if (s < 0 || s >= static_cast<int>(idea.parts.size())) continue;
            // The request below holds a plain pointer to these bars, so they must outlive the
            // makeRolePart call.
            const std::optional<PartBars> material =
                info.hasMaterial ? std::optional<PartBars>(ownBars(idea.parts[s], idea.barCount)) : std::nullopt;
            const std::string style = pickStyle(level, random, stylesFor(role, info.hasMaterial), static_cast<int>(i));
            const PartRequest request{own, mood, idea, material ? &*material : nullptr, random, style,
                                      variation->closeness};
            generated[s] = makeRolePart(role, request);
            // A role spread over several slots picks a style for each, but only the first one is
            // described, which keeps it to one line per role.
            if (first) variation->lines.push_back(describedLine(role, style));
            first = false;
        }
    }
    for (std::size_t s = 0; s < idea.parts.size() && s < variation->slotPatterns.size(); ++s) {
        variation->slotPatterns[s] = slotPatterns(idea, idea.parts[s], generated[s]);
    }

    std::optional<DrumBars> kit;
    std::optional<DrumBars> perc;
    for (const char* role : {model::kRoleDrums, model::kRolePerc}) {
        if (!partSwitchOn(switches, role)) continue;
        const bool isKit = std::string(role) == model::kRoleDrums;
        const bool material = idea.roles.at(role).hasMaterial;
        // Cut to the bar count, so the drum maker sees as many bars as the idea really has.
        const DrumBars ideaDrums(idea.drums.begin(), idea.drums.begin() + idea.barCount);
        const Words& styles = isKit ? (material ? kDrumStylesOwn : kDrumStylesNew) : kPercStyles;
        const std::string style = pickStyle(level, random, styles, isKit ? 3 : 4);
        const PartRequest request{own, mood, idea, nullptr, random, style, variation->closeness};
        (isKit ? kit : perc) = makeDrumPart(request, ideaDrums, isKit, material);
        variation->lines.push_back(describedLine(role, style));
    }
    variation->drumPatterns = drumPatterns(idea, *variation, kit, perc);
    variation->barCount = idea.barCount;
    // Taken from the local copy, so it reports the mode after a possible swap.
    variation->minor = own.modeMinor;
    return variation;
}

}  // namespace lr8::app

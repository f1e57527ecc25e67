/*
 * Writes a single-line melody bar by bar from the idea's own notes or, when it has none, from a
 * grown phrase. The first phrase used is remembered as the source, and the latest bar that sounded
 * as the previous one; empty bars are then derived from these two by transposing or mirroring.
 * Whatever a bar starts from, it passes through shape, which sorts it, leaves one note per onset,
 * fits pitches to the harmony and sets lengths. Because of the remembered phrases, bars must be
 * made in ascending order.
 */
#include "generator/parts/melody_part.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "chaos/recipes/recipe_helpers.h"
#include "generator/parts/chord_lookup.h"
#include "generator/note_shaping.h"
#include "generator/parts/pitch_moves.h"
#include "json/ecma_math.h"

namespace lr8::app {
namespace {

// Stable on purpose of the onset filter in shape: of two notes with the same start, the one listed
// first stays first and is the one kept.
void sortByStart(IdeaNotes& notes) {
    std::stable_sort(notes.begin(), notes.end(), [](const IdeaNote& a, const IdeaNote& b) { return a.start < b.start; });
}

// A phrase with the bar it was made for, since transposing it needs the chord of that bar as the
// starting point.
struct Phrase {
    IdeaNotes notes;
    int bar = 0;
};

// Carries the memory between bars, so one writer serves one variation. It keeps a reference to the
// request, which must outlive it.
class MelodyWriter {
public:
    explicit MelodyWriter(const PartRequest& req) : req_(req) {
        const double energy = req.mood.energy;
        // The mood moves the whole register: energy 0.5 and valence 0.2 give 1.6, rounded to 2, so
        // 60..81 becomes 62..83.
        const double shift = json::mathRound(2 * energy + 3 * req.mood.valence);
        low_ = 60 + shift;
        high_ = 81 + shift;
        // Higher energy shortens the notes and lower energy lengthens them: 0.74 at energy 0.5,
        // 0.93 at -0.5.
        legato_ = 0.9 - 0.32 * json::mathMax(0, energy) + 0.06 * json::mathMax(0, -energy);
        scale_ = scalePitchClasses(req.analysis);
        if (req.material) {
            // Tells an idea with no melody at all from one with gaps. With gaps, the empty bars
            // before the first own bar stay silent instead of getting a made-up phrase.
            for (const IdeaNotes& bar : *req.material) ownAnywhere_ = ownAnywhere_ || !bar.empty();
        }
    }

    IdeaNotes bar(int k) {
        const double length = req_.barLength(k);
        const IdeaNotes& own = req_.own(k);
        IdeaNotes notes;
        if (!own.empty()) {
            notes = fromOwn(k, own);
        } else if (source_ && previous_) {
            // Outside the "answer" style, odd bars mirror the previous bar and even bars transpose
            // the source.
            notes = req_.style == "answer" || k % 2 == 1 ? answer(k, notesBefore(*previous_, length))
                                                         : sequenced(k, notesBefore(source_->notes, length));
        } else if (!ownAnywhere_) {
            notes = invented(k);
        }
        return shape(k, notes);
    }

private:
    IdeaNotes answer(int k, const IdeaNotes& phrase) const {
        return mirrorMotif(req_.analysis, phrase, k, req_.barLength(k));
    }
    IdeaNotes sequenced(int k, const IdeaNotes& phrase) const {
        return transposeToBar(req_.analysis, phrase, source_->bar, k);
    }
    // One scale step up or down after a draw below 0.35 (a second draw below 0.5: up).
    void maybeStep(IdeaNote& note) const {
        if (req_.random() < 0.35) note.pitch = stepInScale(note.pitch, req_.random() < 0.5 ? 1 : -1, scale_);
    }

    IdeaNotes fromOwn(int k, const IdeaNotes& own);
    IdeaNotes varied(IdeaNotes notes) const;
    IdeaNotes invented(int k);
    IdeaNotes shape(int k, IdeaNotes notes);

    const PartRequest& req_;
    double low_ = 0;
    double high_ = 0;
    double legato_ = 0;
    std::vector<double> scale_;
    bool ownAnywhere_ = false;
    std::optional<Phrase> source_;
    std::optional<IdeaNotes> previous_;
};

IdeaNotes MelodyWriter::fromOwn(int k, const IdeaNotes& own) {
    const double length = req_.barLength(k);
    // Set before the closeness draw, so the first own bar becomes the source even when it is
    // returned unchanged. It holds the notes as given, while previous_ holds shaped ones.
    if (!source_) source_ = Phrase{own, k};
    if (req_.closeness > req_.random()) return own;
    const std::string& style = req_.style;
    if (style == "answer" && previous_) return answer(k, notesBefore(*previous_, length));
    // The source bar cannot be a sequence of itself, so it goes on to varied.
    if (style == "sequence" && source_->bar != k) return sequenced(k, notesBefore(source_->notes, length));
    return varied(own);
}

// Works on its own copy, in passes that build on each other. "answer" and "sequence" arrive here
// when there was no earlier phrase to work from.
IdeaNotes MelodyWriter::varied(IdeaNotes notes) const {
    const std::string& style = req_.style;
    const double energy = req_.mood.energy;
    if (style == "vary" || style == "fill" || style == "answer" || style == "sequence") {
        // Starts at 1 and skips notes on the beat, so the opening and the strong positions keep
        // their pitch.
        for (std::size_t i = 1; i < notes.size(); ++i) {
            if (!chaos::isOnBeat(notes[i].start)) maybeStep(notes[i]);
        }
    }
    if (style == "ornament" || (style == "vary" && energy > 0.2)) {
        // Taken before the loop because it appends to the same list; the added notes get no
        // ornaments of their own.
        const std::size_t count = notes.size();
        for (std::size_t i = 0; i + 1 < count; ++i) {
            const IdeaNote& note = notes[i];
            const IdeaNote& next = notes[i + 1];
            // A gap of at least 2 leaves room for a one-step note: notes at 4 and 8 may get one at
            // 5, a scale step towards the second.
            if (!(next.start - note.start >= 2) || !(req_.random() < 0.55)) continue;
            const double towards = next.pitch >= note.pitch ? 1 : -1;
            // Appending can move the list's storage, so `note` and `next` must not be read after
            // this. The new note sits at the end until shape sorts it in.
            notes.push_back({note.start + 1, 1, stepInScale(note.pitch, towards, scale_), note.velocity * 0.85});
        }
    }
    // Low energy thins in any style, ornaments included; the first note and those on the beat
    // always remain.
    if (style == "simplify" || energy < -0.45) {
        IdeaNotes kept;
        for (std::size_t i = 0; i < notes.size(); ++i) {
            if (i == 0 || chaos::isOnBeat(notes[i].start) || req_.random() < 0.55) kept.push_back(notes[i]);
        }
        notes = kept;
    }
    return notes;
}

IdeaNotes MelodyWriter::invented(int k) {
    const double length = req_.barLength(k);
    IdeaNotes notes;
    if (!source_) {
        source_ = Phrase{growPhrase(req_, k, low_, high_), k};
        notes = source_->notes;
    } else {
        const std::string& style = req_.style;
        const char letter = style == "AABA"     ? "AABA"[k % 4]
                            : style == "answer"  ? (k % 2 == 0 ? 'A' : 'R')
                            : style == "develop" ? 'D'
                                                 : 'S';
        const IdeaNotes& latest = previous_ ? *previous_ : source_->notes;
        switch (letter) {
            case 'A': notes = sequenced(k, source_->notes); break;
            case 'B': notes = growPhrase(req_, k, low_, high_); break;
            case 'R': notes = answer(k, latest); break;
            case 'D':
                notes = latest;
                for (std::size_t i = 1; i < notes.size(); ++i) maybeStep(notes[i]);
                break;
            default:
                notes = sequenced(k, source_->notes);
                if (k % 2 == 1) {
                    for (IdeaNote& note : notes) note.pitch += 2;
                }
        }
    }
    const int bars = req_.idea.barCount;
    if (bars > 1 && k == bars - 1 && !notes.empty()) {
        notes.back().pitch = snapToPitchClasses(notes.back().pitch, {chordAt(req_.analysis, k, length - 1).root});
        notes.back().length = 99;
    }
    return notes;
}

IdeaNotes MelodyWriter::shape(int k, IdeaNotes notes) {
    const double length = req_.barLength(k);
    // The negated test also drops a start that is not a number, which must be gone before sorting,
    // as it has no consistent order.
    std::erase_if(notes, [length](const IdeaNote& n) { return !(n.start < length); });
    sortByStart(notes);
    IdeaNotes single;
    std::vector<double> onsets;
    for (const IdeaNote& note : notes) {
        // Onsets are compared in hundredths of a step: 4.001 and 4.004 both give 400, so the
        // second is dropped.
        const double onset = json::mathRound(note.start * 100);
        if (std::find(onsets.begin(), onsets.end(), onset) != onsets.end()) continue;
        onsets.push_back(onset);
        single.push_back(note);
    }
    notes = legatoLengths(fitNotesToChords(req_.analysis, k, single, low_, high_), length, legato_);
    for (IdeaNote& note : notes) {
        // A velocity that is not a number marks a note without one and is filled in from the mood.
        if (std::isnan(note.velocity)) note.velocity = genVelocity(req_.mood, 0.72, note.start);
    }
    // A silent bar leaves the previous phrase alone, so a later answer still refers to the last
    // bar that sounded.
    if (!notes.empty()) previous_ = notes;
    return notes;
}

}  // namespace

IdeaNotes growPhrase(const PartRequest& req, int k, double low, double high) {
    const double length = req.barLength(k);
    const GenMood& mood = req.mood;
    // Energy 0 gives 0.3, so a step of weight 1 starts a note with a chance of 1.45 * 0.3 = 0.435.
    // The weights wrap after sixteen steps.
    const double density = 0.1 * (mood.energy + 1) + 0.2;
    std::vector<double> starts = {0};
    for (double h = 1; h < length; ++h) {
        if (req.random() < (req.analysis.stepWeights[static_cast<int>(h) % 16] + 0.45) * density) starts.push_back(h);
    }
    // Tops up to three onsets with draws from 1 up. The length test lets the loop end: a bar of 2
    // steps could offer only 0 and 1 and would never reach three.
    while (starts.size() < 3 && length >= 4) {
        const double step = std::floor(req.random() * (length - 1)) + 1;
        if (std::find(starts.begin(), starts.end(), step) == starts.end()) starts.push_back(step);
    }
    std::stable_sort(starts.begin(), starts.end());

    static const char* const kContours[] = {"arch", "wave", "rise", "fall"};
    // The contour is drawn only for a valence within -0.3..0.3, so the mood changes how many draws
    // follow.
    const std::string contour = mood.valence > 0.3    ? "rise"
                                : mood.valence < -0.3 ? "fall"
                                                      : kContours[static_cast<int>(std::floor(4 * req.random()))];
    const double centre = json::mathRound((low + high) / 2);
    // Starts a rising line low and a falling one high to leave room: with 60..80 the centre is 70
    // and a rise starts from 67.
    const double lean = contour == "fall" ? 3 : contour == "rise" ? -3 : 0;
    const std::vector<double> scale = scalePitchClasses(req.analysis);

    IdeaNotes notes;
    double pitch = snapToPitchClasses(centre + lean, chordTones(chordAt(req.analysis, k, 0)));
    const double count = static_cast<double>(starts.size());
    for (std::size_t i = 0; i < starts.size(); ++i) {
        if (i > 0) {
            // An arch climbs through the first half, so of six notes 1 and 2 go up and 3 to 5 go
            // down; a wave alternates.
            const bool up = contour == "rise"   ? true
                            : contour == "fall" ? false
                            : contour == "arch" ? i / count < 0.5
                                                : i % 2 == 1;
            double steps = 1;
            // About a third of the moves are leaps of two or three scale steps.
            if (req.random() >= 0.68) steps = std::floor(2 * req.random()) + 2;
            pitch = stepInScale(pitch, up ? steps : -steps, scale);
            // Turns the line back by three scale steps rather than clamping, which would repeat
            // the edge pitch; fitNotesToChords does the exact folding later.
            if (pitch > high) pitch = stepInScale(pitch, -3, scale);
            if (pitch < low) pitch = stepInScale(pitch, 3, scale);
        }
        notes.push_back({starts[i], 99, pitch, genVelocity(mood, 0.72, starts[i])});
    }
    return notes;
}

PartBars makeMelodyPart(const PartRequest& req) {
    MelodyWriter writer(req);
    PartBars bars;
    for (int k = 0; k < req.idea.barCount; ++k) bars.push_back(writer.bar(k));
    return bars;
}

}  // namespace lr8::app

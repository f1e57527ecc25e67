/*
 * Builds the chord or pad part bar by bar. A bar is either the slot's own notes, kept as they are,
 * or a rhythm of events on which voiced chords are played; "arp" runs through the voicing note by
 * note instead. Each voicing is chosen close to the one before it, and that memory passes from bar
 * to bar until a kept bar clears it. Generated notes are finally scaled and cut to the bar.
 */
#include "generator/parts/chord_part.h"

#include <algorithm>
#include <cmath>

#include "chaos/note_list_functions.h"
#include "chaos/pitch_class.h"
#include "generator/parts/chord_lookup.h"
#include "generator/note_shaping.h"
#include "json/ecma_math.h"

namespace lr8::app {
namespace {

// Settings that separate pad from chords: the pitch range for voicings, the factor on note
// lengths, the base velocity and the arpeggio's grid.
struct Flavour {
    double low;
    double high;
    double sustain;
    double velocityBase;
    double arpStep;
    double arpLength;
};

Flavour flavourOf(bool pad, double energy) {
    if (pad) return {57, 81, 0.98, 0.55, 4, 4};
    const double arpStep = energy > 0.3 ? 1 : 2;
    // Positive energy shortens the chords, from 0.9 of their length at energy 0 to 0.55 at energy
    // 1; negative energy changes nothing.
    return {53, 74, 0.9 - 0.35 * json::mathMax(0, energy), 0.66, arpStep, arpStep};
}

struct Event {
    double start;
    double length;
};

// The rhythm of a bar for every style but "arp".
std::vector<Event> rhythmOf(const PartRequest& req, int k, bool pad) {
    const std::string& style = req.style;
    const double length = req.barLength(k);
    const BarChords& chords = req.analysis.chords[k];
    std::vector<Event> events;
    if (style == "arp") return events;  // arpeggiate() plays the bar
    if (style == "seed") {
        for (const IdeaNote& note : req.own(k)) {
            // Notes stacked on one start become a single event with the first one's length. A bar
            // without own notes yields no events.
            const bool seen = std::any_of(events.begin(), events.end(),
                                          [&note](const Event& e) { return e.start == note.start; });
            if (!seen) events.push_back({note.start, note.length});
        }
    } else if (pad) {
        // This branch comes before the other style words, so a pad holds its chords even for
        // "stabs" or "pulse".
        const bool swell = style == "swell" || req.mood.energy > 0.35;
        for (const ChordSpan& chord : chords) {
            const double span = chord.end - chord.start;
            events.push_back({chord.start, span});
            // A chord over 0..16 is struck at 0 for 16 steps and again at 8 for 8, so the two
            // overlap.
            if (swell && span >= 8) events.push_back({chord.start + span / 2, span / 2});
        }
    } else if (style == "sustain" || style == "open") {
        for (const ChordSpan& chord : chords) events.push_back({chord.start, chord.end - chord.start});
    } else if (style == "stabs") {
        for (double s = 0; s < length; ++s) {
            if (s == 0 || req.analysis.stepWeights[static_cast<int>(s) % 16] > 0.5) events.push_back({s, 1.5});
        }
    } else if (style == "offbeat") {
        for (double s : {2.0, 6.0, 10.0, 14.0}) {
            if (s < length) events.push_back({s, 1});
        }
        // A bar of two steps or less has no offbeat in the list and gets one hit at its start.
        if (events.empty()) events.push_back({0, 1});
    } else if (style == "pulse") {
        for (double s = 0; s < length; s += 2) events.push_back({s, 1.5});
    }
    return events;
}

// The result is a semitone interval above the chord root, with 0 for no added tone: on C, 2 adds D
// and 10 adds B flat.
double moodColour(double valence) { return valence > 0.35 ? 2 : valence < -0.35 ? 10 : 0; }

double barColour(const PartRequest& req, bool pad) {
    const double p = moodColour(req.mood.valence);
    // Chords draw in every generated bar, but a pad draws only when the mood gives no colour.
    if (!pad) return req.random() < 0.35 ? p : 0;
    if (p != 0) return p;
    return req.random() < 0.5 ? 2 : 0;
}

// The voicing played: "open" spreads the two lowest pitches an octave apart.
Voicing spread(const Voicing& voicing, const std::string& style) {
    if (style != "open" || voicing.size() < 3) return voicing;
    Voicing open = voicing;
    // For example 55, 60, 64 becomes 43, 72, 64 and is sorted to 43, 64, 72. The result may leave
    // the flavour's range.
    open[0] -= 12;
    open[1] += 12;
    std::sort(open.begin(), open.end());
    return open;
}

IdeaNotes arpeggiate(const PartRequest& req, int k, const Flavour& flavour, double colour,
                     std::optional<Voicing>& previous) {
    IdeaNotes notes;
    for (const ChordSpan& chord : req.analysis.chords[k]) {
        const Voicing voicing = voiceChord(chord, previous, flavour.low, flavour.high, colour);
        previous = voicing;
        Voicing pattern = voicing;
        if (voicing.size() >= 2 && req.random() < 0.5) {
            // Adds the way back down without repeating either end: a, b, c becomes a, b, c, b. The
            // size test keeps the unsigned size - 2 from wrapping.
            for (std::size_t i = voicing.size() - 2; i >= 1; --i) pattern.push_back(voicing[i]);
        }
        // Counting from each chord's start makes the pattern begin again at its first note when
        // the chord changes.
        double n = 0;
        for (double x = chord.start; x < chord.end; x += flavour.arpStep, ++n) {
            const double pitch = pattern[static_cast<std::size_t>(std::fmod(n, pattern.size()))];
            notes.push_back({x, flavour.arpLength, pitch, genVelocity(req.mood, 0.62, x)});
        }
    }
    return notes;
}

IdeaNotes trim(const IdeaNotes& notes, double length, double sustain) {
    IdeaNotes kept;
    for (IdeaNote note : notes) {
        if (!(note.start < length)) continue;
        // In a bar of 16, a note at 14 of length 4 with sustain 0.9 is cut from 3.6 to 2. The
        // floor of 0.5 is applied last, so it wins over the bar's end.
        note.length = chaos::roundThousandths(
            json::mathMax(json::mathMin(note.length * sustain, length - note.start), 0.5));
        kept.push_back(note);
    }
    return kept;
}

}  // namespace

// Tries each chord tone in range as the bottom note, stacks the remaining tones as closely as
// possible above it, and keeps the cheapest stack that fits below the upper bound.
Voicing voiceChord(const ChordSpan& chord, const std::optional<Voicing>& previous, double low, double high,
                   double colour) {
    std::vector<double> tones = chordTones(chord);
    // The tones must be distinct pitch classes: each is covered once, so a repeated one would
    // leave every candidate incomplete and lead to the fallback.
    if (colour != 0) tones.push_back(chaos::pitchClass(chord.root + colour));
    std::optional<Voicing> best;
    double bestCost = 0;
    for (double u = low; u <= high - 7; ++u) {
        if (!chaos::contains(tones, chaos::pitchClass(u))) continue;
        Voicing candidate = {u};
        std::vector<double> covered = {chaos::pitchClass(u)};
        for (double p = u + 1; p <= high + 12 && covered.size() < tones.size(); ++p) {
            const double pc = chaos::pitchClass(p);
            if (chaos::contains(tones, pc) && !chaos::contains(covered, pc)) {
                candidate.push_back(p);
                covered.push_back(pc);
            }
        }
        if (covered.size() < tones.size() || candidate.back() > high) continue;
        double cost = 0;
        if (!previous || previous->empty()) {
            // Without a predecessor the bottom note aims slightly below the middle. For 53..74 the
            // target is 57.5, so C major ties at 55 and 60.
            cost = std::abs(u - ((low + high) / 2 - 6));
        } else {
            for (std::size_t i = 0; i < candidate.size(); ++i) {
                // Voices are compared by index; when the previous voicing has fewer, its last
                // pitch stands in for the extra ones.
                cost += std::abs(candidate[i] - (*previous)[std::min(i, previous->size() - 1)]);
            }
        }
        // The strict comparison lets the lower bottom note win a tie.
        if (!best || cost < bestCost) {
            best = candidate;
            bestCost = cost;
        }
    }
    if (best) return *best;
    Voicing fallback;
    // No stack fitted, so each plain chord tone is moved by octaves towards the range on its own.
    // The colour is dropped and the pitches are not sorted.
    for (double tone : chordTones(chord)) {
        double p = tone + 60;
        while (p < low) p += 12;
        while (p > high) p -= 12;
        fallback.push_back(p);
    }
    return fallback;
}

PartBars makeChordPart(const PartRequest& req, bool pad) {
    const Flavour flavour = flavourOf(pad, req.mood.energy);
    std::optional<Voicing> previous;
    PartBars bars;
    for (int k = 0; k < req.idea.barCount; ++k) {
        const double length = req.barLength(k);
        const IdeaNotes& own = req.own(k);
        // A flipped mode rules out keeping own notes. Its test comes last, so the draw is used up
        // either way.
        if (!own.empty() && req.closeness > req.random() && !req.analysis.flipped) {
            bars.push_back(own);
            // A kept bar leaves no voicing to follow, so the next generated chord is placed
            // afresh.
            previous.reset();
            continue;
        }
        const std::vector<Event> events = rhythmOf(req, k, pad);
        const double colour = barColour(req, pad);
        IdeaNotes notes;
        for (const Event& event : events) {
            const Voicing voicing =
                voiceChord(chordAt(req.analysis, k, event.start), previous, flavour.low, flavour.high, colour);
            // Remembers the close voicing, not the spread one, so "open" does not affect the
            // choice of the next chord.
            previous = voicing;
            for (double pitch : spread(voicing, req.style)) {
                notes.push_back({event.start, event.length, pitch,
                                 genVelocity(req.mood, flavour.velocityBase, event.start)});
            }
        }
        // For "arp" the event list was empty, so the loop above has left both the notes and the
        // previous voicing untouched.
        if (req.style == "arp") notes = arpeggiate(req, k, flavour, colour, previous);
        bars.push_back(trim(notes, length, flavour.sustain));
    }
    return bars;
}

}  // namespace lr8::app

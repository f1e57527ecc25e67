/*
 * Auditions the active slot's sound with short built-in phrases. startPreviewPlayer books the
 * whole phrase on the timer queue at once, with an on and an off timer per note, and the notes
 * then take the same noteOn and noteOff path as live keys. previewTimers holds what is booked,
 * previewNotes what sounds now, and previewMode which phrase runs, empty for none. Pitch and tempo
 * are fixed at the start, so a new octave means starting over.
 */
#include <algorithm>
#include <array>
#include <vector>

#include "json/ecma_math.h"
#include "model/kinds.h"
#include "session/lyrane.h"

namespace lr8::app {

namespace {

// One note or chord of a phrase, in sixteenth steps from its start.
struct PreviewEvent {
    double start;
    double length;
    std::vector<int> intervals;
};
using Phrase = std::vector<PreviewEvent>;

// Semitones from the base note; negative ones lie below it.
const std::array<std::vector<int>, 4> kChords = {{{0, 3, 7}, {-4, 0, 3}, {3, 7, 10}, {-2, 2, 5}}};

// Eight single steps on each of four chords, 32 in all. The fourth tone is the chord's first an
// octave up: the second chord gives -4, 0, 3, 8, so its step 3, at 11 in the phrase, plays 8.
Phrase musicalArp() {
    static constexpr std::array<int, 8> kOrder = {0, 1, 2, 3, 2, 1, 0, 1};
    Phrase phrase;
    for (int i = 0; i < 4; ++i) {
        const std::vector<int>& chord = kChords[static_cast<std::size_t>(i)];
        const std::array<int, 4> tones = {chord[0], chord[1], chord[2], chord[0] + 12};
        for (int j = 0; j < 8; ++j) {
            phrase.push_back({8.0 * i + j, 1, {tones[static_cast<std::size_t>(kOrder[static_cast<std::size_t>(j)])]}});
        }
    }
    return phrase;
}

// The phrase of a mode, or null for an unknown mode.
const Phrase* phraseFor(const std::string& mode, bool musical) {
    // Statics, so the pointer returned stays valid after the call.
    static const Phrase simpleArp = {{0, 2, {0}}, {2, 2, {7}}, {4, 2, {12}}, {6, 2, {7}}};
    static const Phrase simpleMelody = {{0, 2, {0}}, {2, 2, {3}}, {4, 4, {7}}};
    static const Phrase simpleChord = {{0, 8, kChords[0]}};
    static const Phrase richArp = musicalArp();
    static const Phrase richMelody = {{0, 2, {0}},   {2, 2, {3}},   {4, 2, {7}},   {6, 2, {10}}, {8, 4, {12}},
                                      {12, 2, {10}}, {14, 2, {7}},  {16, 3, {8}},  {19, 1, {7}}, {20, 4, {3}},
                                      {24, 2, {5}},  {26, 2, {3}},  {28, 4, {0}}};
    static const Phrase richChord = {{0, 8, kChords[0]}, {8, 8, kChords[1]}, {16, 8, kChords[2]},
                                     {24, 8, kChords[3]}};
    if (mode == model::kPreviewArp) return musical ? &richArp : &simpleArp;
    if (mode == model::kPreviewMelody) return musical ? &richMelody : &simpleMelody;
    if (mode == model::kPreviewChord) return musical ? &richChord : &simpleChord;
    return nullptr;
}

int baseNote(const std::string& mode, const std::string& role) {
    // Chords ignore the slot's role.
    if (mode == model::kPreviewChord) return 48;
    if (role == "BASS") return 36;
    if (role == "LEAD") return 60;
    return 48;
}

}  // namespace

void Lyrane::togglePreviewPlayer(const std::string& mode) {
    // Asking for the phrase that is running stops it.
    if (mode == previewMode) {
        stopPreviewPlayer();
        return;
    }
    // Needed first, as noteOn sends nothing until the engine is live.
    ensureEngine();
    startPreviewPlayer(mode, previewMusical);
}

void Lyrane::startPreviewPlayer(const std::string& mode, bool musical) {
    // Comes before the lookup, so an unknown mode still ends the running phrase.
    stopPreviewPlayer();
    const Phrase* phrase = phraseFor(mode, musical);
    if (!phrase) return;
    const int base = baseNote(mode, slots[activeSlot].role) + 12 * previewOctave;
    previewMode = mode;
    // A sixteenth in ms: 125 at 120 BPM.
    const double step = 60 / bpm * 0.25 * 1000;
    double end = 0;
    for (const PreviewEvent& event : *phrase) {
        const double on = step * event.start;
        // Notes last nine tenths of their length, so a repeated pitch is let go before it is
        // struck again: two steps of 125 ms give 225 ms. None is shorter than 40 ms.
        const double off = on + json::mathMax(40, step * event.length * 0.9);
        end = json::mathMax(end, off);
        for (int interval : event.intervals) {
            const int note = base + interval;
            previewTimers.push_back(timers->add(
                [this, note] {
                    noteOn(note, 100);
                    previewNotes.push_back(note);
                },
                on, false));
            previewTimers.push_back(timers->add(
                [this, note] {
                    noteOff(note);
                    auto it = std::find(previewNotes.begin(), previewNotes.end(), note);
                    // Takes out one entry only, as the same pitch may have been added more than
                    // once.
                    if (it != previewNotes.end()) previewNotes.erase(it);
                },
                off, false));
        }
    }
    previewTimers.push_back(timers->setTimeout(
        [this, mode] {
            if (previewMode == mode) previewMode.clear();
        },
        end + 30));
}

void Lyrane::stopPreviewPlayer() {
    // Timers that have run are still listed; clearing them does nothing, as ids are not reused.
    // Clearing comes first so that no booked note starts after the stop.
    for (int id : previewTimers) timers->clear(id);
    previewTimers.clear();
    std::vector<int> sounding;
    sounding.swap(previewNotes);
    // A pitch that a key also holds keeps sounding, since noteOff leaves held pitches alone.
    for (int note : sounding) noteOff(note);
    previewMode.clear();
}

void Lyrane::setPreviewOctave(int octave) {
    // At these limits the phrases stay within MIDI's 0 to 127: the lowest note is 36 - 24 - 4 = 8,
    // the highest 60 + 36 + 15 = 111.
    const int clamped = std::clamp(octave, -2, 3);
    if (clamped == previewOctave) return;
    previewOctave = clamped;
    // Passed as a copy: the start first stops the old phrase, which clears previewMode, and a
    // reference to it would then name no phrase.
    if (!previewMode.empty()) startPreviewPlayer(std::string(previewMode), previewMusical);
}

}  // namespace lr8::app

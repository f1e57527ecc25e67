/*
 * Sets the tempo, step length and key, and relates a pattern's written pitches to those that
 * sound. A written pitch is snapped to the pattern's scale and then moved by its noteOffset.
 * keyPitchClassesOf goes the other way, from the key back to written pitch classes.
 */
#include <cmath>

#include "json/ecma_math.h"
#include "session/lyrane.h"
#include "model/scale_snap.h"

namespace lr8::app {

namespace {

// The second fmod folds negatives into 0 to 12: -3 gives -3, then 9.
double pitchClass(double x) { return std::fmod(std::fmod(x, 12.0) + 12.0, 12.0); }

}  // namespace

bool Lyrane::isClockDivision(double d) { return d == 24 || d == 12 || d == 6 || d == 3 || d == 8 || d == 4; }

void Lyrane::setTempo(double beatsPerMinute) {
    Param* tempo = findParam("knobTempo");
    if (!tempo) return;
    tempo->set(beatsPerMinute);
    hooks->paramChanged(tempo);
}

void Lyrane::setClockDiv(double division) {
    // The sequencer needs one of the six divisions: any other keeps the
    // current one and stores nothing.
    if (!isClockDivision(division)) return;
    clockDiv = division;
    saveNumberSetting("seqClockDiv", division);
}

void Lyrane::setKey(double root, double scale) {
    // Rounded first, then folded: a root of 14 becomes 2, and -1 becomes 11.
    keyRoot = pitchClass(json::mathRound(root));
    keyScale = model::findScale(scale) ? scale : 0;
    notifyChanged();
    saveSession();
}

bool Lyrane::hasKeyScale() const { return model::findScale(keyScale) != nullptr; }

std::vector<double> Lyrane::keyPitchClasses(const model::Pattern& pattern) const {
    return keyPitchClassesOf(keyRoot, keyScale, pattern);
}

std::vector<double> Lyrane::keyPitchClassesOf(double root, double scaleNumber, const model::Pattern& pattern) {
    std::vector<double> classes;
    if (const std::vector<int>* scale = model::findScale(scaleNumber)) {
        // The offset is taken off because playing adds it: interval 4, root 2 and offset 7 give
        // -1, so class 11, which sounds as 18, class 6. An unknown scale leaves the list empty.
        for (int interval : *scale) classes.push_back(pitchClass(interval + root - pattern.part.noteOffset));
    }
    return classes;
}

double Lyrane::soundingPitch(const model::Pattern& pattern, double pitch) const {
    return model::snapToScale(pitch, pattern.part.scale) + pattern.part.noteOffset;
}

double Lyrane::snapToPatternScale(const model::Pattern& pattern, double pitch) const {
    return model::snapToScale(pitch, pattern.part.scale);
}

}  // namespace lr8::app

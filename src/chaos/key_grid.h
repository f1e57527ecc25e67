#pragma once

#include <vector>

#include "model/note.h"

// Pitches fitted to a KEY's pitch classes, and SCALE TO GRID's choices.
namespace lr8::chaos {

// The pitch class of y, 0..12 (any real y).
double pitchClassOf(double y);
bool isKeyClass(const std::vector<double>& keyClasses, double y);

// x held to 12..96, then the nearest pitch of the KEY within 11 semitones:
// direction 0 looks below first at each distance; +1 or -1 looks that way
// first, then the other. x itself when nothing fits or the KEY is empty.
double nearestKeyPitch(const std::vector<double>& keyClasses, double x, int direction);

// SCALE TO GRID of the played pitches of a line sorted by start: a pitch in
// the KEY stays; one off it goes to the nearer KEY pitch within 12, and at
// equal distance the way the line moves into it (or, for the first of a run
// of equal pitches, out of it to the next note); down when that is unclear.
std::vector<double> scaledPitches(const std::vector<double>& played, const std::vector<double>& keyClasses);

// Notes of equal start and pitch become one, in list order: the first kept
// takes the larger length, velocity and division count (NaN wins).
model::SharedNotes mergeSameStartAndPitch(const model::SharedNotes& notes);

}  // namespace lr8::chaos

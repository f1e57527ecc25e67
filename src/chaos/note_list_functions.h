#pragma once

#include <string>
#include <vector>

#include "chaos/twist_context.h"
#include "model/note.h"

namespace lr8::chaos {

// The values of shared notes, every field as it is.
std::vector<model::Note> copyNoteValues(const model::SharedNotes& notes);

// New note objects from values: start, length, pitch, velocity and a real
// division count; the recorded and fresh flags cleared.
model::SharedNotes notesFromValues(const std::vector<model::Note>& values);

// Tidies a note list after a transformation: notes of one pitch no longer
// overlap (the earlier is cut where the later starts), and notes starting
// together on one pitch become one, the longest with the loudest velocity.
// Recorded notes are left alone.
void normalizeNotes(std::vector<model::Note>& notes);

// "Honey, Chili and Smoke".
std::string joinNames(const std::vector<std::string>& names);

// How far ahead of step x the farthest start lies around a 16-step loop; -1
// without starts.
double maxCyclicDistance(const std::vector<double>& starts, double x);

// x rounded to thousandths, halves upwards.
double roundThousandths(double x);

// x - 1, or 0 for 0 and NaN.
double stepBefore(double x);

// Nothing heard: no other note, no scale, no kick step.
bool contextIsEmpty(const Context& context);

}  // namespace lr8::chaos

#pragma once

#include <optional>
#include <vector>

namespace lr8::chaos {

// A note of a line: start and length in steps from the loop start.
struct LineNote {
    double start = 0;
    double length = 0;
    double pitch = 0;
    double velocity = 0;
};

// One note of an event, relative to the event's lowest note.
struct Tone {
    double offset = 0;
    double velocity = 0;
    double lengthRatio = 1;
};

// Everything that starts together, lowest note first.
struct Event {
    double start = 0;
    double length = 0;  // the longest note of the group
    double pitch = 0;   // the lowest note of the group
    std::vector<Tone> tones;
};

struct KeyFit {
    double score = -2;
    double root = 0;
    bool minor = false;
    std::vector<double> scale;  // seven pitch classes in scale order from the root
};

struct Motif {
    int length = 0;
    std::vector<int> starts;  // event indices of the occurrences, ascending
    std::vector<double> intervals;
    bool assumed = false;  // nothing repeats: the opening events stand in
};

struct Analysis {
    std::vector<Event> events;
    int count = 0;
    std::vector<double> pitches;
    std::vector<double> intervals;
    std::vector<double> contour;
    std::vector<double> pitchClasses;  // distinct, first appearance first
    std::vector<double> starts;
    std::vector<double> gaps;  // the last one wraps over the loop end
    double lowest = 0;
    double highest = 0;
    double loopLength = 16;
    double offGridShare = 0;
    KeyFit key;
    std::optional<Motif> motif;
    bool keyTrusted = false;
};

// The line as events: starts compared to the thousandth of a step.
std::vector<Event> groupEvents(const std::vector<LineNote>& notes);

Analysis analyseLine(const std::vector<LineNote>& notes, double loopLength);

// The interval figure the line repeats (windows of 4 events, then 3), or the
// opening events when nothing repeats and the line has at least 3 events.
std::optional<Motif> findMotif(const Analysis& analysis);

// Events back to notes, starts and lengths rounded to thousandths.
std::vector<LineNote> eventsToNotes(const std::vector<Event>& events);

}  // namespace lr8::chaos

/*
 * Turns a list of notes into the description of a line that recipes work from, and turns events
 * back into notes. groupEvents gathers notes that start together into events whose tones are
 * stored relative to the lowest note; analyseLine derives pitches, intervals, gaps, range, key and
 * motif from these. The order inside analyseLine matters, because later steps read fields that
 * earlier ones fill. A recipe can move an event's pitch or length and eventsToNotes carries the
 * whole chord along.
 */
#include "chaos/line_analysis.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <unordered_map>

#include "chaos/key_fit.h"
#include "chaos/pitch_class.h"
#include "json/ecma_math.h"
#include "json/number_text.h"

namespace lr8::chaos {
namespace {

using json::mathMax;
using json::mathMin;
using json::mathRound;

constexpr double kInf = std::numeric_limits<double>::infinity();

// Orders values ascending with NaN after every number, so sorting stays a
// strict weak order whatever the line holds.
bool lessNanLast(double a, double b) {
    if (std::isnan(a)) return false;
    if (std::isnan(b)) return true;
    return a < b;
}

// NaN must equal NaN here: groupEvents compares a group's first key with itself, and if that
// failed, the group would be empty and its loop would never advance.
bool sameKey(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

std::vector<double> differences(const std::vector<double>& values) {
    std::vector<double> out;
    for (std::size_t i = 1; i < values.size(); ++i) out.push_back(values[i] - values[i - 1]);
    return out;
}

// The grid is the even steps, with a tolerance of 0.01: 4.005 is on it, 3 and 6.5 are off. Starts
// of 0, 3, 4 and 6.5 give 0.5.
double offGridShare(const std::vector<double>& starts) {
    if (starts.empty()) return 0;
    int off = 0;
    for (double start : starts) {
        const double r = mathRound(start);
        if (std::abs(start - r) > 0.01 || std::fmod(r, 2) != 0) ++off;
    }
    return off / static_cast<double>(starts.size());
}

// Occurrences of each interval window of w events, keys in first-seen order.
struct WindowIndex {
    std::vector<std::string> order;
    std::unordered_map<std::string, std::vector<int>> starts;
};

// A window of w events has w - 1 intervals, and their text joined by commas is the key, so a
// figure is recognised again at any transposition. Five events and w = 4 give windows at 0 and 1;
// a line shorter than w gives none.
WindowIndex indexWindows(const Analysis& a, int w) {
    WindowIndex index;
    for (int i = 0; i + w <= a.count; ++i) {
        std::string key;
        for (int j = i; j <= i + w - 2; ++j) {
            if (j > i) key += ',';
            key += json::numberToString(a.intervals[j]);
        }
        auto [it, added] = index.starts.try_emplace(key);
        if (added) index.order.push_back(key);
        it->second.push_back(i);
    }
    return index;
}

// Expects ascending starts and keeps the earliest that fit: 0, 2, 4 with w = 4 becomes 0, 4.
std::vector<int> nonOverlapping(const std::vector<int>& starts, int w) {
    std::vector<int> kept;
    for (int s : starts) {
        if (kept.empty() || s >= kept.back() + w) kept.push_back(s);
    }
    return kept;
}

std::vector<double> firstIntervals(const Analysis& a, int from, int length) {
    return std::vector<double>(a.intervals.begin() + from, a.intervals.begin() + from + length - 1);
}

}  // namespace

std::vector<Event> groupEvents(const std::vector<LineNote>& notes) {
    std::vector<double> keys;
    std::vector<std::size_t> order(notes.size());
    for (std::size_t i = 0; i < notes.size(); ++i) {
        // Starts of 0.9996 and 1.0004 both give key 1000 and so form one event. The key only
        // groups and sorts; the event keeps the unrounded start of its lowest note.
        keys.push_back(mathRound(notes[i].start * 1000) + 0.0);  // -0 counts as 0
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (!sameKey(keys[a], keys[b])) return lessNanLast(keys[a], keys[b]);
        return lessNanLast(notes[a].pitch, notes[b].pitch);
    });
    std::vector<Event> events;
    for (std::size_t g = 0; g < order.size();) {
        std::size_t end = g;
        while (end < order.size() && sameKey(keys[order[end]], keys[order[g]])) ++end;
        const LineNote& first = notes[order[g]];
        Event event{first.start, -kInf, first.pitch, {}};
        for (std::size_t k = g; k < end; ++k) event.length = mathMax(event.length, notes[order[k]].length);
        for (std::size_t k = g; k < end; ++k) {
            const LineNote& n = notes[order[k]];
            // A group whose longest length is zero, negative or NaN gets ratio 1, which avoids
            // dividing by it.
            const double ratio = event.length > 0 ? n.length / event.length : 1;
            event.tones.push_back({n.pitch - event.pitch, n.velocity, ratio});
        }
        events.push_back(std::move(event));
        g = end;
    }
    return events;
}

Analysis analyseLine(const std::vector<LineNote>& notes, double loopLength) {
    Analysis a;
    a.events = groupEvents(notes);
    a.count = static_cast<int>(a.events.size());
    for (const Event& e : a.events) {
        a.pitches.push_back(e.pitch);
        a.starts.push_back(e.start);
    }
    a.intervals = differences(a.pitches);
    for (double interval : a.intervals) a.contour.push_back(signOf(interval));
    // Without notes the range stays inverted at +infinity and -infinity, so code that uses it has
    // to cope with values that are not finite.
    a.lowest = kInf;
    a.highest = -kInf;
    for (const LineNote& n : notes) {
        const double pc = pitchClass(n.pitch);
        if (!contains(a.pitchClasses, pc)) a.pitchClasses.push_back(pc);
        a.lowest = mathMin(a.lowest, n.pitch);
        a.highest = mathMax(a.highest, n.pitch);
    }
    a.gaps = differences(a.starts);
    // The wrap runs from the last start to the first one of the next round: starts 0, 4, 12 in a
    // loop of 16 give gaps 4, 8, 4, which add up to the loop length. A single event gets the whole
    // loop.
    if (a.count > 0) a.gaps.push_back(loopLength + a.starts.front() - a.starts.back());
    a.offGridShare = offGridShare(a.starts);
    a.loopLength = loopLength;
    a.key = fitKey(pitchClassWeights(notes));
    // findMotif reads `count` and `intervals`, so both must be filled before this call.
    a.motif = findMotif(a);
    a.keyTrusted = false;
    return a;
}

// Windows of 3 are tried only if no window of 4 repeats. Pitches 60, 62, 64, 60, 62, 64 have no
// repeated window of 4, but the intervals 2, 2 occur at events 0 and 3, giving a motif of length
// 3.
std::optional<Motif> findMotif(const Analysis& a) {
    std::optional<Motif> motif;
    for (int w : {4, 3}) {
        if (motif) break;
        if (a.count < w) continue;
        const WindowIndex index = indexWindows(a, w);
        for (const std::string& key : index.order) {
            std::vector<int> kept = nonOverlapping(index.starts.at(key), w);
            if (kept.size() < 2) continue;
            // Only a strictly higher count replaces the motif, so among equals the figure heard
            // first wins.
            if (motif && kept.size() <= motif->starts.size()) continue;
            motif = Motif{w, kept, firstIntervals(a, kept.front(), w), false};
        }
    }
    if (!motif && a.count >= 3) {
        const int length = std::min(a.count, 4);
        motif = Motif{length, {0}, firstIntervals(a, 0, length), true};
    }
    return motif;
}

std::vector<LineNote> eventsToNotes(const std::vector<Event>& events) {
    std::vector<LineNote> notes;
    for (const Event& e : events) {
        const double start = mathRound(e.start * 1000) / 1000;
        for (const Tone& t : e.tones) {
            // Ratios bring back each tone's share of the event's length, with a floor of 0.1 step
            // so that shortening an event never leaves a note without length.
            const double length = mathRound(mathMax(0.1, t.lengthRatio * e.length) * 1000) / 1000;
            notes.push_back({start, length, e.pitch + t.offset, t.velocity});
        }
    }
    return notes;
}

}  // namespace lr8::chaos

#include "session/twist/form_inputs_digest.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace lr8::app {
namespace {

using json::Digest;

void add(Digest& d, double x) { d.plain(x); }
void add(Digest& d, bool b) { d.plain(b); }
void add(Digest& d, std::int32_t n) { d.plain(n); }
void add(Digest& d, const std::string& s) { d.text(s); }
void add(Digest& d, const json::Value& v) { d.value(v); }
void add(Digest& d, const model::Note& note);
void add(Digest& d, const model::NotePtr& note);
void add(Digest& d, const model::DrumLaneSteps& lane);
void add(Digest& d, const model::AutomationPoint& point);
void add(Digest& d, const model::AutomationLane& lane);
void add(Digest& d, const model::ChaosSettings& set);
void add(Digest& d, const model::TwistVariation& variation);
void add(Digest& d, const model::TwistReport& report);
void add(Digest& d, const model::FormVary& vary);
void add(Digest& d, const model::FormSegment& segment);
// Declared before any is defined, so that each can hold the others.
template <typename T>
void add(Digest& d, const std::optional<T>& value);
template <typename T, std::size_t N>
void add(Digest& d, const std::array<T, N>& items);
template <typename T>
void add(Digest& d, const std::vector<T>& items);
template <typename K, typename V>
void add(Digest& d, const std::pair<K, V>& pair);
template <typename K, typename V>
void add(Digest& d, const std::map<K, V>& items);

template <typename T>
void add(Digest& d, const std::optional<T>& value) {
    d.plain(value.has_value());
    if (value) add(d, *value);
}
template <typename T, std::size_t N>
void add(Digest& d, const std::array<T, N>& items) {
    for (const T& item : items) add(d, item);
}
// The count first, so that where one list ends and the next begins is fed too.
template <typename T>
void add(Digest& d, const std::vector<T>& items) {
    d.word(items.size());
    for (const T& item : items) add(d, item);
}
template <typename K, typename V>
void add(Digest& d, const std::pair<K, V>& pair) {
    add(d, pair.first);
    add(d, pair.second);
}
template <typename K, typename V>
void add(Digest& d, const std::map<K, V>& items) {
    d.word(items.size());
    for (const auto& [key, value] : items) {
        add(d, key);
        add(d, value);
    }
}
template <typename... T>
void addAll(Digest& d, const T&... values) {
    (add(d, values), ...);
}

// Every field: a twist's note lines go into the passes whole.
void add(Digest& d, const model::Note& note) {
    addAll(d, note.s, note.l, note.p, note.v, note.r, note.rec, note._fresh);
}
void add(Digest& d, const model::NotePtr& note) { add(d, *note); }
void add(Digest& d, const model::DrumLaneSteps& lane) { addAll(d, lane.on, lane.velocity, lane.used); }
void add(Digest& d, const model::AutomationPoint& point) { addAll(d, point.value, point.set); }
void add(Digest& d, const model::AutomationLane& lane) { addAll(d, lane.param, lane.points, lane.extra); }
void add(Digest& d, const model::ChaosSettings& set) {
    addAll(d, set.groups, set.algo, set.amount, set.keep, set.listen);
}
void add(Digest& d, const model::TwistVariation& variation) { addAll(d, variation.set, variation.seed, variation.key); }
void add(Digest& d, const model::TwistReport& report) {
    addAll(d, report.same, report.hasError, report.hasNotes, report.hasDesc, report.error, report.desc, report.notes,
           report.identity, report.used);
}
void add(Digest& d, const model::FormVary& vary) {
    addAll(d, vary.set, vary.seed, vary.walk, vary.energy, vary.groove);
}
void add(Digest& d, const model::FormSegment& segment) {
    addAll(d, segment.at, segment.kind, segment.src, segment.seed, segment.prob, segment.dir, segment.vary);
}

void addPart(Digest& d, const model::PatternPart& part) {
    addAll(d, part.steps, part.gateLength, part.scale, part.octaveSpan, part.noteOffset, part.accents, part.slides,
           part.velocities, part.usesNotes, part.notes);
}

// Of the "xf" block a pass reads only how the notes play; it drops the block,
// so its undo steps, stored original, memory places and pending edit are left
// out.
void addPlaying(Digest& d, const std::optional<model::XfState>& xf) {
    d.plain(xf.has_value());
    if (xf) addAll(d, xf->density, xf->prob, xf->seed, xf->div, xf->divVel);
}

void addChaos(Digest& d, const std::optional<model::ChaosState>& chaos) {
    d.plain(chaos.has_value());
    if (!chaos) return;
    addAll(d, chaos->base, chaos->committed, chaos->out, chaos->live, chaos->set, chaos->seed, chaos->vars, chaos->undo,
           chaos->res);
}

// A pass keeps its own chain (`next`) and draws, so those are left out; the
// drum lanes are in, since the first slot's kick lane is heard by the others.
void addPattern(Digest& d, const model::Pattern& pattern) {
    addAll(d, pattern.start, pattern.length, pattern.loop, pattern.direction, pattern.stepLength);
    addPart(d, pattern.part);
    addAll(d, pattern.drums, pattern.hasAutomation, pattern.automation);
    addPlaying(d, pattern.xfBlock);
    addChaos(d, pattern.chaos);
    add(d, pattern.lr8Filled);
}

}  // namespace

void digestFormPatterns(Digest& digest, const model::PatternSet& patterns) {
    digest.word(patterns.size());
    for (const model::PatternPtr& pattern : patterns) addPattern(digest, *pattern);
}

void digestFormSegments(Digest& digest, const std::vector<model::FormSegment>& segments) { add(digest, segments); }

}  // namespace lr8::app

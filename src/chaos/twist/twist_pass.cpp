/*
 * Takes a pattern's LOOP window to the twist engine and back. Steps are shifted so that the window
 * begins at 0, the engine works on that line, and the new notes are shifted back around the 16
 * steps and joined with those outside the window. Heard notes and kicks get the same shift, so the
 * line and its context share one time frame.
 */
#include "chaos/twist/twist_pass.h"

#include <cmath>

#include "chaos/note_list_functions.h"
#include "model/note_edits.h"

namespace lr8::chaos {

double loopStartOf(const model::Pattern& pattern) { return stepBefore(pattern.start); }

double loopLengthOf(const model::Pattern& pattern) {
    return pattern.length == 0 || std::isnan(pattern.length) ? 16 : pattern.length;
}

// The inner remainder can be negative, so 16 is added before the second one. Step 2 in a window
// starting at 12 gives -10, then 6.
double relativeStep(double step, double loopStart) {
    return std::fmod(std::fmod(step - loopStart, 16) + 16, 16);
}

std::vector<LineNote> loopLine(const std::vector<model::Note>& notes, const model::Pattern& pattern) {
    const double loopStart = loopStartOf(pattern);
    const double loopLength = loopLengthOf(pattern);
    std::vector<LineNote> line;
    for (const model::Note& note : notes) {
        const double at = relativeStep(note.s, loopStart);
        // Only the start decides; a note that begins inside and rings past the window's end
        // belongs to the line.
        if (at < loopLength) line.push_back({at, note.l, note.p, note.v});
    }
    return line;
}

IntervalCorpus buildIntervalCorpus(const model::PatternSet& patterns) {
    IntervalCorpus corpus;
    for (const model::PatternPtr& pattern : patterns) {
        if (!pattern || pattern->part.notes.empty()) continue;
        // Each pattern is analysed over its own window, so windows of different lengths can share
        // one corpus.
        const Analysis analysis =
            analyseLine(loopLine(model::noteValues(pattern->part.notes), *pattern), loopLengthOf(*pattern));
        if (!analysis.intervals.empty()) corpus.push_back(analysis.intervals);
    }
    return corpus;
}

bool sameNotes(const std::vector<model::Note>& a, const std::vector<model::Note>& b) {
    model::NoteList left;
    model::NoteList right;
    left.notes = a;
    right.notes = b;
    return model::noteListSignature(left) == model::noteListSignature(right);
}

std::vector<model::Note> plainNoteCopy(const std::vector<model::Note>& notes) {
    std::vector<model::Note> copies;
    copies.reserve(notes.size());
    for (const model::Note& note : notes) copies.push_back(model::plainNote(note));
    return copies;
}

namespace {

// Needs a non-empty list, which carryDivisions ensures, and returns a pointer into it. Distance is
// measured straight, not around the 16 steps, and on a tie the earlier entry in the list wins.
const model::Note* divisionSource(double start, const std::vector<model::Note>& old) {
    for (const model::Note& o : old) {
        if (o.s == start) return &o;
    }
    for (const model::Note& o : old) {
        if (o.s < start && start < o.s + o.l) return &o;
    }
    const model::Note* nearest = &old.front();
    for (const model::Note& o : old) {
        if (std::fabs(o.s - start) < std::fabs(nearest->s - start)) nearest = &o;
    }
    return nearest;
}

}  // namespace

void carryDivisions(std::vector<model::Note>& fresh, const std::vector<model::Note>& old) {
    if (old.empty()) return;
    for (model::Note& note : fresh) {
        const model::Note* source = divisionSource(note.s, old);
        // A count of 1 or less is not carried over, which leaves the new note's own value.
        if (source->r > 1) note.r = source->r;
    }
}

TwistRequest makeTwistRequest(const model::ChaosSettings& settings, double seed, IntervalCorpus corpus,
                              const std::optional<Context>& context) {
    TwistRequest request;
    request.rhythm = settings.groups[model::kRhythm];
    request.melody = settings.groups[model::kMelody];
    request.motif = settings.groups[model::kMotif];
    for (std::size_t f = 0; f < model::kTwistFamilyNames.size(); ++f) {
        request.algos[model::kTwistFamilyNames[f]] = settings.algo[f];
    }
    // The settings hold a percentage, while the engine works with 0 to 1.
    request.amount = settings.amount / 100;
    request.keep = {settings.keep[model::kKeepPitch], settings.keep[model::kKeepContour],
                    settings.keep[model::kKeepRange], settings.keep[model::kKeepEnds]};
    request.seed = seed;
    request.intervalCorpus = std::move(corpus);
    if (!context) return request;
    // Set before the role is cleared below, so folding into the role's register works even with
    // listening off.
    request.role = context->role;
    Context heard = *context;
    if (!settings.listen) {
        heard.others.clear();
        heard.kickSteps.clear();
        heard.role.clear();
        // The joint estimate was coloured by the other slots, so it gives way to the line's own; a
        // scale from the KEY stays.
        if (heard.scaleEstimated) heard.scale = heard.ownScale;
    }
    if (!contextIsEmpty(heard)) request.context = std::move(heard);
    return request;
}

LoopTwist twistInLoop(const std::vector<model::Note>& notes, const model::Pattern& pattern,
                      const TwistRequest& request) {
    const double loopStart = loopStartOf(pattern);
    const double loopLength = loopLengthOf(pattern);
    std::vector<model::Note> outside;
    // The opposite of the test in loopLine, so a note is either twisted or carried over, not both.
    for (const model::Note& note : notes) {
        if (relativeStep(note.s, loopStart) >= loopLength) outside.push_back(note);
    }
    // The request is copied because its context is cut to the window and re-timed here.
    TwistRequest windowed = request;
    if (windowed.context) {
        Context& heard = *windowed.context;
        std::vector<OtherNote> others;
        for (OtherNote other : heard.others) {
            other.start = relativeStep(other.start, loopStart);
            if (other.start < loopLength) others.push_back(other);
        }
        heard.others = std::move(others);
        std::vector<double> kicks;
        for (double step : heard.kickSteps) {
            const double at = relativeStep(step, loopStart);
            if (at < loopLength) kicks.push_back(at);
        }
        heard.kickSteps = std::move(kicks);
    }
    // Starts out with the full original list, which is what the caller gets back if nothing
    // changed.
    LoopTwist twist{twistIt(loopLine(notes, pattern), loopLength, windowed), notes};
    if (!twist.result.changed) return twist;
    twist.notes.clear();
    for (const LineNote& n : twist.result.notes) {
        // The start wraps around the 16 steps: 6 in a window starting at 12 lands on step 2. No
        // division count is set here.
        twist.notes.push_back(model::Note{std::fmod(loopStart + n.start, 16), n.length, n.pitch, n.velocity});
    }
    twist.notes.insert(twist.notes.end(), outside.begin(), outside.end());
    return twist;
}

}  // namespace lr8::chaos

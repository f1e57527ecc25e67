/*
 * Renders the sixteen positions of a form into a separate result and answers questions about
 * single patterns: a fingerprint of their content, whether their notes were changed, and which
 * playback settings pass from an earlier pattern to a fresh one. Rendering reads the original
 * patterns only, so a position can be the source of others whatever is rendered at it.
 */
#include "chaos/form/form_render.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "json/value.h"
#include "model/note_edits.h"
#include "model/storage/pattern_json.h"

namespace lr8::chaos {
namespace {

constexpr std::uint64_t kFingerprintBasis = 0x14650fb0739d0383ULL;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ULL;
constexpr int kPositions = 16;

// Notes are compared index by index, so their order counts, and on s, l, p and v only; a
// difference in another field such as r does not show.
bool notesDiffer(const model::SharedNotes& notes, const std::vector<model::Note>& reference) {
    if (notes.size() != reference.size()) return true;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const model::Note& a = *notes[i];
        const model::Note& b = reference[i];
        if (!(a.s == b.s && a.l == b.l && a.p == b.p && a.v == b.v)) return true;
    }
    return false;
}

// One value e > 1 shared by every note's division, or 0.
double commonDivision(const model::SharedNotes& notes) {
    if (notes.empty()) return 0;
    const double e = model::divisionCount(notes.front()->r);
    for (const model::NotePtr& note : notes) {
        if (model::divisionCount(note->r) != e) return 0;
    }
    return e;
}

}  // namespace

std::vector<FormRange> formRanges(const std::vector<model::FormSegment>& segments) {
    std::vector<FormRange> ranges;
    // Ranges are 0-based with to left out: segments at 1 and 5 give 0..4 and 4..16. The segments
    // must ascend, and each range points into the list, so the list must outlive them.
    for (std::size_t k = 0; k < segments.size(); ++k) {
        const int to = k + 1 < segments.size() ? segments[k + 1].at - 1 : kPositions;
        ranges.push_back({segments[k].at - 1, to, &segments[k]});
    }
    return ranges;
}

FormPasses renderFormPasses(const model::PatternSet& original, const std::vector<model::FormSegment>& segments) {
    FormPasses out;
    out.patterns.resize(kPositions);
    const auto render = [&](int i, const model::Pattern& source, PassCursor* cursor, const PassOverrides* overrides) {
        out.patterns[i] = renderPatternPass(source, i, cursor, overrides, &out.fits[static_cast<std::size_t>(i)]);
    };
    // Positions before the first segment are rendered from their own pattern; without segments
    // that is all sixteen.
    const int first = segments.empty() ? kPositions : segments.front().at - 1;
    for (int i = 0; i < first; ++i) render(i, *original[i], nullptr, nullptr);
    for (const FormRange& range : formRanges(segments)) {
        const model::FormSegment& segment = *range.segment;
        if (segment.kind == "playback") {
            const int source = (segment.src < 1 ? segment.at : segment.src) - 1;
            const PassOverrides overrides{segment.seed, segment.prob, segment.dir};
            // One cursor is handed to each pass of the segment in turn, and the next segment
            // begins with a new one.
            PassCursor cursor;
            for (int i = range.from; i < range.to; ++i) render(i, *original[source], &cursor, &overrides);
        } else {
            for (int i = range.from; i < range.to; ++i) render(i, *original[i], nullptr, nullptr);
        }
    }
    return out;
}

std::string patternFingerprint(const model::Pattern& pattern) {
    const std::string text = json::stringifyJson(model::patternToJson(pattern, false), 0);
    std::uint64_t h = kFingerprintBasis;
    // Reading the bytes as unsigned keeps those above 127 from spreading their sign into the high
    // bits; the product wraps at 64 bits.
    for (unsigned char b : text) h = (h ^ b) * kFnvPrime;
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016" PRIx64, h);
    return digits;
}

bool isPatternTransformed(const model::Pattern* pattern) {
    if (!pattern || pattern->part.notes.empty()) return false;
    if (pattern->chaos && (pattern->chaos->live || !pattern->chaos->undo.empty())) return true;
    if (!pattern->xfBlock) return false;
    const model::XfState& xf = *pattern->xfBlock;
    // The stored original is the first choice to compare with; the first undo entry serves when
    // there is none.
    if (xf.orig) return notesDiffer(pattern->part.notes, xf.orig->notes);
    if (!xf.undo.empty()) return notesDiffer(pattern->part.notes, xf.undo.front().notes);
    return false;
}

bool isPatternWorked(const model::Pattern* pattern) {
    if (!pattern || pattern->part.notes.empty()) return false;
    if (isPatternTransformed(pattern)) return true;
    // A kept original or undo entry is enough, so this also holds when the notes are back to what
    // they were.
    return pattern->xfBlock && (pattern->xfBlock->orig || !pattern->xfBlock->undo.empty());
}

void carryPlaybackSettings(const model::Pattern& previous, model::Pattern& fresh) {
    const model::XfState& old = previous.xfOrDefault();
    const bool xfValues =
        previous.xfBlock && (old.density != 100 || old.prob != 100 || old.seed != 1 || old.div != 0);
    const double division = commonDivision(previous.part.notes);
    const bool carriesDivision = division > 1 && !fresh.part.notes.empty();
    const bool direction = previous.direction != fresh.direction;
    // Returning before xf() is called leaves fresh untouched when there is nothing to carry.
    if (!xfValues && !carriesDivision && !direction) return;
    // Taken before setNoteDiv and the other changes, so that orig holds the notes as fresh came
    // in.
    model::NoteList reference = model::snapshotNotes(fresh);
    model::XfState& xf = fresh.xf();
    if (xfValues) {
        xf.density = old.density;
        xf.prob = old.prob;
        xf.seed = old.seed;
        xf.div = old.div;
    }
    if (carriesDivision) fresh.setNoteDiv(division);
    if (direction) fresh.direction = previous.direction;
    xf.orig = std::move(reference);
}

}  // namespace lr8::chaos

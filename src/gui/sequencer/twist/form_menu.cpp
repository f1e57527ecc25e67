/*
 * Builds the FORM menu as plain entries and turns the chosen id into a change of the model.
 * formMenuEntries and applyFormChoice must get the same context, since an id such as the edited
 * pattern's playback has its meaning only with that position and segment. Choices either set a
 * fresh segment or edit a copy of the existing one, and both are handed over whole through
 * setFormSegment. Removing a marker and undoing have model calls of their own.
 */
#include "gui/sequencer/twist/form_menu.h"

#include <array>

#include "session/lyrane.h"

namespace lr8::gui {
namespace {

using Kind = FormMenuEntry::Kind;

// The order is shared by the ids from kFormFamilyRhythm up and by the flags in vary.set.groups, so
// all three must change together.
constexpr std::array<const char*, 3> kFamilyWords = {"RHYTHM", "MELODY", "MOTIF"};
// An item's id is kFormAmount25 plus the index here: plus 2 means 75. isVaryChoice and editVary
// write the last index as + 3, so a longer list needs both changed.
constexpr std::array<int, 4> kAmounts = {25, 50, 75, 100};

std::string positionText(int position) { return "P" + std::to_string(position); }

FormMenuEntry item(int id, std::string text, bool ticked = false) {
    return {Kind::Item, id, std::move(text), ticked, true, {}};
}

FormMenuEntry separator() { return {Kind::Separator, 0, {}, false, true, {}}; }

// A src of zero or less stands for the segment's own position: at position 5, src 0 gives 5 and
// src 3 gives 3.
int effectiveSource(const model::FormSegment& segment, int position) {
    return segment.src <= 0 ? position : segment.src;
}

std::vector<FormMenuEntry> randomSubMenu(const model::FormVary& vary) {
    std::vector<FormMenuEntry> items;
    for (std::size_t f = 0; f < kFamilyWords.size(); ++f) {
        items.push_back(item(kFormFamilyRhythm + static_cast<int>(f), std::string("change ") + kFamilyWords[f],
                             vary.set.groups[f]));
    }
    items.push_back(separator());
    for (std::size_t k = 0; k < kAmounts.size(); ++k) {
        // The tick needs an exact match, so an amount of 60 would leave all four items unticked.
        items.push_back(item(kFormAmount25 + static_cast<int>(k), "amount " + std::to_string(kAmounts[k]) + "%",
                             vary.set.amount == kAmounts[k]));
    }
    items.push_back(separator());
    // Both items show the one walk flag, so exactly one of them is ticked.
    items.push_back(item(kFormOwnMaterial, "every pass from its own material", !vary.walk));
    items.push_back(item(kFormWalk, "walk: every pass from the one before", vary.walk));
    items.push_back(separator());
    items.push_back(item(kFormListen, "listen to the other slots (key, chords, kick)", vary.set.listen));
    items.push_back(separator());
    // The seed is a double; the cast makes it print as 42 rather than 42.000000.
    items.push_back(item(kFormNewSeed, "new seed (now " + std::to_string(static_cast<long long>(vary.seed)) + ")"));
    items.push_back(item(kFormRandomOff, "RANDOM off (keep the segment)"));
    return items;
}

// Nothing is carried over from a segment already at the position, its vary block included; that is
// how choosing PLAIN or PLAYBACK ends RANDOM.
model::FormSegment segmentAtPosition(int position, std::string kind, int src) {
    model::FormSegment segment;
    segment.at = position;
    segment.kind = std::move(kind);
    segment.src = src;
    return segment;
}

// A new seed in 1..9999 that differs from the old one.
double freshSeed(double old, const std::function<double()>& drawSeed) {
    // The range comes from drawSeed alone. It must be able to return more than one value, or the
    // loop below would not end.
    double seed = drawSeed();
    while (seed == old) seed = drawSeed();
    return seed;
}

// The change a vary item makes to a segment's vary block.
void editVary(model::FormVary& vary, int result, const std::function<double()>& drawSeed) {
    // The offset from the first id is the index into groups. Each family toggles by itself, so
    // several can be on together, or none.
    if (result >= kFormFamilyRhythm && result <= kFormFamilyRhythm + 2) {
        bool& flag = vary.set.groups[static_cast<std::size_t>(result - kFormFamilyRhythm)];
        flag = !flag;
    } else if (result >= kFormAmount25 && result <= kFormAmount25 + 3) {
        vary.set.amount = kAmounts[static_cast<std::size_t>(result - kFormAmount25)];
    } else if (result == kFormOwnMaterial || result == kFormWalk) {
        vary.walk = result == kFormWalk;
    } else if (result == kFormNewSeed) {
        vary.seed = freshSeed(vary.seed, drawSeed);
    } else if (result == kFormListen) {
        vary.set.listen = !vary.set.listen;
    }
}

// Tells ids that edit an existing vary block from all others. The third range relies on the ids
// from kFormOwnMaterial to kFormRandomOff being consecutive, so a new id between them would count
// as a vary choice. kFormRandomOff is included although editVary ignores it; applyFormChoice
// handles it first.
bool isVaryChoice(int result) {
    return (result >= kFormFamilyRhythm && result <= kFormFamilyRhythm + 2) ||
           (result >= kFormAmount25 && result <= kFormAmount25 + 3) ||
           (result >= kFormOwnMaterial && result <= kFormRandomOff) || result == kFormListen;
}

}  // namespace

std::optional<model::FormSegment> segmentAt(const std::vector<model::FormSegment>& segments, int position) {
    std::optional<model::FormSegment> found;
    for (const model::FormSegment& segment : segments) {
        // There is no early exit, so with two segments at one position the later one wins.
        if (segment.at == position) found = segment;
    }
    return found;
}

std::vector<FormMenuEntry> formMenuEntries(const FormMenuContext& context) {
    const int a = context.position, c = context.edited;
    const std::string p = positionText(a);
    const std::optional<model::FormSegment>& segment = context.segment;
    const bool playback = segment && segment->kind == "playback";
    const bool plain = segment && segment->kind == "plain";
    const bool varied = segment && segment->vary.has_value();
    // Without a segment the 0 is never compared, because playback is false then and the ticks
    // below stop there.
    const int source = segment ? effectiveSource(*segment, a) : 0;

    std::vector<FormMenuEntry> entries;
    entries.push_back({Kind::Header, 0, "FORM  -  CAPTURED " + p, false, true, {}});
    // The tick looks at kind and source but not at vary, so a varied playback of its own pattern
    // ticks this item and the RANDOM one. At position 5 with src 0 the source is 5 and this is
    // ticked; with src 2 and pattern 2 edited, the next one is.
    entries.push_back(item(kFormPlaybackOwn, "PLAYBACK from " + p + ": unroll ORIGINAL " + p, playback && source == a));
    // When the edited pattern is the position itself, the item would repeat the one above, so it
    // is left out.
    if (a != c) {
        entries.push_back(item(kFormPlaybackEdited,
                               "PLAYBACK from " + p + ": unroll ORIGINAL " + positionText(c) + " (the edited one)",
                               playback && source == c));
    }
    entries.push_back(item(kFormRandomPlayback, "RANDOM from " + p + ": unroll ORIGINAL " + p + ", every pass a variation",
                           playback && varied));
    entries.push_back(
        item(kFormRandomPlain, "RANDOM from " + p + ": each pattern its own material, varied", plain && varied));
    entries.push_back(item(kFormPlain, "PLAIN from " + p + ": each pattern its own material (stops RANDOM / PLAYBACK)",
                           plain && !varied));
    if (segment) entries.push_back(item(kFormRemove, "Remove the marker at " + p));
    // The submenu edits a vary block and so needs one; a segment without it gets the item that
    // adds one instead.
    if (varied) entries.push_back({Kind::SubMenu, 0, "RANDOM", false, true, randomSubMenu(*segment->vary)});
    if (segment && !varied) entries.push_back(item(kFormAddRandom, "Add RANDOM to this segment"));
    entries.push_back(separator());
    FormMenuEntry undo = item(kFormUndo, "Undo");
    undo.enabled = context.canUndo;
    entries.push_back(undo);
    return entries;
}

// The starting settings of each new RANDOM: only MELODY changes, by 50%, listening to the other
// slots, and each pass works from its own material.
model::FormVary makeRandomVary(double seed) {
    model::FormVary vary;
    vary.set.groups = {false, true, false};
    vary.set.algo = {"auto", "auto", "auto"};
    vary.set.amount = 50;
    vary.set.keep = {};
    vary.set.listen = true;
    vary.seed = seed;
    vary.walk = false;
    return vary;
}

void applyFormChoice(app::Lyrane& model, int result, const FormMenuContext& context,
                     const std::function<double()>& drawSeed) {
    const int a = context.position;
    // Works on a copy, so the model sees no change until setFormSegment. Without a segment a
    // default one stands in, and the position is set in either case.
    model::FormSegment segment = context.segment.value_or(model::FormSegment{});
    segment.at = a;
    switch (result) {
        case kFormPlaybackOwn:
        case kFormPlaybackEdited:
            // Own playback is stored as src 0, not as the position's number; effectiveSource turns
            // it back when the menu is next built.
            model.setFormSegment(segmentAtPosition(a, "playback", result == kFormPlaybackOwn ? 0 : context.edited));
            return;
        case kFormRandomPlayback:
        case kFormRandomPlain: {
            model::FormSegment fresh = segmentAtPosition(a, result == kFormRandomPlayback ? "playback" : "plain", 0);
            fresh.vary = makeRandomVary(drawSeed());
            model.setFormSegment(fresh);
            return;
        }
        case kFormPlain:
            model.setFormSegment(segmentAtPosition(a, "plain", 0));
            return;
        case kFormAddRandom:
            // Unlike the two RANDOM items above, this keeps the segment's kind and src and only
            // adds the vary block.
            segment.vary = makeRandomVary(drawSeed());
            model.setFormSegment(segment);
            return;
        case kFormRemove:
            model.removeFormSegment(a);
            return;
        case kFormUndo:
            model.undoSetsChange();
            return;
        default:
            break;
    }
    // An id that is no vary choice, or a segment without a vary block, leaves the model untouched;
    // the dereference below depends on this test.
    if (!isVaryChoice(result) || !segment.vary) return;
    // Dropping the vary block leaves kind and src alone, so a varied playback goes on as a plain
    // playback of the same source.
    if (result == kFormRandomOff) segment.vary.reset();
    else editVary(*segment.vary, result, drawSeed);
    model.setFormSegment(segment);
}

}  // namespace lr8::gui

#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/form_segment.h"

namespace lr8::app {
class Lyrane;
}

namespace lr8::gui {

// What the FORM menu of one CAPTURED position was opened on: a copy of the
// position's segment taken when the menu opened, the edited pattern and
// whether a sets change can be taken back.
struct FormMenuContext {
    int position = 1;                            // a, 1..16
    std::optional<model::FormSegment> segment;  // the last segment at a
    int edited = 1;                              // C, the edited pattern number
    bool canUndo = false;
};

// The menu's result ids.
enum FormChoice : int {
    kFormPlaybackOwn = 1,
    kFormPlaybackEdited = 2,
    kFormPlain = 3,
    kFormRemove = 4,
    kFormUndo = 5,
    kFormRandomPlayback = 6,
    kFormRandomPlain = 7,
    kFormFamilyRhythm = 40,  // 41 melody, 42 motif
    kFormAmount25 = 45,      // 46, 47, 48: 50, 75, 100 %
    kFormOwnMaterial = 50,
    kFormWalk = 51,
    kFormNewSeed = 52,
    kFormRandomOff = 53,
    kFormAddRandom = 54,
    kFormListen = 55,
};

// One entry of the menu as the popup shows it.
struct FormMenuEntry {
    enum class Kind { Header, Item, Separator, SubMenu };
    Kind kind = Kind::Item;
    int id = 0;
    std::string text;
    bool ticked = false;
    bool enabled = true;
    std::vector<FormMenuEntry> items;  // a sub-menu's entries
};

// The segment of position a among a slot's segments: the last one there.
std::optional<model::FormSegment> segmentAt(const std::vector<model::FormSegment>& segments, int position);

// The menu for a position, entry by entry with its ticks.
std::vector<FormMenuEntry> formMenuEntries(const FormMenuContext& context);

// The RANDOM block a segment gets: MELODY on, amount 50, listening, walk off,
// a seed from drawSeed (1..9999).
model::FormVary makeRandomVary(double seed);

// Carries out a menu result on the application object (the caller holds its
// lock): places, changes or removes the position's segment, or takes the last
// sets change back. drawSeed gives a seed in 1..9999. Results of 0 or less
// and vary changes on a segment without a vary block do nothing.
void applyFormChoice(app::Lyrane& model, int result, const FormMenuContext& context,
                     const std::function<double()>& drawSeed);

}  // namespace lr8::gui

#pragma once

#include <vector>

#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

#include "json/value.h"

namespace lr8::gui {

// The texts the KIT and BEATS menus and the beat arrows make from the entries
// of the drum library. Pure: no model, no lock.

// The entry's text under `key`: the string when it is one, the empty text for
// a value of another kind, `fallback` when the key is missing.
juce::String libraryText(const json::Value& entry, const char* key, const char* fallback);
// The beat's "bpm" as a whole number: a number truncated, true 1, false 0,
// anything else (or nothing) 0.
int beatBpm(const json::Value& beat);

// "name  -  about", or the name alone without an about text.
juce::String kitItemText(const json::Value& kit);
// "name   95 bpm", or the name alone without a tempo of at least 1.
juce::String beatItemText(const json::Value& beat);
// The BEATS button's tooltip once `beat` has been applied.
juce::String beatTooltip(const json::Value& beat);

// The beats of the library grouped by style, styles in the order they first
// appear ("Other" for a beat without one), beat indices in library order.
struct BeatStyle {
    juce::String name;
    std::vector<int> beats;
};
std::vector<BeatStyle> beatsByStyle(const json::Value& beats);

// The beat an arrow applies: from `current` by `delta`, wrapping both ways;
// with nothing applied yet (current < 0) the last beat for delta <= 0, else
// the first. -1 when the library is empty.
int steppedBeatIndex(int current, int delta, int count);

// The KIT menu: item 1 the factory kit, item i + 2 kit i of the library;
// every kit named `kitName` is ticked.
juce::PopupMenu kitMenu(const json::Value& kits, const std::string& kitName);
// The BEATS menu: a header naming the edited pattern, then one submenu per
// style whose item d + 1 is beat d; beat `beatIndex` is ticked.
juce::PopupMenu beatMenu(const json::Value& beats, int beatIndex, double editing);

// Copy to Range's tooltip for edited pattern `editing` and the LOOP ends.
juce::String copyToRangeTooltip(double editing, double loopLo, double loopHi);

}  // namespace lr8::gui

/*
 * Turns entries of the drum library into menu texts and popup menus, and works out which beat an
 * arrow step lands on. libraryText is the base: it settles the missing and wrong-type cases of a
 * field, and the item texts, the tooltip and the style grouping are built from its results.
 * beatMenu lays out its submenus from beatsByStyle, whose indices point back into the same beats
 * array, so item ids follow library order whatever the grouping.
 */
#include "gui/drums/drum_library_menus.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lr8::gui {

namespace {

// A number truncated toward zero into an int; what no int holds gives 0.
int truncated(double x) {
    // The magnitude is tested before the cast because converting a double that an int cannot hold
    // is undefined behaviour in C++.
    if (!std::isfinite(x) || std::abs(x) >= static_cast<double>(std::numeric_limits<int>::max())) return 0;
    return static_cast<int>(std::trunc(x));
}

}  // namespace

juce::String libraryText(const json::Value& entry, const char* key, const char* fallback) {
    const json::Value* value = entry.find(key);
    if (value == nullptr) return fallback;
    return value->kind == json::Value::String ? juce::String::fromUTF8(value->text.c_str()) : juce::String();
}

int beatBpm(const json::Value& beat) {
    const json::Value* value = beat.find("bpm");
    if (value == nullptr) return 0;
    if (value->kind == json::Value::Number) return truncated(value->number);
    if (value->kind == json::Value::Bool) return value->boolean ? 1 : 0;
    return 0;
}

juce::String kitItemText(const json::Value& kit) {
    const juce::String about = libraryText(kit, "about", "");
    return libraryText(kit, "name", "Kit") + (about.isEmpty() ? juce::String() : "  -  " + about);
}

juce::String beatItemText(const json::Value& beat) {
    const int bpm = beatBpm(beat);
    return libraryText(beat, "name", "Beat") + (bpm >= 1 ? "   " + juce::String(bpm) + " bpm" : juce::String());
}

juce::String beatTooltip(const json::Value& beat) {
    const juce::String style = libraryText(beat, "style", "");
    return "BEATS: " + libraryText(beat, "name", "Beat") + (style.isEmpty() ? juce::String() : " (" + style + ")") +
           " -- a ready drum pattern (by style) into the selected pattern; the arrows: the previous / next one. The "
           "kit and tempo stay";
}

std::vector<BeatStyle> beatsByStyle(const json::Value& beats) {
    std::vector<BeatStyle> styles;
    for (size_t d = 0; d < beats.items.size(); ++d) {
        const juce::String style = libraryText(beats.items[d], "style", "Other");
        auto found = std::find_if(styles.begin(), styles.end(), [&](const BeatStyle& s) { return s.name == style; });
        // insert returns an iterator to the new group, which is valid even when the vector had to
        // reallocate.
        if (found == styles.end()) found = styles.insert(styles.end(), BeatStyle{style, {}});
        found->beats.push_back(static_cast<int>(d));
    }
    return styles;
}

int steppedBeatIndex(int current, int delta, int count) {
    if (count <= 0) return -1;
    if (current < 0) return delta <= 0 ? count - 1 : 0;
    // The inner remainder can be negative, so count is added before the second one: with count 5,
    // current 0 and delta -1 this is (5 + -1) % 5 = 4.
    return (count + (delta + current) % count) % count;
}

juce::PopupMenu kitMenu(const json::Value& kits, const std::string& kitName) {
    const juce::String current = juce::String::fromUTF8(kitName.c_str());
    juce::PopupMenu menu;
    menu.addItem(1, "Lyrane (factory)", true, current == "Lyrane");
    // Ids start at 2 because 1 is the factory kit and 0 is what JUCE reports for a dismissed menu.
    // A kit without a name is compared as "Kit", the text its item shows.
    for (size_t i = 0; i < kits.items.size(); ++i)
        menu.addItem(static_cast<int>(i) + 2, kitItemText(kits.items[i]), true,
                     libraryText(kits.items[i], "name", "Kit") == current);
    return menu;
}

juce::PopupMenu beatMenu(const json::Value& beats, int beatIndex, double editing) {
    juce::PopupMenu menu;
    menu.addSectionHeader("into pattern " + juce::String(truncated(editing)) + " (the selected)");
    for (const BeatStyle& style : beatsByStyle(beats)) {
        juce::PopupMenu sub;
        for (int d : style.beats)
            sub.addItem(d + 1, beatItemText(beats.items[static_cast<size_t>(d)]), true, d == beatIndex);
        menu.addSubMenu(style.name, sub, true);
    }
    return menu;
}

juce::String copyToRangeTooltip(double editing, double loopLo, double loopHi) {
    // The loop ends may come in either order: 7 and 3 read as 3-7.
    const int a = truncated(std::min(loopLo, loopHi));
    const int b = truncated(std::max(loopLo, loopHi));
    return "Copy to Range: the drums of pattern " + juce::String(truncated(editing)) +
           " into every other pattern of the LOOP range (" + juce::String(a) + "-" + juce::String(b) +
           "), whatever they held. To copy one pattern: drag it onto another in the pattern row";
}

}  // namespace lr8::gui

/*
 * Tries the four shifts of the wanted rectangle that just clear the pointer and keeps the nearest
 * one that is still clear once pulled into the area.
 */
#include "gui/project/keeping/notice_place.h"

#include <array>
#include <limits>

namespace lr8::gui {

juce::Rectangle<int> placeClearOfPointer(juce::Rectangle<int> wanted, juce::Point<int> pointer,
                                         juce::Rectangle<int> area, int margin) {
    const auto clear = [&](juce::Rectangle<int> r) { return !r.expanded(margin).contains(pointer); };
    if (clear(wanted)) return wanted;
    // The far edges of a rectangle are exclusive, the near ones inclusive, hence the + 1: with the
    // pointer at y 100 and margin 10, a bottom at 90 is clear, but a top must be at 111.
    const std::array<juce::Rectangle<int>, 4> beside{
        wanted.withBottomY(pointer.y - margin), wanted.withY(pointer.y + margin + 1),
        wanted.withRightX(pointer.x - margin), wanted.withX(pointer.x + margin + 1)};
    juce::Rectangle<int> best = wanted;
    int nearest = std::numeric_limits<int>::max();
    for (juce::Rectangle<int> place : beside) {
        place = place.constrainedWithin(area);
        const int distance = place.getPosition().getDistanceSquaredFrom(wanted.getPosition());
        // Being pulled into the area can push a place back over the pointer, so it is tested
        // again; on a tie the earlier entry wins.
        if (clear(place) && distance < nearest) {
            best = place;
            nearest = distance;
        }
    }
    return best;
}

}  // namespace lr8::gui

/*
 * Reads a script of timed MIDI bytes into a list sorted by time and plays it back from a timer.
 * The player looks only at the next item and waits while that one is not yet due, so it depends on
 * the sorting. Times count from the player's construction.
 */
#include "app/midi/midi_injection.h"

#include <algorithm>

namespace lr8::app {

std::vector<TimedMidi> readMidiScript(const juce::String& script) {
    std::vector<TimedMidi> items;
    for (const juce::String& item : juce::StringArray::fromTokens(script, ";", "")) {
        if (!item.containsChar(':')) continue;
        TimedMidi timed;
        timed.atMs = juce::jmax(0, item.upToFirstOccurrenceOf(":", false, false).trim().getIntValue());
        bool readable = true;
        juce::StringArray hexBytes = juce::StringArray::fromTokens(item.fromFirstOccurrenceOf(":", false, false), false);
        hexBytes.removeEmptyStrings();
        for (const juce::String& hex : hexBytes) {
            // One bad byte drops the whole item: "3C" and "5" read, "03C" does not.
            readable = readable && hex.length() <= 2 && hex.containsOnly("0123456789abcdefABCDEF");
            timed.bytes.push_back(static_cast<std::uint8_t>(hex.getHexValue32()));
        }
        if (readable && !timed.bytes.empty()) items.push_back(std::move(timed));
    }
    // Stable, so items with equal times keep their script order.
    std::stable_sort(items.begin(), items.end(), [](const TimedMidi& a, const TimedMidi& b) { return a.atMs < b.atMs; });
    return items;
}

MidiInjection::MidiInjection(std::vector<TimedMidi> timed, Inject injectBytes)
    : script(std::move(timed)), inject(std::move(injectBytes)), startMs(juce::Time::getMillisecondCounterHiRes()) {
    if (!script.empty()) startTimer(kTickMs);
}

void MidiInjection::timerCallback() {
    const double elapsed = juce::Time::getMillisecondCounterHiRes() - startMs;
    // One tick sends all that is due: at 504 ms elapsed, items for 500 and 503 both go.
    while (next < script.size() && script[next].atMs <= elapsed) {
        inject(script[next].bytes.data(), static_cast<int>(script[next].bytes.size()));
        ++next;
    }
    if (next == script.size()) stopTimer();
}

}  // namespace lr8::app

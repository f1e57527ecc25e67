#pragma once

#include <string>
#include <vector>

#include "json/number_text.h"
#include "session/lyrane.h"

namespace lr8::test {

// Collects what the sequencer reports; each event also as one line of text
// ("on 0 60 64 @10.03": type, slot or lane, note, velocity and time; "step 1
// count 0 pass 0 @10.03").
struct PlayedEvents {
    using Event = app::Lyrane::PlayedEvent;

    std::function<void(const Event&)> sink() {
        return [this](const Event& e) { events.push_back(e); };
    }

    static std::string text(const Event& e) {
        const std::string at = " @" + json::numberToString(e.time);
        switch (e.type) {
            case Event::NoteOn:
                return "on " + std::to_string(e.slot) + " " + std::to_string(e.note) + " " +
                       json::numberToString(e.velocity) + at;
            case Event::NoteOff: return "off " + std::to_string(e.slot) + " " + std::to_string(e.note) + at;
            case Event::DrumHit: return "hit " + std::to_string(e.slot) + " " + json::numberToString(e.velocity) + at;
            case Event::Step:
                return "step " + json::numberToString(e.pattern) + " count " + json::numberToString(e.count) +
                       " pass " + json::numberToString(e.pass) + at;
            default: return "automation " + e.paramId + at;
        }
    }

    // The events of one type as text, in order.
    std::vector<std::string> lines(int type) const {
        std::vector<std::string> found;
        for (const Event& e : events) {
            if (e.type == type) found.push_back(text(e));
        }
        return found;
    }

    std::vector<Event> events;
};

}  // namespace lr8::test

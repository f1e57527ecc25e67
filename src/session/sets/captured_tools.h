#pragma once

#include <memory>
#include <string>

#include "model/note_list.h"
#include "model/pattern.h"

namespace lr8::app {

// The DENSITY slider drag in progress; only "density" is handled.
struct SettingDrag {
    std::string key;
    std::shared_ptr<model::Pattern> pattern;
};

// A MEM button held down: after 320 ms a stored memory is auditioned, and
// `saved` keeps the notes to put back on release.
struct MemoryHold {
    std::shared_ptr<model::Pattern> pattern;
    int index = 0;  // 0..5
    bool shift = false;
    bool listened = false;
    int timer = 0;  // TimerQueue id; 0: none
    model::NoteList saved;
};

}  // namespace lr8::app

#pragma once

#include <functional>
#include <string>

namespace lr8::app {

// Writes of the work under way, told to whoever must say at a hard end what
// may not be kept (the program's last guard of the quit's bound, which names
// each write it finds under way). Either may be empty. Any thread: the calls
// must not wait, for the writers' threads make them around each write.
struct WriteNotes {
    // "the storage file <path>": a note to end the write with (-1: none).
    std::function<int(const std::string& what)> begins;
    std::function<void(int note)> ends;

    int begin(const std::string& what) const { return begins ? begins(what) : -1; }
    void end(int note) const {
        if (ends) ends(note);
    }
};

}  // namespace lr8::app

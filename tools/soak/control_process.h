#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include <juce_core/juce_core.h>

namespace lr8::soak {

// The callback control (callback_control.cpp) run beside a measured audio
// side, its standard output kept in a file. It is spawned without a copy of
// the measuring process (posix_spawn shares the memory until the exec): a
// fork would make every page of the running audio side copy-on-write, and
// the callback's first write to each page afterwards would fault, slow
// callbacks the program never has.
class ControlProcess {
public:
    // False when the program could not be started.
    bool start(const juce::File& program, const juce::File& output, const std::vector<std::string>& arguments);
    // Waits for the control to end and returns what it wrote; empty when it never started.
    juce::String finish();

private:
    pid_t pid_ = -1;
    juce::File output_;
};

}  // namespace lr8::soak

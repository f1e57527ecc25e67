// Writes the recovery files over and over as the autosave's writer does,
// each through a temporary file and a rename, alternating between two
// project texts and two project files, until it is killed: the kill test's stand-in for a program that is
// autosaving when it dies. One byte on standard output says that the first
// write is done, so the test can kill it later whatever the machine's speed.
// LR8_WRITER_START_DELAY_MS=<ms> waits that long first, as a slow machine's
// process start does.
// Usage: recovery_writer_helper <recovery folder> <text file A> <text file B>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>

#include <unistd.h>

#include "gui/project/file_writes.h"
#include "gui/project/keeping/recovery_files.h"

namespace {

void waitAsASlowStartDoes() {
    const char* delay = std::getenv("LR8_WRITER_START_DELAY_MS");
    if (delay != nullptr) std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(delay)));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: recovery_writer_helper <folder> <text A> <text B>\n";
        return 2;
    }
    waitAsASlowStartDoes();
    const juce::File folder(juce::String::fromUTF8(argv[1]));
    const std::string texts[2] = {juce::File(juce::String::fromUTF8(argv[2])).loadFileAsString().toStdString(),
                                  juce::File(juce::String::fromUTF8(argv[3])).loadFileAsString().toStdString()};
    for (unsigned long n = 0;; ++n) {
        const int which = static_cast<int>(n % 2);
        juce::String why;
        lr8::gui::replaceFileWithBytes(folder.getChildFile(lr8::gui::kRecoveryProjectName),
                                       lr8::gui::countedRecoveryText(texts[which], 1, {}), why);
        lr8::gui::replaceFileWithBytes(folder.getChildFile(lr8::gui::kRecoveryStateName),
                                       lr8::gui::recoveryStateText(which == 0 ? "/songs/a.lyrane" : ""), why);
        if (n == 0 && ::write(STDOUT_FILENO, "w", 1) != 1) return 1;
    }
}

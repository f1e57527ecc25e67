// Writes the recovery files over and over, alternating between two project
// texts, until it is killed: the kill test's stand-in for a program that is
// autosaving when it dies.
// Usage: recovery_writer_helper <recovery folder> <text file A> <text file B>
#include <iostream>

#include "gui/project/recovery_files.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: recovery_writer_helper <folder> <text A> <text B>\n";
        return 2;
    }
    const juce::File folder(juce::String::fromUTF8(argv[1]));
    const std::string texts[2] = {juce::File(juce::String::fromUTF8(argv[2])).loadFileAsString().toStdString(),
                                  juce::File(juce::String::fromUTF8(argv[3])).loadFileAsString().toStdString()};
    for (unsigned long n = 0;; ++n) {
        const int which = static_cast<int>(n % 2);
        lr8::gui::writeRecoveryFiles(folder, texts[which], which == 0 ? "/songs/a.lyrane" : "");
    }
}

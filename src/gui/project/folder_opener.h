#pragma once

#include <functional>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

namespace lr8::gui {

// Shows a folder in the desktop's file manager through the opener program
// found on the search path, and waits for that program: every opener it
// starts is reaped when it ends, so none is left behind as a defunct process.
// Message thread only.
class FolderOpener : private juce::Timer {
public:
    static constexpr const char* kOpenerProgram = "xdg-open";
    static constexpr int kWatchPeriodMs = 200;

    FolderOpener() = default;
    // Openers still running are reaped on a thread of their own.
    ~FolderOpener() override;

    FolderOpener(const FolderOpener&) = delete;
    FolderOpener& operator=(const FolderOpener&) = delete;

    // Starts the opener on `folder`. `done` runs on the message thread, at
    // once when no opener could be started, else when the opener has ended:
    // true when it showed the folder.
    void show(const juce::File& folder, std::function<void(bool shown)> done);

    // Openers started and not yet ended.
    int running() const { return static_cast<int>(openers.size()); }

private:
    struct Opener {
        int pid;
        std::function<void(bool)> done;
    };

    void timerCallback() override;

    std::vector<Opener> openers;
};

}  // namespace lr8::gui

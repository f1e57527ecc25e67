#pragma once

#include <functional>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

namespace lr8::app {
class Lyrane;
}

namespace lr8::gui {

class LyraneView;

// One step of the script: the wait before it runs and the check that performs
// and judges it. An empty result passes, "DEFERRED: " + reason defers, any
// other text fails and is the reason shown.
struct SelfTestStep {
    juce::String title;
    int delay = 0;  // milliseconds, counted from the end of the step before
    std::function<juce::String()> check;
};

// Thrown by a step's tools when the step cannot go on as a user would, such
// as a press on a button no user could press: the step fails with `reason`.
struct StepFailure {
    juce::String reason;
};

// How the runner waits and ends: a one-shot message-thread timer and the
// application's quit request. Tests give a clock of their own.
struct SelfTestClock {
    std::function<void(int milliseconds, std::function<void()>)> after;
    std::function<void()> quit;
};
// Framework timers and the application instance's system-requested quit.
SelfTestClock frameworkClock();

// Runs the script one step at a time from one-shot timers, so the page's
// refresh and every other message-thread task go on between two steps;
// counts the outcomes and writes the report. Message thread only.
class SelfTestRunner {
public:
    static constexpr int kStartMs = 1500;
    static constexpr int kAfterLastMs = 200;
    static constexpr int kQuitMs = 300;
    static constexpr const char* kReportName = "selftest.txt";

    SelfTestRunner(LyraneView* view, juce::File folder, SelfTestClock clock = frameworkClock());

    void add(const juce::String& title, int delay, std::function<juce::String()> check);
    // Arms the first step kStartMs from now.
    void begin();
    // Runs the next step and arms the one after it, or ends the run.
    void runNext();
    // One line to standard output and into "selftest.txt", rewritten whole.
    void report(const juce::String& line);
    // A picture of `area` of the component (all of it when the area is empty)
    // as the folder's file `name`; skipped silently when it cannot be written.
    void snapshot(const juce::String& name, juce::Component& component, juce::Rectangle<int> area = {});

    LyraneView& getView() { return *view; }
    app::Lyrane& model();
    const juce::File& getFolder() const { return folder; }
    std::size_t stepCount() const { return steps.size(); }
    const SelfTestStep& step(std::size_t index) const { return steps[index]; }

    // Scratch values the steps hand on to later steps.
    int contentHeightBeforeTwist = 0;
    juce::Rectangle<int> rollBeforeTwist, drumsBeforeTwist, keyboardBeforeTwist;
    juce::Rectangle<int> rollBeforeCauldron;
    std::string savedOriginal;
    int noteCount = 0;

private:
    void end();
    void armNext(int delay);

    LyraneView* view;
    juce::File folder;
    SelfTestClock clock;
    std::vector<SelfTestStep> steps;
    std::size_t nextIndex = 0;
    int passed = 0, failed = 0, deferred = 0;
    juce::String reportText;
};

// The judged line of one result: "PASS  ", "DEFR  " or "FAIL  " with the title
// and the reason.
struct StepVerdict {
    enum class Kind { Passed, Deferred, Failed } kind;
    juce::String line;
};
StepVerdict judgeStep(const juce::String& title, const juce::String& result);

// "INFO  session at start: slot S, T BPM, N notes": the active slot, the tempo
// in the standard stream's default number form and the notes of every slot's
// ORIGINAL set. Call with the model lock held.
std::string sessionStartLine(const app::Lyrane& model);

// Starts the self-test on the main view: sets the running flag, fills the
// script, prints the session line and arms the first step. The runner lives
// until the program ends.
void runSelfTest(LyraneView& view, const juce::File& folder);

}  // namespace lr8::gui

/*
 * Runs a list of checks one after another from one-shot timers, turning the text each check
 * returns into a counted verdict and a report line. The entry point creates the runner, has it
 * filled with steps, prints the session line and arms the first timer. From then on each run of a
 * step arms the next, until the list is used up and the totals are written and quit is requested.
 */
#include "selftest/self_test_runner.h"

#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>

#include "gui/page/lyrane_view.h"
#include "gui/self_test_flag.h"
#include "selftest/steps/self_test_steps.h"
#include "selftest/tools/snapshot.h"
#include "session/lyrane.h"
#include "session/runtime/runtime_host.h"

namespace lr8::gui {

namespace {
const juce::String kDeferredPrefix = "DEFERRED: ";

void printLine(const juce::String& line) { std::cout << line << std::endl; }
}  // namespace

SelfTestClock frameworkClock() {
    // The application is looked up when quit is called, not when the clock is made; with no
    // instance the request is skipped.
    return {[](int milliseconds, std::function<void()> call) {
                juce::Timer::callAfterDelay(milliseconds, std::move(call));
            },
            [] {
                if (auto* application = juce::JUCEApplicationBase::getInstance()) application->systemRequestedQuit();
            }};
}

StepVerdict judgeStep(const juce::String& title, const juce::String& result) {
    if (result.isEmpty()) return {StepVerdict::Kind::Passed, "PASS  " + title};
    // The cut falls after the first ": ", which is the prefix's own, so "DEFERRED: no port: busy"
    // on a step "Midi" gives "DEFR  Midi  -- no port: busy".
    if (result.startsWith(kDeferredPrefix))
        return {StepVerdict::Kind::Deferred,
                "DEFR  " + title + "  -- " + result.fromFirstOccurrenceOf(": ", false, false)};
    return {StepVerdict::Kind::Failed, "FAIL  " + title + "  -- " + result};
}

SelfTestRunner::SelfTestRunner(LyraneView* viewUnderTest, juce::File outputFolder, SelfTestClock timers)
    : view(viewUnderTest), folder(std::move(outputFolder)), clock(std::move(timers)) {}

void SelfTestRunner::add(const juce::String& title, int delay, std::function<juce::String()> check) {
    steps.push_back({title, delay, std::move(check)});
}

app::Lyrane& SelfTestRunner::model() { return *view->getContext().core->app; }

void SelfTestRunner::begin() { armNext(kStartMs); }

void SelfTestRunner::armNext(int delay) {
    // The timer holds a bare pointer to the runner, so the runner must outlive each call it has
    // armed.
    clock.after(delay, [this] { runNext(); });
}

void SelfTestRunner::runNext() {
    if (nextIndex >= steps.size()) {
        end();
        return;
    }
    // The index moves on before the check runs, so a step that throws is not run again. The
    // reference points into the vector, so a check must not add steps.
    const SelfTestStep& current = steps[nextIndex++];
    // A step without a check keeps this text and so counts as failed.
    juce::String result = "exception";
    try {
        if (current.check) result = current.check();
    } catch (const StepFailure& failure) {
        result = failure.reason;
    } catch (...) {
        result = "exception";
    }
    const StepVerdict verdict = judgeStep(current.title, result);
    switch (verdict.kind) {
        case StepVerdict::Kind::Passed: ++passed; break;
        case StepVerdict::Kind::Deferred: ++deferred; break;
        case StepVerdict::Kind::Failed: ++failed; break;
    }
    report(verdict.line);
    // The wait belongs to the step about to run. After the last step one more call is armed, and
    // that call finds the list used up and ends the run.
    armNext(nextIndex < steps.size() ? steps[nextIndex].delay : kAfterLastMs);
}

void SelfTestRunner::end() {
    report("RESULT  " + juce::String(passed) + " passed, " + juce::String(failed) + " failed, " +
           juce::String(deferred) + " deferred");
    clock.after(kQuitMs, clock.quit);
}

void SelfTestRunner::report(const juce::String& line) {
    printLine(line);
    reportText << line << "\n";
    (void)folder.createDirectory();
    (void)folder.getChildFile(kReportName).replaceWithText(reportText, false, false, "\r\n");
}

void SelfTestRunner::snapshot(const juce::String& name, juce::Component& component, juce::Rectangle<int> area) {
    (void)gui::snapshot(folder.getChildFile(name), component, area);
}

std::string sessionStartLine(const app::Lyrane& model) {
    std::size_t notes = 0;
    for (const app::Slot& slot : model.slots)
        for (const model::PatternPtr& pattern : slot.original) notes += pattern->part.notes.size();
    std::ostringstream line;
    line << "INFO  session at start: slot " << (model.activeSlot + 1) << ", " << model.bpm << " BPM, " << notes
         << " notes";
    return line.str();
}

void runSelfTest(LyraneView& view, const juce::File& folder) {
    // One run per program, kept until the program ends.
    static std::unique_ptr<SelfTestRunner> kept;
    kept = std::make_unique<SelfTestRunner>(&view, folder);
    SelfTestRunner* runner = kept.get();
    selfTestRunning = true;
    addSelfTestSteps(*runner);
    {
        // The lock is held just for reading the session line and is released before the first step
        // is armed.
        const std::lock_guard<app::ModelLock> lock(runner->model().lock);
        printLine(sessionStartLine(runner->model()));
    }
    runner->begin();
}

}  // namespace lr8::gui

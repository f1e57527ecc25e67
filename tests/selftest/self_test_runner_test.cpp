/*
 * Drives SelfTestRunner with a fake clock and checks when its steps run, how their results are
 * judged and what goes to the report file and to standard output. Steps are added first, then
 * begin starts the script and the clock runs the timers until none is left. A step returns an
 * empty string to pass, or a text that says why it failed or was deferred. The last two tests look
 * at the real script's step table and at the line that describes the session at its start.
 */
#include "selftest/self_test_runner.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>

#include "gui/support/view_fixture.h"
#include "selftest/steps/self_test_steps.h"
#include "session/lyrane.h"

namespace lr8::gui {
namespace {

// One-shot timers on a clock of our own: each runs when the clock reaches it,
// so waits are exact and the test takes no time.
class FakeClock {
public:
    // Both callbacks hold this clock by pointer, so it must outlive the runner that uses them.
    SelfTestClock clock() {
        return {[this](int milliseconds, std::function<void()> call) { due.emplace(now + milliseconds, std::move(call)); },
                [this] { quitAt = now; }};
    }
    // Runs every timer in due order until none is left.
    void runAll() {
        // The timer is taken out of the map before its call, since the call may add further
        // timers, and now is moved first so that their delays count from the right moment. Timers
        // due at the same time run in the order they were added. The loop ends only when the calls
        // stop adding timers.
        while (!due.empty()) {
            auto first = due.begin();
            now = first->first;
            std::function<void()> call = std::move(first->second);
            due.erase(first);
            call();
        }
    }
    int now = 0;
    // Stays -1 until the runner asks to quit.
    int quitAt = -1;

private:
    std::multimap<int, std::function<void()>> due;
};

class SelfTestRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // This only picks an unused name in the temporary folder and creates nothing there.
        folder = juce::File::createTempFile("selftest-runner");
        runner = std::make_unique<SelfTestRunner>(nullptr, folder, timers.clock());
    }
    void TearDown() override { folder.deleteRecursively(); }

    juce::String reportFile() const { return folder.getChildFile("selftest.txt").loadFileAsString(); }
    // Runs the script whole and returns what it printed.
    std::string runAll() {
        ::testing::internal::CaptureStdout();
        runner->begin();
        timers.runAll();
        return ::testing::internal::GetCapturedStdout();
    }

    // Declared before the runner so that it is destroyed after it.
    FakeClock timers;
    juce::File folder;
    std::unique_ptr<SelfTestRunner> runner;
};

TEST_F(SelfTestRunnerTest, AnEmptyScriptReportsOnlyItsResultAndQuits) {
    EXPECT_EQ(runAll(), "RESULT  0 passed, 0 failed, 0 deferred\n");
    EXPECT_EQ(reportFile(), "RESULT  0 passed, 0 failed, 0 deferred\r\n");
    // With no steps the result comes at 1500 ms, where the first step would have run, and the quit
    // 300 ms later.
    EXPECT_EQ(timers.quitAt, 1500 + 300);
}

// A deferral needs the exact start "DEFERRED: " with its blank, and the rest becomes the reason in
// the report. A near miss such as "DEFERRED:the drums" counts as a failure and is reported whole.
TEST_F(SelfTestRunnerTest, ResultsAreJudgedByTheirExactPrefix) {
    runner->add("passes", 0, [] { return juce::String(); });
    runner->add("waits", 0, [] { return juce::String("DEFERRED: the drums: not yet"); });
    runner->add("no blank", 0, [] { return juce::String("DEFERRED:the drums"); });
    runner->add("lower case", 0, [] { return juce::String("deferred: the drums"); });
    runner->add("fails", 0, [] { return juce::String("bpm 120"); });
    runner->add("throws", 0, []() -> juce::String { throw std::runtime_error("no"); });
    runner->add("throws anything", 0, []() -> juce::String { throw 7; });
    // A StepFailure brings its own text into the report, while other exceptions are reported just
    // as "exception".
    runner->add("refused press", 0, []() -> juce::String { throw StepFailure{"pressed \"KEEP\", which is disabled"}; });
    // Calling an empty std::function throws, so a step without a check ends as a failure and the
    // script goes on.
    runner->add("no check", 0, nullptr);
    runAll();
    EXPECT_EQ(reportFile(),
              "PASS  passes\r\n"
              "DEFR  waits  -- the drums: not yet\r\n"
              "FAIL  no blank  -- DEFERRED:the drums\r\n"
              "FAIL  lower case  -- deferred: the drums\r\n"
              "FAIL  fails  -- bpm 120\r\n"
              "FAIL  throws  -- exception\r\n"
              "FAIL  throws anything  -- exception\r\n"
              "FAIL  refused press  -- pressed \"KEEP\", which is disabled\r\n"
              "FAIL  no check  -- exception\r\n"
              "RESULT  1 passed, 7 failed, 1 deferred\r\n");
}

TEST_F(SelfTestRunnerTest, EachStepWaitsItsOwnDelayAfterTheOneBefore) {
    std::vector<int> ranAt;
    for (const int delay : {100, 700, 300})
        runner->add("step", delay, [&] {
            ranAt.push_back(timers.now);
            return juce::String();
        });
    ::testing::internal::CaptureStdout();
    runner->begin();
    timers.runAll();
    const std::string printed = ::testing::internal::GetCapturedStdout();
    // The first step runs at 1500 without its own 100 being added. The others add theirs to the
    // step before: 1500 + 700 = 2200, then 2200 + 300 = 2500.
    EXPECT_EQ(ranAt, (std::vector<int>{1500, 2200, 2500}));
    EXPECT_EQ(timers.quitAt, 2500 + 200 + 300) << "RESULT 200 ms after the last step, the quit 300 ms later";
    EXPECT_EQ(printed, "PASS  step\nPASS  step\nPASS  step\nRESULT  3 passed, 0 failed, 0 deferred\n");
}

TEST_F(SelfTestRunnerTest, TheReportFileHoldsEveryLineSoFarWithCrLf) {
    std::vector<juce::String> seen;
    for (const char* title : {"one", "two", "three"})
        runner->add(title, 10, [&] {
            // A step reads the file before its own result is written, so step three sees the lines
            // of one and two.
            seen.push_back(reportFile());
            return juce::String();
        });
    runner->add("own line", 10, [&] {
        // A line reported inside a step comes before that step's PASS line and does not change the
        // totals.
        runner->report("INFO  stage: 1427 x 1052");
        return juce::String();
    });
    runAll();
    EXPECT_EQ(seen, (std::vector<juce::String>{"", "PASS  one\r\n", "PASS  one\r\nPASS  two\r\n"}));
    EXPECT_EQ(reportFile(),
              "PASS  one\r\nPASS  two\r\nPASS  three\r\nINFO  stage: 1427 x 1052\r\nPASS  own line\r\n"
              "RESULT  4 passed, 0 failed, 0 deferred\r\n");
}

TEST_F(SelfTestRunnerTest, TheReportMakesItsFolderWhenItIsMissing) {
    folder = folder.getChildFile("deeper/still");
    // The runner from SetUp was given the old folder, so a new one is needed for the deeper path.
    runner = std::make_unique<SelfTestRunner>(nullptr, folder, timers.clock());
    runAll();
    EXPECT_TRUE(folder.getChildFile("selftest.txt").existsAsFile());
    // TearDown would delete only "still", so this goes two levels up and removes the folder that
    // SetUp named.
    folder.getParentDirectory().getParentDirectory().deleteRecursively();
}

TEST(SelfTestScript, HoldsEveryStepWithItsTitleAndWait) {
    FakeClock timers;
    // The script is only listed and never begun, so the runner does without a view and a report
    // folder.
    SelfTestRunner runner(nullptr, juce::File(), timers.clock());
    addSelfTestSteps(runner);
    struct Case {
        std::size_t index;
        const char* title;
        int delay;
    };
    // The indices fix places in the script, so a step added or removed earlier on shifts the ones
    // after it and these cases must follow.
    const Case cases[] = {
        {0, "start: Lyrane alone, the window as wide as it (no strips beside it)", 100},
        {4, "transport runs", 700},
        {66,
         "PRESETS BROWSER: IMPORT / EXPORT, FACTORY or USER on each row, USER shows only your own, \"*\" when the "
         "sound is changed live",
         400},
        {92, "GENERATOR is not in the GUI", 300},
        {runner.stepCount() - 1,
         "audit: every button of the window pressed (twice), the panels refreshed in between: nothing breaks", 600},
    };
    for (const Case& c : cases) {
        // Stops the test before step() is asked for an index past the end.
        ASSERT_LT(c.index, runner.stepCount()) << c.title;
        EXPECT_EQ(runner.step(c.index).title, c.title);
        EXPECT_EQ(runner.step(c.index).delay, c.delay) << c.title;
    }
}

TEST(SessionStartLine, NamesTheSlotTheTempoAndEveryOriginalNote) {
    ViewFixture fixture;
    EXPECT_EQ(fixture.read([](app::Lyrane& model) { return sessionStartLine(model); }),
              "INFO  session at start: slot 1, 120 BPM, 0 notes");
    fixture.act([](app::Lyrane& model) {
        // Slots count from 0 in the model and from 1 in the text, so 2 is reported as slot 3.
        model.activeSlot = 2;
        model.bpm = 97.25;
        // One note in the first slot and two in the fourth make 3, although neither slot is the
        // active one: the count covers the whole session.
        model.slots[0].original[0]->part.notes.push_back(std::make_shared<model::Note>());
        model.slots[3].original[15]->part.notes.push_back(std::make_shared<model::Note>());
        model.slots[3].original[15]->part.notes.push_back(std::make_shared<model::Note>());
    });
    EXPECT_EQ(fixture.read([](app::Lyrane& model) { return sessionStartLine(model); }),
              "INFO  session at start: slot 3, 97.25 BPM, 3 notes");
}

}  // namespace
}  // namespace lr8::gui

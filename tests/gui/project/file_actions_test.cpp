#include "gui/project/file_actions.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "gui/support/juce_for_tests.h"
#include "session/runtime/hand_over_thread.h"

namespace lr8::gui {
namespace {

using namespace std::chrono_literals;
using WriterClock = app::FileActionWriter::Clock;

// Looks as a quit does, without running the message loop (where the writer
// posts its outcomes), until the look says the writes ended.
FileActions::End lookUntilEnded(FileActions& actions, std::chrono::milliseconds bound, WriterClock::time_point until) {
    FileActions::End end;
    for (const auto limit = WriterClock::now() + 1min; WriterClock::now() < limit; std::this_thread::sleep_for(1ms)) {
        end = actions.endWithin(bound, until);
        if (end.ended) break;
    }
    return end;
}

// The quit decides on the message thread, from what it has heard there: a
// write that failed counts as ended only once its outcome is heard, so a
// Save As from the quit's question is known to have failed before the quit
// goes on (the writer's thread was idle, and the write counted ended, while
// its failure was still on its way). One that runs past the bound ends
// unheard, and is named.
TEST(FileActions, AWriteEndsForTheQuitOnlyOnceItsOutcomeIsHeard) {
    initialiseJuceForTests();
    FileActions actions;
    std::optional<std::optional<std::string>> heard;
    actions.write(
        juce::File("/songs/atquit.lyrane"), [] { return std::optional<std::string>("Permission denied"); },
        [&heard](const std::optional<std::string>& trouble) { heard = trouble; });
    const FileActions::End failed = lookUntilEnded(actions, 1min, WriterClock::time_point::max());
    ASSERT_TRUE(failed.ended) << "never ended";
    ASSERT_TRUE(heard.has_value()) << "counted ended before its outcome was heard";
    EXPECT_EQ(*heard, std::optional<std::string>("Permission denied"));
    EXPECT_TRUE(failed.stuck.isEmpty()) << failed.stuck.joinIntoString("; ");

    std::atomic<bool> diskAnswers{false};
    bool stuckHeard = false;
    actions.write(
        juce::File("/songs/hung.lyrane"),
        [&diskAnswers]() -> std::optional<std::string> {
            while (!diskAnswers) std::this_thread::sleep_for(1ms);
            return std::nullopt;
        },
        [&stuckHeard](const std::optional<std::string>&) { stuckHeard = true; });
    const FileActions::End stuck = lookUntilEnded(actions, 5ms, WriterClock::time_point::max());
    EXPECT_TRUE(stuck.ended);
    EXPECT_FALSE(stuckHeard);
    EXPECT_EQ(stuck.stuck.joinIntoString("; "),
              "/songs/hung.lyrane (" + juce::String(app::HandOverThread::stuckReason(5ms)) + ")");
    diskAnswers = true;
    EXPECT_TRUE(actions.stop(1min).empty());
    EXPECT_TRUE(stuckHeard);
}

}  // namespace
}  // namespace lr8::gui

#include "app/slow_disk.h"

// It calls the X library itself (through the fixture): compiled on its own,
// not batched with the other window tests.
#include <X11/Xlib.h>

#include <map>

// The work's round trip through every end a run can have, on a quick disk
// and on one that takes 6 s a flush and a rename: the real program under a
// window manager saves the work as a project of its own, changes it, and
// ends; the next start must show the newest work under the project it
// belongs to, and a Save must write that project and no other. One start
// serves the check of one end and the work of the next.

namespace lr8::app {
namespace {

using namespace std::chrono_literals;

struct WorkRoundTrip : OnASlowDisk {
    // The active slot the file (a storage file, or its temporary) holds in its session, or -1.
    static int sessionActiveSlot(const juce::File& file) {
        const juce::var stored = juce::JSON::parse(file);
        return juce::JSON::parse(stored.getProperty("v3-bench:lyrane8.session", {}).toString())
            .getProperty("activeSlot", -1);
    }
    // Whether a file of the work on the disk (a copy, or a temporary a write
    // left whole) holds the active slot: what a kill leaves.
    bool someCopyHolds(int slot) const {
        const juce::File recovery = folder.getChildFile("disk/s.recovery/current.lyrane");
        return sessionActiveSlot(storage) == slot || sessionActiveSlot(storage.getSiblingFile("s.json.tmp")) == slot ||
               projectActiveSlot(recovery) == slot ||
               projectActiveSlot(recovery.getSiblingFile("current.lyrane.tmp")) == slot;
    }
    void endInTurn(const std::string& name, int first, int last);
};

enum class End { Close, SaveAsInTheQuestion, QuitAnyway, CancelThenClose, Signal, Kill };

struct Row {
    const char* what;
    int diskMs;  // the disk from the change on
    End end;
    int signal = 0;
    bool saveAsOnTheSlowDisk = false;  // the Save As too is written on it
};

// Every end a run can have, in turn. A row's number names its project and
// picks the slot its change clicks (the next after the slot before it).
const Row kRows[] = {
    {"close", 0, End::Close},
    {"SIGTERM", 0, End::Signal, SIGTERM},
    {"SIGINT", 0, End::Signal, SIGINT},
    {"SIGHUP", 0, End::Signal, SIGHUP},
    {"kill -9", 0, End::Kill},
    {"close, Save As... in the question", 6000, End::SaveAsInTheQuestion},
    {"close, Quit Anyway", 6000, End::QuitAnyway},
    {"close, Cancel, close", 6000, End::CancelThenClose},
    {"Save As on the slow disk, SIGTERM", 6000, End::Signal, SIGTERM, true},
    {"SIGINT", 6000, End::Signal, SIGINT},
    {"SIGHUP", 6000, End::Signal, SIGHUP},
    {"kill -9", 6000, End::Kill},
};

int slotOf(int row) { return row % 3 + 1; }
juce::String nameOf(int row) { return juce::String("p") + juce::String(row); }

// The rows [first, last) one after another on a folder of their own, from a
// first start on nothing: each start after the first checks the end before
// it and a Save of its work. A run of rows leaves two projects or more, so
// that each Save is seen to write its own and no other. The runs are cases
// of their own, which run beside each other.
void WorkRoundTrip::endInTurn(const std::string& name, int first, int last) {
    // The slot a row's project holds: the one before the row's change.
    const auto slotBefore = [first](int row) { return row == first ? 0 : slotOf(row - 1); };
    // Whether the last row's run ended saying the work was not kept (status
    // 1): on the 6 s disk the quit's write may wait behind one under way,
    // and the click may then be lost, said. The next start then shows the
    // work its Save As wrote, without a mark.
    bool lastLossSaid = false;
    for (int row = first; row <= last; ++row) {
        SCOPED_TRACE(row < last ? juce::String(row) + ": " + kRows[row].what + " on a " +
                                      juce::String(kRows[row].diskMs / 1000) + " s disk"
                                : juce::String("the last start"));
        const auto began = Clock::now();
        const bool again = row > first;
        const juce::String title = again ? titleOf(nameOf(row - 1), true) : kMainTitle;
        // Without a mark where the work is the file's: the click lost and
        // said, or the question's Save As in place, put there by the run or,
        // where its temporary holds what the save wrote, finished by this start.
        const bool savedInTheQuestion = again && kRows[row - 1].end == End::SaveAsInTheQuestion;
        start(name, {0, false}, title, again,
              lastLossSaid || savedInTheQuestion ? std::vector<juce::String>{titleOf(nameOf(row - 1), false)}
                                                 : std::vector<juce::String>{});
        ASSERT_FALSE(HasFatalFailure()) << "the start after " << (again ? kRows[row - 1].what : "nothing")
                                        << " shows no window titled " << title << ": " << said.loadFileAsString();
        answerStartBoxes();
        focusThePage();
        if (again) {
            // A Save writes the newest work into its own project and no other.
            std::map<int, juce::String> before;
            for (int other = first; other < row - 1; ++other)
                before[other] = projectFile(nameOf(other)).loadFileAsString();
            ASSERT_TRUE(xdotool("key ctrl+s"));
            const auto holdsTheWork = [&] {
                const int slot = projectActiveSlot(projectFile(nameOf(row - 1)));
                return slot == slotOf(row - 1) || (lastLossSaid && slot == slotBefore(row - 1));
            };
            EXPECT_TRUE(waitFor(holdsTheWork, kShownMs))
                << nameOf(row - 1) << " holds slot " << projectActiveSlot(projectFile(nameOf(row - 1)));
            for (const auto& [other, bytes] : before)
                EXPECT_EQ(projectFile(nameOf(other)).loadFileAsString(), bytes)
                    << "a Save wrote " << nameOf(other).toStdString();
        }
        if (row == last) break;
        const Row& r = kRows[row];
        if (r.saveAsOnTheSlowDisk) diskTakes(r.diskMs);
        saveAs(nameOf(row));
        ASSERT_LT(clickPill(slotOf(row)), kClickShows);
        diskTakes(r.diskMs);
        const auto gone = [&] { return program->exited(0); };
        switch (r.end) {
            case End::Close: closeWithKeys(); break;
            case End::Signal: program->signal(r.signal); break;
            case End::Kill:
                ASSERT_TRUE(waitFor([&] { return someCopyHolds(slotOf(row)); }, kRestWithinMs)) << "never written";
                program->signal(SIGKILL);
                break;
            case End::SaveAsInTheQuestion:
            case End::QuitAnyway:
            case End::CancelThenClose: {
                closeWithKeys();
                ASSERT_TRUE(waitFor([&] { return !shownQuestion().isEmpty() || gone(); }, kEndedMs));
                if (gone()) {
                    // The copies' writes held the work within the bound (a whole
                    // temporary counts): nothing to ask, and the round trip goes on.
                    ASSERT_EQ(program->exitCode(), 0) << "ended without asking: " << said.loadFileAsString();
                    break;
                }
                std::this_thread::sleep_for(500ms);
                const int button = r.end == End::SaveAsInTheQuestion ? 1 : r.end == End::QuitAnyway ? 2 : 3;
                ASSERT_TRUE(answerQuestion(button));
                if (r.end == End::SaveAsInTheQuestion) {
                    // The name it suggests is the project's own, there
                    // already: Return, then Return to overwrite it.
                    ASSERT_TRUE(
                        waitFor([&] { return windows->titled("Save the project as").has_value(); }, kChooserShownMs));
                    std::this_thread::sleep_for(500ms);
                    ASSERT_TRUE(xdotool("key Return sleep 0.7 key Return"));
                } else if (r.end == End::CancelThenClose) {
                    ASSERT_TRUE(waitFor([&] { return shownQuestion().isEmpty(); }, kShownMs));
                    diskTakes(0);
                    ASSERT_TRUE(diskAtRest()) << "the disk never came to rest";
                    closeWithKeys();
                }
                break;
            }
        }
        if (!waitFor(gone, kEndedMs)) {
            screenshot(name + "_still_running");
            FAIL() << "still running: " << said.loadFileAsString();
        }
        std::printf("%s on a %d s disk: %s, the run took %.1f s\n", r.what, r.diskMs / 1000, program->state().c_str(),
                    secondsOf(Clock::now() - began));
        lastLossSaid = program->exitCode() == 1 && said.loadFileAsString().contains("without keeping the work");
        diskTakes(0);
        ended();
    }
}

TEST_F(WorkRoundTrip, ACloseAndSignalsOnAQuickDisk) { endInTurn("round_trip_quick_close", 0, 3); }

TEST_F(WorkRoundTrip, AHangupAndAKillOnAQuickDisk) { endInTurn("round_trip_quick_kill", 3, 5); }

TEST_F(WorkRoundTrip, SaveAsAndQuitAnywayInTheQuitsQuestionOnASlowDisk) { endInTurn("round_trip_question", 5, 7); }

// The Save As on the slow disk follows a project the question's Cancel left.
TEST_F(WorkRoundTrip, CancelInTheQuestionThenASaveAsOnTheSlowDiskAndSignals) {
    endInTurn("round_trip_slow_signals", 7, 10);
}

TEST_F(WorkRoundTrip, AHangupAndAKillOnASlowDisk) { endInTurn("round_trip_slow_kill", 10, 12); }

}  // namespace
}  // namespace lr8::app

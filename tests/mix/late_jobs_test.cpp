#include "mix/late_jobs.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <string>

namespace lr8::mix {
namespace {

// Stand-ins for the jobs' nodes: the record only compares their addresses.
std::array<int, 4> nodeStandIns{};
const wa::Node* job(char name) { return reinterpret_cast<const wa::Node*>(&nodeStandIns[name - 'A']); }

// One quantum as the render pool drives the record: its start with the done
// count of the last dispatch, then perhaps a dispatch left late.
struct Quantum {
    int done;
    const char* dispatched;  // the dispatch's jobs, "" for none left late
    const char* finished;    // per job: '1' when it ended in time
    const char* heldAfterStart;
    const char* heldAfterDispatch;
    bool runningAfter;
};

std::string heldOf(const LateJobs<4>& late) {
    std::string held;
    for (char name : std::string("ABCD")) {
        if (late.holds(job(name))) held += name;
    }
    return held;
}

// A job is held from the dispatch that left it late through the quantum that
// sees its dispatch done, and no longer, also when that quantum leaves
// another dispatch late, and when quanta in a row do.
TEST(LateJobs, HoldsEachLateJobThroughTheQuantumThatSeesItsEndAndNoLonger) {
    // One quantum a row.
    // clang-format off
    const Quantum quanta[] = {
        {0, "ABC", "101", "", "B", true},
        {2, "", "", "B", "B", true},        // still running
        {3, "AC", "01", "B", "AB", true},   // B's end seen: out this quantum beside A
        {2, "BCD", "111", "A", "A", true},  // every flag up, yet not all counted done
        {2, "", "", "", "", true},
        {3, "", "", "", "", false},
        {0, "CD", "00", "", "CD", true},
        {2, "AB", "10", "CD", "BCD", true},  // three dispatches late in a row
        {2, "AC", "01", "B", "AB", true},
        {2, "", "", "A", "A", false},
        {0, "", "", "", "", false},
    };
    // clang-format on
    LateJobs<4> late;
    int index = 0;
    for (const Quantum& q : quanta) {
        SCOPED_TRACE(testing::Message() << "quantum " << index++);
        late.startQuantum(q.done);
        EXPECT_EQ(heldOf(late), q.heldAfterStart);
        const std::string names = q.dispatched;
        if (!names.empty()) {
            std::array<const wa::Node*, 4> jobs{};
            std::array<std::atomic<bool>, 4> finished{};
            for (std::size_t i = 0; i < names.size(); ++i) {
                jobs[i] = job(names[i]);
                finished[i].store(q.finished[i] == '1');
            }
            late.leave(jobs.data(), finished.data(), static_cast<int>(names.size()));
        }
        EXPECT_EQ(heldOf(late), q.heldAfterDispatch);
        EXPECT_EQ(late.running(), q.runningAfter);
    }
}

}  // namespace
}  // namespace lr8::mix

#pragma once

#include <algorithm>
#include <array>
#include <atomic>

#include "json/lr8_assert.h"

namespace lr8::wa {
class Node;
}

namespace lr8::mix {

// The render pool's jobs that helpers are late with: claimed jobs a helper
// was still inside when the audio thread stopped waiting for them.
//
// Invariant: a job left late is held, that is neither dispatched, processed
// nor read, from the dispatch that left it late through the first quantum
// that sees every job of that dispatch counted done, and through no later
// quantum. That first quantum still holds it because its helper may have
// stamped the branch's nodes with that quantum's frame.
//
// While a job of the dispatch left late may still run (or has not counted its
// end yet), nothing is handed out, so at most one dispatch runs late at a
// time. The quantum that sees its end may hand out again and leave jobs of a
// new dispatch late: then both are held, the ended ones for this quantum
// only. Hence at most two dispatches' jobs are held at once.
//
// Audio thread only. Fixed size: no allocation, no lock.
template <int kMaxJobsPerDispatch>
class LateJobs {
public:
    // At the start of every quantum, before anything else of it, with how
    // many jobs of the last dispatch have counted themselves done: lets go of
    // the jobs whose end the last quantum saw, and when every job of the
    // dispatch running late is done, holds its late ones for this quantum
    // only.
    void startQuantum(int jobsDone) {
        // The rest move to the front; shifting by none moves nothing, where
        // a copy of the range onto itself would be undefined.
        std::shift_left(held_.begin(), held_.begin() + heldCount_, endedCount_);
        heldCount_ -= endedCount_;
        endedCount_ = 0;
        if (running_ && jobsDone >= runningJobCount_) {
            running_ = false;
            endedCount_ = heldCount_;
        }
    }

    // When a dispatch's wait ended before all of its count jobs were done:
    // holds the jobs whose finished flag is not raised, and counts the
    // dispatch as running late until all count jobs are done, even when
    // every flag is raised (a helper may not have counted its end yet).
    // Returns how many jobs it holds of this dispatch.
    int leave(const wa::Node* const* jobs, const std::atomic<bool>* finished, int count) {
        LR8_ASSERT(!running_ && count <= kMaxJobsPerDispatch);
        const int before = heldCount_;
        for (int i = 0; i < count; ++i) {
            if (!finished[i].load(std::memory_order_acquire)) held_[heldCount_++] = jobs[i];
        }
        running_ = true;
        runningJobCount_ = count;
        return heldCount_ - before;
    }

    // Whether a helper may still be inside a job of the dispatch left late.
    bool running() const { return running_; }

    bool holds(const wa::Node* node) const {
        return std::find(held_.begin(), held_.begin() + heldCount_, node) != held_.begin() + heldCount_;
    }

private:
    // The held jobs: first those whose end this quantum saw, then those of
    // the dispatch running late.
    std::array<const wa::Node*, 2 * kMaxJobsPerDispatch> held_{};
    int heldCount_ = 0;
    int endedCount_ = 0;
    bool running_ = false;
    // The job count of the dispatch running late: the done count reaches it
    // when its last job ends.
    int runningJobCount_ = 0;
};

}  // namespace lr8::mix

/*
 * Checks how much real-time priority a probe finds, the sentence built from that result, and
 * probing from several threads at once. The probing tests first store a simulated allowance in
 * test::realtimeAllowance, which all threads share, and then pass grantUpToTheAllowance as the
 * setter.
 */
#include "session/realtime_grant.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "support/thread_scheduling.h"

namespace lr8::app {
namespace {

TEST(RealtimeGrant, TheProbeFindsTheAllowanceUpToTheCallbacksPlace) {
    if (!test::everyRealtimePriorityGrantedHere()) GTEST_SKIP() << "the system refuses real-time scheduling";
    struct Case {
        int allowance;
        int found;
    };
    // The result stops at 79: allowances of 80 and 99 both give 79, while smaller ones are found
    // exactly.
    const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {40, 40}, {78, 78}, {79, 79}, {80, 79}, {99, 79}};
    for (const Case& c : cases) {
        SCOPED_TRACE("allowance " + std::to_string(c.allowance));
        test::realtimeAllowance.store(c.allowance);
        const RealtimeGrant grant = probeRealtimeGrant(test::grantUpToTheAllowance);
        EXPECT_EQ(grant.allowance, c.found);
        EXPECT_EQ(grant.priorities, thread_priority::prioritiesFor(c.found));
        EXPECT_EQ(grant.setter, &test::grantUpToTheAllowance);
    }
}

TEST(RealtimeGrant, WhatWasGrantedIsSaidWhereTheCallbackIsShortOfItsPlace) {
    struct Case {
        int allowance;
        std::vector<std::string> said;  // empty: nothing is said
    };
    const Case cases[] = {
        {0, {"not granted", "no chain helper starts", "ordinary thread"}},
        {1, {"granted up to 1 here", "calls back at 1", "no chain helper starts", "ordinary thread"}},
        {2, {"granted up to 2 here", "calls back at 2", "helpers run at 1", "ordinary thread"}},
        {60, {"granted up to 60 here", "calls back at 60", "helpers run at 50", "clock at 10"}},
        {79, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("allowance " + std::to_string(c.allowance));
        // The grant is built by hand, without a probe, so this test needs no real-time rights and
        // never skips.
        const std::string said = grantSentence({c.allowance, thread_priority::prioritiesFor(c.allowance)});
        EXPECT_EQ(said.empty(), c.said.empty()) << said;
        for (const std::string& part : c.said) EXPECT_NE(said.find(part), std::string::npos) << said;
    }
}

// Probes from several threads at once, as two hosts starting together would.
TEST(RealtimeGrant, ProbesOnSeveralThreadsAtOnceAgree) {
    test::realtimeAllowance.store(30);
    std::vector<int> found(4, -1);
    std::vector<std::thread> probes;
    // Each thread writes only its own element, and the vector keeps its size until the joins, so
    // no lock is needed.
    for (std::size_t i = 0; i < found.size(); ++i)
        probes.emplace_back([&found, i] { found[i] = probeRealtimeGrant(test::grantUpToTheAllowance).allowance; });
    for (std::thread& probe : probes) probe.join();
    // Where the system refuses real-time scheduling, this test still runs and expects 0 from every
    // probe. The initial -1 matches neither outcome.
    const int expected = test::everyRealtimePriorityGrantedHere() ? 30 : 0;
    for (const int allowance : found) EXPECT_EQ(allowance, expected);
}

}  // namespace
}  // namespace lr8::app

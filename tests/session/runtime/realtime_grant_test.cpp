/*
 * Checks how the real-time allowance is found and how a shortfall is put into words. The probe
 * tests set a pretended allowance in a shared atomic and hand the probe a setter that grants up to
 * it, so the value must be stored before any probe begins. The sentence test needs no threads: it
 * feeds prioritiesSentence a table of grants and outcomes and looks for phrases in the result.
 */
#include "session/runtime/realtime_grant.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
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
    // The values run along both ends and across the cap: 78 and 79 are found as they are, while 80
    // and 99 both give 79, since nothing above the callback's place is wanted.
    const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {40, 40}, {78, 78}, {79, 79}, {80, 79}, {99, 79}};
    for (const Case& c : cases) {
        SCOPED_TRACE("allowance " + std::to_string(c.allowance));
        test::realtimeAllowance.store(c.allowance);
        const RealtimeGrant grant = probeRealtimeGrant(test::grantUpToTheAllowance);
        EXPECT_EQ(grant.allowance, c.found);
        EXPECT_EQ(grant.priorities, thread_priority::prioritiesFor(c.found));
        // The grant carries the setter it was probed with, so later raises go through the same
        // one.
        EXPECT_EQ(grant.setter, &test::grantUpToTheAllowance);
    }
}

// What every thread got, said where any place is short of its own: granted
// less than its place, or refused what the one probe found.
TEST(RealtimeGrant, WhatEveryThreadGotIsSaidWhereAnyPlaceIsShortOfItsOwn) {
    // The wording of an errno differs between systems, so the expected text is taken from the
    // library at run time.
    const std::string refused = std::strerror(EPERM);
    struct Case {
        const char* what;
        int allowance;
        PrioritiesGot got;
        std::vector<std::string> said;  // empty: nothing is said
        // Phrases that must be absent, so that a small grant is not reported as a refusal.
        std::vector<std::string> unsaid;
    };
    // A grant of 5 keeps the order of the places: callback 5, helpers 4, clock and lock holders 3.
    // With 60 only the callback falls short, as helpers at 50 and the rest at 10 still fit below
    // it.
    const Case cases[] = {
        {"every place at its own", 99, {79, 0, 3, 3, 10, 10}, {}, {}},
        {"one CPU: no helper wanted", 99, {79, 0, 0, 0, 10, 10}, {}, {}},
        {"a callback started above its place", 99, {90, 0, 3, 3, 10, 10}, {}, {}},
        {"none granted",
         0,
         {0, 0, 0, 0, 0, 0},
         {"not granted here", "calls back as an ordinary thread", "no chain helper starts",
          "clock runs as an ordinary thread",
          "holders (the message thread, the MIDI inputs, file work) run as ordinary", "the timing monitor"},
         {"refused"}},
        {"1 granted",
         1,
         {1, 0, 0, 0, 0, 0},
         {"granted up to 1 here", "calls back at 1", "no chain helper starts", "clock runs as an ordinary thread"},
         {"refused"}},
        {"5 granted",
         5,
         {5, 0, 3, 3, 3, 3},
         {"granted up to 5 here", "calls back at 5", "3 chain helpers run at 4", "clock runs at 3",
          "run at 3 while they hold it"},
         {"refused"}},
        {"60 granted", 60, {60, 0, 3, 3, 10, 10}, {"granted up to 60 here", "calls back at 60", "run at 50"}, {}},
        {"refused everything after the probe found 99",
         99,
         {0, EPERM, 3, 0, 0, 0},
         {"real-time priorities are granted here", "could not be raised to 79 (" + refused + ")",
          "calls back as an ordinary thread", "no chain helper starts, refused 50",
          "clock runs as an ordinary thread, refused 10", "run as ordinary threads, refused 10"},
         {}},
        {"some helpers refused", 99, {79, 0, 3, 1, 10, 10}, {"1 of 3 chain helpers run at 50"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string said = prioritiesSentence({c.allowance, thread_priority::prioritiesFor(c.allowance)}, c.got);
        // A row with no expected phrases demands silence, and a row with some demands a sentence.
        EXPECT_EQ(said.empty(), c.said.empty()) << said;
        for (const std::string& part : c.said) EXPECT_NE(said.find(part), std::string::npos) << said;
        for (const std::string& part : c.unsaid) EXPECT_EQ(said.find(part), std::string::npos) << said;
    }
}

// Probes from several threads at once, as two hosts starting together would.
TEST(RealtimeGrant, ProbesOnSeveralThreadsAtOnceAgree) {
    test::realtimeAllowance.store(30);
    // A slot left at -1 would show a probe that never stored its answer. Each thread writes its
    // own element and the vector keeps its size, so no lock is needed.
    std::vector<int> found(4, -1);
    std::vector<std::thread> probes;
    for (std::size_t i = 0; i < found.size(); ++i)
        probes.emplace_back([&found, i] { found[i] = probeRealtimeGrant(test::grantUpToTheAllowance).allowance; });
    for (std::thread& probe : probes) probe.join();
    // Where the system refuses real-time scheduling the pretended 30 cannot be had, and the probes
    // must then agree on 0.
    const int expected = test::everyRealtimePriorityGrantedHere() ? 30 : 0;
    for (const int allowance : found) EXPECT_EQ(allowance, expected);
}

}  // namespace
}  // namespace lr8::app

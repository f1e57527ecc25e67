/*
 * Checks that a shortfall in real-time priorities is told once, as a sentence. Each test gives a
 * PriorityNotice a grant and a callable that reads what the threads got; take() returns the
 * sentence, or an empty string while there is nothing to tell. Two tests change those figures by
 * hand between takes. The last lets a running host and a callback supply them while two readers
 * compete for the one sentence.
 */
#include "session/runtime/priority_notice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "mix/audio_engine.h"
#include "session/runtime/callback_priority.h"
#include "session/runtime/runtime_host.h"
#include "support/thread_scheduling.h"

namespace lr8::app {
namespace {

// The priorities follow from the allowance alone, with no probe, so a test can assume a grant
// whatever the machine allows.
RealtimeGrant grantOf(int allowance, thread_priority::Setter setter = pthread_setschedparam) {
    return {allowance, thread_priority::prioritiesFor(allowance), setter};
}

TEST(PriorityNotice, SaysWhatEveryThreadGotOnceEveryPlaceHasStartedAndThenNoMore) {
    PrioritiesGot got;
    PriorityNotice notice(grantOf(5), [&got] { return got; });
    EXPECT_EQ(notice.take(), "") << "no place has started";
    // In order: the callback, its refusal as an errno value, helpers wanted and started, the
    // clock, the model lock's holders. The -1 marks a clock not yet started, where 0 would be one
    // running as an ordinary thread.
    got = {5, 0, 3, 3, -1, 3};
    EXPECT_EQ(notice.take(), "") << "the sequencer's clock has not started";
    got.sequencerClock = 3;
    const std::string said = notice.take();
    EXPECT_NE(said.find("granted up to 5 here"), std::string::npos) << said;
    EXPECT_NE(said.find("clock runs at 3"), std::string::npos) << said;
    EXPECT_EQ(notice.take(), "");
}

TEST(PriorityNotice, APlaceThatFallsShortAfterEveryPlaceHadItsOwnIsSaidThen) {
    PrioritiesGot got{79, 0, 3, 3, 10, 10};
    PriorityNotice notice(grantOf(99), [&got] { return got; });
    EXPECT_EQ(notice.take(), "") << "every place has its own";
    // The device restarts and its thread is refused.
    got.audioCallback = 0;
    // The empty take above did not use up the notice, so this later shortfall can still be told.
    got.callbackRefusal = EPERM;
    EXPECT_NE(notice.take().find("could not be raised to 79"), std::string::npos);
    EXPECT_EQ(notice.take(), "");
}

// The places' threads start and take their priorities while the timing
// monitor asks: the sequencer's clock, holders of the model lock on several
// threads, the callback's thread on a device restarted over and over. What
// every thread got is said exactly once, and it is what they got.
TEST(PriorityNotice, ThreadsTakingTheirPrioritiesBesideItsReadersAreSaidOnce) {
    // The allowance lies far above the grant of 5 below, so the shortfall told comes from the
    // grant, not from a refused request.
    test::realtimeAllowance.store(99);
    const RealtimeGrant grant = grantOf(5, test::grantUpToTheAllowance);
    RuntimeHost core(std::make_shared<mix::AudioEngine>(48000.0, 120.0), "", nullptr, grant);
    CallbackPriority callback(grant.setter);
    const auto read = [&] {
        PrioritiesGot got;
        got.audioCallback = callback.got();
        got.callbackRefusal = callback.refusal();
        got.chainHelpersWanted = 0;
        got.chainHelpersStarted = 0;
        core.fillPrioritiesGot(got);
        return got;
    };
    PriorityNotice notice(grant, read);

    std::atomic<bool> stop{false};
    std::atomic<int> said{0};
    std::mutex sentences;
    std::string sentence;
    std::vector<std::thread> threads;
    for (int r = 0; r < 2; ++r) {
        threads.emplace_back([&] {
            while (!stop.load()) {
                std::string taken = notice.take();
                if (taken.empty()) continue;
                said.fetch_add(1);
                // Both readers would write here if the notice were told twice, so the string needs
                // the guard.
                const std::lock_guard<std::mutex> guard(sentences);
                sentence = std::move(taken);
            }
        });
    }
    threads.emplace_back([&] {
        // Raised, it must not take a CPU from the threads beside it.
        while (!stop.load()) {
            callback.onCallback();
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    });
    for (int h = 0; h < 2; ++h) {
        threads.emplace_back([&] {
            while (!stop.load()) {
                const std::lock_guard<ModelLock> model(core.app->lock);
            }
        });
    }
    // The readers and holders are created first, so the notice can be asked before the clock has
    // started.
    core.start();
    for (int restart = 0; restart < 500; ++restart) {
        callback.rearm(grant.priorities.audioCallback);
        std::this_thread::yield();
    }
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (said.load() == 0 && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    stop = true;
    for (std::thread& thread : threads) thread.join();
    // Catches a sentence still untold when the readers stopped. It is counted but not kept, so if
    // no reader ever got one, the comparison below still fails.
    if (!notice.take().empty()) said.fetch_add(1);

    EXPECT_EQ(said.load(), 1);
    const PrioritiesGot got = read();
    EXPECT_EQ(sentence, prioritiesSentence(grant, got)) << "what every thread got";
}

}  // namespace
}  // namespace lr8::app

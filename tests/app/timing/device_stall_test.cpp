#include "app/timing/device_stall.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <ctime>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/audio/engine_host.h"
#include "app/audio/null_audio_device.h"
#include "app/timing/timing_figures.h"
#include "gui/dirty_hooks.h"
#include "session/runtime/runtime_host.h"

namespace lr8::app {
namespace {

TEST(DeviceStallRule, AStallIsAGapOfSeveralBlocksAndNeverOfABurstsRest) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        double gapMs;
        int block;
        double rate;
        bool stall;
    };
    const Case cases[] = {
        // Small blocks: the floor decides.
        {"one block late at 128 frames", 5.4, 128, 48000.0, false},
        {"a burst's rest of 21 ms", 21.3, 128, 48000.0, false},
        {"at the floor", 50.0, 128, 48000.0, false},
        {"just over the floor", 50.1, 128, 48000.0, true},
        {"the 2.5 s stall", 2500.0, 480, 48000.0, true},
        // Large blocks: three of them decide (2048 frames: 42.67 ms each).
        {"two and a half large blocks", 106.0, 2048, 48000.0, false},
        {"three large blocks and a bit", 128.1, 2048, 48000.0, true},
        {"a second-long block, two of them", 2000.0, 48000, 48000.0, false},
        // A device that gives no rate or block: 480 frames at 48 kHz.
        {"no rate", 50.1, 128, 0.0, true},
        {"no rate, large block", 100.0, 4800, 0.0, false},
        {"rate not a number", 100.0, 4800, nan, false},
        {"negative rate", 50.1, 128, -44100.0, true},
        {"no block", 50.1, 0, 48000.0, true},
        {"negative block", 49.9, -1, 48000.0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DeviceStallRule::isStall(c.gapMs, c.block, c.rate), c.stall)
            << c.what << " (limit " << DeviceStallRule::limitMs(c.block, c.rate) << " ms)";
    // The fallbacks give a limit, never none.
    EXPECT_TRUE(std::isfinite(DeviceStallRule::limitMs(0, 0.0)));
    EXPECT_DOUBLE_EQ(DeviceStallRule::limitMs(48000, nan), 3000.0);
}

// The program's audio side with its device's callback called by hand, as the
// null output device's thread calls it: what it gives the timing monitor and
// what timing.log says. Every wait here is a lower bound the figures must
// reach, so a loaded machine's own stalls only make them longer.
class DeviceStallSeen : public ::testing::Test {
protected:
    static constexpr int kBlock = 128;
    static constexpr double kRate = 48000.0;
    static constexpr int kStallMs = 300;

    void SetUp() override {
        // The host raises the thread it is first called back on, here the
        // test's own: it goes back to its scheduling at the end, so that the
        // threads later tests of this program start do not inherit the raise.
        pthread_getschedparam(pthread_self(), &policy, &param);
        juce::BigInteger outputs;
        outputs.setRange(0, 2, true);
        device.open({}, outputs, kRate, kBlock);
        host.audioDeviceAboutToStart(&device);
    }
    void TearDown() override {
        host.audioDeviceStopped();
        pthread_setschedparam(pthread_self(), policy, &param);
    }

    void callback() {
        std::vector<float> left(kBlock), right(kBlock);
        float* outputs[] = {left.data(), right.data()};
        host.audioDeviceIOCallbackWithContext(nullptr, 0, outputs, 2, kBlock, {});
    }
    TimingFigures look() {
        const std::optional<TimingFigures> f = takeTimingFigures(host, &core, hooks);
        EXPECT_TRUE(f.has_value());
        return f.value_or(TimingFigures{});
    }
    static std::string lineOf(const TimingFigures& f) { return formatTimingLine(f, std::tm{}); }
    static void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

    // Holds the callback that calls it, as a thread stopped inside the
    // callback is held, until released; refuses the raise it is asked for.
    static int holdingSetter(pthread_t, int, const sched_param*) {
        std::unique_lock<std::mutex> lock(holdMutex);
        inHold = true;
        holdChanged.notify_all();
        holdChanged.wait(lock, [] { return !holding; });
        inHold = false;
        return EPERM;
    }
    static void hold() {
        const std::lock_guard<std::mutex> lock(holdMutex);
        holding = true;
    }
    static void release() {
        {
            const std::lock_guard<std::mutex> lock(holdMutex);
            holding = false;
        }
        holdChanged.notify_all();
    }
    static bool waitUntilHeld() {
        std::unique_lock<std::mutex> lock(holdMutex);
        return holdChanged.wait_for(lock, std::chrono::seconds(30), [] { return inHold; });
    }
    static RealtimeGrant holdingGrant() {
        RealtimeGrant grant;
        grant.setter = holdingSetter;
        return grant;
    }
    static inline std::mutex holdMutex;
    static inline std::condition_variable holdChanged;
    static inline bool holding = false;  // guarded by holdMutex
    static inline bool inHold = false;   // guarded by holdMutex

    int policy = SCHED_OTHER;
    sched_param param{};
    NullAudioDevice device{"test", "test", nullptr};
    EngineHost host{[](std::function<void()>) {}, holdingGrant()};
    gui::DirtyHooks hooks;
    RuntimeHost core{host.currentEngine(), "", &hooks};
};

TEST_F(DeviceStallSeen, AStallIsSaidWhileItRunsAndWithItsLengthOnceItEnds) {
    callback();
    (void)look();  // the second before: whatever it held
    sleepMs(kStallMs);

    const TimingFigures during = look();
    EXPECT_GE(during.deviceStalledForMs, kStallMs);
    EXPECT_EQ(during.deviceStalls, 0) << "a stall still running has not ended";
    EXPECT_TRUE(worthATimingLine(during)) << "an idle, stopped program stalled says nothing";
    EXPECT_NE(lineOf(during).find("  | device stalled, no callback for "), std::string::npos) << lineOf(during);

    const auto began = std::chrono::steady_clock::now();
    callback();
    // A loaded machine may hold the test's thread inside the callback: that
    // callback then runs long, an overrun of its own.
    const bool ranLong = std::chrono::steady_clock::now() - began >= std::chrono::duration<double>(kBlock / kRate);
    const TimingFigures after = look();
    EXPECT_EQ(after.deviceStalls, 1);
    EXPECT_GE(after.longestDeviceStallMs, kStallMs);
    EXPECT_LE(after.overruns, ranLong ? 1 : 0) << "the gap between callbacks is no overrun";
    EXPECT_TRUE(worthATimingLine(after));
    EXPECT_NE(lineOf(after).find("  | device stalls 1, longest "), std::string::npos) << lineOf(after);

    const TimingFigures next = look();
    EXPECT_EQ(next.deviceStalls, 0) << "an ended stall is said once";
    EXPECT_EQ(next.longestDeviceStallMs, 0.0);
}

// The device's thread held inside a callback (stopped, preempted, waiting
// on the system) gives the device no block as surely as one that does not
// call back: said while it lasts, then counted as a stall beside its overrun.
TEST_F(DeviceStallSeen, ACallbackHeldIsSaidWhileItLastsThenCountedBesideItsOverrun) {
    (void)look();  // the second before: whatever it held
    hold();
    std::thread deviceThread([this] { callback(); });
    ASSERT_TRUE(waitUntilHeld());
    sleepMs(kStallMs);

    const TimingFigures during = look();
    EXPECT_TRUE(worthATimingLine(during)) << "a callback held says nothing while it lasts";
    EXPECT_NE(lineOf(during).find("  | device stalled, callback held for "), std::string::npos) << lineOf(during);
    EXPECT_EQ(lineOf(during).find("no callback for"), std::string::npos) << lineOf(during);
    EXPECT_EQ(during.deviceStalls, 0) << "a hold still running has not ended";

    release();
    deviceThread.join();
    const TimingFigures after = look();
    EXPECT_EQ(after.deviceStalls, 1) << lineOf(after);
    EXPECT_GE(after.longestDeviceStallMs, kStallMs);
    EXPECT_EQ(after.overruns, 1);
    EXPECT_GE(after.maxCallbackMs, kStallMs);
    EXPECT_NE(lineOf(after).find("  | device stalls 1, longest "), std::string::npos) << lineOf(after);
    EXPECT_EQ(lineOf(after).find("device stalled,"), std::string::npos) << "said as running once it ended";
}

// A device stopped (the device restarts, the program quits) or started anew
// calls back no more, or not yet: no stall, however long until it does.
TEST_F(DeviceStallSeen, AStoppedOrRestartedDeviceIsNoStall) {
    callback();
    host.audioDeviceStopped();
    sleepMs(kStallMs);
    EXPECT_EQ(look().deviceStalledForMs, 0.0) << "stopped";

    host.audioDeviceAboutToStart(&device);
    sleepMs(kStallMs);
    EXPECT_EQ(look().deviceStalledForMs, 0.0) << "started, no callback yet";
    callback();
    const TimingFigures first = look();
    EXPECT_EQ(first.deviceStalls, 0) << "the time stopped counted as a stall";
}

}  // namespace
}  // namespace lr8::app

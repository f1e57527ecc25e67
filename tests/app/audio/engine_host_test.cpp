#include "app/audio/engine_host.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <utility>
#include <vector>

#include "app/audio/null_audio_device.h"

namespace lr8::app {
namespace {

// Renders a ramp: every frame is the next number, left positive and right
// negative, so a gap or a repeat in the output shows at once.
struct FakeEngine {
    static inline int made = 0;
    static inline int renderSleepMs = 0;

    FakeEngine(double sampleRate, double) : rate(sampleRate) { ++made; }
    double sampleRate() const { return rate; }
    void setOutputLatency(double seconds) { latency = seconds; }
    void render(float* left, float* right, mix::RenderPool*) {
        if (renderSleepMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(renderSleepMs));
        for (int i = 0; i < RenderFifo::kQuantum; ++i, ++next) {
            left[i] = static_cast<float>(next);
            right[i] = -static_cast<float>(next);
        }
        ++quanta;
    }
    void renderWaiting(float* left, float* right, mix::RenderPool* pool) { render(left, right, pool); }

    double rate;
    double latency = -1;
    int next = 0;
    int quanta = 0;
};

using FakeHost = BasicEngineHost<FakeEngine>;
// The ramp's first value a device gets: its engine warmed up before.
constexpr float kFirstHeard = FakeHost::kWarmUpQuanta * RenderFifo::kQuantum;

class EngineHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeEngine::made = 0;
        FakeEngine::renderSleepMs = 0;
    }

    // A host whose hand-overs to the message thread wait in `posted`.
    std::unique_ptr<FakeHost> makeHost() {
        return std::make_unique<FakeHost>([this](std::function<void()> f) { posted.push_back(std::move(f)); });
    }

    // A device of the given shape, opened but not started (the tests call
    // the host's callbacks themselves).
    static std::unique_ptr<NullAudioDevice> device(double rate, int block, int channels) {
        auto d = std::make_unique<NullAudioDevice>("test", "test", nullptr);
        juce::BigInteger outputs;
        outputs.setRange(0, channels, true);
        d->open({}, outputs, rate, block);
        return d;
    }

    std::vector<std::function<void()>> posted;
};

// Calls the host's audio callback once on `channels` buffers of `frames`.
std::vector<std::vector<float>> callback(FakeHost& host, int channels, int frames, float fill = 7.0f) {
    std::vector<std::vector<float>> buffers(static_cast<std::size_t>(channels), std::vector<float>(frames, fill));
    std::vector<float*> pointers;
    for (auto& b : buffers) pointers.push_back(b.data());
    host.audioDeviceIOCallbackWithContext(nullptr, 0, pointers.data(), channels, frames, {});
    return buffers;
}

TEST_F(EngineHostTest, DeviceBlocksTakeWholeQuantaAndTheOutputIsContinuous) {
    struct Case {
        double rate;
        int block;
        std::vector<int> quantaPerCallback;
    };
    const Case cases[] = {
        {44100.0, 441, {4, 3, 4, 3}},
        {48000.0, 64, {1, 0, 1, 0, 1, 0}},
        {48000.0, 128, {1, 1, 1}},
        {48000.0, 480, {4, 4, 4, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        auto host = makeHost();
        auto dev = device(c.rate, c.block, 2);
        host->audioDeviceAboutToStart(dev.get());
        FakeEngine& engine = *host->currentEngine();
        int expected = engine.next;  // where the warm-up left the ramp
        for (int quanta : c.quantaPerCallback) {
            const int before = engine.quanta;
            const auto out = callback(*host, 2, c.block);
            EXPECT_EQ(engine.quanta - before, quanta);
            for (int i = 0; i < c.block; ++i, ++expected) {
                ASSERT_EQ(out[0][i], static_cast<float>(expected));
                ASSERT_EQ(out[1][i], -static_cast<float>(expected));
            }
        }
        EXPECT_EQ(host->lastBlock.load(), c.block);
        host->audioDeviceStopped();
    }
}

TEST_F(EngineHostTest, OneChannelDropsTheRightButPeaksOnItAndExtraChannelsAreSilent) {
    auto host = makeHost();
    auto dev = device(48000.0, 256, 1);
    host->audioDeviceAboutToStart(dev.get());

    const auto mono = callback(*host, 1, 256);
    EXPECT_EQ(mono[0][255], kFirstHeard + 255.0f);
    // The right channel (its lowest at the block's end) still counts for the peak.
    EXPECT_EQ(host->takePeak(), kFirstHeard + 255.0f);
    EXPECT_EQ(host->takePeak(), 0.0f);

    const auto four = callback(*host, 4, 256);
    EXPECT_EQ(four[0][0], kFirstHeard + 256.0f);
    EXPECT_EQ(four[1][0], -(kFirstHeard + 256.0f));
    for (int channel : {2, 3})
        for (float sample : four[static_cast<std::size_t>(channel)]) ASSERT_EQ(sample, 0.0f);
    host->audioDeviceStopped();
}

TEST_F(EngineHostTest, BlocksLongerThanTheScratchStillRenderOnOneChannel) {
    auto host = makeHost();
    auto dev = device(48000.0, 8192, 1);
    host->audioDeviceAboutToStart(dev.get());
    const auto out = callback(*host, 1, 8192);
    EXPECT_EQ(out[0][8191], kFirstHeard + 8191.0f);
    host->audioDeviceStopped();
}

TEST_F(EngineHostTest, ANewSampleRateMakesOneNewEngineHandedOverOnce) {
    auto host = makeHost();
    std::vector<double> handedOver;
    host->onEngine = [&](FakeHost::EnginePtr engine) { handedOver.push_back(engine->sampleRate()); };
    ASSERT_EQ(FakeEngine::made, 1);

    auto at48 = device(48000.0, 128, 2);
    host->audioDeviceAboutToStart(at48.get());
    callback(*host, 2, 100);  // leaves 28 frames in the FIFO
    host->audioDeviceStopped();
    EXPECT_EQ(FakeEngine::made, 1);
    EXPECT_TRUE(posted.empty());

    auto at44 = device(44100.0, 128, 2);
    host->audioDeviceAboutToStart(at44.get());
    EXPECT_EQ(FakeEngine::made, 2);
    EXPECT_EQ(host->currentEngine()->sampleRate(), 44100.0);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_TRUE(handedOver.empty());  // only on the message thread
    posted[0]();
    EXPECT_EQ(handedOver, std::vector<double>{44100.0});
    // The FIFO's old frames are gone: the new engine's first frame after its
    // warm-up comes first.
    EXPECT_EQ(callback(*host, 2, 128)[0][0], kFirstHeard);
    host->audioDeviceStopped();

    host->audioDeviceAboutToStart(at44.get());
    EXPECT_EQ(FakeEngine::made, 2);
    EXPECT_EQ(posted.size(), 1u);
    host->audioDeviceStopped();
}

// The one-time work of an engine's first quanta is done before its device
// calls back, on the thread that starts the device, once per engine.
TEST_F(EngineHostTest, EachNewEngineWarmsUpOnceBeforeItsDeviceCallsBack) {
    auto host = makeHost();
    auto at48 = device(48000.0, 128, 2);
    const auto startAndCount = [&](juce::AudioIODevice* dev) {
        host->audioDeviceAboutToStart(dev);
        const int quanta = host->currentEngine()->quanta;
        host->audioDeviceStopped();
        return quanta;
    };
    EXPECT_EQ(startAndCount(at48.get()), FakeHost::kWarmUpQuanta);
    EXPECT_EQ(startAndCount(at48.get()), FakeHost::kWarmUpQuanta) << "the same engine again";
    auto at44 = device(44100.0, 128, 2);
    EXPECT_EQ(startAndCount(at44.get()), FakeHost::kWarmUpQuanta) << "a new engine";
}

// The engine learns how late its device plays what it renders, at every
// start and for a new engine too, so the session can tell when a sound was
// heard; a device that reports nothing usable leaves 0.
TEST_F(EngineHostTest, EachStartTellsTheEngineItsDeviceOutputLatency) {
    struct LatentDevice : NullAudioDevice {
        explicit LatentDevice(int frames) : NullAudioDevice("test", "test", nullptr), frames(frames) {}
        int getOutputLatencyInSamples() override { return frames; }
        int frames;
    };
    struct Case {
        double rate;
        int frames;
        double seconds;
    };
    const Case cases[] = {{48000.0, 480, 0.01}, {48000.0, 0, 0.0}, {44100.0, 2205, 0.05}, {44100.0, -64, 0.0}};
    auto host = makeHost();
    for (const Case& c : cases) {
        LatentDevice dev(c.frames);
        juce::BigInteger outputs;
        outputs.setRange(0, 2, true);
        dev.open({}, outputs, c.rate, 128);
        host->audioDeviceAboutToStart(&dev);
        EXPECT_EQ(host->currentEngine()->sampleRate(), c.rate);
        EXPECT_DOUBLE_EQ(host->currentEngine()->latency, c.seconds) << c.rate << " " << c.frames;
        host->audioDeviceStopped();
    }
}

TEST_F(EngineHostTest, AHandOverArrivingAfterTheHostIsGoneDoesNothing) {
    auto host = makeHost();
    bool called = false;
    host->onEngine = [&](FakeHost::EnginePtr) { called = true; };
    auto at44 = device(44100.0, 128, 2);
    host->audioDeviceAboutToStart(at44.get());
    host->audioDeviceStopped();
    host.reset();
    ASSERT_EQ(posted.size(), 1u);
    posted[0]();
    EXPECT_FALSE(called);
}

TEST_F(EngineHostTest, SlowCallbacksCountAsOverrunsAndRaiseTheLoad) {
    auto host = makeHost();
    auto dev = device(48000.0, 128, 2);  // 2.67 ms per block
    host->audioDeviceAboutToStart(dev.get());
    callback(*host, 2, 128);
    EXPECT_EQ(host->overruns.load(), 0);
    FakeEngine::renderSleepMs = 5;
    callback(*host, 2, 128);
    callback(*host, 2, 128);
    EXPECT_EQ(host->overruns.load(), 2);
    EXPECT_GE(host->maxCallbackMs.load(), 5.0);
    EXPECT_GT(host->load.load(), 0.1);
    host->audioDeviceStopped();
}

TEST_F(EngineHostTest, MidiIsFilteredPackedCountedAndPassedOn) {
    auto host = makeHost();
    std::vector<int> passedLengths;
    host->onMidi = [&](const std::uint8_t*, int count) { passedLengths.push_back(count); };
    EXPECT_EQ(host->lastMidiText(), "");

    const std::uint8_t noteOn[] = {0x90, 0x3C, 0x64};
    host->injectMidi(noteOn, 3);
    EXPECT_EQ(host->lastMidi.load(), 0x03643C90u);
    const juce::MidiMessage described(noteOn, 3, 0.0);
    EXPECT_EQ(host->lastMidiText(), described.getDescription() + "  (#1)");

    struct Dropped {
        std::vector<std::uint8_t> bytes;
    };
    const Dropped dropped[] = {{{0xF8}}, {{0xFE}}, {{0xF0, 0x7E, 0x7F, 0xF7}}, {{}}};
    for (const Dropped& d : dropped) host->injectMidi(d.bytes.data(), static_cast<int>(d.bytes.size()));
    EXPECT_EQ(host->midiCount.load(), 1);
    EXPECT_EQ(host->lastMidi.load(), 0x03643C90u);

    const std::uint8_t start[] = {0xFA};
    host->handleIncomingMidiMessage(nullptr, juce::MidiMessage(start, 1));
    EXPECT_EQ(host->lastMidi.load(), 0x010000FAu);
    EXPECT_EQ(host->midiCount.load(), 2);
    EXPECT_TRUE(host->lastMidiText().endsWith("  (#2)"));
    EXPECT_EQ(passedLengths, (std::vector<int>{3, 1}));
}

TEST(ChainHelpers, OneCpuStaysWithTheAudioThreadAndAtMostThreeHelp) {
    const std::pair<int, int> cases[] = {{0, 0}, {1, 0}, {2, 1}, {4, 3}, {8, 3}, {64, 3}};
    for (const auto& [cpus, helpers] : cases) EXPECT_EQ(chainHelpersFor(cpus), helpers) << cpus;
}

// The callback waits for helpers three quarters of a quantum at the
// device's rate; a device that gives no rate (0, or less) gets the wait of
// a quantum at 48 kHz rather than no bound at all, and the shortest
// quantum still a bound (a limit of 0 would wait without one).
TEST(ChainHelpers, TheCallbackWaitsForThemThreeQuartersOfAQuantum) {
    const std::int64_t at48k = 2666666;  // 128 frames at 48 kHz
    const std::pair<std::int64_t, std::int64_t> cases[] = {
        {at48k, 1999999}, {2902494, 2176870}, {1, 1}, {0, 1999999}, {-1, 1999999}};
    for (const auto& [quantum, limit] : cases) EXPECT_EQ(helperWaitLimit(quantum), limit) << quantum;
}

TEST(ChainHelpers, OnlyTheCpusTheProgramMayUseCount) {
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof(all), &all), 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &one);
            break;
        }
    ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
    EXPECT_EQ(usableLogicalCpus(), 1);
    ASSERT_EQ(sched_setaffinity(0, sizeof(all), &all), 0);
    EXPECT_EQ(usableLogicalCpus(), CPU_COUNT(&all));
}

}  // namespace
}  // namespace lr8::app

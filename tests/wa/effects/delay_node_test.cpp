/*
 * Tests the delay at two levels: graphs in which a source feeds a DelayNode and the destination,
 * and a bare DelayLine fed block by block. The graph tests set the delay time first, render some
 * quanta and compare the output with testSample at the shifted frame. Signal history carries over
 * between renderQuanta calls, so a test can change the connections in mid-stream. The bare line
 * reads its delay from the delayTimes buffer, one value per frame, which the caller fills before
 * process.
 */
#include "wa/effects/delay_node.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "support/render_rate.h"
#include "support/wav_writer.h"
#include "wa/audio_graph.h"
#include "wa/destination.h"
#include "wa/graph_test_util.h"

namespace lr8::wa {
namespace {

using test::kSampleRate;

// Wires source, delay and destination in a row but leaves delayTime alone, so each test sets it
// before its first render. The constructor body can use graph because its member initialiser has
// already run by then.
struct DelayFixture {
    explicit DelayFixture(double maxDelay, int channels = 1) {
        source = addTestSource(graph, channels);
        delay = graph.createNode<DelayNode>(maxDelay);
        graph.connect(source, delay);
        graph.connect(delay, &graph.destination());
    }
    AudioGraph graph{kSampleRate};
    ProcessorNode* source;
    DelayNode* delay;
};

// Seconds times rate is rounded up to whole frames. The 1e300 case has to saturate, because
// converting a double that is too large for the integer type is undefined.
TEST(DelayLine, BufferHoldsMaxDelayPlusOneQuantum) {
    const struct Case {
        double seconds;
        float sampleRate;
        std::uint64_t frames;
    } cases[] = {
        {1.0, 48000.0f, 48000},       {0.5, 44100.0f, 22050},
        {1.0 / 3.0, 48000.0f, 16000},  // 15999.99999... rounds to 16000 first
        {0.0000105, 48000.0f, 1},      // 0.504 frames: up to one whole frame
        {0.0, 48000.0f, 0},           {1e300, 48000.0f, std::numeric_limits<std::uint64_t>::max()},
    };
    for (const Case& tc : cases) {
        EXPECT_EQ(DelayLine::framesFor(tc.seconds, tc.sampleRate), tc.frames) << tc.seconds;
    }
    // 48000 frames of delay plus one quantum of 128.
    EXPECT_EQ(DelayLine(1.0, 48000.0f).bufferLength(), 48128u);
}

TEST(DelayNode, ZeroDelayPassesTheInputThrough) {
    // No delay time is set here, so the test also relies on the default being zero.
    DelayFixture f(1.0);
    const Rendered out = renderQuanta(f.graph, 3);
    for (int n = 0; n < 3 * kQuantumFrames; ++n) ASSERT_EQ(out.left[n], testSample(n, 0)) << "frame " << n;
}

TEST(DelayNode, HalfSampleDelayAveragesNeighbours) {
    DelayFixture f(1.0);
    f.delay->delayTime.setValue(static_cast<float>(0.5 / kSampleRate));
    const Rendered out = renderQuanta(f.graph, 3);
    // The read position lies halfway between two frames. Before frame 0 the line holds silence, so
    // the first output is half of the first sample.
    EXPECT_FLOAT_EQ(out.left[0], 0.5f * testSample(0, 0));
    for (int n = 1; n < 3 * kQuantumFrames; ++n)
        ASSERT_NEAR(out.left[n], 0.5f * (testSample(n, 0) + testSample(n - 1, 0)), 1e-6) << "frame " << n;
}

TEST(DelayNode, WholeSampleDelaysShiftTheSignal) {
    DelayFixture f(0.01, 2);
    // 200 frames is longer than one quantum of 128, so every read reaches back into an earlier
    // block. It also stays below the maximum of 0.01 s, which is 480 frames.
    f.delay->delayTime.setValue(static_cast<float>(200.0 / kSampleRate));
    const Rendered out = renderQuanta(f.graph, 4);
    EXPECT_EQ(f.delay->lineCount(), 2);
    for (int n = 0; n < 4 * kQuantumFrames; ++n) {
        const float left = n < 200 ? 0.0f : testSample(n - 200, 0);
        const float right = n < 200 ? 0.0f : testSample(n - 200, 1);
        ASSERT_NEAR(out.left[n], left, 1e-6) << "frame " << n;
        ASSERT_NEAR(out.right[n], right, 1e-6) << "frame " << n;
    }
    lr8::test::writeWav("delay_200_frames", out.left, out.right, static_cast<int>(kSampleRate));
}

TEST(DelayNode, DisconnectedInputPlaysOutItsTailThenFallsSilent) {
    // The delay is exactly four quanta, 512 frames. The first render therefore just fills the
    // line, and the four quanta after the disconnect play back precisely those samples.
    const double maxDelay = 4.0 * kQuantumFrames / kSampleRate;
    DelayFixture f(maxDelay);
    f.delay->delayTime.setValue(static_cast<float>(maxDelay));
    renderQuanta(f.graph, 4);
    f.graph.disconnect(f.source);
    // The delayed signal still comes out for maxDelayTime after the input stops.
    const Rendered tail = renderQuanta(f.graph, 4);
    EXPECT_NEAR(tail.left[0], testSample(0, 0), 1e-6);
    EXPECT_NEAR(tail.left[4 * kQuantumFrames - 1], testSample(4 * kQuantumFrames - 1, 0), 1e-6);
    // Then the node counts as silent.
    renderQuanta(f.graph, 1);
    EXPECT_TRUE(f.delay->propagatesSilence());
    const Rendered after = renderQuanta(f.graph, 1);
    for (float v : after.left) ASSERT_EQ(v, 0.0f);
}

TEST(DelayNode, StereoChannelsShareOneDelayGlide) {
    // Identical channels in must come out identical while the delay time
    // glides: both channels read the same delay times of the same quantum.
    AudioGraph graph(kSampleRate);
    // The frame counter lives in the lambda and runs on from one quantum to the next, so the
    // signal has no jumps at block borders.
    ProcessorNode* source = graph.createNode<ProcessorNode>(2, [frame = 0L](float* const* ch, int count) mutable {
        for (int i = 0; i < kQuantumFrames; ++i, ++frame) {
            for (int c = 0; c < count; ++c) ch[c][i] = testSample(frame, 0);
        }
    });
    DelayNode* delay = graph.createNode<DelayNode>(0.1);
    graph.connect(source, delay);
    graph.connect(delay, &graph.destination());
    // This event fixes the start value of the glide at 0.001 s; the next one approaches 0.02 s
    // with a time constant of 0.01 s.
    delay->delayTime.setValueAtTime(0.001f, 0.0);
    delay->delayTime.setTargetAtTime(0.02f, 0.0, 0.01);
    const Rendered out = renderQuanta(graph, 8);
    EXPECT_EQ(delay->lineCount(), 2);
    for (std::size_t n = 0; n < out.left.size(); ++n) ASSERT_EQ(out.left[n], out.right[n]) << "frame " << n;
    // The glide keeps its own pace: after eight quanta (about 2.1 time
    // constants) it has covered 1 - e^-2.13 of the way.
    const double expected = 0.02 + (0.001 - 0.02) * std::exp(-(8.0 * kQuantumFrames - 1) / kSampleRate / 0.01);
    // The last frame rendered is number 1023, hence the minus one: 0.02 - 0.019 * e^-2.131 is
    // about 0.0177. A glide advanced once per channel instead of once per quantum would end closer
    // to 0.02 and fail here.
    EXPECT_NEAR(delay->delayTime.intrinsicValue(), expected, 1e-5);
}

// The parameter refuses NaN; a line handed one reads it as its maximum.
TEST(DelayNode, NaNDelayReadsAsTheMaximum) {
    DelayLine line(100.0 / kSampleRate, static_cast<float>(kSampleRate));
    std::vector<float> out;
    for (int q = 0; q < 2; ++q) {
        float input[kQuantumFrames];
        float output[kQuantumFrames];
        for (int i = 0; i < kQuantumFrames; ++i) input[i] = testSample(q * kQuantumFrames + i, 0);
        std::fill_n(line.delayTimes(), kQuantumFrames, std::numeric_limits<float>::quiet_NaN());
        line.process(input, output);
        out.insert(out.end(), output, output + kQuantumFrames);
    }
    // The maximum is 100 frames, so frame 99 is still silent and frame 100 carries the first input
    // sample.
    EXPECT_EQ(out[99], 0.0f);
    EXPECT_NEAR(out[100], testSample(0, 0), 1e-6);
}

// Only 0 < maximum < 180 s makes a node; a line never reads outside its
// buffer, whatever delay time it is handed.
TEST(DelayNode, MaximumOutsideTheModelsRangeIsRefused) {
    AudioGraph graph(kSampleRate);
    // Both limits are themselves refused. NaN compares false with every bound, so a check that
    // only looks for values too low or too high would let it through.
    for (const double bad : {0.0, -1.0, 180.0, 1e300, std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
        EXPECT_THROW(graph.createNode<DelayNode>(bad), std::invalid_argument) << bad;
    }
    EXPECT_NO_THROW(graph.createNode<DelayNode>(179.0));
    // The line is one frame long and its input is silent, so a nonzero output sample could not
    // have come from what was fed in. A NaN in the output fails as well, since it equals nothing.
    DelayLine line(1.0 / kSampleRate, static_cast<float>(kSampleRate));
    float input[kQuantumFrames] = {};
    float output[kQuantumFrames];
    for (const float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(), 1e30f, -1e30f}) {
        std::fill_n(line.delayTimes(), kQuantumFrames, bad);
        line.process(input, output);
        for (float s : output) ASSERT_EQ(s, 0.0f) << bad;
    }
}

}  // namespace
}  // namespace lr8::wa

/*
 * Checks where a BufferSourceNode reads its buffer for each output frame, and when it falls silent
 * or finishes. Most tests play a ramp whose samples equal their own index, so an output sample is
 * the read position itself and can be compared with a position worked out by hand. BufferGraph
 * connects the source with its buffer already set; a test then sets rate and loop, calls start()
 * and renders.
 */
#include "wa/sources/buffer_source_node.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <numeric>
#include <vector>

#include "support/wav_writer.h"
#include "wa/audio_graph.h"
#include "wa/destination.h"
#include "wa/graph_test_util.h"

namespace lr8::wa {
namespace {

// A buffer whose sample i is i: the output then shows the read position.
std::shared_ptr<const BufferSourceNode::Samples> rampBuffer(std::size_t length) {
    auto samples = std::make_shared<BufferSourceNode::Samples>(length);
    // Floats hold whole numbers exactly up to 2^24, well above the lengths used here, so the ramp
    // itself adds no rounding.
    std::iota(samples->begin(), samples->end(), 0.0f);
    return samples;
}

// Leaves the source unstarted, so that each test can finish its settings first. render() keeps the
// left channel only.
struct BufferGraph {
    BufferGraph(double graphRate, std::shared_ptr<const BufferSourceNode::Samples> samples, double bufferRate)
        : graph(graphRate) {
        source = graph.createNode<BufferSourceNode>();
        source->setBuffer(std::move(samples), bufferRate);
        graph.connect(source, &graph.destination());
    }
    std::vector<float> render(int quanta) { return renderQuanta(graph, quanta).left; }
    AudioGraph graph;
    BufferSourceNode* source;
};

TEST(BufferSourceNode, RateFollowsTheSampleRates) {
    BufferGraph g(48000.0, rampBuffer(44100), 44100.0);
    g.source->start(0.0);
    const std::vector<float> out = g.render(4);
    for (int n = 0; n < 4 * kQuantumFrames; ++n) ASSERT_NEAR(out[n], 0.91875 * n, 1e-3) << n;
    // The position is held to a much tighter bound than the samples, because an error in it would
    // add up over a long playback.
    EXPECT_NEAR(g.source->readIndex(), 0.91875 * 4 * kQuantumFrames, 1e-9);
}

TEST(BufferSourceNode, PlaybackRateTwoReadsEverySecondFrame) {
    BufferGraph g(48000.0, rampBuffer(48000), 48000.0);
    g.source->playbackRate.setValue(2.0f);
    g.source->start(0.0);
    const std::vector<float> out = g.render(2);
    // Positions 0, 2, 4 and so on fall on whole frames, so nothing is interpolated and the
    // comparison can be exact.
    for (int n = 0; n < 2 * kQuantumFrames; ++n) ASSERT_EQ(out[n], 2.0f * n) << n;
}

TEST(BufferSourceNode, LoopRegionWrapsKeepingTheFraction) {
    // 44.1 kHz on a 44.1 kHz graph copies whole frames; on 48 kHz it interpolates.
    for (double graphRate : {44100.0, 48000.0}) {
        BufferGraph g(graphRate, rampBuffer(44100), 44100.0);
        g.source->loop = true;
        g.source->loopStart = 0.25;
        g.source->loopEnd = 0.5;
        g.source->start(0.0);
        const double rate = 44100.0 / graphRate;
        // Enough output to read about 30000 buffer frames: past the loop end at 22050, but short
        // of a second wrap, which would come after 33075.
        const int frames = static_cast<int>(30000 / rate);
        const std::vector<float> out = g.render(frames / kQuantumFrames);
        double t = 0.0;
        int wraps = 0;
        for (std::size_t n = 0; n < out.size(); ++n) {
            // Just before the loop end the ramp must still rise: at 48 kHz output frame 23999
            // reads at about 22049.08 and is expected to give that value, not a blend with the
            // loop's first frame, 11025.
            ASSERT_NEAR(out[n], t, 5e-3) << graphRate << " Hz, frame " << n;
            t += rate;
            if (t >= 22050.0) {
                // Subtracting the loop length carries any overshoot past the end into the next
                // round; setting t to the loop start would lose it.
                t -= 11025.0;
                ++wraps;
            }
        }
        EXPECT_GE(wraps, 1) << graphRate;
        EXPECT_EQ(g.source->playbackState(), kPlaying);
    }
}

TEST(BufferSourceNode, WholeBufferLoopsWithoutARegion) {
    // At the buffer's own rate whole frames are copied; slower, the last
    // frame is interpolated towards the first.
    for (double graphRate : {44100.0, 48000.0}) {
        BufferGraph g(graphRate, rampBuffer(100), 44100.0);
        g.source->loop = true;
        g.source->start(0.0);
        const std::vector<float> out = g.render(2);
        const double rate = 44100.0 / graphRate;
        double t = 0.0;
        for (int n = 0; n < 2 * kQuantumFrames; ++n) {
            // Between the last sample, 99, and the first, 0, the line falls by 99 per frame. At 48
            // kHz output frame 108 reads at 99.225, which gives 0.775 * 99 = 76.725.
            const double expected = t < 99.0 ? t : (100.0 - t) * 99.0;
            ASSERT_NEAR(out[n], expected, 1e-3) << graphRate << " Hz, frame " << n;
            t += rate;
            if (t >= 100.0) t -= 100.0;
        }
    }
}

TEST(BufferSourceNode, ShortOneShotPlaysOnceAndFinishes) {
    for (double graphRate : {44100.0, 48000.0}) {
        BufferGraph g(graphRate, rampBuffer(50), 44100.0);
        g.source->start(0.0);
        EXPECT_FALSE(g.source->propagatesSilence());
        const std::vector<float> out = g.render(3);
        const double rate = 44100.0 / graphRate;
        // n outlives the first loop so that the silence check takes over at the very next frame.
        // At 48 kHz frame 54 reads at 49.6125, past the last sample at 49, and frame 55 would lie
        // at 50.53, so the zeros begin there.
        int n = 0;
        for (double t = 0.0; t < 50.0; t += rate, ++n) {
            // Past the last frame the final slope is extended.
            ASSERT_NEAR(out[n], t, 1e-4) << graphRate << " Hz, frame " << n;
        }
        for (; n < 3 * kQuantumFrames; ++n) ASSERT_EQ(out[n], 0.0f) << graphRate << " Hz, frame " << n;
        EXPECT_EQ(g.source->playbackState(), kFinished) << graphRate;
        EXPECT_TRUE(g.source->propagatesSilence()) << graphRate;
        lr8::test::writeWavMono("buffer_source_one_shot.wav", out, static_cast<int>(graphRate));
    }
}

TEST(BufferSourceNode, RateAboveTheLoopLengthGivesASilentQuantum) {
    // A loop of 0.882 buffer frames, read at 2 frames per output frame.
    BufferGraph g(44100.0, rampBuffer(1000), 44100.0);
    // The loop runs from frame 44.1 to 44.982, so a single step of 2 frames jumps over more than
    // two whole rounds.
    g.source->loop = true;
    g.source->loopStart = 0.001;
    g.source->loopEnd = 0.00102;
    g.source->playbackRate.setValue(2.0f);
    g.source->start(0.0);
    const std::vector<float> out = g.render(2);
    for (float v : out) ASSERT_EQ(v, 0.0f);
    EXPECT_TRUE(g.source->output(0).bus().isSilent());
    // The silence is not an end: the source still counts as playing, and its position has not
    // moved from 0.
    EXPECT_EQ(g.source->playbackState(), kPlaying);
    EXPECT_EQ(g.source->readIndex(), 0.0);
}

TEST(BufferSourceNode, WithoutABufferOrANumberItStaysSilentAndInside) {
    {
        // Built by hand because BufferGraph would set a buffer. Started without one, the source
        // still reports silence, unlike a started source that has frames to play.
        AudioGraph graph(48000.0);
        auto* source = graph.createNode<BufferSourceNode>();
        graph.connect(source, &graph.destination());
        source->start(0.0);
        EXPECT_TRUE(source->propagatesSilence());
        for (float v : renderQuanta(graph, 2).left) ASSERT_EQ(v, 0.0f);
    }
    {
        // A NaN rate (a rate of 0 times the infinite factor of a huge
        // detune) holds the position instead of reading outside the buffer.
        BufferGraph g(48000.0, rampBuffer(1000), 48000.0);
        g.source->playbackRate.setValue(0.0f);
        g.source->detune.setValue(std::numeric_limits<float>::max());
        g.source->start(0.0);
        for (float v : g.render(2)) ASSERT_EQ(v, 0.0f);
        EXPECT_EQ(g.source->readIndex(), 0.0);
    }
    {
        // An empty looping buffer held still has no frame to read.
        BufferGraph g(48000.0, rampBuffer(0), 48000.0);
        // Position 0 already lies outside a buffer of no frames, even though a rate of 0 never
        // moves it.
        g.source->loop = true;
        g.source->playbackRate.setValue(0.0f);
        g.source->start(0.0);
        for (float v : g.render(2)) ASSERT_EQ(v, 0.0f);
    }
}

TEST(BufferSourceNode, StartInsideAQuantumSkipsTheFraction) {
    BufferGraph g(48000.0, rampBuffer(1000), 48000.0);
    // Frame 100 comes before the start and stays silent. Frame 101 reads at position 0.75 and
    // frame 102 at 1.75; a start rounded to a whole frame would read 0 and 1 there.
    g.source->start(100.25 / 48000.0);
    const std::vector<float> out = g.render(2);
    for (int n = 0; n < 101; ++n) ASSERT_EQ(out[n], 0.0f) << n;
    // The exact start lies 0.75 frames before frame 101.
    for (int n = 101; n < 2 * kQuantumFrames; ++n) ASSERT_NEAR(out[n], n - 100.25, 1e-4) << n;
}

}  // namespace
}  // namespace lr8::wa

/*
 * Renders short graphs containing a gain node and checks the samples that arrive at the
 * destination, the silence flag on the node's output and the progress of its automation. Sources,
 * where present, produce samples computable from frame and channel, so expected output is worked
 * out per frame.
 */
#include "wa/gain_node.h"

#include <gtest/gtest.h>

#include "support/render_rate.h"
#include "support/wav_writer.h"
#include "wa/audio_graph.h"
#include "wa/destination.h"
#include "wa/graph_test_util.h"

namespace lr8::wa {
namespace {

using test::kSampleRate;

TEST(GainNode, WithoutInputOutputsSilence) {
    AudioGraph graph(kSampleRate);
    GainNode* gain = graph.createGain();
    graph.connect(gain, &graph.destination());
    const Rendered out = renderQuanta(graph, 2);
    for (float v : out.left) ASSERT_EQ(v, 0.0f);
    EXPECT_TRUE(gain->output(0).bus().isSilent());
}

TEST(GainNode, ZeroGainSilencesWithoutTouchingTheInput) {
    AudioGraph graph(kSampleRate);
    ProcessorNode* source = addTestSource(graph, 1);
    GainNode* gain = graph.createGain();
    gain->gain.setValue(0.0f);
    graph.connect(source, gain);
    graph.connect(gain, &graph.destination());
    // The first quantum still applies the setValue event frame by frame;
    // from the second on the gain is constant and the output is flagged silent.
    const Rendered out = renderQuanta(graph, 2);
    for (float v : out.left) ASSERT_EQ(v, 0.0f);
    EXPECT_TRUE(gain->output(0).bus().isSilent());
    // The source's bus holds the most recent quantum, the second, so index 3 is frame
    // kQuantumFrames + 3. A gain applied in place would have left 0 here.
    EXPECT_EQ(source->output(0).bus().channel(0)[3], testSample(kQuantumFrames + 3, 0));
}

TEST(GainNode, RampWithinAQuantumScalesEachFrame) {
    AudioGraph graph(kSampleRate);
    ProcessorNode* source = addTestSource(graph, 2);
    GainNode* gain = graph.createGain();
    gain->gain.setValueAtTime(0.0f, 0.0);
    // The ramp ends in the middle of the first quantum, so that one block contains both moving and
    // constant gain.
    gain->gain.linearRampToValueAtTime(1.0f, 64.0 / kSampleRate);
    graph.connect(source, gain);
    graph.connect(gain, &graph.destination());
    const Rendered out = renderQuanta(graph, 2);
    for (int n = 0; n < 2 * kQuantumFrames; ++n) {
        // Frame 16 has a gain of 0.25; from frame 64 on the ramp holds its end value.
        const float g = n < 64 ? static_cast<float>(n / 64.0) : 1.0f;
        ASSERT_FLOAT_EQ(out.left[n], g * testSample(n, 0)) << "frame " << n;
        ASSERT_FLOAT_EQ(out.right[n], g * testSample(n, 1)) << "frame " << n;
    }
    lr8::test::writeWav("gain_ramp", out.left, out.right, static_cast<int>(kSampleRate));
}

TEST(GainNode, AutomationKeepsTimeWhileTheNodeIsSilent) {
    AudioGraph graph(kSampleRate);
    GainNode* gain = graph.createGain();
    graph.connect(gain, &graph.destination());
    gain->gain.setValueAtTime(0.0f, 0.0);
    gain->gain.linearRampToValueAtTime(1.0f, 0.01);
    renderQuanta(graph, 8);  // silent input: only the parameter advances
    // Eight quanta are 1024 frames and the ramp ends after 0.01 s, or 480 frames at 48 kHz, so the
    // final value must have been reached.
    EXPECT_EQ(gain->gain.intrinsicValue(), 1.0f);
}

}  // namespace
}  // namespace lr8::wa

/*
 * Checks how a ProcessorNode treats its render function: every rendered quantum calls it once with
 * cleared channels, and goes on calling it even if it writes nothing. The functions report through
 * captured locals of the test, so they may run only while those locals live, here inside
 * renderQuanta().
 */
#include "wa/processor_node.h"

#include <gtest/gtest.h>

#include "wa/audio_graph.h"
#include "wa/destination.h"
#include "wa/graph_test_util.h"

#include "support/render_rate.h"

namespace lr8::wa {
namespace {

using test::kSampleRate;

TEST(ProcessorNode, RenderFunctionGetsZeroedChannelsEveryQuantum) {
    AudioGraph graph(kSampleRate);
    int calls = 0;
    bool allZero = true;
    int channelsSeen = 0;
    ProcessorNode* node = graph.createNode<ProcessorNode>(2, [&](float* const* ch, int count) {
        ++calls;
        channelsSeen = count;
        for (int c = 0; c < count; ++c) {
            // The flag is sticky: one non-zero sample in any channel of any quantum leaves it
            // false to the end.
            for (int i = 0; i < kQuantumFrames; ++i) allZero = allZero && ch[c][i] == 0.0f;
            ch[c][0] = 1.0f;  // dirties the bus; the next call must see zeros again
        }
    });
    graph.connect(node, &graph.destination());
    renderQuanta(graph, 3);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(channelsSeen, 2);
    EXPECT_TRUE(allZero);
}

TEST(ProcessorNode, WritingNothingYieldsSilenceButKeepsRendering) {
    AudioGraph graph(kSampleRate);
    int calls = 0;
    ProcessorNode* node = graph.createNode<ProcessorNode>(1, [&](float* const*, int) { ++calls; });
    graph.connect(node, &graph.destination());
    const Rendered out = renderQuanta(graph, 4);
    for (float v : out.left) ASSERT_EQ(v, 0.0f);
    EXPECT_EQ(calls, 4);  // infinite tail: never skipped as silent
    EXPECT_FALSE(node->propagatesSilence());
}

}  // namespace
}  // namespace lr8::wa

/*
 * Checks that an analyser copies its input bit for bit to a connected output, and that it leaves
 * the output bus alone when nothing is connected there.
 */
#include "wa/effects/analyser_node.h"

#include <gtest/gtest.h>

#include "wa/audio_graph.h"
#include "wa/destination.h"
#include "wa/graph_test_util.h"

#include "support/render_rate.h"

namespace lr8::wa {
namespace {

using test::kSampleRate;

TEST(AnalyserNode, PassesItsInputThroughUnchanged) {
    AudioGraph graph(kSampleRate);
    ProcessorNode* source = addTestSource(graph, 2);
    AnalyserNode* analyser = graph.createNode<AnalyserNode>();
    graph.connect(source, analyser);
    graph.connect(analyser, &graph.destination());
    const Rendered out = renderQuanta(graph, 2);
    for (int n = 0; n < 2 * kQuantumFrames; ++n) {
        ASSERT_EQ(out.left[n], testSample(n, 0));
        ASSERT_EQ(out.right[n], testSample(n, 1));
    }
    EXPECT_DOUBLE_EQ(analyser->tailTime(), 32768.0 / kSampleRate);
}

TEST(AnalyserNode, LeavesAnUnconnectedOutputUntouched) {
    AudioGraph graph(kSampleRate);
    ProcessorNode* source = addTestSource(graph, 1);
    AnalyserNode* analyser = graph.createNode<AnalyserNode>();
    graph.connect(source, analyser);
    // The node is processed by hand instead of through renderQuanta, so the bus can be marked
    // between preRender and processing. The marker 42 survives only if the analyser writes nothing
    // to the first frame.
    graph.preRender();
    float* data = analyser->output(0).bus().channel(0);
    data[0] = 42.0f;
    analyser->processIfNecessary();
    EXPECT_EQ(data[0], 42.0f);
}

}  // namespace
}  // namespace lr8::wa

/*
 * Builds small node graphs, renders them offline in quanta of 128 frames and compares samples,
 * frame counts, process calls and connection lists with expected values. A topology call changes
 * the graph at once on the writer's side; rendering sees the change after a pre-render that gets
 * the graph mutex, and samples are then pulled from the destination back towards the sources.
 * Tests that hold the mutex render on a second thread, the others render on the test thread with
 * the mutex free. Expected samples come from testSample, indexed by the frames the source itself
 * has produced, which can lag behind the graph's clock.
 */
#include "wa/audio_graph.h"

#include <gtest/gtest.h>

#include <thread>

#include "support/allocation_counter.h"
#include "support/render_rate.h"
#include "support/wav_writer.h"
#include "wa/destination.h"
#include "wa/gain_node.h"
#include "wa/graph_test_util.h"

namespace lr8::wa {
namespace {

using test::kSampleRate;

// Runs a few quanta on another thread, as the audio thread would while the
// test thread holds the graph mutex.
Rendered renderOnAudioThread(AudioGraph& graph, int quanta) {
    Rendered out;
    // A std::mutex must not be locked, or even tried, by the thread that already owns it, so
    // rendering under a held lock needs a thread of its own. The join makes the write to the
    // captured result visible before it is returned.
    std::thread audio([&] { out = renderQuanta(graph, quanta); });
    audio.join();
    return out;
}

TEST(AudioGraph, ProcessorThroughGainRendersExactSamples) {
    AudioGraph graph(kSampleRate);
    ProcessorNode* source = addTestSource(graph, 2);
    GainNode* gain = graph.createGain();
    gain->gain.setValue(0.5f);
    graph.connect(source, gain);
    graph.connect(gain, &graph.destination());

    const Rendered out = renderQuanta(graph, 4);
    for (std::size_t i = 0; i < out.left.size(); ++i) {
        // Exact comparison works because scaling a float by 0.5 only changes its exponent. The
        // index runs on across quantum borders, so a repeated or skipped quantum would fail here
        // too.
        ASSERT_EQ(out.left[i], 0.5f * testSample(static_cast<long>(i), 0)) << "frame " << i;
        ASSERT_EQ(out.right[i], 0.5f * testSample(static_cast<long>(i), 1)) << "frame " << i;
    }
    // A failed ASSERT returns from the test body, so the file is written only for a render that
    // matched.
    lr8::test::writeWav("graph_processor_gain", out.left, out.right, static_cast<int>(kSampleRate));
}

TEST(AudioGraph, FrameCounterAdvancesWithNothingConnected) {
    AudioGraph graph(kSampleRate);
    EXPECT_EQ(graph.currentFrame(), 0u);
    const Rendered out = renderQuanta(graph, 3);
    EXPECT_EQ(graph.currentFrame(), 3u * kQuantumFrames);
    // Three quanta are 384 frames, which is 0.008 s at 48000 Hz.
    EXPECT_DOUBLE_EQ(graph.currentTime(), 3.0 * kQuantumFrames / kSampleRate);
    for (float v : out.left) ASSERT_EQ(v, 0.0f);
    for (float v : out.right) ASSERT_EQ(v, 0.0f);
}

TEST(AudioGraph, NodeFeedingTwoConsumersIsProcessedOncePerQuantum) {
    AudioGraph graph(kSampleRate);
    int calls = 0;
    ProcessorNode* source = addTestSource(graph, 1, &calls);
    GainNode* a = graph.createGain();
    GainNode* b = graph.createGain();
    graph.connect(source, a);
    graph.connect(source, b);
    graph.connect(a, &graph.destination());
    graph.connect(b, &graph.destination());

    const Rendered out = renderQuanta(graph, 5);
    // Two consumers pull the source in each of the five quanta; without sharing the result within
    // a quantum the count would be 10.
    EXPECT_EQ(calls, 5);
    // Both consumers saw this quantum's data: the sum is twice the source.
    for (std::size_t i = 0; i < out.left.size(); ++i) {
        ASSERT_FLOAT_EQ(out.left[i], 2.0f * testSample(static_cast<long>(i), 0));
    }
}

TEST(AudioGraph, RepeatedConnectAndSelectiveDisconnect) {
    AudioGraph graph(kSampleRate);
    GainNode* a = graph.createGain();
    GainNode* b = graph.createGain();
    GainNode* c = graph.createGain();
    graph.connect(a, b);
    graph.connect(a, b);
    graph.connect(a, c);
    graph.connectParam(a, &c->gain);
    graph.connectParam(a, &c->gain);
    // Connecting the same pair again adds nothing, for node inputs and parameters alike. The
    // output counts b and c as its two inputs; the link to the gain parameter is kept apart, in
    // params().
    EXPECT_EQ(b->input(0).connections().size(), 1u);
    EXPECT_EQ(a->output(0).inputs().size(), 2u);
    EXPECT_EQ(c->gain.connections().size(), 1u);

    // The two-node form cuts this one pair and must leave both links from a to c, audio and
    // parameter, in place.
    graph.disconnect(a, b);
    EXPECT_TRUE(b->input(0).connections().empty());
    EXPECT_EQ(c->input(0).connections().size(), 1u);
    EXPECT_EQ(c->gain.connections().size(), 1u);

    // The one-node form drops everything the node feeds, parameters included, and clears both ends
    // of each link.
    graph.disconnect(a);
    EXPECT_TRUE(c->input(0).connections().empty());
    EXPECT_TRUE(c->gain.connections().empty());
    EXPECT_TRUE(a->output(0).inputs().empty());
    EXPECT_TRUE(a->output(0).params().empty());
}

TEST(AudioGraph, RemovedNodeLivesUntilTheNextSuccessfulPreRender) {
    AudioGraph graph(kSampleRate);
    bool destroyed = false;
    ProcessorNode* source = addTestSource(graph, 1);
    ProbeNode* probe = graph.createNode<ProbeNode>(&destroyed);
    graph.connect(source, probe);
    graph.connect(probe, &graph.destination());
    renderQuanta(graph, 1);
    EXPECT_EQ(probe->processCalls, 1);

    {
        std::lock_guard<std::mutex> writer(graph.mutex());
        // The mutex is not recursive and is already held here, so removeNode cannot lock it
        // itself: locking is the caller's job whenever another thread may render.
        graph.removeNode(probe);
        // Quanta rendered while the writer holds the lock keep the old
        // topology: the probe is still processed and still sounds.
        const Rendered held = renderOnAudioThread(graph, 2);
        EXPECT_FALSE(destroyed);
        EXPECT_EQ(probe->processCalls, 3);
        // One quantum was rendered before, so index 5 here is frame 128 + 5 = 133 of the source.
        EXPECT_EQ(held.left[5], testSample(kQuantumFrames + 5, 0));
    }

    // The lock is free again, so the first pre-render here drops the probe and destroys it. From
    // then on the probe pointer dangles; only the flag may be read.
    const Rendered after = renderQuanta(graph, 2);
    EXPECT_TRUE(destroyed);
    for (float v : after.left) ASSERT_EQ(v, 0.0f);
}

TEST(AudioGraph, RemovingTheDestinationUnlinksItButKeepsRendering) {
    AudioGraph graph(kSampleRate);
    ProcessorNode* source = addTestSource(graph, 1);
    graph.connect(source, &graph.destination());
    graph.removeNode(&graph.destination());
    // The graph's destination stays usable after removal: it loses its links, renders silence and
    // the clock still advances.
    EXPECT_TRUE(source->output(0).inputs().empty());
    const Rendered out = renderQuanta(graph, 2);
    for (float v : out.left) ASSERT_EQ(v, 0.0f);
    EXPECT_EQ(graph.currentFrame(), 2u * kQuantumFrames);
}

TEST(AudioGraph, ConnectionMadeUnderHeldLockTakesEffectAfterRelease) {
    AudioGraph graph(kSampleRate);
    ProcessorNode* source = addTestSource(graph, 1);
    renderQuanta(graph, 1);

    // A unique_lock, because the mutex has to be released before the last render, which runs on
    // this same thread.
    std::unique_lock<std::mutex> writer(graph.mutex());
    graph.connect(source, &graph.destination());
    const Rendered held = renderOnAudioThread(graph, 2);
    for (float v : held.left) ASSERT_EQ(v, 0.0f);
    writer.unlock();

    // The source was never reached before: this is its first quantum.
    const Rendered after = renderQuanta(graph, 1);
    // Three quanta have been rendered by now, yet the source starts at its own frame 0, since it
    // counts only the quanta in which it was processed.
    EXPECT_EQ(after.left[0], testSample(0, 0));
}

TEST(AudioGraph, MonoAndStereoSourcesAreMixedByTheConsumersRules) {
    // Frame 10 of the source: channel 0 holds s0, channel 1 holds s1.
    const float s0 = testSample(10, 0);
    const float s1 = testSample(10, 1);
    const float half = 0.5f * s0 + 0.5f * s1;
    // left and right are what reaches the destination, which spreads a mono gain output to both
    // sides; hence equal values wherever the gain mixes to one channel. Max ignores channelCount,
    // Explicit takes it as it is, and ClampedMax uses the smaller of it and the source's channels:
    // min(2, 1) = 1.
    const struct Case {
        const char* name;
        int sourceChannels;
        ChannelCountMode mode;
        int channelCount;
        ChannelInterpretation interpretation;
        float left;
        float right;
    } cases[] = {
        {"mono up-mixed to both speakers", 1, ChannelCountMode::Max, 2, ChannelInterpretation::Speakers, s0, s0},
        {"stereo kept", 2, ChannelCountMode::Max, 2, ChannelInterpretation::Speakers, s0, s1},
        {"stereo down-mixed by speakers", 2, ChannelCountMode::Explicit, 1, ChannelInterpretation::Speakers, half,
         half},
        {"stereo discrete drops right", 2, ChannelCountMode::Explicit, 1, ChannelInterpretation::Discrete, s0, s0},
        {"clamped max limits to one", 2, ChannelCountMode::ClampedMax, 1, ChannelInterpretation::Speakers, half, half},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        // A new graph per case puts frame 10 of the output at frame 10 of the source.
        AudioGraph graph(kSampleRate);
        ProcessorNode* source = addTestSource(graph, tc.sourceChannels);
        GainNode* gain = graph.createGain();
        gain->setChannelCountMode(tc.mode);
        gain->setChannelCount(tc.channelCount);
        gain->setChannelInterpretation(tc.interpretation);
        graph.connect(source, gain);
        graph.connect(gain, &graph.destination());
        const Rendered out = renderQuanta(graph, 1);
        EXPECT_FLOAT_EQ(out.left[10], tc.left);
        EXPECT_FLOAT_EQ(out.right[10], tc.right);
    }
}

TEST(AudioGraph, SilentInputKeepsNodeProcessingForItsTail) {
    // Tail of two quanta: after the last sounding quantum the node must be
    // processed while graph time <= last sound + tail, i.e. three more times.
    AudioGraph graph(kSampleRate);
    ProcessorNode* source = addTestSource(graph, 1);
    ProbeNode* probe = graph.createNode<ProbeNode>(nullptr, 2.0 * kQuantumFrames / kSampleRate);
    graph.connect(source, probe);
    graph.connect(probe, &graph.destination());
    renderQuanta(graph, 2);
    EXPECT_EQ(probe->processCalls, 2);
    // The time recorded is the end of the last sounding quantum, frame 256, not its start.
    EXPECT_DOUBLE_EQ(probe->lastNonSilentTime(), 2.0 * kQuantumFrames / kSampleRate);

    graph.disconnect(source);
    renderQuanta(graph, 6);
    // The tail reaches to frame 256 + 256 = 512. Quanta starting at 256, 384 and 512 are still
    // processed, giving 2 + 3 = 5; the one at 640 and the two after it are skipped.
    EXPECT_EQ(probe->processCalls, 5);
    EXPECT_TRUE(probe->output(0).bus().isSilent());
}

// Pre-render refreshes its copies of the connection lists in storage the
// writers made room for, also when a list shrank; rendering itself, with
// automation running, allocates nothing.
TEST(AudioGraph, RenderingAllocatesNothingAfterTopologyChanges) {
    AudioGraph graph(kSampleRate);
    ProcessorNode* source = addTestSource(graph, 2);
    ProcessorNode* modulator = addTestSource(graph, 1);
    GainNode* a = graph.createGain();
    GainNode* b = graph.createGain();
    graph.connect(source, a);
    graph.connect(source, b);
    graph.connect(a, &graph.destination());
    graph.connect(b, &graph.destination());
    graph.connectParam(modulator, &b->gain);
    b->gain.setValueAtTime(0.5f, 0.0);
    // A time constant of 0.01 s is 480 frames. The whole test renders 2 + 5 * 3 = 17 quanta, 2176
    // frames or about 4.5 time constants, so the glide has not converged while the steps run.
    b->gain.setTargetAtTime(0.0f, 0.0, 0.01);
    renderQuanta(graph, 2);

    // The steps build on each other, so their order matters: the list grows back only after the
    // first step shrank it, and b is removed last because its pointer is invalid once a pre-render
    // has dropped it.
    const struct Step {
        const char* name;
        void (*change)(AudioGraph&, Node* source, Node* modulator, GainNode* a, GainNode* b);
    } steps[] = {
        {"a consumer list shrinks", [](AudioGraph& g, Node*, Node*, GainNode* a, GainNode*) { g.disconnect(a); }},
        {"a parameter loses its input", [](AudioGraph& g, Node*, Node* m, GainNode*, GainNode*) { g.disconnect(m); }},
        {"a list grows back",
         [](AudioGraph& g, Node*, Node*, GainNode* a, GainNode*) { g.connect(a, &g.destination()); }},
        {"one pair is disconnected", [](AudioGraph& g, Node* s, Node*, GainNode*, GainNode* b) { g.disconnect(s, b); }},
        {"a node is removed", [](AudioGraph& g, Node*, Node*, GainNode*, GainNode* b) { g.removeNode(b); }},
    };
    // Stack buffers and direct calls keep the test's own storage out of the count; renderQuanta
    // would have to allocate its result.
    float left[kQuantumFrames];
    float right[kQuantumFrames];
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        {
            std::lock_guard<std::mutex> writer(graph.mutex());
            step.change(graph, source, modulator, a, b);
        }
        // Counting starts after the change, as writers may allocate. The first of the three quanta
        // takes over the new topology, the others run with it unchanged.
        lr8::test::CountAllocations allocations;
        for (int q = 0; q < 3; ++q) {
            graph.preRender();
            graph.pullDestination(left, right);
        }
        EXPECT_EQ(allocations.count(), 0);
    }
}

// Flips its output between one and two channels at every channel check, so
// the channel-count update never settles.
class FlipNode : public Node {
public:
    explicit FlipNode(AudioGraph& graph) : Node(graph, 1, 1, 1) {}
    void checkNumberOfChannelsForInput(NodeInput& in) override {
        ++checks;
        // 3 - n swaps the two counts: 1 becomes 2 and 2 becomes 1.
        output(0).setNumberOfChannels(3 - output(0).numberOfChannels());
        Node::checkNumberOfChannelsForInput(in);
    }
    void process() override {}
    int checks = 0;
};

TEST(AudioGraph, ChannelCountUpdateStopsAfterSixteenPasses) {
    AudioGraph graph(kSampleRate);
    FlipNode* flip = graph.createNode<FlipNode>();
    graph.connect(flip, &graph.destination());
    graph.preRender();
    // The node's single input is checked once per pass, so checks counts passes. Without the limit
    // this pre-render would never return.
    EXPECT_EQ(flip->checks, 16);
    // Not dirty any more: the next pre-render does not run the update.
    graph.preRender();
    EXPECT_EQ(flip->checks, 16);
}

TEST(AudioGraph, OutputChannelsFollowTheSourceAfterPreRender) {
    AudioGraph graph(kSampleRate);
    ProcessorNode* source = addTestSource(graph, 2);
    GainNode* first = graph.createGain();
    GainNode* second = graph.createGain();
    graph.connect(source, first);
    graph.connect(first, second);
    // Connecting alone leaves the count at 1; one pre-render then carries the two channels through
    // both gains, though neither is connected to the destination.
    EXPECT_EQ(second->output(0).numberOfChannels(), 1);
    graph.preRender();
    EXPECT_EQ(first->output(0).numberOfChannels(), 2);
    EXPECT_EQ(second->output(0).numberOfChannels(), 2);
}

}  // namespace
}  // namespace lr8::wa

#include "wa/node.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "wa/audio_graph.h"
#include "wa/sources/buffer_source_node.h"
#include "wa/destination.h"
#include "wa/gain_node.h"
#include "wa/graph_test_util.h"
#include "wa/sources/oscillator_node.h"

#include "support/render_rate.h"

namespace lr8::wa {
namespace {

using test::kSampleRate;
constexpr double kNodeQuantum = kQuantumFrames / kSampleRate;

float peak(const std::vector<float>& samples) {
    float p = 0.0f;
    for (float s : samples) p = std::max(p, std::fabs(s));
    return p;
}

// A voice that has played out: a short oscillator through a gain chain of
// three into the destination.
struct SpentVoice {
    SpentVoice() {
        osc = graph.createNode<OscillatorNode>(OscillatorType::Sine);
        osc->start(0.0);
        osc->stop(2.0 * kNodeQuantum);
        Node* previous = osc;
        for (GainNode*& gain : chain) {
            gain = graph.createGain();
            graph.connect(previous, gain);
            previous = gain;
        }
        graph.connect(previous, &graph.destination());
        renderQuanta(graph, 8);
    }

    AudioGraph graph{kSampleRate};
    OscillatorNode* osc = nullptr;
    GainNode* chain[3] = {};
};

TEST(NodeSleep, AFinishedSourceAndTheSilentChainItFeedsSleep) {
    SpentVoice v;
    EXPECT_TRUE(v.osc->isAsleep());
    for (GainNode* gain : v.chain) EXPECT_TRUE(gain->isAsleep());
    // A node with sound or a running schedule stays awake.
    GainNode* ramped = v.graph.createGain();
    ramped->gain.linearRampToValueAtTime(0.5f, 1.0);
    v.graph.connect(ramped, &v.graph.destination());
    renderQuanta(v.graph, 4);
    EXPECT_FALSE(ramped->isAsleep());
    EXPECT_TRUE(v.chain[0]->isAsleep());
}

// Whatever may end a silence wakes the sleeping nodes downstream of it, so
// the sound gets through the whole chain again.
TEST(NodeSleep, EveryCauseOfSoundWakesTheChain) {
    struct Case {
        const char* what;
        std::function<void(SpentVoice&)> act;
    };
    const Case cases[] = {
        {"a new source connected into the chain",
         [](SpentVoice& v) {
             OscillatorNode* osc = v.graph.createNode<OscillatorNode>(OscillatorType::Square);
             osc->start(v.graph.currentTime());
             v.graph.connect(osc, v.chain[0]);
         }},
        {"an unscheduled source in the chain started",
         [](SpentVoice& v) {
             // Connected before: it slept with the chain.
             OscillatorNode* osc = v.graph.createNode<OscillatorNode>(OscillatorType::Square);
             v.graph.connect(osc, v.chain[1]);
             renderQuanta(v.graph, 4);
             ASSERT_TRUE(osc->isAsleep());
             osc->start(v.graph.currentTime());
         }},
        {"a buffer given to a started player",
         [](SpentVoice& v) {
             BufferSourceNode* player = v.graph.createNode<BufferSourceNode>();
             player->start(0.0);
             v.graph.connect(player, v.chain[2]);
             renderQuanta(v.graph, 4);
             ASSERT_TRUE(player->isAsleep());
             player->setBuffer(std::make_shared<std::vector<float>>(48000, 0.5f), kSampleRate);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpentVoice v;
        c.act(v);
        EXPECT_GT(peak(renderQuanta(v.graph, 4).left), 0.1f);
        EXPECT_FALSE(v.chain[2]->isAsleep());
    }
}

// Scheduling on a sleeping node's parameter wakes it: its automation keeps
// time while its input is silent.
TEST(NodeSleep, AScheduleOnASleepingNodeRunsItsAutomation) {
    SpentVoice v;
    GainNode* gain = v.chain[1];
    ASSERT_TRUE(gain->isAsleep());
    gain->gain.setValueAtTime(0.25f, v.graph.currentTime() + kNodeQuantum);
    gain->gain.linearRampToValueAtTime(0.75f, v.graph.currentTime() + 3.0 * kNodeQuantum);
    renderQuanta(v.graph, 6);
    EXPECT_EQ(gain->gain.intrinsicValue(), 0.75f);
    // Once the ramp is over and has been let go, the node sleeps again.
    renderQuanta(v.graph, 4);
    EXPECT_TRUE(gain->isAsleep());
}

}  // namespace
}  // namespace lr8::wa

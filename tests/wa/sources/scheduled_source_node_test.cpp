/*
 * Drives a source that writes ones through whole render quanta and reads its schedule back from
 * the frames that came out. Tests call start and stop on the source, render some quanta through
 * the graph, then look at the played frames, the playback state or the stored times. Both sides
 * share the graph's clock, which each render call moves on, so the order of scheduling and
 * rendering matters.
 */
#include "wa/sources/scheduled_source_node.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "wa/audio_graph.h"
#include "wa/destination.h"
#include "wa/graph_test_util.h"

#include "support/render_rate.h"

namespace lr8::wa {
namespace {

using test::kSampleRate;

// Writes 1 into every frame the schedule lets it render.
class OnesSource : public ScheduledSourceNode {
public:
    explicit OnesSource(AudioGraph& graph) : ScheduledSourceNode(graph, 1) {}
    void process() override {
        // The span covers the part of this quantum that the schedule allows; frames outside it are
        // not written here.
        const QuantumSpan span = scheduleQuantum();
        // Holds the latest non-zero offset. Quanta that report 0 leave it alone, so a different
        // offset from a later quantum would show up in the final value.
        if (span.startOffset != 0.0) firstStartOffset = span.startOffset;
        float* out = output(0).bus().channel(0);
        for (int i = span.offset; i < span.offset + span.count; ++i) out[i] = 1.0f;
    }
    // A source that is scheduled but still waiting reports false, just like one that is playing.
    bool propagatesSilence() const override { return playbackState() == kUnscheduled || playbackState() == kFinished; }
    double firstStartOffset = 0.0;
};

double timeOfFrame(double frame) { return frame / kSampleRate; }

struct Fixture {
    // Must stay above source, whose initializer uses the graph; members are initialized in
    // declaration order.
    AudioGraph graph{kSampleRate};
    OnesSource* source = graph.createNode<OnesSource>();
    Fixture() { graph.connect(source, &graph.destination()); }
    // Returns just the frames of this call, so index 0 is the graph's current frame and not frame
    // 0 of its timeline.
    std::vector<float> render(int quanta) { return renderQuanta(graph, quanta).left; }
};

// The frames [first, last] that played, or (-1, -1) for none.
std::pair<int, int> playedFrames(const std::vector<float>& out) {
    int first = -1, last = -1;
    for (int i = 0; i < static_cast<int>(out.size()); ++i) {
        if (out[i] == 0.0f) continue;
        EXPECT_EQ(out[i], 1.0f) << "frame " << i;
        if (first < 0) first = i;
        // A played frame must directly follow the previous one, so the returned pair describes a
        // single unbroken run.
        EXPECT_TRUE(last < 0 || last == i - 1) << "gap before frame " << i;
        last = i;
    }
    return {first, last};
}

TEST(ScheduledSourceNode, StartAndStopPlayTheRightFrames) {
    // Marks a case that never calls stop. NaN compares unequal to it, so the NaN case does reach
    // stop.
    constexpr double kNone = -2.0;
    struct Case {
        const char* name;
        double start;
        double stop;
        int first;
        int last;
    };
    // A frame plays if its time is at or after the start and before the stop. A start at 421.25
    // first plays 422, a stop at 1000.5 still plays 1000, and a stop at exactly 310 ends with 309.
    const Case kCases[] = {
        {"start at 0, no stop", 0.0, kNone, 0, 8 * kQuantumFrames - 1},
        {"start inside a quantum", timeOfFrame(421.25), kNone, 422, 8 * kQuantumFrames - 1},
        {"stop inside a quantum", 0.0, timeOfFrame(1000.5), 0, 1000},
        {"start and stop in one quantum", timeOfFrame(300), timeOfFrame(310), 300, 309},
        {"stop on a quantum boundary", 0.0, timeOfFrame(512), 0, 511},
        {"stop before the start", timeOfFrame(600), timeOfFrame(500), -1, -1},
        {"NaN stop stops at 0", 0.0, std::numeric_limits<double>::quiet_NaN(), -1, -1},
    };
    for (const Case& c : kCases) {
        Fixture f;
        f.source->start(c.start);
        if (c.stop != kNone) f.source->stop(c.stop);
        const auto [first, last] = playedFrames(f.render(8));
        EXPECT_EQ(first, c.first) << c.name;
        EXPECT_EQ(last, c.last) << c.name;
        if (c.stop != kNone) {
            EXPECT_EQ(f.source->playbackState(), kFinished) << c.name;
        }
    }
}

TEST(ScheduledSourceNode, FractionalStartIsReportedOnce) {
    Fixture f;
    f.source->start(timeOfFrame(421.25));
    f.render(8);
    // The offset is the exact start less the first frame played: 421.25 - 422 = -0.75.
    EXPECT_NEAR(f.source->firstStartOffset, -0.75, 1e-9);
}

TEST(ScheduledSourceNode, StateMovesForwardOnly) {
    Fixture f;
    EXPECT_EQ(f.source->playbackState(), kUnscheduled);
    f.source->start(timeOfFrame(200));
    EXPECT_EQ(f.source->playbackState(), kScheduled);
    // Quanta are 128 frames long, so this covers frames 0 to 127, short of the start at 200; the
    // next one, 128 to 255, contains it.
    f.render(1);
    EXPECT_EQ(f.source->playbackState(), kScheduled);
    f.render(1);
    EXPECT_EQ(f.source->playbackState(), kPlaying);
    f.source->stop(timeOfFrame(400));
    f.source->stop(timeOfFrame(600));  // moves the stop time
    // Renders frames 256 to 511. A stop still at 400 would have finished the source here; the
    // later call's 600 falls in the two quanta after these.
    f.render(2);
    EXPECT_EQ(f.source->playbackState(), kPlaying);
    f.render(2);
    EXPECT_EQ(f.source->playbackState(), kFinished);
    f.source->start(0.0);  // a finished source never plays again
    EXPECT_EQ(f.source->playbackState(), kFinished);
    EXPECT_EQ(playedFrames(f.render(2)).first, -1);
}

TEST(ScheduledSourceNode, InvalidCallsAreIgnored) {
    Fixture f;
    f.source->stop(0.001);  // unscheduled: ignored
    // An end time of -1 means that no stop is set.
    EXPECT_EQ(f.source->endTime(), -1.0);
    f.source->start(-1.0);
    f.source->start(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(f.source->playbackState(), kUnscheduled);

    f.render(2);
    f.source->start(0.0);  // in the past: starts now
    // A start time already behind the clock is raised to the current time, here the end of the two
    // rendered quanta.
    EXPECT_EQ(f.source->startTime(), timeOfFrame(2 * kQuantumFrames));
    f.source->start(1.0);  // second start: ignored
    EXPECT_EQ(f.source->startTime(), timeOfFrame(2 * kQuantumFrames));
    // A negative stop is dropped, and the source plays on through all four quanta below.
    f.source->stop(-0.5);
    EXPECT_EQ(f.source->endTime(), -1.0);
    const auto [first, last] = playedFrames(f.render(4));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 4 * kQuantumFrames - 1);
}

}  // namespace
}  // namespace lr8::wa

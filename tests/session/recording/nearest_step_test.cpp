#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "model/player/play_direction.h"
#include "support/headless_lyrane.h"

// QUANT as the musician hears it: a key heard in the first half of a step
// goes on that step, one heard in its second half on the next step the
// active slot plays; with QUANT off the key stays on the step heard. The
// grid is taken from what the program itself plays in a run without keys,
// so each key is placed against the steps as they sound, whatever the
// tempo, its changes, the step lengths and the direction.
namespace lr8::app {
namespace {
namespace nearest_step {

using Event = Lyrane::PlayedEvent;

constexpr double kStart = 10.0;  // engine seconds at PLAY

// How a run is set up: tempo, the output's latency, QUANT, the pattern's
// own settings, and a tempo change at an engine time (none when NaN).
struct Setting {
    double bpm = 120;
    double latency = 0;
    bool quantize = true;
    std::function<void(model::Pattern&)> pattern = {};
    double changeAt = std::numeric_limits<double>::quiet_NaN();
    double changedBpm = 0;
};

// A key going down when the run's position `at` is heard (in steps from the
// run's first: 3.25 is a quarter into the fourth step played) and coming up
// `held` steps later.
struct Key {
    double at;
    int pitch;
    double held = 0;
};

// One run of slot 1's pattern 1, recording live in OVERDUB. It keeps the
// onset of every step the sequencer plays (engine time, event lead
// included) and the step it played there.
struct Run : test::HeadlessLyrane {
    explicit Run(const Setting& setting) : setting(setting) {
        queue.advance(kStart * 1000);
        io.latency = setting.latency;
        app->ensureEngine();
        app->bpm = setting.bpm;
        app->recMode = "overdub";
        app->recQuantize = setting.quantize;
        if (setting.pattern) setting.pattern(pattern());
        app->playedSink = [this](const Event& e) {
            if (e.type != Event::Step) return;
            onsets.push_back(e.time);
            steps.push_back(app->play->cursor.step);
        };
        app->startPlayback();
        app->setRecording(true);
    }
    // The queue moves on to engine time t, changing the tempo on the way
    // when the setting says so.
    void until(double t) {
        if (!tempoChanged && setting.changeAt <= t) {
            advanceTo(setting.changeAt);
            app->bpm = setting.changedBpm;
            tempoChanged = true;
        }
        advanceTo(t);
    }
    void advanceTo(double t) {
        if (t * 1000 > queue.now) queue.advance(t * 1000 - queue.now);
    }
    void midi(unsigned char status, int pitch, int velocity) {
        const unsigned char bytes[3] = {status, static_cast<unsigned char>(pitch),
                                        static_cast<unsigned char>(velocity)};
        app->handleMidiMessage(bytes, 3);
    }
    // Each key goes down and up as the musician hears the grid: at the
    // moment its position sounds, the output's latency later.
    void play(const std::vector<Key>& keys, const std::vector<double>& grid) {
        for (const Key& key : keys) {
            until(timeOf(grid, key.at) + setting.latency);
            midi(0x90, key.pitch, 100);
            until(timeOf(grid, key.at + key.held) + setting.latency);
            midi(0x80, key.pitch, 0);
        }
    }
    // The engine time at which position x sounds on a grid of onsets.
    static double timeOf(const std::vector<double>& grid, double x) {
        const auto count = static_cast<std::size_t>(std::floor(x));
        return grid.at(count) + (x - std::floor(x)) * (grid.at(count + 1) - grid.at(count));
    }
    model::Pattern& pattern() { return *app->slots[0].original[0]; }
    const model::Note* noteOf(int pitch) {
        for (const auto& note : pattern().part.notes) {
            if (note->p == pitch) return note.get();
        }
        return nullptr;
    }

    const Setting setting;
    bool tempoChanged = false;
    std::vector<double> onsets;
    std::vector<double> steps;
};

// The onsets of the steps a run plays and the steps played there.
struct Grid {
    std::vector<double> onsets;
    std::vector<double> steps;
};

// The grid a run plays with no key pressed, until position `last` sounded.
Grid rehearse(const Setting& setting, double last) {
    Run run(setting);
    while (run.onsets.size() < static_cast<std::size_t>(last) + 2) run.until(run.io.currentTime() + 0.01);
    return {run.onsets, run.steps};
}

// How many keys of a run went elsewhere than the step due, and which.
struct Outcome {
    int keys = 0;
    int wrong = 0;
    int late = 0;  // stored on the step after the one due
    std::string misses;
};

Outcome record(const Setting& setting, const std::vector<Key>& keys, double length = 0) {
    double last = 0;
    for (const Key& key : keys) last = std::max(last, key.at + key.held);
    const Grid grid = rehearse(setting, last + 1);
    Run run(setting);
    run.play(keys, grid.onsets);

    Outcome outcome;
    std::ostringstream misses;
    for (const Key& key : keys) {
        // The count heard, or the nearest one with QUANT (half way goes on).
        const auto count = static_cast<std::size_t>(setting.quantize ? std::floor(key.at + 0.5) : std::floor(key.at));
        const double due = grid.steps.at(count);
        const model::Note* note = run.noteOf(key.pitch);
        ++outcome.keys;
        const double stored = note ? note->s + 1 : std::numeric_limits<double>::quiet_NaN();
        const bool lengthRight = length == 0 || (note && note->l == std::min(length, 17 - due));
        if (stored == due && lengthRight) continue;
        ++outcome.wrong;
        if (stored == grid.steps.at(count + 1)) ++outcome.late;
        misses << "  " << key.at - std::floor(key.at + 0.5) << " of a step from beat " << std::floor(key.at + 0.5)
               << ": step " << stored << " for " << due;
        if (note && !lengthRight) misses << ", length " << note->l;
    }
    outcome.misses = misses.str();
    // The recording run played the grid rehearsed: keys change no timing.
    const std::size_t both = std::min(run.onsets.size(), grid.onsets.size());
    EXPECT_TRUE(std::equal(run.onsets.begin(), run.onsets.begin() + static_cast<long>(both), grid.onsets.begin()));
    return outcome;
}

TEST(QuantHeard, EveryKeyGoesOnTheNearestStepWithQuantAndOnTheStepHeardWithout) {
    // Key i is heard around the beat of count 2i + 1, from 0.45 of a step
    // before it to 0.45 after; the later keys wrap into the second pass.
    std::vector<Key> keys;
    for (int i = 0; i <= 18; ++i) keys.push_back({2.0 * i + 1 + (i - 9) * 0.05, 40 + i});
    std::ostringstream table;
    int wrong = 0;
    for (double bpm : {90.0, 145.0, 200.0}) {
        for (double latency : {0.0, 0.01}) {  // none, and 480 frames at 48 kHz
            for (bool quantize : {true, false}) {
                const Outcome o = record({bpm, latency, quantize}, keys);
                wrong += o.wrong;
                if (o.wrong == 0) continue;
                table << bpm << " BPM, latency " << latency * 1000 << " ms, QUANT " << (quantize ? "on" : "off") << ": "
                      << o.late << " of " << o.keys << " a step late, " << o.wrong << " wrong:" << o.misses << "\n";
            }
        }
    }
    EXPECT_EQ(wrong, 0) << table.str();
}

// The next step is the next the active slot plays: backwards, back and
// forth, round its loop window; half a step is half of that step's own
// ticks; and a tempo change while recording moves the grid with it. Each
// key is held two steps, which its length keeps (a note never reaching
// past step 16).
TEST(QuantHeard, TheNearestStepFollowsDirectionWindowStepLengthAndTempo) {
    struct Case {
        const char* what;
        Setting setting;
        double length;  // checked when not 0
    };
    auto window = [](double direction, double start, double length) {
        return [=](model::Pattern& p) {
            p.direction = direction;
            p.start = start;
            p.length = length;
        };
    };
    auto stepTicks = [](double a, double b) {
        return [=](model::Pattern& p) {
            for (std::size_t i = 0; i < p.stepLength.size(); ++i) p.stepLength[i] = i % 2 == 0 ? a : b;
        };
    };
    const Case cases[] = {
        {"reverse, window 5..8", {145, 0.01, true, window(model::kReverse, 8, 4)}, 2},
        {"ping-pong, window 1..4", {145, 0.01, true, window(model::kPingPong, 1, 4)}, 2},
        {"ping-pong in windows", {200, 0, true, window(model::kPingPongWindows, 1, 16)}, 2},
        {"forward, window 14..3 wrapping", {90, 0.01, true, window(model::kForward, 14, 6)}, 2},
        {"steps of 5 ticks", {145, 0.01, true, stepTicks(5, 5)}, 0},
        {"steps of 3 and 12 ticks", {90, 0, true, stepTicks(3, 12)}, 0},
        {"reverse, QUANT off", {145, 0.01, false, window(model::kReverse, 8, 4)}, 2},
        {"tempo 90 to 200 while recording", {90, 0.01, true, {}, kStart + 1.3, 200}, 2},
        {"tempo 200 to 50 while recording", {200, 0, true, {}, kStart + 0.7, 50}, 2},
    };
    const double offsets[] = {-0.45, -0.3, -0.15, 0.15, 0.3, 0.35, 0.4, 0.45, -0.05, 0.05};
    for (const Case& c : cases) {
        std::vector<Key> keys;
        for (std::size_t i = 0; i < std::size(offsets); ++i) {
            keys.push_back({3.0 * static_cast<double>(i) + 1 + offsets[i], 50 + static_cast<int>(i), 2});
        }
        const Outcome o = record(c.setting, keys, c.length);
        EXPECT_EQ(o.wrong, 0) << c.what << ": " << o.late << " a step late:" << o.misses;
    }
}

}  // namespace nearest_step
}  // namespace
}  // namespace lr8::app

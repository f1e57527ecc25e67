#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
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
// own settings, a tempo change at an engine time (none when NaN), the
// active slot, and the rest of the session (NEXT, LOOP, other patterns).
struct Setting {
    double bpm = 120;
    double latency = 0;
    bool quantize = true;
    std::function<void(model::Pattern&)> pattern = {};
    double changeAt = std::numeric_limits<double>::quiet_NaN();
    double changedBpm = 0;
    int slot = 0;
    std::function<void(Lyrane&)> session = {};
};

// Where the active slot plays: a pattern and a step of it.
struct Position {
    double pattern = 0;
    double step = 0;
    bool operator==(const Position&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Position& p) { return out << "P" << p.pattern << " step " << p.step; }

// A key going down when the run's position `at` is heard (in steps from the
// run's first: 3.25 is a quarter into the fourth step played) and coming up
// `held` steps later.
struct Key {
    double at;
    int pitch;
    double held = 0;
};

// One run from pattern 1, recording live in OVERDUB on the active slot. It
// keeps the onset of every step the sequencer plays (engine time, event
// lead included) and where the active slot played there.
struct Run : test::HeadlessLyrane {
    explicit Run(const Setting& setting) : setting(setting) {
        queue.advance(kStart * 1000);
        io.latency = setting.latency;
        app->ensureEngine();
        if (setting.slot != 0) app->setActiveSlot(setting.slot);
        app->bpm = setting.bpm;
        app->recMode = "overdub";
        app->recQuantize = setting.quantize;
        if (setting.pattern) setting.pattern(pattern());
        if (setting.session) setting.session(*app);
        app->playedSink = [this](const Event& e) {
            if (e.type != Event::Step) return;
            settleSlotStep();
            onsets.push_back(e.time);
            played.push_back({e.pattern, app->play->cursor.step});
        };
        app->startPlayback();
        app->setRecording(true);
    }
    // Slots 2 to 4 take their own step after the master's step is reported:
    // by the next report, the one they took is known.
    void settleSlotStep() {
        if (setting.slot != 0 && !played.empty()) played.back().step = app->slots[setting.slot].player.step;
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
    // The note of `pitch` in the active slot's ORIGINAL patterns, and where.
    std::pair<Position, const model::Note*> noteOf(int pitch) {
        const model::PatternSet& patterns = app->slots[setting.slot].original;
        for (std::size_t n = 0; n < patterns.size(); ++n) {
            for (const auto& note : patterns[n]->part.notes) {
                if (note->p == pitch) return {{static_cast<double>(n + 1), note->s + 1}, note.get()};
            }
        }
        return {{}, nullptr};
    }

    const Setting setting;
    bool tempoChanged = false;
    std::vector<double> onsets;
    std::vector<Position> played;
};

// The onsets of the steps a run plays and where the active slot played.
struct Grid {
    std::vector<double> onsets;
    std::vector<Position> played;
};

// The grid a run plays with no key pressed, until position `last` sounded.
Grid rehearse(const Setting& setting, double last) {
    Run run(setting);
    while (run.onsets.size() < static_cast<std::size_t>(last) + 3) run.until(run.io.currentTime() + 0.01);
    run.settleSlotStep();
    return {run.onsets, run.played};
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
        const Position due = grid.played.at(count);
        const auto [stored, note] = run.noteOf(key.pitch);
        ++outcome.keys;
        const bool lengthRight = length == 0 || (note && note->l == std::min(length, 17 - due.step));
        if (stored == due && lengthRight) continue;
        ++outcome.wrong;
        if (stored == grid.played.at(count + 1)) ++outcome.late;
        misses << "  " << key.at - std::floor(key.at + 0.5) << " of a step from beat " << std::floor(key.at + 0.5)
               << ": " << stored << " for " << due;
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

// At a pattern's end the step played next is the first of the pattern the
// slot plays next: with NEXT on the next of the LOOP range, in its own
// window and direction; with NEXT off the same pattern again, or the one
// its own loop count and chain give. A key heard in the second half of the
// last step goes there with QUANT, into that pattern, and keeps the two
// steps it is held; one heard in the first half stays on the last step.
// The keys fall around the start of one pass after another.
TEST(QuantHeard, AtAPatternsEndTheNearestStepIsTheFirstOfThePatternPlayedNext) {
    using Shape = std::function<void(Lyrane&)>;
    auto original = [](Lyrane& app, int slot, int n) -> model::Pattern& {
        return *app.slots[slot].original[static_cast<std::size_t>(n - 1)];
    };
    // NEXT and LOOP, and the master's patterns 1..4 each a window of
    // `steps` steps from step 1.
    auto chain = [original](bool next, double lo, double hi, double steps) -> Shape {
        return [=](Lyrane& app) {
            app.nextChain = next;
            app.loopLo = lo;
            app.loopHi = hi;
            for (int n = 1; n <= 4; ++n) original(app, 0, n).length = steps;
        };
    };
    auto also = [](Shape first, Shape then) -> Shape {
        return [=](Lyrane& app) {
            first(app);
            then(app);
        };
    };
    auto window = [original](int slot, int n, double direction, double start, double length) -> Shape {
        return [=](Lyrane& app) {
            model::Pattern& p = original(app, slot, n);
            p.direction = direction;
            p.start = start;
            p.length = length;
        };
    };
    struct Case {
        const char* what;
        int slot;
        Shape session;
        double passSteps;  // steps of a pass of the master's patterns
    };
    const Case cases[] = {
        {"NEXT on, LOOP 1-2 of whole patterns", 0, chain(true, 1, 2, 16), 16},
        {"NEXT on, LOOP 1-2", 0, chain(true, 1, 2, 4), 4},
        {"NEXT on, LOOP 1-1", 0, chain(true, 1, 1, 4), 4},
        {"NEXT off", 0, chain(false, 1, 2, 4), 4},
        {"NEXT on, LOOP 1-2, windows 5..8 and 12..9 backwards", 0,
         also(chain(true, 1, 2, 4), also(window(0, 1, model::kForward, 5, 4), window(0, 2, model::kReverse, 12, 4))),
         4},
        {"NEXT off, pattern 1 plays twice and then its next, 2", 0,
         also(chain(false, 1, 1, 4),
              [original](Lyrane& app) {
                  original(app, 0, 1).loop = 1;
                  original(app, 0, 1).next = 2;
              }),
         4},
        {"NEXT on, LOOP 1-2, slot 2 in windows of its own", 1,
         also(chain(true, 1, 2, 4), also(window(1, 1, model::kForward, 9, 2), window(1, 2, model::kPingPong, 3, 5))),
         4},
    };
    // Offsets in steps from the start of a pass: -0.6 lies in the first
    // half of the last step, -0.45 to -0.03 in its second half.
    const double offsets[] = {-0.6, -0.45, -0.3, -0.15, -0.03, 0.03, 0.2, 0.45};
    std::ostringstream table;
    int keys = 0;
    int wrong = 0;
    for (const Case& c : cases) {
        for (double bpm : {90.0, 200.0}) {
            for (double latency : {0.0, 0.01}) {
                for (bool quantize : {true, false}) {
                    Setting setting{bpm, latency, quantize};
                    setting.slot = c.slot;
                    setting.session = c.session;
                    std::vector<Key> played;
                    for (std::size_t i = 0; i < std::size(offsets); ++i) {
                        const double passStart = c.passSteps * static_cast<double>(i + 1);
                        played.push_back({passStart + offsets[i], 40 + static_cast<int>(i), 2});
                    }
                    const Outcome o = record(setting, played, 2);
                    keys += o.keys;
                    wrong += o.wrong;
                    if (o.wrong == 0) continue;
                    table << c.what << ", " << bpm << " BPM, latency " << latency * 1000 << " ms, QUANT "
                          << (quantize ? "on" : "off") << ": " << o.wrong << " of " << o.keys << " wrong:" << o.misses
                          << "\n";
                }
            }
        }
    }
    EXPECT_EQ(wrong, 0) << wrong << " of " << keys << " keys elsewhere than the step played nearest:\n" << table.str();
}

}  // namespace nearest_step
}  // namespace
}  // namespace lr8::app

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cxxabi.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include <juce_events/juce_events.h>

#include "gui/page/lyrane_view.h"
#include "gui/sequencer/editors/roll_view.h"
#include "gui/sequencer/editors/vel_view.h"
#include "gui/sequencer/position_states.h"
#include "mix/audio_engine.h"
#include "model/note_room.h"
#include "session/clock_io.h"
#include "session/lyrane.h"
#include "session/runtime/runtime_host.h"

// What a pattern holding the most notes a pattern takes costs the page, the
// clock and the model lock: the roll's and the velocity lane's paint (a
// budget of 16 ms), a step of the sequencer and the session save, FORM and
// EVOLVE under the lock (10 ms), and what a flood of MIDI notes costs to
// import beside a small file.
namespace lr8 {
namespace {

constexpr int kBound = static_cast<int>(model::kPatternNoteLimit);

// Slot 1's ORIGINAL P1 filled to the bound: 64 starts a quarter step apart,
// sixteen pitches on each (58..73, the roll's window over the C major
// material), velocities varied.
void fillToTheBound(app::Lyrane& lyrane) {
    model::Pattern& p1 = *lyrane.slots[0].original[0];
    p1.part.usesNotes = true;
    p1.part.notes.clear();
    for (int k = 0; k < kBound; ++k) {
        const double start = (k % 64) * 0.25;
        p1.part.notes.push_back(
            std::make_shared<model::Note>(model::Note{start, 0.25, 58.0 + k / 64, 0.3 + 0.07 * (k % 10)}));
    }
}

struct Session {
    Session() {
        lyrane.setKey(0, 1);
        fillToTheBound(lyrane);
    }
    app::TimerQueue queue;
    model::KeyValueStorage storage{""};
    app::ClockIo io{&queue};
    // New seeds are drawn until they differ: the source must move.
    app::Lyrane lyrane{&io, &queue, &storage, nullptr, [step = 0.0]() mutable {
                           step = std::fmod(step + 0.6180339887, 1.0);
                           return step;
                       }};
};

// The roll and the velocity lane at their folded-lane sizes over the pattern.
struct EditorsAtTheBound : Session {
    EditorsAtTheBound() {
        lyrane.selectedNote = lyrane.slots[0].original[0]->part.notes[3];
        roll.setSize(816, 188);
        vel.setSize(816, 57);
        vel.setOpen(true);
        gui::PositionStates states(lyrane);
        roll.refreshFromModel(lyrane, true, states);
    }
    juce::ScopedJuceInitialiser_GUI juce;
    gui::ViewContext context;
    gui::RollView roll{context};
    gui::VelView vel{context, roll};
};

void BM_BoundRollPaint(benchmark::State& state) {
    EditorsAtTheBound setup;
    juce::Image image(juce::Image::ARGB, 816, 188, true);
    for (auto _ : state) {
        juce::Graphics g(image);
        setup.roll.paint(g);
    }
    state.counters["notes"] = static_cast<double>(setup.roll.drawnNotes().size());
}
BENCHMARK(BM_BoundRollPaint)->Unit(benchmark::kMillisecond);

void BM_BoundVelocityLanePaint(benchmark::State& state) {
    EditorsAtTheBound setup;
    juce::Image image(juce::Image::ARGB, 816, 57, true);
    for (auto _ : state) {
        juce::Graphics g(image);
        setup.vel.paint(g);
    }
    state.counters["notes"] = static_cast<double>(setup.roll.drawnNotes().size());
}
BENCHMARK(BM_BoundVelocityLanePaint)->Unit(benchmark::kMillisecond);

// The 30 Hz pass after an edit: the roll copies the pattern again.
void BM_BoundRollRefresh(benchmark::State& state) {
    EditorsAtTheBound setup;
    for (auto _ : state) {
        std::lock_guard<app::ModelLock> model(setup.lyrane.lock);
        gui::PositionStates states(setup.lyrane);
        setup.roll.refreshFromModel(setup.lyrane, true, states);
    }
}
BENCHMARK(BM_BoundRollRefresh)->Unit(benchmark::kMillisecond);

// One step at clock division 3 while P1 plays: three ticks under the lock,
// the first of which starts sixty-four notes and ends sixty-four.
void BM_BoundStepOfThreeTicks(benchmark::State& state) {
    Session session;
    session.lyrane.setClockDiv(3);
    session.lyrane.startPlayback();
    double noteOns = 0;
    session.lyrane.playedSink = [&noteOns](const app::Lyrane::PlayedEvent& event) {
        if (event.type == app::Lyrane::PlayedEvent::NoteOn) ++noteOns;
    };
    double t = 0;
    for (auto _ : state) {
        std::lock_guard<app::ModelLock> model(session.lyrane.lock);
        for (int tick = 0; tick < 3; ++tick) {
            session.lyrane.clockTick(t);
            t += 0.01;
        }
    }
    state.counters["notes/step"] = noteOns / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BoundStepOfThreeTicks)->Unit(benchmark::kMicrosecond);

// The periodic session save: the document is made under the lock and handed
// to the saver thread, which writes it as text with the lock released.
void BM_BoundSessionSaveUnderLock(benchmark::State& state) {
    Session session;
    json::Value handed;
    session.lyrane.sessionSink = [&handed](json::Value value) { handed = std::move(value); };
    for (auto _ : state) {
        std::lock_guard<app::ModelLock> model(session.lyrane.lock);
        session.lyrane.saveSession();
    }
}
BENCHMARK(BM_BoundSessionSaveUnderLock)->Unit(benchmark::kMillisecond);

// The page's 30 Hz pass asks for the FORM states of the active slot: with
// every ORIGINAL pattern at the bound (what a flood of MIDI notes leaves),
// the cache answers after comparing a digest of the inputs.
void BM_BoundFormStatesEveryPatternFull(benchmark::State& state) {
    Session session;
    for (const model::PatternPtr& pattern : session.lyrane.slots[0].original) {
        pattern->part = session.lyrane.slots[0].original[0]->part;
        pattern->part.notes = model::copyNotes(pattern->part.notes);
    }
    session.lyrane.openTwistPanel();
    std::lock_guard<app::ModelLock> model(session.lyrane.lock);
    session.lyrane.formStates();
    for (auto _ : state) benchmark::DoNotOptimize(session.lyrane.formStates());
}
BENCHMARK(BM_BoundFormStatesEveryPatternFull)->Unit(benchmark::kMillisecond);

// What the page's passes ask of the FORM states while only the playhead
// moves, with the first `state.range(0)` ORIGINAL patterns at the bound: the
// answer an earlier pass worked out, the edit count unchanged.
void BM_BoundPageFormStatesWhileTheCountStays(benchmark::State& state) {
    Session session;
    const model::SharedNotes& full = session.lyrane.slots[0].original[0]->part.notes;
    for (int i = 1; i < state.range(0); ++i) {
        model::Pattern& pattern = *session.lyrane.slots[0].original[static_cast<std::size_t>(i)];
        pattern.part = session.lyrane.slots[0].original[0]->part;
        pattern.part.notes = model::copyNotes(full);
    }
    session.lyrane.openTwistPanel();
    std::lock_guard<app::ModelLock> model(session.lyrane.lock);
    std::optional<gui::FormStatesSeen> seen;
    gui::PositionStates(session.lyrane, seen, 7).all();
    for (auto _ : state) {
        gui::PositionStates states(session.lyrane, seen, 7);
        benchmark::DoNotOptimize(states.all());
    }
}
BENCHMARK(BM_BoundPageFormStatesWhileTheCountStays)->Unit(benchmark::kMicrosecond)->Arg(1)->Arg(16);

// The whole page over a session that a flood of MIDI notes left: slot 1's
// sixteen ORIGINAL patterns at the bound, CAPTURED shown (the roll draws
// pattern 1, the sets grid asks for the FORM states), on a runtime host that
// is never started.
struct PageAfterAFlood {
    PageAfterAFlood() {
        host = std::make_unique<app::RuntimeHost>(std::make_shared<mix::AudioEngine>(48000.0, 120.0), "", &hooks);
        view = std::make_unique<gui::LyraneView>(
            host.get(), &hooks, nullptr, [] { return 0.0; }, [] { return 0.0f; }, [] { return juce::String(); });
        app::Lyrane& model = *host->app;
        const std::lock_guard<app::ModelLock> lock(model.lock);
        model.setKey(0, 1);
        fillToTheBound(model);
        for (const model::PatternPtr& pattern : model.slots[0].original) {
            pattern->part = model.slots[0].original[0]->part;
            pattern->part.notes = model::copyNotes(pattern->part.notes);
        }
        model.openTwistPanel();
    }
    juce::ScopedJuceInitialiser_GUI gui;
    gui::DirtyHooks hooks;
    std::unique_ptr<app::RuntimeHost> host;
    std::unique_ptr<gui::LyraneView> view;
};

// The 30 Hz pass after a change the playhead's progress makes (the dirty
// flag up, the edit count as it was, as each step of the transport leaves
// them): every panel reads the model under the lock.
void BM_BoundPageRefreshPassAfterAChange(benchmark::State& state) {
    PageAfterAFlood page;
    page.view->refreshPass();
    for (auto _ : state) {
        page.hooks.dirty.exchange(true);
        benchmark::DoNotOptimize(page.view->refreshPass());
    }
}
BENCHMARK(BM_BoundPageRefreshPassAfterAChange)->Unit(benchmark::kMillisecond);

// Thirty times a second with nothing changed: the flag down.
void BM_BoundPageRefreshPassNothingChanged(benchmark::State& state) {
    PageAfterAFlood page;
    page.view->refreshPass();
    for (auto _ : state) benchmark::DoNotOptimize(page.view->refreshPass());
}
BENCHMARK(BM_BoundPageRefreshPassNothingChanged)->Unit(benchmark::kMillisecond);

// The pass after an edit (a write through the page's road raises the flag
// and the edit count): the FORM states are asked again, which hashes every
// note of the sixteen patterns (the render itself runs only when they moved),
// and the roll copies its 1024 notes. Once per edit, never while the
// transport only plays.
void BM_BoundPageRefreshPassAfterAnEdit(benchmark::State& state) {
    PageAfterAFlood page;
    page.view->refreshPass();
    for (auto _ : state) {
        page.hooks.edited();
        benchmark::DoNotOptimize(page.view->refreshPass());
    }
}
BENCHMARK(BM_BoundPageRefreshPassAfterAnEdit)->Unit(benchmark::kMillisecond);

// Each panel's share of the pass after the playhead's progress, the TWIST IT
// fold-out, the cauldron and the automation lanes shown: one counter a panel,
// in microseconds a refresh (the top section's and the keyboard's work
// beside the panels is in the pass's own figure).
void BM_BoundPagePanelsAfterAChange(benchmark::State& state) {
    PageAfterAFlood page;
    app::Lyrane& model = *page.host->app;
    {
        const std::lock_guard<app::ModelLock> lock(model.lock);
        model.toggleCauldron();
        model.addIngredient(0);
    }
    page.view->showAutomation(true);
    page.view->refreshPass();
    const std::vector<gui::Section*>& sections = page.view->getSections();
    std::vector<double> seconds(sections.size(), 0.0);
    for (auto _ : state) {
        const std::lock_guard<app::ModelLock> lock(model.lock);
        for (std::size_t i = 0; i < sections.size(); ++i) {
            const auto start = std::chrono::steady_clock::now();
            sections[i]->refresh(model, true);
            seconds[i] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
    }
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const gui::Section& section = *sections[i];
        int status = 0;
        char* demangled = abi::__cxa_demangle(typeid(section).name(), nullptr, nullptr, &status);
        const std::string name = status == 0 ? demangled : typeid(section).name();
        std::free(demangled);
        state.counters[name + "_us"] = 1e6 * seconds[i] / static_cast<double>(state.iterations());
    }
}
BENCHMARK(BM_BoundPagePanelsAfterAChange)->Unit(benchmark::kMillisecond);

// One frame of the whole page drawn by the software renderer.
void BM_BoundPagePaint(benchmark::State& state) {
    PageAfterAFlood page;
    page.view->refreshPass();
    juce::Image frame(juce::Image::ARGB, page.view->getWidth(), page.view->getHeight(), true,
                      juce::SoftwareImageType());
    for (auto _ : state) {
        juce::Graphics g(frame);
        page.view->paintEntireComponent(g, true);
    }
}
BENCHMARK(BM_BoundPagePaint)->Unit(benchmark::kMillisecond);

// The longest hold of the model lock during one call of an operation that
// takes it itself, measured through its probe (the hold until the first
// release, between releases and after the last).
template <typename Call>
double longestHoldMs(app::Lyrane& lyrane, Call&& call) {
    using Clock = std::chrono::steady_clock;
    double longest = 0;
    Clock::time_point held = Clock::now();
    lyrane.whileUnlocked = [&](bool released) {
        if (released)
            longest = std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - held).count());
        else
            held = Clock::now();
    };
    {
        std::lock_guard<app::ModelLock> model(lyrane.lock);
        held = Clock::now();
        call();
        longest = std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - held).count());
    }
    lyrane.whileUnlocked = nullptr;
    return longest;
}

// FORM's first render into CAPTURED, the pattern at the bound in a RANDOM
// range that twists every pass (P1..P4) and a PLAYBACK of it (P5..P8).
void BM_BoundFormWholeCall(benchmark::State& state) {
    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Session session;
        model::FormSegment random;
        random.at = 1;
        random.kind = "plain";
        model::FormVary vary;
        vary.set.amount = 70;
        vary.seed = 7;
        vary.energy = {0.5, -0.5, 0.9};
        vary.groove = {0.4, -0.4, 0.8};
        random.vary = vary;
        model::FormSegment playback;
        playback.at = 5;
        playback.kind = "playback";
        playback.src = 1;
        state.ResumeTiming();
        longest = std::max(longest, longestHoldMs(session.lyrane, [&] {
                               session.lyrane.applyForm(session.lyrane.slots[0], {random, playback});
                           }));
    }
    state.counters["hold_max_ms"] = longest;
}
BENCHMARK(BM_BoundFormWholeCall)->Unit(benchmark::kMillisecond);

// EVOLVE over P1..P8 from the pattern at the bound, pattern and drums.
void BM_BoundEvolveWholeCall(benchmark::State& state) {
    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Session session;
        session.lyrane.loopLo = 1;
        session.lyrane.loopHi = 8;
        session.lyrane.devSeed = 11;
        session.lyrane.setEnergyPoint(4, 90);
        session.lyrane.setGroovePoint(6, 20);
        state.ResumeTiming();
        longest = std::max(longest, longestHoldMs(session.lyrane, [&] { session.lyrane.evolve(); }));
    }
    state.counters["hold_max_ms"] = longest;
}
BENCHMARK(BM_BoundEvolveWholeCall)->Unit(benchmark::kMillisecond);

// TWIST IT's AGAIN on a CAPTURED copy of the pattern at the bound, and a
// cutting preset on it (which keeps its notes whole: 1024 cut in two would
// pass 64), each one call under the lock as the panel makes it.
// The first `state.range(0)` notes of the pattern at the bound.
void keepFirstNotes(Session& session, benchmark::State& state) {
    model::SharedNotes& notes = session.lyrane.slots[0].original[0]->part.notes;
    notes.resize(static_cast<std::size_t>(state.range(0)));
}

void BM_BoundTwistAgain(benchmark::State& state) {
    Session session;
    keepFirstNotes(session, state);
    std::lock_guard<app::ModelLock> model(session.lyrane.lock);
    session.lyrane.openTwistPanel();
    session.lyrane.setTwistAmount(70);
    for (auto _ : state) session.lyrane.twistAgain();
}
BENCHMARK(BM_BoundTwistAgain)->Unit(benchmark::kMillisecond)->Arg(64)->Arg(256)->Arg(kBound);

void BM_BoundCuttingPreset(benchmark::State& state) {
    Session session;
    keepFirstNotes(session, state);
    std::lock_guard<app::ModelLock> model(session.lyrane.lock);
    session.lyrane.openTwistPanel();
    for (auto _ : state) session.lyrane.applyTwistPreset(9);  // "Stutter"
}
BENCHMARK(BM_BoundCuttingPreset)->Unit(benchmark::kMillisecond)->Arg(64)->Arg(256)->Arg(kBound);

// ---- the MIDI flood: a file of about 1 MB whose 250,000 note-ons never end,
// spread over the 256 steps of ORIGINAL, beside a file of one note.

std::string bigEndian(unsigned value, int bytes) {
    std::string out;
    for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

std::string oneTrackFile(const std::string& events) {
    return "MThd" + bigEndian(6, 4) + bigEndian(0, 2) + bigEndian(1, 2) + bigEndian(96, 2) + "MTrk" +
           bigEndian(static_cast<unsigned>(events.size() + 4), 4) + events + std::string("\x00\xFF\x2F\x00", 4);
}

std::string floodFile(int notes) {
    constexpr int kTicks = 256 * 24;  // division 96 at clock division 6: 24 ticks a step
    std::string events;
    for (int i = 0; i < notes; ++i) {
        const long delta =
            static_cast<long>(i) * kTicks / notes - (i == 0 ? 0 : static_cast<long>(i - 1) * kTicks / notes);
        events += static_cast<char>(delta);  // always below 128 here
        events += static_cast<char>(0x90);
        events += static_cast<char>(i % 128);
        events += static_cast<char>(100);
    }
    return oneTrackFile(events);
}

struct ImportCost {
    double seconds = 0;
    double peakMb = 0;  // the process's peak resident size
};

// The import in a child process of its own, so that its peak memory is its
// own: a fresh session, the file's bytes made, then imported.
ImportCost importInChild(int notes) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        const std::string bytes = notes > 1 ? floodFile(notes) : oneTrackFile(std::string("\x00\x90\x3C\x64", 4));
        Session session;
        const auto start = std::chrono::steady_clock::now();
        const files::MidiImportResult result = session.lyrane.importMidiFile(bytes);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double ok = result.ok ? seconds : -1;
        if (write(pipeEnds[1], &ok, sizeof ok) != static_cast<ssize_t>(sizeof ok)) _exit(2);
        _exit(0);
    }
    close(pipeEnds[1]);
    ImportCost cost;
    if (read(pipeEnds[0], &cost.seconds, sizeof cost.seconds) != static_cast<ssize_t>(sizeof cost.seconds))
        cost.seconds = -1;
    close(pipeEnds[0]);
    int status = 0;
    struct rusage usage {};
    wait4(child, &status, 0, &usage);
    cost.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return cost;
}

void BM_MidiFloodImport(benchmark::State& state) {
    ImportCost small;
    ImportCost flood;
    for (auto _ : state) {
        small = importInChild(1);
        flood = importInChild(250000);
    }
    state.counters["file_kB"] = static_cast<double>(floodFile(250000).size()) / 1000.0;
    state.counters["small_s"] = small.seconds;
    state.counters["flood_s"] = flood.seconds;
    state.counters["small_peak_MB"] = small.peakMb;
    state.counters["flood_peak_MB"] = flood.peakMb;
    state.counters["extra_MB"] = flood.peakMb - small.peakMb;
}
BENCHMARK(BM_MidiFloodImport)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace lr8

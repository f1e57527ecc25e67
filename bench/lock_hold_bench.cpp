#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "files/project/project_json.h"
#include "files/sound/sound_preset.h"
#include "files/style/style_list.h"
#include "model/key_value_storage.h"
#include "session/lyrane.h"
#include "session/random.h"
#include "support/full_project.h"
#include "support/generator_session.h"
#include "support/recording_engine_io.h"

// How long each action of the page holds the model lock on a full project
// (four slots x three sets x sixteen busy patterns, four lanes). The sequencer's
// clock waits on that lock, so every figure here should stay well under 10 ms.
// Each iteration starts from a fresh project; only the locked call is timed.
namespace lr8 {
namespace {

namespace fs = std::filesystem;

struct FullSession {
    FullSession() {
        app = std::make_unique<app::Lyrane>(&io, &queue, &storage, nullptr,
                                            makeRandomFunction(std::make_shared<Random>(0, 0)));
        test::fillFullProject(*app);
        app->setLoopRange(1, 16);
    }
    app::TimerQueue queue;
    model::KeyValueStorage storage{""};
    test::RecordingEngineIo io{&queue};
    std::unique_ptr<app::Lyrane> app;
};

// A user preset folder of its own, emptied before each round so that the
// library does not grow from one round to the next.
const std::string& presetFolder() {
    static const std::string folder = (fs::temp_directory_path() / "lr8_lock_hold_bench_presets").string();
    return folder;
}

// How the page calls an action: inside one hold of the model lock, or
// without it, for the operations that take it themselves for their steps on
// the model and read or write files with it released. For those the figure is
// the whole call, more than any one hold.
enum class Call { UnderLock, TakesLockItself };

// Times `action` after `prepare` set the scene, both on a fresh full session.
void measureHold(benchmark::State& state, const std::function<void(app::Lyrane&)>& prepare,
                 const std::function<void(app::Lyrane&)>& action, Call call = Call::UnderLock) {
    for (auto _ : state) {
        state.PauseTiming();
        auto session = std::make_unique<FullSession>();
        if (prepare) prepare(*session->app);
        state.ResumeTiming();
        if (call == Call::UnderLock) {
            const std::lock_guard<std::recursive_mutex> lock(session->app->lock);
            action(*session->app);
        } else {
            action(*session->app);
        }
        state.PauseTiming();
        session.reset();
        state.ResumeTiming();
    }
}

void openTwist(app::Lyrane& app) { app.openTwistPanel(); }

void twisted(app::Lyrane& app) {
    app.openTwistPanel();
    app.setTwistAmount(70);
}

void withFiveIngredients(app::Lyrane& app) {
    app.openTwistPanel();
    for (int index : {0, 2, 3, 9, 12}) app.addIngredient(index);
}

void withGenerator(app::Lyrane& app) {
    test::openGenerator(app);
    test::switchAllParts(app);
}

void withPresetFolder(app::Lyrane& app) {
    fs::remove_all(presetFolder());
    app.setUserPresetFolder(presetFolder());
}

std::string fullProjectText() {
    FullSession session;
    return session.app->projectText();
}

std::string fullProjectMidi() {
    FullSession session;
    return session.app->renderMidiExport(nullptr);
}

void BM_HoldTwistItOpens(benchmark::State& state) { measureHold(state, nullptr, openTwist); }
BENCHMARK(BM_HoldTwistItOpens)->Unit(benchmark::kMillisecond);

void BM_HoldTwistAgain(benchmark::State& state) {
    measureHold(state, twisted, [](app::Lyrane& app) { app.twistAgain(); });
}
BENCHMARK(BM_HoldTwistAgain)->Unit(benchmark::kMillisecond);

void BM_HoldTwistUndo(benchmark::State& state) {
    measureHold(
        state,
        [](app::Lyrane& app) {
            twisted(app);
            app.twistAgain();
        },
        [](app::Lyrane& app) { app.undoTwist(); });
}
BENCHMARK(BM_HoldTwistUndo)->Unit(benchmark::kMillisecond);

void BM_HoldEvolve(benchmark::State& state) {
    // The first press only asks for confirmation on worked patterns; the
    // second one evolves.
    measureHold(state, [](app::Lyrane& app) { app.evolve(); }, [](app::Lyrane& app) { app.evolve(); });
}
BENCHMARK(BM_HoldEvolve)->Unit(benchmark::kMillisecond);

void BM_HoldFormSegment(benchmark::State& state) {
    measureHold(state, openTwist, [](app::Lyrane& app) {
        model::FormSegment segment;
        segment.at = 5;
        model::FormVary vary;
        vary.set.groups = {true, true, true};
        vary.set.amount = 70;
        vary.seed = 105;
        vary.energy = {0.5, -0.5, 0.9, -0.9};
        vary.groove = {0.4, -0.4, 0.8, -0.8};
        segment.vary = vary;
        app.setFormSegment(segment);
    });
}
BENCHMARK(BM_HoldFormSegment)->Unit(benchmark::kMillisecond);

void BM_HoldGenerate(benchmark::State& state) {
    measureHold(state, withGenerator, [](app::Lyrane& app) { app.generate(); });
}
BENCHMARK(BM_HoldGenerate)->Unit(benchmark::kMillisecond);

void BM_HoldCauldronStir(benchmark::State& state) {
    measureHold(state, withFiveIngredients, [](app::Lyrane& app) { app.stirCauldron(); });
}
BENCHMARK(BM_HoldCauldronStir)->Unit(benchmark::kMillisecond);

void BM_HoldCauldronAdd(benchmark::State& state) {
    measureHold(state, openTwist, [](app::Lyrane& app) { app.addIngredient(3); });
}
BENCHMARK(BM_HoldCauldronAdd)->Unit(benchmark::kMillisecond);

void BM_OpenProjectWholeCall(benchmark::State& state) {
    const std::string text = fullProjectText();
    measureHold(state, nullptr, [&text](app::Lyrane& app) { app.loadProjectText(text); }, Call::TakesLockItself);
}
BENCHMARK(BM_OpenProjectWholeCall)->Unit(benchmark::kMillisecond);

// Open's two holds: the defaults the text is read over, then the read
// document put in place.
void BM_HoldOpenProjectDefaults(benchmark::State& state) {
    measureHold(state, nullptr, [](app::Lyrane& app) {
        files::ProjectDocument defaults;
        app.defaultProject(defaults);
    });
}
BENCHMARK(BM_HoldOpenProjectDefaults)->Unit(benchmark::kMillisecond);

void BM_HoldOpenProjectApply(benchmark::State& state) {
    const std::string text = fullProjectText();
    files::ProjectDocument document;
    {
        FullSession session;
        files::ProjectDocument defaults;
        session.app->defaultProject(defaults);
        files::readProjectText(text, defaults, document);
    }
    measureHold(state, nullptr, [&document](app::Lyrane& app) { app.applyProject(document); });
}
BENCHMARK(BM_HoldOpenProjectApply)->Unit(benchmark::kMillisecond);

void BM_HoldApplyStyle(benchmark::State& state) {
    const files::Style style = files::factoryStyles().front();
    measureHold(state, nullptr, [&style](app::Lyrane& app) { app.applyStyle(style); });
}
BENCHMARK(BM_HoldApplyStyle)->Unit(benchmark::kMillisecond);

void BM_ImportMidiWholeCall(benchmark::State& state) {
    const std::string bytes = fullProjectMidi();
    measureHold(state, nullptr, [&bytes](app::Lyrane& app) { app.importMidiFile(bytes); }, Call::TakesLockItself);
}
BENCHMARK(BM_ImportMidiWholeCall)->Unit(benchmark::kMillisecond);

void BM_HoldClearAllSlots(benchmark::State& state) {
    app::ClearScope scope;
    scope.original = scope.captured = scope.build = scope.automation = scope.slotSound = scope.drumPatterns = true;
    scope.allSlots = true;
    measureHold(state, nullptr, [&scope](app::Lyrane& app) { app.clearParts(scope); });
}
BENCHMARK(BM_HoldClearAllSlots)->Unit(benchmark::kMillisecond);

void BM_HoldSwitchSound(benchmark::State& state) {
    measureHold(state, nullptr, [](app::Lyrane& app) { app.loadLibrarySound(5); });
}
BENCHMARK(BM_HoldSwitchSound)->Unit(benchmark::kMillisecond);

void BM_KeepSoundWholeCall(benchmark::State& state) {
    measureHold(state, withPresetFolder, [](app::Lyrane& app) { app.keepSoundAsPreset(); }, Call::TakesLockItself);
}
BENCHMARK(BM_KeepSoundWholeCall)->Unit(benchmark::kMillisecond);

void BM_ImportPresetWholeCall(benchmark::State& state) {
    std::string text;
    {
        FullSession session;
        text = files::soundPresetText(session.app->slots[1].sound);
    }
    measureHold(state, withPresetFolder, [&text](app::Lyrane& app) { app.importPreset(text); },
                Call::TakesLockItself);
}
BENCHMARK(BM_ImportPresetWholeCall)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lr8

/*
 * Times turning a full project into text, building the default document, reading the text over
 * those defaults, and loading the text into a session. Every benchmark builds its FullSession
 * before the timing loop, so filling it is not measured. The two reading benchmarks also make
 * their input text there, leaving only the read or the load in the figures.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "files/project/project_json.h"
#include "model/storage/key_value_storage.h"
#include "session/lyrane.h"
#include "session/random.h"
#include "support/full_project.h"
#include "support/recording_engine_io.h"

// Project capture + write, and read + apply: autosave runs them every 5 s under the
// model lock, so each should stay well under 50 ms for a full project.
namespace lr8 {
namespace {

struct FullSession {
    FullSession() {
        app = std::make_unique<app::Lyrane>(&io, &queue, &storage, nullptr,
                                            makeRandomFunction(std::make_shared<Random>(0, 0)));
        test::fillFullProject(*app);
    }
    // Order matters: io takes the queue's address and app is given pointers to all three, so app
    // comes last and is destroyed first, while they still exist.
    app::TimerQueue queue;
    model::KeyValueStorage storage{""};
    test::RecordingEngineIo io{&queue};
    std::unique_ptr<app::Lyrane> app;
};

void BM_ProjectCaptureAndWrite(benchmark::State& state) {
    FullSession session;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = session.app->projectText();
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ProjectCaptureAndWrite)->Unit(benchmark::kMillisecond);

void BM_DefaultProject(benchmark::State& state) {
    FullSession session;
    for (auto _ : state) {
        // A new document each pass, so its construction and destruction count in the time too.
        files::ProjectDocument document;
        session.app->defaultProject(document);
        benchmark::DoNotOptimize(document.music.tempo);
    }
}
BENCHMARK(BM_DefaultProject)->Unit(benchmark::kMillisecond);

// The full project read over the default document.
void BM_ProjectRead(benchmark::State& state) {
    FullSession session;
    files::ProjectDocument document, defaults;
    session.app->captureProject(document);
    const std::string text = document.toText();
    // The defaults are built once and reused by every pass; BM_DefaultProject gives their cost.
    session.app->defaultProject(defaults);
    for (auto _ : state) {
        files::ProjectDocument read;
        const files::LoadReport report = files::readProjectText(text, defaults, read);
        benchmark::DoNotOptimize(report.ok);
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ProjectRead)->Unit(benchmark::kMillisecond);

// Loading a full project: read over the default document, then applied.
void BM_ProjectReadAndApply(benchmark::State& state) {
    FullSession session;
    const std::string text = session.app->projectText();
    // Already full from its constructor, so even the first pass loads over a full project, as
    // later ones do.
    FullSession target;
    for (auto _ : state) {
        const files::LoadReport report = target.app->loadProjectText(text);
        benchmark::DoNotOptimize(report.ok);
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ProjectReadAndApply)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lr8

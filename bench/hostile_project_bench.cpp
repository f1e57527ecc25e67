#include <benchmark/benchmark.h>

#include <string>

#include "project_open_bench_util.h"
#include "support/hostile_projects.h"

// Opening projects of 40 and 128 MB whose bulk is one list of small values
// where a file may bring what the program never wrote: a top-level member
// this program does not know (carried to the next save) and a member inside
// a pattern's part (read past); beside them the program's own largest
// documents (as in largest_project_bench), whose patterns are kept as text.
// Time and peak memory (peak_MB: the process; open_MB: above its size at the
// start, which holds the text), through the session and in the File menu, and
// the autosave tick of what opened. Measured, not asserted.
namespace lr8 {
namespace {

enum Kind : int { UnknownMember = 0, PatternPart = 1, LargestProgramsNumbers = 2, LargestLongestNumbers = 3 };

const std::string& textOf(benchmark::State& state) {
    static std::string text;
    static std::pair<std::int64_t, std::int64_t> made{-1, -1};
    const std::pair<std::int64_t, std::int64_t> asked{state.range(0), state.range(1)};
    if (made != asked) {
        std::string().swap(text);
        switch (asked.first) {
            case UnknownMember: text = test::hostileProject(test::kUnknownMember, asked.second << 20); break;
            case PatternPart: text = test::hostileProject(test::kPatternPart, asked.second << 20); break;
            default: text = bench::largestText(asked.first == LargestLongestNumbers); break;
        }
        made = asked;
    }
    return text;
}

void label(benchmark::State& state) {
    switch (state.range(0)) {
        case UnknownMember: state.SetLabel("an unknown member"); break;
        case PatternPart: state.SetLabel("a member inside a pattern's part"); break;
        case LargestProgramsNumbers: state.SetLabel("the program's own largest, its numbers"); break;
        default: state.SetLabel("the program's own largest, longest numbers"); break;
    }
}

void kinds(benchmark::internal::Benchmark* b) {
    for (int kind : {UnknownMember, PatternPart}) {
        for (int mb : {40, 128}) b->Args({kind, mb});
    }
    b->Args({LargestProgramsNumbers, 0})->Args({LargestLongestNumbers, 0});
    b->Unit(benchmark::kMillisecond)->Iterations(2);
}

void BM_ProjectOpen(benchmark::State& state) {
    bench::openThroughTheSession(state, textOf(state));
    label(state);
}
BENCHMARK(BM_ProjectOpen)->Apply(kinds);

void BM_ProjectOpenInTheFileMenu(benchmark::State& state) {
    bench::openInTheFileMenu(state, textOf(state));
    label(state);
}
BENCHMARK(BM_ProjectOpenInTheFileMenu)->Apply(kinds);

// What an opened project costs every five seconds after a change: the
// autosave tick (a project refused leaves nothing to tick for).
void BM_ProjectAutosaveTick(benchmark::State& state) {
    bench::autosaveTicks(state, textOf(state));
    label(state);
}
BENCHMARK(BM_ProjectAutosaveTick)
    ->Args({UnknownMember, 40})
    ->Args({UnknownMember, 128})
    ->Args({LargestLongestNumbers, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
}  // namespace lr8

#include <benchmark/benchmark.h>

#include <string>

#include "model/pattern.h"
#include "project_open_bench_util.h"
#include "support/hostile_projects.h"

// Opening projects whose bulk is one kind of content a file may bring that
// the program never wrote: small values in a top-level member this program
// does not know (carried to the next save) and in a member inside a
// pattern's part (read past); note lists past their bound of 1,024 notes,
// in the writer's own form and as the least JSON that reads as a note
// ("{}"), in a pattern's notes and in the undo lists of "xf" and "chaos";
// carried text that the writer would write larger (raw control bytes, and
// numbers such as 9e20 that take 21 digits as the writer writes them); a
// repeated key at each of 190 nested levels of a carried member; undo lists
// of notes that the writer writes half again as large (a start of 9e20 takes
// 21 digits), past 128 MB, which Open says. Beside them
// the program's own largest documents (as in largest_project_bench), whose
// patterns are kept as text. Time and peak memory (peak_MB: the process;
// open_MB: above its size at the start, which holds the text), through the
// session and in the File menu, and the autosave tick of what opened.
// Measured, not asserted.
namespace lr8 {
namespace {

enum Kind : int {
    UnknownMember = 0,
    PatternPart = 1,
    LargestProgramsNumbers = 2,
    LargestLongestNumbers = 3,
    XfUndoEmptyNotes = 4,      // twenty undo lists of "{}" notes
    ChaosUndoEmptyNotes = 5,   // the same in the twist state
    PartWrittenNotes = 6,      // one list of notes as the writer writes them
    CarriedControlBytes = 7,   // strings of raw 0x01 bytes in an unknown member
    CarriedLongNumbers = 8,    // 9e20, written with 21 digits
    NestedRepeatedKeys = 9,    // 190 levels of "r":0,"r":0 around small values
    OneRepeatedKeyLevel = 10,  // the same at one level, beside it
    LongNumberNotes = 11,      // undo lists of 1,024 notes starting at 9e20, written with 21 digits
};

std::string makeText(Kind kind, std::size_t bytes) {
    switch (kind) {
        case UnknownMember: return test::hostileProject(test::kUnknownMember, bytes);
        case PatternPart: return test::hostileProject(test::kPatternPart, bytes);
        case XfUndoEmptyNotes:
        case ChaosUndoEmptyNotes: {
            const test::HostilePlace& place = kind == XfUndoEmptyNotes ? test::kXfUndo : test::kChaosUndo;
            return test::projectWith(place, test::noteLists(place, test::kEmptyNote, 20, bytes));
        }
        case PartWrittenNotes:
            return test::projectWith(test::kPartNotes, test::noteLists(test::kPartNotes, test::kWrittenNote, 1, bytes));
        case CarriedControlBytes:
            return test::projectWith(test::kUnknownMember,
                                     test::repeated("\"" + std::string(1000, '\x01') + "\"", bytes));
        case CarriedLongNumbers: return test::projectWith(test::kUnknownMember, test::repeated("9e20", bytes));
        case LongNumberNotes: {
            const std::string note = R"({"s":9e20,"l":1,"p":60,"v":1})";
            const auto lists = static_cast<int>(bytes / ((note.size() + 1) * model::kPatternNoteLimit));
            return test::projectWith(test::kXfUndo, test::noteLists(test::kXfUndo, note, lists, bytes));
        }
        case NestedRepeatedKeys:
        case OneRepeatedKeyLevel:
            return test::projectWith(
                test::kUnknownMember,
                test::nestedRepeatedKeys(kind == NestedRepeatedKeys ? 190 : 1, test::smallValues(bytes)));
        default: return bench::largestText(kind == LargestLongestNumbers);
    }
}

const std::string& textOf(benchmark::State& state) {
    static std::string text;
    static std::pair<std::int64_t, std::int64_t> made{-1, -1};
    const std::pair<std::int64_t, std::int64_t> asked{state.range(0), state.range(1)};
    if (made != asked) {
        std::string().swap(text);
        text = makeText(static_cast<Kind>(asked.first), static_cast<std::size_t>(asked.second) << 20);
        made = asked;
    }
    return text;
}

void label(benchmark::State& state) {
    switch (state.range(0)) {
        case UnknownMember: state.SetLabel("an unknown member"); break;
        case PatternPart: state.SetLabel("a member inside a pattern's part"); break;
        case LargestProgramsNumbers: state.SetLabel("the program's own largest, its numbers"); break;
        case LargestLongestNumbers: state.SetLabel("the program's own largest, longest numbers"); break;
        case XfUndoEmptyNotes: state.SetLabel("20 xf undo lists of {} notes"); break;
        case ChaosUndoEmptyNotes: state.SetLabel("20 chaos undo lists of {} notes"); break;
        case PartWrittenNotes: state.SetLabel("a pattern's notes as the writer writes them"); break;
        case CarriedControlBytes: state.SetLabel("carried control bytes"); break;
        case CarriedLongNumbers: state.SetLabel("carried 9e20 numbers"); break;
        case NestedRepeatedKeys: state.SetLabel("repeated keys 190 levels deep"); break;
        case OneRepeatedKeyLevel: state.SetLabel("repeated keys at one level"); break;
        default: state.SetLabel("undo lists of notes starting at 9e20"); break;
    }
}

void kinds(benchmark::internal::Benchmark* b) {
    for (int kind : {UnknownMember, PatternPart}) {
        for (int mb : {40, 128}) b->Args({kind, mb});
    }
    b->Args({LargestProgramsNumbers, 0})->Args({LargestLongestNumbers, 0});
    b->Args({XfUndoEmptyNotes, 57})->Args({ChaosUndoEmptyNotes, 57})->Args({PartWrittenNotes, 120});
    b->Args({CarriedControlBytes, 100})->Args({CarriedLongNumbers, 30});
    b->Args({NestedRepeatedKeys, 40})->Args({OneRepeatedKeyLevel, 40})->Args({LongNumberNotes, 100});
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

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "files/project/project_file.h"
#include "files/project/project_json.h"
#include "json/value.h"
#include "support/allocation_counter.h"  // the one source file of files_tests that replaces operator new
#include "support/best_time.h"
#include "support/hostile_projects.h"
#include "support/project_documents.h"
#include "support/sanitized_build.h"

// What reading a project costs in memory, whatever the file holds, and the
// parts it carries unread written back as the tree of them would be.
namespace lr8::files {
namespace {

constexpr std::size_t kMB = 1024 * 1024;
const std::string kTooManyValues = "the project holds more than two million values, too many to open";

struct MeasuredRead {
    LoadReport report;
    long long peak = 0;  // bytes of heap above the start, at the most
};

MeasuredRead readMeasured(const std::string& text, const ProjectDocument& defaults, ProjectDocument& document) {
    const test::HeapPeak heap;
    LoadReport report = readProjectText(text, defaults, document);
    return {std::move(report), heap.bytesAbove()};
}

// Four million small values: 400 MB and more as a tree. A part carried
// unread costs its text once or twice more; any other stops at the value
// budget, a tree of two million values, and is refused: here one read before
// the patterns and one inside a pattern.
TEST(ProjectReader, AFileOfSmallValuesCostsItsTextOrIsRefusedAtTheBudget) {
    const ProjectDocument defaults = test::freshDocument();
    std::vector<std::pair<test::HostilePlace, bool>> places = {{test::kPatternPart, false},
                                                               {test::kSoundMember, false}};
    for (const test::HostilePlace& place : test::kCarriedPlaces) places.push_back({place, true});
    for (const auto& [place, carried] : places) {
        SCOPED_TRACE(place.name);
        const std::string text = test::hostileProject(place, 8 * kMB);
        ProjectDocument document;
        const auto [report, peak] = readMeasured(text, defaults, document);
        if (carried) {
            EXPECT_TRUE(report.ok) << (report.errors.empty() ? "" : report.errors[0]);
            EXPECT_LT(peak, static_cast<long long>(3 * text.size())) << peak / kMB << " MB";
            // Written back whole: the text moves the key under "extensions" at most.
            EXPECT_NEAR(static_cast<double>(document.toText().size()), static_cast<double>(text.size()), 16);
        } else {
            EXPECT_EQ(report.errors, std::vector<std::string>{kTooManyValues});
            EXPECT_LT(peak, static_cast<long long>(512 * kMB)) << peak / kMB << " MB";
        }
    }
}

// What a pattern's automation lane carries stays with the pattern, so the
// patterns of a project share its budget: 48 patterns of 50,000 values each
// (each far below the budget alone) are refused together.
TEST(ProjectReader, ThePatternsOfAProjectShareItsBudget) {
    json::Value root = test::parsed(test::freshDocument().toText());
    std::vector<std::string> marks;
    for (const char* set : {"original", "captured", "build"}) {
        for (int k = 0; k < 16; ++k) {
            marks.push_back("\x01lane" + std::to_string(marks.size()));
            test::memberAt(root, std::string("music.slots.0.sets.") + set + "." + std::to_string(k) + ".automation") =
                json::Value(marks.back());
        }
    }
    std::string text = json::stringifyJson(root, 0);
    const std::string lane = R"({"knobPitchBend":{"points":[],"bulk":)" + test::smallValues(100000) + "}}";
    for (const std::string& mark : marks) {
        const std::string written = "\"\\u0001" + mark.substr(1) + "\"";
        text.replace(text.find(written), written.size(), lane);
    }
    ProjectDocument document;
    const LoadReport report = readProjectText(text, test::freshDocument(), document);
    EXPECT_EQ(report.errors, std::vector<std::string>{kTooManyValues});
}

// Texts a writer rewrites (repeated keys, numbers and escapes of other
// spellings) in every place a project carries unread: the next save writes
// them no larger than they came but for what is not JSON (.5, nan, a raw
// control byte), its text reads back as the tree of them would, and reading
// that writes it again.
TEST(ProjectReader, CarriedPartsReadBackAsTheirTreeNoLargerThanTheyCame) {
    const char* const bulks[] = {
        R"([ 1.50, -0, 1E3, .5, +2, 0x10, nan, 1e400, "\u00e9\/\u0001", {"a":1, "b":[], "a":{"c":2,"c":3}} ])",
        R"({"k0":0,"k1":1,"k2":2,"k3":3,"k4":4,"k5":5,"k6":6,"k7":7,"k8":8,"k9":9,"k10":10,"k11":11,"k12":12,)"
        R"("k13":13,"k14":14,"k15":15,"k16":16,"k3":"again","\u006b5":"escaped"})",
        R"([9e20, 1e-7, "\ud83d\ude00", 0.10])",
    };
    const ProjectDocument defaults = test::freshDocument();
    for (const test::HostilePlace& place : test::kCarriedPlaces) {
        for (const char* bulk : bulks) {
            SCOPED_TRACE(std::string(place.name) + ": " + bulk);
            const std::string text = test::projectWith(place, bulk);
            ProjectDocument fromTree, fromText, again;
            LoadReport treeReport;
            projectFromJson(treeReport, test::parsed(text), defaults, fromTree);
            const LoadReport textReport = readProjectText(text, defaults, fromText);
            ASSERT_TRUE(textReport.ok);
            EXPECT_EQ(textReport.warnings, treeReport.warnings);
            const std::string written = fromText.toText();
            EXPECT_EQ(json::stringifyJson(test::parsed(written), 0), fromTree.toText());
            EXPECT_LE(written.size(), text.size() + 16) << "written back at most as large, the key moved";
            ASSERT_TRUE(readProjectText(written, defaults, again).ok);
            EXPECT_EQ(again.toText(), written);
        }
    }
}

// Carried numbers are written as they came: 9e20 stays four bytes, not the
// 21 digits the writer makes of it, so a project that opens can be saved. A
// raw control byte in a carried string is not JSON and becomes six bytes:
// where that takes the project past the bound it could never be saved, and
// it is refused at once, at the cost of its text.
TEST(ProjectReader, WhatIsCarriedIsWrittenBackWithinTheBound) {
    const ProjectDocument defaults = test::freshDocument();
    struct Case {
        const char* name;
        std::string bulk;
        bool opens;
        std::size_t peakInTexts;  // the most the read may cost, in texts
    };
    const std::string controls = "\"" + std::string(1000, '\x01') + "\"";
    const Case cases[] = {
        {"numbers of 21 digits", test::repeated("9e20", 8 * kMB), true, 2},
        // The text, and what it carries written: six times the control bytes.
        {"control bytes within the bound", test::repeated(controls, 8 * kMB), true, 7},
        // Not even its text again.
        {"control bytes past the bound", test::repeated(controls, 26 * kMB), false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = test::projectWith(test::kUnknownMember, c.bulk);
        ProjectDocument document;
        const auto [report, peak] = readMeasured(text, defaults, document);
        if (!c.opens) {
            EXPECT_EQ(report.errors,
                      std::vector<std::string>{"the file holds text that is not JSON, and written as "
                                               "JSON it is larger than 128 MB, too large to be a project"});
            EXPECT_LT(peak, static_cast<long long>(c.peakInTexts * text.size())) << peak / kMB << " MB";
            continue;
        }
        ASSERT_TRUE(report.ok) << report.errors[0];
        EXPECT_LT(peak, static_cast<long long>(c.peakInTexts * text.size())) << peak / kMB << " MB";
        const std::string written = document.toText();
        const auto controlBytes = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\x01'));
        EXPECT_LE(written.size(), text.size() + 5 * controlBytes + 16) << "no larger but for the control bytes";
        ProjectDocument again;
        ASSERT_TRUE(readProjectText(written, defaults, again).ok);
        EXPECT_EQ(again.toText(), written);
    }
}

// Every note list stops at 1,024 notes as it is read, however many it holds
// and in whatever form: a file of many undo lists costs about its text, and
// the notes left out are counted for each pattern by its kind of list.
TEST(ProjectReader, NoteListsPastTheBoundAreCutAsTheyAreRead) {
    const ProjectDocument defaults = test::freshDocument();
    struct Case {
        test::HostilePlace place;
        const char* note;
        int lists;
        model::NoteListKind kind;
    };
    const Case cases[] = {
        {test::kXfUndo, test::kEmptyNote, 20, model::NoteListKind::UndoHistory},
        {test::kChaosUndo, test::kEmptyNote, 20, model::NoteListKind::Twist},
        {test::kPartNotes, test::kWrittenNote, 1, model::NoteListKind::Pattern},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place.name);
        const std::string text = test::projectWith(c.place, test::noteLists(c.place, c.note, c.lists, 8 * kMB));
        const std::string list = test::repeated(c.note, 8 * kMB / static_cast<std::size_t>(c.lists));
        const std::size_t perList = (list.size() - 1) / (std::strlen(c.note) + 1);
        ProjectDocument document;
        const auto [report, peak] = readMeasured(text, defaults, document);
        ASSERT_TRUE(report.ok) << report.errors[0];
        EXPECT_LT(peak, static_cast<long long>(3 * text.size())) << peak / kMB << " MB";
        const model::Pattern& pattern = *document.music.slots[0].original[0];
        std::vector<std::size_t> sizes;
        if (c.lists == 1) sizes.push_back(pattern.part.notes.size());
        if (pattern.xfBlock) {
            for (const model::NoteList& step : pattern.xfBlock->undo) sizes.push_back(step.notes.size());
        }
        if (pattern.chaos) {
            for (const model::NoteLine& line : pattern.chaos->undo) sizes.push_back(line.size());
        }
        EXPECT_EQ(sizes, std::vector<std::size_t>(static_cast<std::size_t>(c.lists), model::kPatternNoteLimit));
        const std::size_t leftOut = static_cast<std::size_t>(c.lists) * (perList - model::kPatternNoteLimit);
        ASSERT_EQ(document.notesLeftOut.size(), 1u);
        const PatternNotesLeftOut& cut = document.notesLeftOut[0];
        EXPECT_EQ(std::tuple(cut.slotNumber, cut.set, cut.patternNumber), std::tuple(1, 0u, 1u));
        model::NotesLeftOut expected;
        expected.add(c.kind, leftOut);
        EXPECT_EQ(cut.counts.byKind, expected.byKind);
    }
}

// A carried part whose objects each repeat a key costs about what one whose
// objects do not costs: how each such object settles is kept in one compact
// record, not a record of its own per object. 127 MB, the largest project
// there is, of `{"":0,"":0}` against `{"":0,"b":0}`: within 1 GB above the
// text and within twice the control's time (the thread's own CPU time).
TEST(ProjectReader, ObjectsThatRepeatAKeyReadWithinTheBoundNearTheControlsTime) {
    // Two minutes under the sanitizer for figures that are its own; the
    // record's paths are read under it at every size in the parser's tests.
    if (test::kUnderAddressSanitizer) GTEST_SKIP() << "time and memory measured in the release build";
    const ProjectDocument defaults = test::freshDocument();
    struct Case {
        const char* object;
        MeasuredRead read;
        double ms = 0;
    };
    Case cases[] = {{R"({"":0,"b":0})", {}}, {R"({"":0,"":0})", {}}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.object);
        const std::string text = test::projectWith(test::kUnknownMember, test::repeated(c.object, 127 * kMB));
        // The better of two: a loaded machine's caches lengthen one run now and then.
        c.ms = test::bestMilliseconds(2, [&] {
            ProjectDocument document;
            c.read = readMeasured(text, defaults, document);
        });
        EXPECT_TRUE(c.read.report.ok) << (c.read.report.errors.empty() ? "" : c.read.report.errors[0]);
    }
    const Case& control = cases[0];
    const Case& repeating = cases[1];
    RecordProperty("control_ms", static_cast<int>(control.ms));
    RecordProperty("repeating_ms", static_cast<int>(repeating.ms));
    RecordProperty("repeating_peak_mb", static_cast<int>(repeating.read.peak / kMB));
    EXPECT_LT(repeating.read.peak, static_cast<long long>(1024 * kMB)) << repeating.read.peak / kMB << " MB";
    // A record of some 5 bytes an object keeps the repeating file near the
    // control's time (0.9 to 1.2 times it with the machine loaded); one of
    // 24 bytes an object took up to 2.7 times, a record per object 5.7.
    EXPECT_LT(repeating.ms, 2 * control.ms) << repeating.ms << " ms against " << control.ms << " ms";
}

}  // namespace
}  // namespace lr8::files

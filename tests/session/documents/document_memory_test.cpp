#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "files/project/project_json.h"
#include "json/value.h"
#include "json/value_budget.h"
#include "session/documents/session_document.h"
#include "support/allocation_counter.h"  // the one source file of session_tests that replaces operator new
#include "support/headless_lyrane.h"
#include "support/hostile_projects.h"
#include "support/largest_project.h"

// What opening a project and reading the stored session cost in memory,
// whatever the text holds: parts carried unread cost about their text, note
// lists stop at their bound as they are read, and anything else stops at the
// value budget (a tree of two million values) and is refused, instead of a
// tree of fifty times the text.
namespace lr8::app {
namespace {

using test::HeadlessLyrane;

constexpr std::size_t kMB = 1024 * 1024;
constexpr long long kBudgetTreeBytes = 512 * kMB;  // more than a tree of two million values costs

struct MeasuredLoad {
    files::LoadReport report;
    long long peak = 0;  // bytes of heap above the start, at the most
};

MeasuredLoad loadMeasured(Lyrane& app, const std::string& text) {
    const test::HeapPeak heap;
    files::LoadReport report = app.loadProjectText(text);
    return {std::move(report), heap.bytesAbove()};
}

// Four million small values, 400 MB and more as a tree.
TEST(DocumentMemory, AProjectOfSmallValuesOpensAtTheCostOfItsTextOrIsRefused) {
    for (const auto& [place, carried] : {std::pair{test::kUnknownMember, true}, {test::kPatternPart, false}}) {
        SCOPED_TRACE(place.name);
        const std::string text = test::hostileProject(place, 8 * kMB);
        HeadlessLyrane h;
        h.app->setTempo(97);
        const auto [report, peak] = loadMeasured(*h.app, text);
        if (carried) {
            ASSERT_TRUE(report.ok) << report.errors[0];
            EXPECT_LT(peak, static_cast<long long>(4 * text.size())) << peak / kMB << " MB";
            const test::HeapPeak heap;
            const std::size_t bulk = text.size() - test::projectWith(place, "[]").size();
            EXPECT_GT(h.app->projectText().size(), bulk) << "written back with its bulk";
            EXPECT_LT(heap.bytesAbove(), static_cast<long long>(3 * text.size())) << "a snapshot of the work";
            // The autosave's capture, made under the model lock every five
            // seconds, takes what the project carries without copying it.
            const test::HeapPeak capture;
            files::ProjectDocument captured;
            h.app->captureProject(captured);
            EXPECT_LT(capture.bytesAbove(), static_cast<long long>(kMB)) << capture.bytesAbove() / kMB << " MB";
        } else {
            EXPECT_FALSE(report.ok);
            EXPECT_LT(peak, kBudgetTreeBytes) << peak / kMB << " MB";
            EXPECT_EQ(h.app->bpm, 97) << "the session as it was";
        }
    }
}

// The stored session goes through the same reader, its patterns kept as text
// and read one by one on one budget: a session past it (here by what one
// pattern's automation lane carries) is set aside as unreadable.
TEST(DocumentMemory, AStoredSessionOfSmallValuesIsSetAside) {
    const std::string session = json::stringifyJson(HeadlessLyrane().app->sessionValue(), 0);
    const std::string text =
        test::documentWith(session, "slots.0.song.5.automation", R"({"knobPitchBend":{"points":[],"bulk":@}})",
                           test::smallValues(8 * kMB));
    long long peak = 0;
    {
        const test::HeapPeak heap;
        HeadlessLyrane h({{Lyrane::kSessionName, text}});
        peak = heap.bytesAbove();
        EXPECT_TRUE(h.storage.get(unreadableSessionKey(0)) == text) << "kept aside";
        EXPECT_EQ(h.hooks.calls("sessionUnreadable").size(), 1u);
    }
    EXPECT_LT(peak, kBudgetTreeBytes) << peak / kMB << " MB";
}

// Undo lists of the least JSON that reads as a note, each far past the bound:
// opened with every list cut to 1,024 notes as it is read, at about the cost
// of the text, the notes left out said in the report.
TEST(DocumentMemory, UndoListsPastTheBoundOpenCutAtAboutTheCostOfTheirText) {
    for (const auto& [place, kind] :
         {std::pair{test::kXfUndo, "its undo history"}, std::pair{test::kChaosUndo, "its twist lines"}}) {
        SCOPED_TRACE(place.name);
        const std::string list = test::repeated(test::kEmptyNote, 8 * kMB / 20);
        const std::string text = test::projectWith(place, test::noteLists(place, test::kEmptyNote, 20, 8 * kMB));
        HeadlessLyrane h;
        const auto [report, peak] = loadMeasured(*h.app, text);
        ASSERT_TRUE(report.ok) << report.errors[0];
        EXPECT_LT(peak, static_cast<long long>(4 * text.size())) << peak / kMB << " MB";
        const model::Pattern& pattern = *h.app->slots[0].original[0];
        std::vector<std::size_t> sizes;
        if (pattern.xfBlock) {
            for (const model::NoteList& step : pattern.xfBlock->undo) sizes.push_back(step.notes.size());
        }
        if (pattern.chaos) {
            for (const model::NoteLine& line : pattern.chaos->undo) sizes.push_back(line.size());
        }
        EXPECT_EQ(sizes, std::vector<std::size_t>(20, model::kPatternNoteLimit));
        const std::size_t leftOut = 20 * ((list.size() - 1) / 3 - model::kPatternNoteLimit);
        EXPECT_NE(std::find(report.warnings.begin(), report.warnings.end(),
                            "BASS ORIGINAL P1, " + std::string(kind) + ": " + std::to_string(leftOut) +
                                " notes past 1024, the most a pattern takes, left out"),
                  report.warnings.end());
    }
}

// The worst document the program itself writes: all 192 patterns with every
// list at its limit (1,024 notes in slot 1's P1 of each set, DIV velocities in
// every undo step, memory, stored original and edit in progress, a pending
// TWIST IT result, every automation lane, sixteen FORM segments), the copies'
// note lists left empty so that the test stays small: a list, empty or full,
// costs the budget the same (the writer's lists build no tree). It opens, at
// less than half the budget.
TEST(DocumentMemory, TheWorstDocumentTheProgramWritesOpensWithHalfTheBudgetToSpare) {
    HeadlessLyrane made;
    made.queue.advance(10000);
    made.app->ensureEngine();
    test::fillPatternsToTheirLimits(*made.app);
    test::copyFullPatterns(*made.app, 192, false);
    const std::string text = made.app->projectText();

    files::ProjectDocument defaults, document;
    made.app->defaultProject(defaults);
    json::ValueBudget budget;
    ASSERT_TRUE(files::readProjectText(text, defaults, document, budget).ok);
    std::printf("%zu values of a budget of %zu: %.2f times to spare; %.1f MB\n", budget.taken(),
                json::ValueBudget::kValues, static_cast<double>(json::ValueBudget::kValues) / budget.taken(),
                static_cast<double>(text.size()) / kMB);
    EXPECT_LE(2 * budget.taken(), json::ValueBudget::kValues);
    EXPECT_TRUE(document.notesLeftOut.empty());
    EXPECT_EQ(document.toText(), text) << "read back whole";

    HeadlessLyrane h;
    const auto [report, peak] = loadMeasured(*h.app, text);
    ASSERT_TRUE(report.ok) << report.errors[0];
    EXPECT_LT(peak, static_cast<long long>(8 * text.size())) << peak / kMB << " MB";
}

}  // namespace
}  // namespace lr8::app

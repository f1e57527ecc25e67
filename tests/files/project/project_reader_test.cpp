#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/project/project_json.h"
#include "json/value.h"
#include "support/allocation_counter.h"  // the one source file of files_tests that replaces operator new
#include "support/hostile_projects.h"
#include "support/project_documents.h"

// What reading a project costs in memory, whatever the file holds, and the
// parts it carries unread written back as the tree of them would be.
namespace lr8::files {
namespace {

constexpr std::size_t kMB = 1024 * 1024;
const std::string kTooManyValues =
    "the project holds more than a million values outside its note lists, too many to open";

// Four million small values: 400 MB and more as a tree. A part carried
// unread costs its text once or twice more (the text grows as it is written);
// any other stops at the value budget, a tree of a million values, and is
// refused: here one read before the patterns and one inside a pattern.
TEST(ProjectReader, AFileOfSmallValuesCostsItsTextOrIsRefusedAtTheBudget) {
    const ProjectDocument defaults = test::freshDocument();
    std::vector<std::pair<test::HostilePlace, bool>> places = {{test::kPatternPart, false},
                                                               {test::kSoundMember, false}};
    for (const test::HostilePlace& place : test::kCarriedPlaces) places.push_back({place, true});
    for (const auto& [place, carried] : places) {
        SCOPED_TRACE(place.name);
        const std::string text = test::hostileProject(place, 8 * kMB);
        ProjectDocument document;
        LoadReport report;
        long long peak = 0;
        {
            const test::HeapPeak heap;
            report = readProjectText(text, defaults, document);
            peak = heap.bytesAbove();
        }
        if (carried) {
            EXPECT_TRUE(report.ok) << (report.errors.empty() ? "" : report.errors[0]);
            EXPECT_LT(peak, static_cast<long long>(3 * text.size())) << peak / kMB << " MB";
            // Written back whole: the text moves the key under "extensions" at most.
            EXPECT_NEAR(static_cast<double>(document.toText().size()), static_cast<double>(text.size()), 16);
        } else {
            EXPECT_EQ(report.errors, std::vector<std::string>{kTooManyValues});
            EXPECT_LT(peak, static_cast<long long>(256 * kMB)) << peak / kMB << " MB";
        }
    }
}

// What a pattern's automation lane carries stays with the pattern, so the
// patterns of a project share its budget: 48 patterns of 25,000 values each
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
    const std::string lane = R"({"knobPitchBend":{"points":[],"bulk":)" + test::smallValues(50000) + "}}";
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
// what the tree of them would have written, and reading that writes it again.
TEST(ProjectReader, CarriedPartsAreWrittenAsTheirTreeWouldBe) {
    const char* const bulks[] = {
        R"([ 1.50, -0, 1E3, .5, +2, 0x10, nan, 1e400, "\u00e9\/\u0001", {"a":1, "b":[], "a":{"c":2,"c":3}} ])",
        R"({"k0":0,"k1":1,"k2":2,"k3":3,"k4":4,"k5":5,"k6":6,"k7":7,"k8":8,"k9":9,"k10":10,"k11":11,"k12":12,)"
        R"("k13":13,"k14":14,"k15":15,"k16":16,"k3":"again","\u006b5":"escaped"})",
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
            EXPECT_EQ(written, fromTree.toText());
            ASSERT_TRUE(readProjectText(written, defaults, again).ok);
            EXPECT_EQ(again.toText(), written);
        }
    }
}

}  // namespace
}  // namespace lr8::files

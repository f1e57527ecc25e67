#include <gtest/gtest.h>

#include <random>
#include <string>

#include "files/project/project_json.h"
#include "support/project_documents.h"
#include "support/text_mutation.h"

// Mutated project texts fed to the reader: never a fault (the sanitizer build
// runs this too); whatever it accepts is whole and writes back to a text
// that reads again to itself.
namespace lr8::files {
namespace {

// A document touching most fields, its pattern lists cut to two entries so
// that a mutant is quick to read and the list warnings are exercised too.
std::string seedText() {
    ProjectDocument document = test::freshDocument();
    document.music.lanes = {{"knobModWheel", "smooth", "c", 20}};
    document.music.drums.chip = test::parsed(R"({"on": true, "era": 0.1})");
    document.music.slots[1].form.segments = test::parsed(R"([{"at": 3, "kind": "playback", "src": 1}])");
    document.music.slots[1].playing = "cap";
    document.music.slots[2].voice = test::parsed(R"({"poly": false, "delay": {"on": true}})");
    auto& notes = document.music.slots[0].original[0]->part;
    notes.usesNotes = true;
    notes.notes.push_back(std::make_shared<model::Note>(model::Note{1, 2, 62, 0.7}));
    document.extensions = test::parsed(R"({"later": [1, {"x": null}]})");
    json::Value root = projectToJson(document);
    for (int n = 0; n < 4; ++n) {
        for (const char* set : {"original", "captured", "build"}) {
            auto& items = test::memberAt(root, "music.slots." + std::to_string(n) + ".sets." + set).items;
            items.resize(2);
        }
    }
    return json::stringifyJson(root, 0);
}

TEST(ProjectFuzzTest, MutatedProjectsNeverFaultAndAcceptedOnesAreWhole) {
    const std::string seed = seedText();
    const ProjectDocument defaults = test::freshDocument();
    std::mt19937 random(20261213);
    int accepted = 0;
    for (int i = 0; i < 3000; ++i) {
        const std::string text = test::mutateText(seed, random, test::kProjectMutationPieces);
        ProjectDocument out;
        const LoadReport report = readProjectText(text, defaults, out);
        if (!report.ok) {
            ASSERT_EQ(report.errors.size(), 1u) << "mutant " << i;
            continue;
        }
        ++accepted;
        ASSERT_TRUE(report.errors.empty());
        ASSERT_TRUE(out.editor.activeSlot >= 0 && out.editor.activeSlot <= 3);
        ASSERT_TRUE(out.music.loopFrom >= 1 && out.music.loopFrom <= out.music.loopTo && out.music.loopTo <= 16);
        for (const auto& slot : out.music.slots) {
            ASSERT_TRUE(slot.playing == "orig" || slot.playing == "cap" || slot.playing == "build");
            for (const auto* list : {&slot.original, &slot.captured, &slot.build}) {
                ASSERT_EQ(list->size(), 16u);
            }
        }
        // A number too large for a double reads as infinite and is written
        // as null, so the text settles after one more read.
        std::string written = out.toText();
        for (int round = 0; round < 2; ++round) {
            ProjectDocument again;
            ASSERT_TRUE(readProjectText(written, defaults, again).ok) << "mutant " << i;
            if (round == 1) {
                ASSERT_TRUE(again.toText() == written) << "mutant " << i;
            }
            written = again.toText();
        }
    }
    EXPECT_GT(accepted, 150);
}

}  // namespace
}  // namespace lr8::files

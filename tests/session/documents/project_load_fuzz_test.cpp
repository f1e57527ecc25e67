#include <gtest/gtest.h>

#include <random>
#include <string>

#include "files/project/project_json.h"
#include "support/headless_lyrane.h"
#include "support/project_documents.h"
#include "support/text_mutation.h"

// Mutated project texts loaded into a session: never a fault (the sanitizer
// build runs this too); a refused text leaves the session as it was, and an
// accepted one leaves a session whose project text loads again.
namespace lr8::app {
namespace {

// A session's project with lanes, FORM and a drum chip, its pattern lists
// cut to two entries so that a mutant is quick to load.
std::string seedText() {
    test::HeadlessLyrane h;
    h.app->addLane("knobModWheel");
    h.app->setDrumChip({true, 0.1, 0.33, 0.3});
    SlotSets& sets = h.app->ensureSets(h.app->slots[1]);
    sets.src = "cap";
    sets.segments.push_back({2, "playback", 1, {}, {}, {}, {}});
    json::Value root = test::parsed(h.app->projectText());
    for (int n = 0; n < 4; ++n) {
        for (const char* set : {"original", "captured", "build"}) {
            test::memberAt(root, "music.slots." + std::to_string(n) + ".sets." + set).items.resize(2);
        }
    }
    return json::stringifyJson(root, 0);
}

TEST(ProjectLoadFuzzTest, MutatedProjectsNeverFaultTheSession) {
    const std::string seed = seedText();
    test::HeadlessLyrane h;
    std::mt19937 random(20261212);
    int accepted = 0;
    for (int i = 0; i < 400; ++i) {
        const std::string before = h.app->projectText();
        const files::LoadReport report = h.app->loadProjectText(test::mutateText(seed, random, test::kProjectMutationPieces));
        if (!report.ok) {
            ASSERT_EQ(h.app->projectText(), before) << "mutant " << i;
            continue;
        }
        ++accepted;
        ASSERT_TRUE(h.app->activeSlot >= 0 && h.app->activeSlot <= 3);
        ASSERT_TRUE(h.app->loopLo >= 1 && h.app->loopLo <= h.app->loopHi && h.app->loopHi <= 16);
        test::HeadlessLyrane again;
        ASSERT_TRUE(again.app->loadProjectText(h.app->projectText()).ok) << "mutant " << i;
    }
    EXPECT_GT(accepted, 20);
}

}  // namespace
}  // namespace lr8::app

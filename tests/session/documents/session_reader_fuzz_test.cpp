#include <gtest/gtest.h>

#include <random>
#include <string>

#include "json/value.h"
#include "support/headless_lyrane.h"
#include "support/text_mutation.h"

// Mutated session documents fed to the reader: never a fault (the sanitizer
// build runs this too), and whatever it accepts leaves the object in range
// and writes a document that reads back to itself.
namespace lr8::app {
namespace {

using test::HeadlessLyrane;

const char* const kPieces[] = {
    "null",
    "true",
    "false",
    "0",
    "-1",
    "2.5",
    "1e308",
    "-1e308",
    "1e999",
    "-1e999",
    "17",
    "2147483648",
    "\"\"",
    "\"x\"",
    "[]",
    "{}",
    "[0.5]",
    "[1, 2]",
    "\"cap\"",
    "\"build\"",
    "{\"at\":3,\"kind\":\"playback\"}",
    "\"knobModWheel\"",
    "{\"s\":1,\"l\":1,\"p\":1,\"v\":1}",
    ",",
    ":",
    "\"",
    "{",
    "}",
    "[",
    "]",
    "\\u0000",
    "\xC3",
};

// A session with sets, FORM segments and lanes, its untouched pattern lists
// kept short so that most mutants reach the members around them.
std::string sessionSeedText() {
    HeadlessLyrane h;
    Lyrane& app = *h.app;
    app.addLane("knobModWheel");
    SlotSets& sets = app.ensureSets(app.slots[1]);
    model::FormSegment segment;
    segment.at = 2;
    segment.kind = "playback";
    segment.src = 1;
    segment.vary = model::FormVary{};
    sets.segments = {segment};
    json::Value document = app.sessionValue();
    // Slot 1 keeps its whole ORIGINAL list, so that mutants inside patterns
    // reach the pattern reader.
    std::vector<json::Value>& slotList = document.find("slots")->items;
    for (std::size_t n = 1; n < slotList.size(); ++n) {
        slotList[n].find("song")->items.resize(3);
        if (json::Value* setsObject = slotList[n].find("sets")) {
            setsObject->find("captured")->items.resize(2);
            setsObject->find("build")->items.resize(2);
        }
    }
    return json::stringifyJson(document, 0);
}

bool inPositions(double x) { return x >= 1 && x <= 16; }

TEST(SessionReaderFuzz, MutatedDocumentsNeverFaultAndAcceptedOnesStayInRange) {
    const std::string seed = sessionSeedText();
    std::mt19937 random(20261212);
    HeadlessLyrane h;
    Lyrane& app = *h.app;
    int accepted = 0;
    for (int i = 0; i < 1500; ++i) {
        const std::string text = test::mutateText(seed, random, kPieces);
        json::Value document;
        if (!json::parseJson(text, document)) continue;
        if (!app.readSession(document)) continue;
        ++accepted;
        ASSERT_TRUE(app.activeSlot >= 0 && app.activeSlot < Lyrane::kSlots) << "mutant " << i;
        ASSERT_TRUE(inPositions(app.loopLo) && app.loopLo <= app.loopHi && inPositions(app.loopHi)) << "mutant " << i;
        ASSERT_TRUE(inPositions(app.editingSeq) && inPositions(app.selectedStep)) << "mutant " << i;
        ASSERT_TRUE(inPositions(app.selLo) && app.selLo <= app.editingSeq && app.editingSeq <= app.selHi)
            << "mutant " << i;
        ASSERT_TRUE(app.keyRoot >= 0 && app.keyRoot < 12) << "mutant " << i;
        ASSERT_TRUE(app.devAmount >= 5 && app.devAmount <= 100) << "mutant " << i;
        for (const Slot& slot : app.slots) {
            ASSERT_EQ(slot.original.size(), 16u);
            ASSERT_TRUE(slot.volume >= 0 && slot.volume <= 1.25);
        }
        // What the reader accepted is written so that it reads to itself.
        const std::string written = json::stringifyJson(app.sessionValue(), 0);
        HeadlessLyrane again;
        json::Value reread;
        ASSERT_TRUE(json::parseJson(written, reread));
        ASSERT_TRUE(again.app->readSession(reread)) << "mutant " << i;
        const std::string second = json::stringifyJson(again.app->sessionValue(), 0);
        HeadlessLyrane third;
        json::Value settled;
        ASSERT_TRUE(json::parseJson(second, settled));
        ASSERT_TRUE(third.app->readSession(settled));
        ASSERT_TRUE(json::stringifyJson(third.app->sessionValue(), 0) == second) << "mutant " << i;
    }
    EXPECT_GT(accepted, 50);
}

}  // namespace
}  // namespace lr8::app

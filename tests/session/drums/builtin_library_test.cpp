/*
 * Checks the two built-in drum libraries, beats and kits, at three levels: the raw text against
 * the embedded file, the parsed value against fixed counts, and the kits member by member. The
 * lookup tests compare addresses rather than contents, because callers hold plain references to a
 * shared value that must stay where it is. That rule covers repeated calls, later loads of other
 * names, unknown names and simultaneous calls from several threads.
 */
#include "session/drums/builtin_library.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "model/drum_lanes.h"
#include "resources/embedded_file.h"

namespace lr8::app {
namespace {

TEST(BuiltinLibrary, BothLibrariesParseToTheirCounts) {
    const json::Value& beats = builtinDrumBeats();
    const json::Value& kits = builtinDrumKits();
    ASSERT_EQ(beats.kind, json::Value::Array);
    ASSERT_EQ(kits.kind, json::Value::Array);
    EXPECT_EQ(beats.items.size(), 136u);
    EXPECT_EQ(kits.items.size(), 2u);
}

// Compares the whole text; the last check shows that the closing newline is kept and not trimmed.
TEST(BuiltinLibrary, TextIsTheEmbeddedFileWhole) {
    const std::string text = builtinLibraryText("drum_beats");
    EXPECT_EQ(text, std::string(resources::embeddedFile("drums/drum_beats.json")));
    EXPECT_EQ(text.front(), '[');
    EXPECT_EQ(text.back(), '\n');
}

// Names match exactly: one letter short or in capitals finds nothing. A failed load still gives a
// reference, to a Null value, and asking again for the same name gives the same object.
TEST(BuiltinLibrary, UnknownNameGivesEmptyTextAndNull) {
    EXPECT_EQ(builtinLibraryText("drum_beat"), "");
    EXPECT_EQ(builtinLibraryText("DRUM_BEATS"), "");
    const json::Value& missing = loadBuiltinLibrary("no_such_library");
    EXPECT_EQ(missing.kind, json::Value::Null);
    EXPECT_EQ(&loadBuiltinLibrary("no_such_library"), &missing);
}

// Equal addresses prove that nothing was parsed into a second copy. A container that moves its
// elements when it grows would break the last check.
TEST(BuiltinLibrary, EveryCallerSharesOneParsedValue) {
    const json::Value* first = &builtinDrumBeats();
    EXPECT_EQ(&loadBuiltinLibrary("drum_beats"), first);
    // A library added later must not move the ones already handed out.
    loadBuiltinLibrary("another_missing_library");
    EXPECT_EQ(&builtinDrumBeats(), first);
}

// Run under ThreadSanitizer: first use from many threads at once parses each
// library once and hands every thread the same value.
TEST(BuiltinLibrary, FirstUseFromSeveralThreadsGivesOneValue) {
    constexpr int kThreads = 8;
    // Sized before the threads start, so each thread writes only its own slot and the vectors
    // never reallocate under them. That is why no mutex is needed here.
    std::vector<const json::Value*> beats(kThreads), kits(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            kits[t] = &builtinDrumKits();
            beats[t] = &builtinDrumBeats();
        });
    }
    // Joining makes the threads' writes visible here, so the slots may be read only after this
    // loop.
    for (std::thread& t : threads) t.join();
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(beats[t], &builtinDrumBeats());
        EXPECT_EQ(kits[t], &builtinDrumKits());
    }
}

// The kits as the drum view lists them, every lane with its five mix values and
// its FM voice in the text's member order.
TEST(BuiltinLibrary, KitsCarryNameAboutElevenVoicesAndEcho) {
    struct Expected {
        const char* name;
        const char* about;
        double echoWet;
    };
    const Expected expected[] = {
        {"Boom",
         "deep sine kick with a long tail, two-tone snappy snare, tight metallic hats, flam clap "
         "(808-style)",
         0.2},
        {"Club", "punchy kick with a click, bright noisy snare and clap, crisp hats (909-style)", 0.18},
    };
    // The order counts as well as the names: member i of a voice's objects is compared with entry
    // i of these lists.
    const std::vector<std::string> params = {"level", "tune", "tone", "decay", "send"};
    const std::vector<std::string> fm = {"algo", "pEnv",  "pTime", "ratio", "fmAmt", "fmDec",
                                         "fb",   "warp",  "noise", "dec",   "drive", "blend"};
    const json::Value& kits = builtinDrumKits();
    for (std::size_t k = 0; k < 2; ++k) {
        const json::Value& kit = kits.items[k];
        SCOPED_TRACE(expected[k].name);
        // An assertion rather than an expectation, since the fixed indexes below would run past a
        // shorter list.
        ASSERT_EQ(kit.members.size(), 4u);
        EXPECT_EQ(kit.members[0].key, "name");
        EXPECT_EQ(kit.members[0].value.text, expected[k].name);
        EXPECT_EQ(kit.members[1].value.text, expected[k].about);
        EXPECT_EQ(kit.members[2].key, "voices");
        const json::Value& voices = kit.members[2].value;
        ASSERT_EQ(voices.members.size(), 11u);
        // Member l must belong to lane l, so the text has to list the voices in the order of the
        // lane ids.
        for (int l = 0; l < model::kDrumLaneCount; ++l) {
            const json::Value& voice = voices.members[l].value;
            EXPECT_EQ(voices.members[l].key, model::kDrumLaneIds[l]);
            const json::Value* p = voice.find("params");
            const json::Value* f = voice.find("fm");
            // Both pointers are dereferenced next, so a voice lacking either object ends the test
            // here.
            ASSERT_TRUE(p && f);
            ASSERT_EQ(p->members.size(), params.size());
            ASSERT_EQ(f->members.size(), fm.size());
            for (std::size_t i = 0; i < params.size(); ++i) {
                EXPECT_EQ(p->members[i].key, params[i]);
                EXPECT_EQ(p->members[i].value.kind, json::Value::Number);
            }
            for (std::size_t i = 0; i < fm.size(); ++i) {
                EXPECT_EQ(f->members[i].key, fm[i]);
                EXPECT_EQ(f->members[i].value.kind, json::Value::Number);
            }
        }
        const json::Value* echo = kit.find("echo");
        ASSERT_TRUE(echo);
        ASSERT_EQ(echo->members.size(), 1u);
        EXPECT_EQ(echo->members[0].key, "knobDrumEchoWet");
        EXPECT_EQ(echo->members[0].value.number, expected[k].echoWet);
    }
    // Two values from each kit's table rows, read back as written.
    EXPECT_EQ(kits.items[0].find("voices")->find("SD")->find("fm")->find("ratio")->number, 0.294);
    // Reads by name through find, where the loop above went by position.
    EXPECT_EQ(kits.items[1].find("voices")->find("BD")->find("fm")->find("pEnv")->number, 30);
}

}  // namespace
}  // namespace lr8::app

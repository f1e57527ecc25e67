/*
 * Checks the life of the generator's state and how its mood, a valence and an energy, travels
 * through documents. The state is made on demand: reading a mood block creates it, writing does
 * not. Reset replaces it with a fresh one, while closing the generator keeps the variations and
 * the selection. The tests pass the mood through a session document and a project document, which
 * differ in what happens when the mood is absent.
 */
#include <gtest/gtest.h>

#include "json/value.h"
#include "support/headless_lyrane.h"
#include "support/project_documents.h"

namespace lr8::app {
namespace {

using test::HeadlessLyrane;
using test::parsed;

TEST(GenMood, WritingAnUntouchedObjectMakesNoState) {
    HeadlessLyrane h;
    Lyrane& app = *h.app;
    EXPECT_FALSE(app.gen);
    // The zeros come from defaults, as there is no state to read them from. Saving an untouched
    // object must not create one as a side effect.
    EXPECT_EQ(json::stringifyJson(app.writeGenMood(), 0), R"({"val":0,"en":0})");
    EXPECT_FALSE(app.gen);
    EXPECT_FALSE(app.idea);
}

TEST(GenMood, ReadClampsNumbersAndIgnoresOtherKinds) {
    // Expected values apply after a first read of 0.5 and 0.25, so an ignored member shows as one
    // of these two numbers.
    struct Case {
        const char* block;
        double valence, energy;
    };
    const Case cases[] = {
        {R"({"val":3,"en":"x"})", 1, 0.25},
        {R"({"val":-0.5,"en":-7})", -0.5, -1},
        {R"({"val":null,"en":true})", 0.5, 0.25},
        {R"({})", 0.5, 0.25},
    };
    // In the first case 3 is cut to the upper limit 1 and the text "x" leaves the energy at 0.25.
    // In the second, -0.5 is in range and -7 is cut to -1.
    for (const Case& c : cases) {
        HeadlessLyrane h;
        Lyrane& app = *h.app;
        // Starting from values other than zero separates "left alone" from "set back to the
        // default 0".
        app.readGenMood(parsed(R"({"val":0.5,"en":0.25})"));
        app.readGenMood(parsed(c.block));
        ASSERT_TRUE(app.gen);
        EXPECT_EQ(app.gen->valence, c.valence) << c.block;
        EXPECT_EQ(app.gen->energy, c.energy) << c.block;
    }
    HeadlessLyrane h;
    h.app->readGenMood(parsed("{}"));
    ASSERT_TRUE(h.app->gen) << "reading any block makes the state";
    EXPECT_EQ(h.app->gen->valence, 0);
}

TEST(GenState, ResetGivesAFreshGenerator) {
    HeadlessLyrane h;
    Lyrane& app = *h.app;
    // Everything reset has to clear is first given a value that differs from a fresh state,
    // otherwise the checks below would pass without any reset.
    app.ensureGenState();
    app.gen->valence = 0.7;
    app.gen->energy = -0.3;
    app.gen->variations.resize(8);
    app.gen->selected = 3;
    app.gen->parts["bass"] = true;
    app.gen->convertUndo.emplace();
    app.gen->open = true;
    app.genPreview.emplace();
    // This makes a current idea, so that the last check has something to see removed.
    app.refreshIdea();
    app.reset();
    // Reset leaves a generator state in place, in contrast to a newly built object, which has none
    // until it is needed.
    ASSERT_TRUE(app.gen);
    EXPECT_EQ(app.gen->valence, 0);
    EXPECT_EQ(app.gen->energy, 0);
    EXPECT_TRUE(app.gen->variations.empty());
    EXPECT_EQ(app.gen->selected, -1);
    EXPECT_TRUE(app.gen->parts.empty());
    EXPECT_FALSE(app.gen->convertUndo);
    EXPECT_FALSE(app.gen->open);
    EXPECT_FALSE(app.genPreview);
    EXPECT_FALSE(app.idea);
}

TEST(GenState, CloseKeepsTheWorkAndDropsThePreview) {
    HeadlessLyrane h;
    Lyrane& app = *h.app;
    app.ensureGenState();
    app.gen->variations.resize(8);
    app.gen->selected = 2;
    // Playing index and preview are set by hand, so the test needs neither a generated list nor a
    // running clock.
    app.gen->playing = 2;
    app.genPreview.emplace();
    app.closeGenerator();  // closed already: nothing happens
    EXPECT_TRUE(app.genPreview);
    // Opening by setting the flag lets the same call run again, this time with an effect.
    app.gen->open = true;
    app.closeGenerator();
    EXPECT_FALSE(app.gen->open);
    EXPECT_FALSE(app.genPreview);
    EXPECT_EQ(app.gen->playing, -1);
    EXPECT_EQ(app.gen->selected, 2);
    EXPECT_EQ(app.gen->variations.size(), 8u);
}

TEST(GenMood, SessionDocumentCarriesItAfterDrumSync) {
    HeadlessLyrane h;
    Lyrane& app = *h.app;
    app.readGenMood(parsed(R"({"val":0.25,"en":-0.5})"));
    const std::string text = json::stringifyJson(app.sessionValue(), 0);
    // The search text spans the neighbouring members, so it fixes the place of "gen" between
    // "drumSync" and "lanes" as well as its values.
    EXPECT_NE(text.find(R"("drumSync":true,"gen":{"val":0.25,"en":-0.5},"lanes":)"), std::string::npos) << text;

    HeadlessLyrane other;
    ASSERT_TRUE(other.app->readSession(app.sessionValue()));
    EXPECT_EQ(other.app->gen->valence, 0.25);
    EXPECT_EQ(other.app->gen->energy, -0.5);

    // An older document without the member reads, and leaves the mood alone.
    json::Value old = app.sessionValue();
    // remove_if moves the members to keep to the front and erase cuts off the rest. Both steps are
    // needed to really shorten the list.
    old.members.erase(std::remove_if(old.members.begin(), old.members.end(),
                                     [](const json::Member& member) { return member.key == "gen"; }),
                      old.members.end());
    HeadlessLyrane third;
    ASSERT_TRUE(third.app->readSession(old));
    EXPECT_FALSE(third.app->gen);
    // A "gen" that is not an object is not read.
    old.set("gen", json::Value(3.0));
    ASSERT_TRUE(third.app->readSession(old));
    EXPECT_FALSE(third.app->gen);
}

TEST(GenMood, ProjectDocumentCarriesItAndOldProjectsStillOpen) {
    HeadlessLyrane h;
    Lyrane& app = *h.app;
    app.readGenMood(parsed(R"({"val":-0.75,"en":1})"));
    const std::string text = app.projectText();
    EXPECT_NE(text.find(R"("generator")"), std::string::npos);

    HeadlessLyrane other;
    // The target starts with another mood, so the values checked below can only come from the
    // document.
    other.app->readGenMood(parsed(R"({"val":0.5,"en":0.5})"));
    ASSERT_TRUE(other.app->loadProjectText(text).ok);
    EXPECT_EQ(other.app->gen->valence, -0.75);
    EXPECT_EQ(other.app->gen->energy, 1);

    // Without a "generator" object the project opens with a neutral mood.
    json::Value document = parsed(text);
    // The pointer leads into `document`, so erasing through it changes the text written below. It
    // stays valid because the outer member list is not altered in between.
    json::Value* editor = nullptr;
    for (json::Member& member : document.members) {
        if (member.key == "editor") editor = &member.value;
    }
    // Stops the test here if there is no "editor" object, before the pointer is used.
    ASSERT_TRUE(editor);
    editor->members.erase(std::remove_if(editor->members.begin(), editor->members.end(),
                                         [](const json::Member& member) { return member.key == "generator"; }),
                          editor->members.end());
    const std::string oldText = json::stringifyJson(document, 2);
    // Makes sure the removal worked, otherwise the check for a neutral mood would be testing the
    // wrong document.
    ASSERT_EQ(oldText.find(R"("generator")"), std::string::npos);
    HeadlessLyrane third;
    third.app->readGenMood(parsed(R"({"val":0.5,"en":0.5})"));
    ASSERT_TRUE(third.app->loadProjectText(oldText).ok);
    // A project without the object sets the mood back to 0, although 0.5 was there before. A
    // session document without its block leaves the mood as it is.
    EXPECT_EQ(third.app->gen->valence, 0);
    EXPECT_EQ(third.app->gen->energy, 0);
}

}  // namespace
}  // namespace lr8::app

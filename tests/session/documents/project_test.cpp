/*
 * Sessions are changed through setters or directly in their fields, captured into a
 * ProjectDocument, and the document is compared with what was put in. Patterns and JSON parts are
 * compared by their compact JSON text. A document is filled in three ways here: captureProject
 * takes the live session, defaultProject ignores it, and readProjectText reads a text over a
 * document of defaults. The last test follows the meta through a save, where stampSaveMeta has to
 * run before captureProject and its result has to be kept for restoreMeta.
 */
#include <gtest/gtest.h>

#include <string>

#include "files/project/project_json.h"
#include "model/storage/form_segment_json.h"
#include "model/storage/pattern_json.h"
#include "session/lyrane.h"
#include "support/headless_lyrane.h"
#include "support/project_documents.h"

// Capturing the session as a project document, the default document, and
// the project text.
namespace lr8::app {
namespace {

using test::HeadlessLyrane;

// Compares patterns by content; comparing two PatternPtr would only tell whether they share one
// pattern.
std::string patternText(const model::PatternPtr& pattern) {
    return json::stringifyJson(model::patternToJson(*pattern, false), 0);
}

TEST(ProjectCapture, FreshSessionHasDefaultSetsAndNoDrumChip) {
    HeadlessLyrane h;
    files::ProjectDocument document;
    h.app->captureProject(document);
    const model::PatternSet defaults = model::makeDefaultPatterns();
    for (int n = 0; n < 4; ++n) {
        const auto& slot = document.music.slots[n];
        for (const auto* list : {&slot.captured, &slot.build}) {
            ASSERT_EQ(list->size(), 16u);
            for (int i = 0; i < 16; ++i) EXPECT_EQ(patternText((*list)[i]), patternText(defaults[i]));
        }
        ASSERT_EQ(slot.original.size(), 16u);
        // ORIGINAL is held against the session's own patterns, while CAPTURED and BUILD above are
        // held against the defaults.
        for (int i = 0; i < 16; ++i) EXPECT_EQ(patternText(slot.original[i]), patternText(h.app->slots[n].original[i]));
        EXPECT_EQ(slot.playing, "orig");
        EXPECT_EQ(document.editor.view[n], "orig");
        EXPECT_EQ(slot.sound.kind, json::Value::Object);
        EXPECT_EQ(slot.voice.kind, json::Value::Object);
    }
    EXPECT_EQ(document.music.drums.echo.size(), 6u);
    // Without a chip the key is absent from the JSON, not written as null.
    EXPECT_EQ(files::projectToJson(document).find("music")->find("drums")->find("chip"), nullptr);

    h.app->setDrumChip({true, 0.5, 0.33, 0.3});
    h.app->captureProject(document);
    EXPECT_EQ(json::stringifyJson(document.music.drums.chip, 0), R"({"on":true,"era":0.5,"bits":0.33,"rate":0.3})");
    // The same document is captured into again, so the chip from the capture above has to be
    // cleared. Switched off it becomes Null, although its other three values are still set.
    h.app->setDrumChip({false, 0.5, 0.33, 0.3});
    h.app->captureProject(document);
    EXPECT_EQ(document.music.drums.chip.kind, json::Value::Null);
}

TEST(ProjectCapture, TakesTheSessionsStateAndCopiesItsPatterns) {
    HeadlessLyrane h;
    Lyrane& app = *h.app;
    app.setTempo(133);
    app.setKey(4, 2);
    app.meta.name = "Song";
    app.extensions = test::parsed(R"({"later": 1})");
    app.setSlotVolume(2, 0.5);
    app.setSlotOff(3, true);
    app.setDrumStep(1, 0, 4, true);
    app.setDrumLaneParam(2, "tone", 0.8);
    app.toggleDrumMute();
    app.setParam("knobDrumEchoWet", 0.4);
    ASSERT_TRUE(app.addLane("knobModWheel"));
    // The fields are set directly, without the setters, so the capture is shown to take them as
    // they stand.
    app.activeSlot = 2;
    app.selLo = 3;
    app.selHi = 5;

    files::ProjectDocument document;
    app.captureProject(document);
    EXPECT_EQ(document.meta.name, "Song");
    EXPECT_EQ(json::stringifyJson(*document.extensions, 0), R"({"later":1})");
    EXPECT_EQ(document.music.tempo, 133);
    EXPECT_EQ(document.music.keyRoot, 4);
    EXPECT_EQ(document.music.keyScale, 2);
    EXPECT_EQ(document.music.slots[2].vol, 0.5);
    EXPECT_TRUE(document.music.slots[3].off);
    EXPECT_EQ(document.music.slots[0].role, app.slots[0].role);
    // setDrumStep(1, 0, 4, true) counts patterns from 1 but lanes and steps from 0, so it lands in
    // original[0], drums[0], on[4].
    EXPECT_TRUE(document.music.slots[0].original[0]->drums[0].on[4]);
    EXPECT_NE(document.music.slots[0].original[0], app.slots[0].original[0]);  // a copy, not shared
    EXPECT_EQ(document.music.drums.lanes[2].mix.tone, 0.8);
    EXPECT_TRUE(document.music.drums.mute);
    EXPECT_EQ(document.music.drums.echo.at("knobDrumEchoWet"), 0.4);
    ASSERT_EQ(document.music.lanes.size(), 1u);
    EXPECT_EQ(document.music.lanes[0].id, "knobModWheel");
    // addLane was given no colour, so the expected one is read from the session.
    EXPECT_EQ(document.music.lanes[0].color, app.lanes[0].color);
    EXPECT_EQ(document.editor.activeSlot, 2);
    EXPECT_EQ(document.editor.selectionLo, 3);
    EXPECT_EQ(document.editor.selectionHi, 5);
    EXPECT_EQ(document.editor.generatorValence, 0);
}

TEST(ProjectCapture, SlotWithASetsRecordKeepsItsSetsFormAndView) {
    HeadlessLyrane h;
    Lyrane& app = *h.app;
    app.setActiveSlot(1);
    SlotSets& sets = app.ensureSets(app.slots[1]);
    // Playing source and view get different values, so a capture that mixed up the two would fail:
    // playing must be "build" and the view "cap".
    sets.src = "build";
    sets.view = "cap";
    sets.recLock = true;
    sets.from16 = true;
    sets.renderSig[3] = "sig";
    sets.captured[2]->length = 5;
    sets.build[7]->start = 3;
    model::FormSegment segment;
    segment.at = 2;
    segment.kind = "playback";
    segment.src = 1;
    sets.segments.push_back(segment);

    files::ProjectDocument document;
    app.captureProject(document);
    const auto& slot = document.music.slots[1];
    EXPECT_EQ(slot.playing, "build");
    EXPECT_EQ(document.editor.view[1], "cap");
    // Slot 0 was given no sets record here, and its view is captured as "orig".
    EXPECT_EQ(document.editor.view[0], "orig");
    EXPECT_TRUE(slot.recLock);
    EXPECT_TRUE(slot.form.from16);
    EXPECT_EQ(slot.form.renderSig[3], "sig");
    EXPECT_EQ(slot.captured[2]->length, 5);
    // The pointers must differ: with a shared pattern, later edits in the session would change a
    // document already captured.
    EXPECT_NE(slot.captured[2], sets.captured[2]);
    EXPECT_EQ(slot.build[7]->start, 3);
    // The expected text is built with formEntryToJson too, so this fixes which segments are
    // written and that they form an array, not the layout of an entry.
    EXPECT_EQ(json::stringifyJson(slot.form.segments, 0),
              "[" + json::stringifyJson(model::formEntryToJson(segment), 0) + "]");
}

TEST(ProjectCapture, DefaultProjectIsWhatANewSessionWouldSave) {
    // The expected text comes from a session nobody touched; the default document is then asked of
    // a second, well-used session and must not pick up anything from it.
    HeadlessLyrane fresh;
    files::ProjectDocument expected;
    fresh.app->captureProject(expected);

    HeadlessLyrane h;
    Lyrane& app = *h.app;
    app.setTempo(90);
    app.meta = {"Song", "then", "now", "app", "old", 3, 2};
    app.musicRandom = test::parsed(R"({"seed": 5})");
    app.extensions = test::parsed(R"({"later": true})");
    app.setDrumChip({true, 0.1, 0.2, 0.3});
    app.setDrumStep(2, 1, 0, true);
    ASSERT_TRUE(app.addLane("knobModWheel"));

    files::ProjectDocument document;
    app.defaultProject(document);
    EXPECT_EQ(document.meta.name, "Untitled");
    EXPECT_EQ(document.meta.drums, 1);
    EXPECT_EQ(document.meta.seq, 1);
    EXPECT_TRUE(document.meta.created.empty());
    EXPECT_TRUE(document.music.lanes.empty());
    EXPECT_EQ(json::stringifyJson(*document.extensions, 0), "{}");
    EXPECT_EQ(json::stringifyJson(*document.music.random, 0), "{}");
    // Comparing the whole text also covers the members that the checks above do not name, such as
    // the tempo, the drum step and the chip.
    EXPECT_EQ(document.toText(), expected.toText());
    EXPECT_EQ(app.bpm, 90);  // the session itself is left alone
    EXPECT_EQ(app.meta.name, "Song");
}

TEST(ProjectCapture, ProjectTextReadsBackOverTheDefaultDocumentWithoutWarnings) {
    HeadlessLyrane h;
    Lyrane& app = *h.app;
    app.setTempo(101);
    app.setDrumStep(3, 5, 7, true);
    ASSERT_TRUE(app.addLane("knobModWheel"));
    const std::string text = app.projectText();
    // defaultProject takes nothing from the session, so the tempo, drum step and lane set above
    // can reach the result only through the text.
    files::ProjectDocument defaults, read;
    app.defaultProject(defaults);
    const files::LoadReport report = files::readProjectText(text, defaults, read);
    EXPECT_TRUE(report.ok);
    // front() is evaluated only if the check fails, when there is a warning to show.
    EXPECT_TRUE(report.warnings.empty()) << report.warnings.front();
    EXPECT_EQ(read.toText(), text);
}

// What a save writes into the meta before the project text is made, and how
// a failed write puts the meta back as it was.
TEST(ProjectCapture, ASaveStampsTheMetaAndAFailedOnePutsItBack) {
    HeadlessLyrane h;
    Lyrane& app = *h.app;
    app.meta.migratedFrom = "an older file";
    app.meta.drums = 3;
    app.meta.seq = 2;
    const files::ProjectMeta before = app.meta;

    // stampSaveMeta changes app.meta in place and returns the meta it replaced. The caller has to
    // hold on to that result, since it is what restoreMeta needs after a failed write.
    const files::ProjectMeta first = app.stampSaveMeta("Song", "2026-01-02T03:04:05.000Z", "Lyrane8 1.0.0");
    EXPECT_EQ(first.migratedFrom, before.migratedFrom) << "the meta as it was comes back";
    EXPECT_EQ(first.drums, 3);
    files::ProjectDocument document;
    app.captureProject(document);
    // The session's meta and the captured one are checked alike: the capture came after the stamp,
    // so the document carries the new values.
    for (const files::ProjectMeta& meta : {app.meta, document.meta}) {
        EXPECT_EQ(meta.name, "Song");
        EXPECT_EQ(meta.created, "2026-01-02T03:04:05.000Z");
        EXPECT_EQ(meta.modified, "2026-01-02T03:04:05.000Z");
        EXPECT_EQ(meta.app, "Lyrane8 1.0.0");
        // A save also clears migratedFrom and sets drums and seq to 1, from 3 and 2 before.
        EXPECT_EQ(meta.migratedFrom, "");
        EXPECT_EQ(meta.drums, 1);
        EXPECT_EQ(meta.seq, 1);
    }

    // Here the returned meta is the one left by the first save, not the one the session began
    // with.
    const files::ProjectMeta second = app.stampSaveMeta("Song 2", "2026-02-03T04:05:06.000Z", "Lyrane8 1.0.0");
    EXPECT_EQ(app.meta.name, "Song 2");
    EXPECT_EQ(app.meta.created, "2026-01-02T03:04:05.000Z") << "created stays once set";
    EXPECT_EQ(app.meta.modified, "2026-02-03T04:05:06.000Z");
    // The saves are undone in reverse order, each with its own result: second brings back "Song"
    // and the January time, first brings back the meta from before any save, with created empty.
    app.restoreMeta(second);
    EXPECT_EQ(app.meta.name, "Song");
    EXPECT_EQ(app.meta.modified, "2026-01-02T03:04:05.000Z");
    app.restoreMeta(first);
    EXPECT_EQ(app.meta.name, before.name);
    EXPECT_EQ(app.meta.created, "");
    EXPECT_EQ(app.meta.migratedFrom, "an older file");
    EXPECT_EQ(app.meta.seq, 2);
}

}  // namespace
}  // namespace lr8::app

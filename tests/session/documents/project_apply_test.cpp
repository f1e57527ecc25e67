/*
 * Each test builds headless sessions, edits a document or text captured from one of them, puts it
 * into a session and reads the fields or the project text that come out. Tests of applyProject
 * hand over the document struct itself, so they meet the apply step alone; tests of
 * loadProjectText go through reading first and can see the warnings of both steps. Two sessions
 * count as equal when projectText gives the same bytes for them. Where a load must prove complete,
 * the text goes into a second, fresh session, so nothing left over in the source can stand in for
 * a value that was not read.
 */
#include <gtest/gtest.h>

#include <string>

#include "files/project/project_as_loaded.h"
#include "files/project/project_json.h"
#include "model/storage/form_segment_json.h"
#include "session/lyrane.h"
#include "support/headless_lyrane.h"
#include "support/project_documents.h"

// Putting a project document into the session, loading project text, and the
// round trip of a busy session through its project text.
namespace lr8::app {
namespace {

using test::HeadlessLyrane;

// Starting from a full capture lets a test change just the members it is about, while the rest
// stays as the session gave it.
files::ProjectDocument captured(const Lyrane& app) {
    files::ProjectDocument document;
    app.captureProject(document);
    return document;
}

TEST(ProjectApply, ReportsUnknownLanesAndBadFormSegmentsAndLeavesThemOut) {
    HeadlessLyrane h;
    files::ProjectDocument document = captured(*h.app);
    document.music.lanes.push_back({"knobModWheel", "step", "", 0});
    document.music.lanes.push_back({"noSuchKnob", "step", "", 0});
    model::FormSegment good;
    good.at = 3;
    // A fresh array replaces the captured one, so the two segments pushed below are its only
    // entries.
    document.music.slots[2].form.segments = files::ProjectDocument::emptyArray();
    document.music.slots[2].form.segments.push(model::formEntryToJson(good));
    json::Value bad = model::formEntryToJson(good);
    // The bad segment is the good one with its kind changed, so the kind alone makes it
    // unreadable.
    bad.set("kind", std::string("reverse"));
    document.music.slots[2].form.segments.push(bad);

    const files::LoadReport report = h.app->applyProject(document);
    // An entry left out is a warning, not an error: ok stays true and the good neighbour of each
    // bad entry is still applied.
    EXPECT_TRUE(report.ok);
    EXPECT_TRUE(report.errors.empty());
    ASSERT_EQ(report.warnings.size(), 2u);
    EXPECT_EQ(report.warnings[0], "music.automation: lane \"noSuchKnob\" is not a parameter here, left out");
    // The message counts slots from 1, so index 2 is reported as slots[3].
    EXPECT_EQ(report.warnings[1], "music.slots[3].sets.form: a segment is unreadable, left out");
    ASSERT_EQ(h.app->lanes.size(), 1u);
    EXPECT_EQ(h.app->lanes[0].id, "knobModWheel");
    ASSERT_TRUE(h.app->slots[2].sets);
    ASSERT_EQ(h.app->slots[2].sets->segments.size(), 1u);
    EXPECT_EQ(h.app->slots[2].sets->segments[0].at, 3);
}

TEST(ProjectApply, TogglesTheChainOnlyWhenItDiffers) {
    // All four pairs are tried because the session offers a toggle: applied without comparing, it
    // would turn true/true into false and false/false into true.
    for (const bool sessionChain : {false, true}) {
        for (const bool documentChain : {false, true}) {
            HeadlessLyrane h;
            if (sessionChain) h.app->toggleNextChain();
            files::ProjectDocument document = captured(*h.app);
            document.music.chain = documentChain;
            ASSERT_TRUE(h.app->applyProject(document).ok);
            EXPECT_EQ(h.app->nextChain, documentChain) << sessionChain << documentChain;
        }
    }
}

TEST(ProjectApply, ResetsLiveControlsDrumSelectionAndMakesEveryDrumVoiceFm) {
    HeadlessLyrane h;
    Lyrane& app = *h.app;
    files::ProjectDocument document = captured(app);
    // Lane 4 brings both an engine that must be replaced and an algo that must be kept, so
    // swapping in a whole default voice would fail the check on algo below.
    document.music.drums.lanes[4].voice.engine = mix::DrumEngine::Classic;
    document.music.drums.lanes[4].voice.algo = 2;
    document.music.tempo = 97;
    document.music.loopFrom = 3;
    document.music.loopTo = 9;
    document.music.drums.kit = "Kit";
    document.music.drums.mute = true;
    document.meta.name = "Song";

    // The live state is changed after the capture, so the document cannot hold these values and
    // the zeros expected below come from applying it.
    app.pitchBend = 40;
    app.setModWheel(70, false);
    app.setSustainPedal(true, false);
    app.selectedDrumLane = 5;
    // A voice of the session is moved too, so the loop below covers an engine from the document
    // (lane 4) and one already in the session (lane 1).
    app.drumVoices[1].engine = mix::DrumEngine::Blend;

    ASSERT_TRUE(app.applyProject(document).ok);
    EXPECT_EQ(app.pitchBend, 0);
    EXPECT_EQ(app.modWheel, 0);
    EXPECT_FALSE(app.sustain);
    EXPECT_EQ(app.selectedDrumLane, 0);
    for (const mix::DrumVoice& voice : app.drumVoices) EXPECT_EQ(voice.engine, mix::DrumEngine::Fm);
    EXPECT_EQ(app.drumVoices[4].algo, 2);
    EXPECT_EQ(app.bpm, 97);
    EXPECT_EQ(app.loopLo, 3);
    EXPECT_EQ(app.loopHi, 9);
    EXPECT_EQ(app.drumKitName, "Kit");
    EXPECT_TRUE(app.drumMuted);
    // The mute also reaches storage under its own key, as the text "1".
    EXPECT_EQ(h.stored("drumMuted"), "1");
    EXPECT_EQ(app.meta.name, "Song");
}

TEST(ProjectLoadText, UnreadableTextLeavesTheSessionUntouched) {
    HeadlessLyrane h;
    // Tempo and name are moved first, so a load that reset the session before refusing the text
    // would show in the comparison.
    h.app->setTempo(133);
    h.app->meta.name = "Mine";
    const std::string before = h.app->projectText();
    // The three are text that is no JSON, an object with only a format and a version, and JSON
    // whose root is an array. Each gives exactly one error.
    for (const std::string text : {"not json", "{\"format\":\"lyrane\",\"version\":3}", "[]"}) {
        const files::LoadReport report = h.app->loadProjectText(text);
        EXPECT_FALSE(report.ok) << text;
        EXPECT_EQ(report.errors.size(), 1u) << text;
        EXPECT_EQ(h.app->projectText(), before) << text;
    }
}

TEST(ProjectLoadText, ReadingWarningsComeBeforeApplyWarnings) {
    HeadlessLyrane source;
    ASSERT_TRUE(source.app->addLane("knobModWheel"));
    // The edit is made on the JSON tree because the document struct holds the tempo as a number
    // and could not carry the text "fast".
    json::Value root = files::projectToJson(captured(*source.app));
    json::Value& music = *root.find("music");
    music.set("tempo", std::string("fast"));
    json::Value lane = json::Value::object();
    lane.set("id", std::string("noSuchKnob"));
    // find gives a pointer into the tree, so the push changes root itself and not a copy.
    music.find("automation")->find("lanes")->push(lane);

    HeadlessLyrane h;
    const files::LoadReport report = h.app->loadProjectText(json::stringifyJson(root, 0));
    EXPECT_TRUE(report.ok);
    ASSERT_EQ(report.warnings.size(), 2u);
    // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
    // rest of the wording open. The tempo warning arises while reading, the lane warning while
    // applying.
    EXPECT_EQ(report.warnings[0].rfind("music.tempo", 0), 0u) << report.warnings[0];
    EXPECT_EQ(report.warnings[1], "music.automation: lane \"noSuchKnob\" is not a parameter here, left out");
}

TEST(ProjectLoadText, AnUnknownTopLevelKeyIsWrittenBackUnderExtensions) {
    HeadlessLyrane source;
    json::Value root = files::projectToJson(captured(*source.app));
    root.set("future", test::parsed("[1]"));

    HeadlessLyrane h;
    ASSERT_TRUE(h.app->loadProjectText(json::stringifyJson(root, 0)).ok);
    const json::Value written = test::parsed(h.app->projectText());
    // The key must have moved, not been doubled: it is gone from the root and found under
    // extensions with its value unchanged.
    EXPECT_EQ(written.find("future"), nullptr);
    const json::Value* extensions = written.find("extensions");
    ASSERT_NE(extensions, nullptr);
    ASSERT_NE(extensions->find("future"), nullptr);
    EXPECT_EQ(json::stringifyJson(*extensions->find("future"), 0), "[1]");
}

TEST(ProjectLoadText, ABusySessionRoundTripsToTheSameText) {
    HeadlessLyrane h;
    Lyrane& app = *h.app;
    app.setTempo(141);
    app.setClockDiv(3);
    app.toggleNextChain();
    app.setLoopRange(2, 11);
    app.setKey(5, 2);
    app.setInstrumentMaster(80);
    app.setSlotVolume(1, 0.4);
    app.setSlotMuted(2, true);
    app.setSlotOff(3, true);
    app.setDrumVolume(70);
    app.setDrumLaneParam(3, "tune", -2);
    app.setDrumStep(1, 2, 5, true);
    app.setDrumChip({true, 0.2, 0.5, 0.6});
    app.drumKitName = "Dusty";
    ASSERT_TRUE(app.addLane("knobModWheel"));
    app.slots[0].original[0]->length = 12;
    // Slot 1 gets a sets record, so playing source, view, lock, signature, CAPTURED pattern and
    // FORM segment all take part in the round trip.
    SlotSets& sets = app.ensureSets(app.slots[1]);
    sets.src = "cap";
    sets.view = "build";
    sets.recLock = true;
    sets.renderSig[0] = "sig";
    sets.captured[4]->length = 7;
    model::FormSegment segment;
    segment.at = 2;
    segment.kind = "playback";
    segment.src = 1;
    sets.segments.push_back(segment);
    app.meta.name = "Busy";
    app.extensions = test::parsed(R"({"later": 1})");
    app.musicRandom = test::parsed(R"({"seed": 9})");
    const std::string text = app.projectText();

    HeadlessLyrane fresh;
    const files::LoadReport report = fresh.app->loadProjectText(text);
    EXPECT_TRUE(report.ok);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(report.warnings.empty()) << report.warnings.front();
    EXPECT_EQ(fresh.app->projectText(), text);
}

// Every editor member moved from its default comes back from a load as it
// was captured, but for the place a load starts over (the edited pattern,
// the selected step and the selection, back to 1): the text after the load
// is, byte for byte, the one captured with the place at 1, and the two are
// the same project as a load puts it in place.
TEST(ProjectLoadText, TheEditorComesBackAsCapturedButForThePlaceALoadStartsOver) {
    HeadlessLyrane h;
    Lyrane& app = *h.app;
    app.setActiveSlot(2);
    // The views alternate, build for slots 0 and 2 and cap for 1 and 3, so a view landing on a
    // neighbouring slot would show.
    for (int n = 0; n < Lyrane::kSlots; ++n) {
        SlotSets& sets = app.ensureSets(app.slots[n]);
        sets.view = n % 2 == 0 ? "build" : "cap";
    }
    // viewList points at the set on show. The view was changed directly in the record above, so
    // the pointer has to be brought in line by hand.
    app.viewList = &app.viewedSet(app.slots[app.activeSlot]);
    app.readGenMood(test::parsed(R"({"val": 0.5, "en": -0.25})"));
    app.toggleFollowPlayback();
    ASSERT_FALSE(app.drumSync);
    app.editingSeq = 5;
    app.selectedStep = 6;
    app.setPatternSelection(3, 7);
    const std::string text = app.projectText();

    HeadlessLyrane fresh;
    ASSERT_TRUE(fresh.app->loadProjectText(text).ok);
    const std::string loaded = fresh.app->projectText();
    // The two texts differ in place here, 5, 6 and 3 to 7 against 1, and sameProjectAsLoaded must
    // still take them as one project.
    EXPECT_TRUE(files::sameProjectAsLoaded(text, loaded));
    // Moving the source to place 1 and capturing it again turns the looser check into a byte
    // comparison: a difference other than the place would remain.
    app.editingSeq = app.selectedStep = 1;
    app.setPatternSelection(1, 1);
    EXPECT_EQ(loaded, app.projectText());
}

}  // namespace
}  // namespace lr8::app

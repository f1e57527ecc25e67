/*
 * Sessions are written to JSON with sessionValue, the JSON is altered, and readSession puts it
 * into another session whose fields or text are then checked. Most tests start from a factory
 * document with one member changed or dropped, so a result can be laid to that member. A document
 * is either refused as a whole, leaving the target as it was, or accepted, with odd values brought
 * into range, defaulted or left out one by one. The last test works a level higher, through
 * storage, where loadSession puts text it cannot use aside under numbered keys.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "chaos/form/form_render.h"
#include "json/value.h"
#include "model/note.h"
#include "model/scale_snap.h"
#include "session/documents/session_document.h"
#include "session/documents/session_sets.h"
#include "support/headless_lyrane.h"

namespace lr8::app {
namespace {

using test::HeadlessLyrane;

// EXPECT is used because ASSERT returns without a value and so does not compile in a function that
// returns one. After a failure the test goes on with whatever value holds.
json::Value parsed(const std::string& text) {
    json::Value value;
    EXPECT_TRUE(json::parseJson(text, value)) << text;
    return value;
}

// Sessions are compared through this compact text, so two of them count as equal when they would
// be stored alike.
std::string textOf(const Lyrane& app) { return json::stringifyJson(app.sessionValue(), 0); }

// Where two document texts part, with some text around it; empty when equal.
std::string firstDifference(const std::string& a, const std::string& b) {
    // Stops at the first differing byte, or at the end of the shorter text: for "abcd" and "abxd"
    // it is 2.
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    // Both ends must be reached, so a text that is only the beginning of the other still counts as
    // different.
    if (at == a.size() && at == b.size()) return "";
    // The excerpt starts up to 120 bytes before the difference: at 300 it starts at 180, at 50 it
    // starts at 0, since 50 - 120 would wrap round in an unsigned type. It never exceeds either
    // length, so substr cannot throw.
    const std::size_t from = at > 120 ? at - 120 : 0;
    return "at " + std::to_string(at) + ":\n  " + a.substr(from, 200) + "\n  " + b.substr(from, 200);
}

// Each call makes a Note of its own, so no two patterns built here share one.
model::NotePtr note(double s, double p) {
    auto n = std::make_shared<model::Note>();
    n->s = s;
    n->l = 1;
    n->p = p;
    n->v = 0.75;
    return n;
}

// A session that differs from the factory state in every member the
// document carries.
void useEveryMember(Lyrane& app) {
    // Parameter and field get the same 97, so the session does not hold two tempos that disagree.
    app.setParam("knobTempo", 97);
    app.bpm = 97;
    app.clockDiv = 8;
    app.keyRoot = 5;
    app.keyScale = 1;
    // Pattern 4 lies within the selection 3 to 6 set below. Reading collapses a selection that
    // does not contain the edited pattern, so a value outside it would not survive the round trip.
    app.editingSeq = 4;
    app.selectedStep = 7;
    app.selLo = 3;
    app.selHi = 6;
    app.recMode = "replace";
    app.recQuantize = false;
    app.velocityMode = false;
    app.nextChain = true;
    app.loopLo = 2;
    app.loopHi = 9;
    app.devAmount = 45;
    app.devSeed = 321;
    app.devDrums = false;
    app.devPattern = false;
    app.devEnergy[3] = 80;
    app.devGroove[15] = 5;
    app.drumSync = false;
    app.activeSlot = 2;
    app.addLane("knobModWheel");
    app.lanes.back().mode = "smooth";
    for (int i = 0; i < Lyrane::kSlots; ++i) {
        Slot& slot = app.slots[static_cast<std::size_t>(i)];
        slot.muted = i == 1;
        slot.solo = i == 2;
        slot.off = slot.silenced = i == 3;
        // The volumes are 0.25, 0.5, 0.75 and 1: different for each slot, and below the 1.25 at
        // which reading caps them.
        slot.volume = 0.25 * (i + 1);
        slot.single = i == 0;
        slot.chip.on = true;
        slot.reverb.mix = 0.5;
        // Slot i changes pattern i + 2, so slots 0 to 3 use patterns 2 to 5 and a mix-up of slots
        // or patterns would show.
        model::Pattern& pattern = *slot.original[static_cast<std::size_t>(i + 2)];
        pattern.part.usesNotes = true;
        pattern.part.notes = {note(0, 40 + i), note(3.5, 52 + i)};
        pattern.length = 12;
    }
    // Only slots 0 and 3 get a sets record, so the round trip covers slots with one and slots
    // without.
    for (int i : {0, 3}) {
        SlotSets& sets = app.ensureSets(app.slots[static_cast<std::size_t>(i)]);
        sets.src = "cap";
        sets.view = i == 0 ? "build" : "cap";
        sets.recLock = true;
        sets.captured[1]->part.usesNotes = true;
        sets.captured[1]->part.notes = {note(1, 70)};
        sets.build[2]->loop = 2;
        model::FormSegment start;
        start.at = 2;
        start.kind = "playback";
        start.src = 1;
        model::FormSegment varied = start;
        varied.at = 3;
        varied.vary = model::FormVary{};
        varied.vary->seed = 77;
        varied.vary->walk = true;
        varied.vary->energy = {0.5, -0.25};
        // The segments stand in ascending order, at 2 and then 3. Reading puts them in that order,
        // so another one would come back changed.
        sets.segments = {start, varied};
        sets.renderSig[4] = "00ff00ff00ff00ff";
        sets.from16 = i == 3;
    }
    app.setDrumStep(1, 0, 4, true);
    // The point belongs to the lane added above, so lane and values travel together.
    app.slots[0].original[5]->automationLane("knobModWheel")[3] = {0.4, true};
}

TEST(SessionDocument, EveryMemberSurvivesTwoRounds) {
    HeadlessLyrane source;
    useEveryMember(*source.app);
    const std::string first = textOf(*source.app);

    HeadlessLyrane copy;
    ASSERT_TRUE(copy.app->readSession(parsed(first)));
    const std::string second = textOf(*copy.app);
    EXPECT_EQ(firstDifference(second, first), "");

    // The second round feeds the copy's own output back in, so a value that shifts a little with
    // each save and load would show.
    HeadlessLyrane again;
    ASSERT_TRUE(again.app->readSession(parsed(second)));
    EXPECT_EQ(firstDifference(textOf(*again.app), first), "");
    // viewList is a pointer and must lead into this session's own slot. The active slot is 2,
    // which has no sets record, so ORIGINAL is on show.
    EXPECT_EQ(again.app->viewList, &again.app->slots[2].original);
    EXPECT_EQ(again.app->bpm, 97);
}

// Builds a new object with the other members in their old order. Only the top level is looked at,
// and a key that is not there leaves an equal copy.
json::Value without(const json::Value& document, const std::string& key) {
    json::Value trimmed = json::Value::object();
    for (const json::Member& member : document.members) {
        if (member.key != key) trimmed.set(member.key, member.value);
    }
    return trimmed;
}

// A document with the factory state's members and one member changed (an
// empty value: left out).
std::string withMember(const std::string& key, const std::string& value) {
    HeadlessLyrane factory;
    json::Value document = factory.app->sessionValue();
    // Empty text can stand for removal because it is not valid JSON and so could not be a value.
    if (value.empty()) {
        document = without(document, key);
    } else {
        document.set(key, parsed(value));
    }
    return json::stringifyJson(document, 0);
}

TEST(SessionDocument, RefusedDocumentsChangeNothing) {
    const std::string slots3 = "[{},{},{}]";
    const std::string slots5 = "[{},{},{},{},{}]";
    struct Case {
        std::string key, value;
        bool accepted;
    };
    // Version 2 is taken, while 0, a missing version and the text "1" are refused. The slots must
    // be an array of exactly four: three, five or an object are refused.
    const Case cases[] = {
        {"v", "2", true},       {"v", "0", false},       {"v", "", false},
        {"v", "\"1\"", false},  {"slots", slots3, false}, {"slots", slots5, false},
        {"slots", "{}", false},
    };
    for (const Case& c : cases) {
        HeadlessLyrane target;
        // The target is moved off the factory state, so a refusal that reset it would show as
        // well.
        target.app->bpm = 133;
        target.app->devAmount = 70;
        const std::string before = textOf(*target.app);
        json::Value document = parsed(withMember(c.key, c.value));
        // The document says 10 where the target has 70, so a reader that took members over before
        // it had judged the document would be caught.
        document.set("devAmount", 10.0);
        EXPECT_EQ(target.app->readSession(document), c.accepted) << c.key << " " << c.value;
        if (!c.accepted) {
            EXPECT_EQ(textOf(*target.app), before) << c.key << " " << c.value;
        }
    }
    HeadlessLyrane target;
    EXPECT_FALSE(target.app->readSession(parsed("[1,2]")));
}

// Top-level members: (key, stored value) → what the object holds.
TEST(SessionDocument, TopLevelMembersAreReadByTheirRules) {
    struct Case {
        std::string key, value;
        // Each reader returns a double, so whole and fractional members fit one table.
        std::function<double(const Lyrane&)> member;
        double expected;
    };
    auto active = [](const Lyrane& a) { return static_cast<double>(a.activeSlot); };
    auto root = [](const Lyrane& a) { return a.keyRoot; };
    auto seq = [](const Lyrane& a) { return a.editingSeq; };
    auto amount = [](const Lyrane& a) { return a.devAmount; };
    auto division = [](const Lyrane& a) { return a.clockDiv; };
    auto tempo = [](const Lyrane& a) { return a.bpm; };
    auto loLoop = [](const Lyrane& a) { return a.loopLo; };
    auto hiLoop = [](const Lyrane& a) { return a.loopHi; };
    // The members differ in how they treat odd values. activeSlot drops the fraction (2.9 gives 2)
    // and falls back to 0 outside 0 to 3. keyRoot goes round at 12: -1 gives 11, 12.5 gives 1, and
    // 1e999, which no double can hold, gives 0. bpm, editingSeq, devAmount and the loop bounds are
    // held to their nearest limit, so 300 gives 220 and 16.6 gives 16. A missing devAmount gives
    // 25, not its lower limit 5.
    const Case cases[] = {
        {"activeSlot", "2.9", active, 2},   {"activeSlot", "7", active, 0},
        {"activeSlot", "-1", active, 0},    {"activeSlot", "", active, 0},
        {"activeSlot", "1e300", active, 0}, {"clockDiv", "5", division, 6},
        {"clockDiv", "8", division, 8},     {"keyRoot", "-1", root, 11},
        {"keyRoot", "12.5", root, 1},       {"keyRoot", "", root, 0},
        {"keyRoot", "1e999", root, 0},      {"bpm", "300", tempo, 220},
        {"editingSeq", "0", seq, 1},        {"editingSeq", "16.6", seq, 16},
        {"devAmount", "0", amount, 5},      {"devAmount", "", amount, 25},
        // Loop bounds are held to what the LOOP controls can set.
        {"loopLo", "0.5", loLoop, 1},       {"loopHi", "40", hiLoop, 16},
        {"loopLo", "12.4", loLoop, 12},
    };
    for (const Case& c : cases) {
        HeadlessLyrane target;
        // A division of 5 is not taken over, and the 6 expected for that case is the value the
        // target already had.
        target.app->clockDiv = 6;
        ASSERT_TRUE(target.app->readSession(parsed(withMember(c.key, c.value)))) << c.key;
        EXPECT_EQ(c.member(*target.app), c.expected) << c.key << " " << c.value;
    }
}

TEST(SessionDocument, SelectionCurvesAndPlayingFlag) {
    HeadlessLyrane target;
    json::Value document = parsed(withMember("selLo", "9"));
    // The bounds arrive the wrong way round, 9 and 3, and are put in order. The edited pattern 5
    // lies between them, so the selection stays.
    document.set("selHi", 3.0);
    document.set("editingSeq", 5.0);
    // A stored playing flag does not start the transport.
    document.set("playing", true);
    // Entry 0 is no number and entry 2 is missing, so both become 50; 120 is held to 100.
    document.set("devEnergy", parsed("[\"x\", 120]"));
    // Twenty values are given, and index 15 still has to hold the sixteenth, 16.
    document.set("devGroove", parsed("[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20]"));
    ASSERT_TRUE(target.app->readSession(document));
    EXPECT_EQ(target.app->selLo, 3);
    EXPECT_EQ(target.app->selHi, 9);
    EXPECT_FALSE(target.app->transportRunning());
    EXPECT_EQ(target.app->devEnergy[0], 50);
    EXPECT_EQ(target.app->devEnergy[1], 100);
    EXPECT_EQ(target.app->devEnergy[2], 50);
    EXPECT_EQ(target.app->devGroove[15], 16);

    // Pattern 12 lies outside 3 to 9, so the selection shrinks to the edited pattern alone.
    document.set("editingSeq", 12.0);
    ASSERT_TRUE(target.app->readSession(document));
    EXPECT_EQ(target.app->selLo, 12);
    EXPECT_EQ(target.app->selHi, 12);

    // With neither bound in the document, the selection is again the edited pattern.
    document = without(parsed(withMember("selLo", "")), "selHi");
    document.set("editingSeq", 7.0);
    ASSERT_TRUE(target.app->readSession(document));
    EXPECT_EQ(target.app->selLo, 7);
    EXPECT_EQ(target.app->selHi, 7);
}

TEST(SessionDocument, SlotEntriesAreReadOneByOne) {
    HeadlessLyrane target;
    target.app->slots[2].volume = 0.3;
    target.app->slots[2].muted = true;
    // Holding the pointer lets the test tell a set left in place from one rebuilt with equal
    // patterns.
    const model::PatternPtr kept = target.app->slots[1].original[0];
    json::Value document = target.app->sessionValue();
    json::Value& list = *document.find("slots");
    list.items[0].set("vol", 2.0);
    list.items[1].set("vol", -1.0);
    // The song becomes a single pattern where an array of sixteen is needed. Its value is copied
    // before set replaces the array it comes from.
    list.items[1].set("song", json::Value(list.items[1].find("song")->items[0]));
    list.items[2] = json::Value();  // null: slot 3 is left alone
    list.items[3].set("vol", "loud");
    // Changed after the document was made, which still holds 0.3, so 0.9 at the end proves that
    // the null entry left the slot alone.
    target.app->slots[2].volume = 0.9;
    ASSERT_TRUE(target.app->readSession(document));
    EXPECT_EQ(target.app->slots[0].volume, 1.25);
    EXPECT_EQ(target.app->slots[1].volume, 0);
    EXPECT_EQ(target.app->slots[1].original[0], kept) << "a song that is no sixteen patterns keeps ORIGINAL";
    EXPECT_EQ(target.app->slots[2].volume, 0.9);
    EXPECT_TRUE(target.app->slots[2].muted);
    // A volume that is no number becomes 1, while those out of range are held to 0 or 1.25.
    EXPECT_EQ(target.app->slots[3].volume, 1);
}

TEST(SessionDocument, LanesKeepTheFirstOfAnIdAndGetAColour) {
    HeadlessLyrane target;
    json::Value document = parsed(withMember(
        "lanes",
        R"([{"id":"knobModWheel","mode":"smooth","hue":40,"color":"red"},{"id":"knobModWheel","hue":90},)"
        R"({"id":"nope"},{"id":"knobPitchBend"},7])"));
    ASSERT_TRUE(target.app->readSession(document));
    // Of five entries two remain: the repeated id, the unknown id and the bare number are dropped
    // without the document being refused.
    ASSERT_EQ(target.app->lanes.size(), 2u);
    EXPECT_EQ(target.app->lanes[0].mode, "smooth");
    EXPECT_EQ(target.app->lanes[0].color, "red");
    EXPECT_EQ(target.app->lanes[1].id, "knobPitchBend");
    EXPECT_EQ(target.app->lanes[1].mode, "step");
    // This lane brought neither mode nor colour, so it gets "step" and a colour of hue 0.
    EXPECT_EQ(target.app->lanes[1].color, "hsl(0, 72%, 62%)");
}

TEST(SessionDocument, ScaleMigrationOnlyForStepGridsWithoutNotes) {
    model::PatternSet list = model::makeDefaultPatterns();
    // Both patterns are set up alike; the step added to the second one below is the only
    // difference between them.
    for (int k : {0, 1}) {
        model::Pattern& pattern = *list[static_cast<std::size_t>(k)];
        pattern.part.scale = 1;
        pattern.part.usesNotes = true;
        pattern.part.notes = {note(0, 61)};
    }
    list[1]->part.steps[5] = model::kStepRandom;  // 253 counts as a note
    migratePatternScales(list);
    // Without a step that counts, the scale is worked into the note: its pitch is snapped and the
    // scale goes back to 0, so it is not applied again.
    EXPECT_EQ(list[0]->part.scale, 0);
    EXPECT_EQ(list[0]->part.notes[0]->p, model::snapToScale(61, 1));
    // Guards the test itself: if 61 already lay on the scale, a snapped pitch could not be told
    // from an untouched one.
    EXPECT_NE(model::snapToScale(61, 1), 61);
    EXPECT_EQ(list[1]->part.scale, 1);
    EXPECT_EQ(list[1]->part.notes[0]->p, 61);
}

// Puts the given sets into the slot at index 1 of a factory document.
json::Value setsDocument(const std::string& setsText) {
    json::Value document = parsed(withMember("activeSlot", "0"));
    document.find("slots")->items[1].set("sets", parsed(setsText));
    return document;
}

TEST(SessionDocument, SetsFormSegmentsAndTheOlderCapturedSource) {
    struct Case {
        std::string sets;
        int segments;  // -1: no sets record expected
        int firstAt, firstSrc;
        bool from16;
    };
    // Without segments, a capFrom from 1 to 16 becomes one segment at position 1 with from16 set:
    // 1 gives src 0 and 3.7 gives src 3, while 17 gives none. Once a segments array is there, even
    // an empty one, capFrom is ignored.
    const Case cases[] = {
        {R"({"capFrom":1})", 1, 1, 0, true},
        {R"({"capFrom":3.7})", 1, 1, 3, true},
        {R"({"capFrom":17})", 0, 0, 0, false},
        // Positions 5, 3, 5 in that order: 3, then the first 5.
        {R"({"segments":[{"at":5,"kind":"playback","src":2},{"at":3,"kind":"plain"},{"at":5,"kind":"playback","src":9},"x"],)"
         R"("from16":true})",
         2, 3, 0, true},
        {R"({"segments":[],"capFrom":3})", 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        HeadlessLyrane target;
        ASSERT_TRUE(target.app->readSession(setsDocument(c.sets))) << c.sets;
        const std::optional<SlotSets>& sets = target.app->slots[1].sets;
        ASSERT_TRUE(sets.has_value()) << c.sets;
        ASSERT_EQ(static_cast<int>(sets->segments.size()), c.segments) << c.sets;
        EXPECT_EQ(sets->from16, c.from16) << c.sets;
        // An empty list has no first segment to look at.
        if (c.segments == 0) continue;
        EXPECT_EQ(sets->segments[0].at, c.firstAt) << c.sets;
        EXPECT_EQ(sets->segments[0].src, c.firstSrc) << c.sets;
        if (c.segments == 2) {
            // Two entries claimed position 5, with src 2 and src 9; 2 shows that the earlier one
            // was kept.
            EXPECT_EQ(sets->segments[1].src, 2);
        }
    }

    // Without "segments", CAPTURED patterns that are used and untouched
    // count as FORM's rendering; empty ones get no fingerprint.
    HeadlessLyrane source;
    SlotSets& sets = source.app->ensureSets(source.app->slots[1]);
    sets.captured[6]->part.usesNotes = true;
    sets.captured[6]->part.notes = {note(0, 60)};
    // The value is copied while the temporary made by setsValue still lives; a pointer kept from
    // find would dangle after this statement.
    const json::Value captured = setsValue(sets).find("captured") ? *setsValue(sets).find("captured") : json::Value();
    json::Value old = json::Value::object();
    old.set("captured", captured);
    // 17 yields no segment, as in the table above, so the signatures can come only from the
    // CAPTURED patterns.
    old.set("capFrom", 17.0);
    HeadlessLyrane target;
    ASSERT_TRUE(target.app->readSession(setsDocument(json::stringifyJson(old, 0))));
    const RenderSignatures& signatures = target.app->slots[1].sets->renderSig;
    // The expected fingerprint is computed from the pattern as the target read it, the same one
    // its signature has to describe.
    EXPECT_EQ(signatures[6], chaos::patternFingerprint(*target.app->slots[1].sets->captured[6]));
    EXPECT_EQ(signatures[5], "");
    EXPECT_FALSE(target.app->slots[0].sets.has_value()) << "a slot without \"sets\" gets no record";
}

TEST(SessionDocument, UnreadableStoredSessionIsKeptAsideAndNeverOverwritten) {
    const std::string broken = "{\"v\":1,\"slots\":[";
    // Storage is filled before the session starts, so starting up is what meets the broken text.
    // The session then runs with its factory tempo, 120.
    HeadlessLyrane first({{Lyrane::kSessionName, broken}});
    EXPECT_EQ(first.storage.get(unreadableSessionKey(0)), broken);
    EXPECT_EQ(first.hooks.calls("sessionUnreadable"),
              std::vector<std::string>{"sessionUnreadable " + unreadableSessionKey(0)});
    EXPECT_EQ(first.app->bpm, 120);

    // A refused document (three slots) is kept too, beside the first copy;
    // the same text met again is not copied twice.
    const std::string refused = "{\"v\":1,\"slots\":[{},{},{}]}";
    first.storage.set(sessionStorageKey(), refused);
    EXPECT_FALSE(first.app->loadSession());
    EXPECT_FALSE(first.app->loadSession());
    EXPECT_EQ(first.storage.get(unreadableSessionKey(0)), broken);
    EXPECT_EQ(first.storage.get(unreadableSessionKey(1)), refused);
    EXPECT_FALSE(first.storage.get(unreadableSessionKey(2)).has_value());
    // Each time the hooks hear where it is kept.
    EXPECT_EQ(first.hooks.calls("sessionUnreadable").back(), "sessionUnreadable " + unreadableSessionKey(1));
    // One call came from starting up and two from the loads, the last of which made no new copy.
    EXPECT_EQ(first.hooks.calls("sessionUnreadable").size(), 3u);

    // Saving puts a readable session under the main key, so the next load succeeds, and the copy
    // kept aside stays as it was.
    first.app->saveSession();
    EXPECT_TRUE(first.app->loadSession());
    EXPECT_EQ(first.storage.get(unreadableSessionKey(0)), broken);
}

}  // namespace
}  // namespace lr8::app

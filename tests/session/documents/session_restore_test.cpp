/*
 * Runs one session through three hosts in turn on the same storage file. The first is edited and
 * its session text noted, the second must give back that text, and the third starts on a stored
 * text that was cut short. Each host lives in its own block, so it is destroyed before the file is
 * opened again. The edits and the session text are taken under the model lock.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "json/value.h"
#include "mix/audio_engine.h"
#include "session/documents/session_document.h"
#include "session/runtime/runtime_host.h"
#include "support/temp_folder.h"

namespace lr8::app {
namespace {

std::shared_ptr<mix::AudioEngine> newEngine() { return std::make_shared<mix::AudioEngine>(48000.0, 120.0); }

std::string sessionText(RuntimeHost& host) {
    // Held until the text is complete, so the session cannot change halfway through. Callers reach
    // this without holding the lock.
    std::lock_guard<ModelLock> lock(host.app->lock);
    return json::stringifyJson(host.app->sessionValue(), 0);
}

// Tempo, KEY, notes, a twist, FORM and drums: a working session.
void work(Lyrane& app) {
    app.setTempo(132);
    app.setKey(7, 1);
    app.setActiveSlot(1);
    for (int k = 0; k < 4; ++k) {
        model::Note note;
        // The four notes start at 0, 2, 4 and 6 with pitches 60, 62, 64 and 66.
        note.s = k * 2;
        note.l = 1;
        note.p = 60 + 2 * k;
        note.v = 0.8;
        app.addNote(1, 1, note);
    }
    app.workOnCaptured();
    app.surpriseMe();
    model::FormSegment segment;
    segment.at = 3;
    segment.kind = "playback";
    segment.src = 1;
    app.setFormSegment(segment);
    app.setDrumStep(1, 2, 6, true);
    app.setDrumVelocity(1, 2, 6, 0.35);
}

TEST(SessionRestore, AHostBuiltAgainOnTheSameFileHasTheSameSession) {
    test::TempFolder folder;
    const std::string path = (folder.path() / "store.json").string();
    std::string before;
    {
        RuntimeHost host(newEngine(), path, nullptr);
        {
            std::lock_guard<ModelLock> lock(host.app->lock);
            work(*host.app);
            // Without sets and a segment here, the comparison after the restart would say nothing
            // about restoring them.
            ASSERT_TRUE(host.app->slots[1].sets.has_value());
            ASSERT_FALSE(host.app->slots[1].sets->segments.empty());
        }
        before = sessionText(host);
    }
    {
        RuntimeHost host(newEngine(), path, nullptr);
        EXPECT_EQ(sessionText(host), before);
        EXPECT_EQ(host.app->bpm, 132);
        EXPECT_EQ(host.app->keyRoot, 7);
    }

    // The stored session is damaged: the next start keeps its text aside and
    // starts from the factory session.
    std::string damaged;
    {
        model::KeyValueStorage storage(path);
        // The cut leaves the JSON unclosed. A missing key gives an empty text, on which substr(0,
        // 500) is still valid.
        damaged = storage.get(sessionStorageKey()).value_or("").substr(0, 500);
        storage.set(sessionStorageKey(), damaged);
        // If this failed, the third host would start on the undamaged text.
        ASSERT_TRUE(storage.save());
    }
    {
        RuntimeHost host(newEngine(), path, nullptr);
        EXPECT_FALSE(host.app->slots[1].sets.has_value());
        EXPECT_TRUE(host.app->slots[1].original[0]->part.notes.empty());
    }
    // Opened only after the third host is gone, so it reads what that host left behind.
    model::KeyValueStorage storage(path);
    EXPECT_EQ(storage.get(unreadableSessionKey(0)), damaged);
    json::Value written;
    EXPECT_TRUE(json::parseJson(storage.get(sessionStorageKey()).value_or(""), written)) << "a clean session now";
}

}  // namespace
}  // namespace lr8::app

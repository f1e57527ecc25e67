/*
 * Turns the session's notifications into text, so a test can compare what was announced, and in
 * which order, with plain strings. Each override formats its arguments and hands one entry to
 * record(), which appends it to the shared log. Tests read the log whole or through calls(), which
 * filters by prefix and keeps the order. Nothing here removes entries, so a test that cares only
 * about later notifications has to clear the log itself.
 */
#pragma once

#include <string>
#include <vector>

#include "session/param.h"
#include "session/ui_hooks.h"

namespace lr8::test {

// UiHooks that log every notification as one line ("noteShown 60 1",
// "paramChanged knobTempo"), for tests of the order of notifications.
class RecordingUiHooks : public app::UiHooks {
public:
    void changed() override { record("changed"); }
    void sequenceChanged() override { record("sequenceChanged"); }
    void stepAdvanced() override { record("stepAdvanced"); }
    void loopWindowChanged() override { record("loopWindowChanged"); }
    void seqParamChanged() override { record("seqParamChanged"); }
    void chainChanged() override { record("chainChanged"); }
    void selectionChanged() override { record("selectionChanged"); }
    void transportTicked() override { record("transportTicked"); }
    void selectedStepChanged() override { record("selectedStepChanged"); }
    void transportOptionsChanged() override { record("transportOptionsChanged"); }
    void drumPatternChanged() override { record("drumPatternChanged"); }
    void drumStepPlayed(int step) override { record("drumStepPlayed " + std::to_string(step)); }
    void lanesChanged() override { record("lanesChanged"); }
    // The flag follows the id as 1 or 0, so an id of "a" with first set logs "laneValuesChanged a
    // 1".
    void laneValuesChanged(const std::string& id, bool first) override {
        record("laneValuesChanged " + id + (first ? " 1" : " 0"));
    }
    void playheadMoved() override { record("playheadMoved"); }
    void notesChanged() override { record("notesChanged"); }
    void mixChanged() override { record("mixChanged"); }
    // A null param is accepted and logs "paramChanged " with the trailing space kept, so an exact
    // comparison must include that space.
    void paramChanged(app::Param* param) override { record("paramChanged " + (param ? param->id : "")); }
    void noteShown(int note, bool on) override {
        record("noteShown " + std::to_string(note) + (on ? " 1" : " 0"));
    }
    void keyHeld(int note, bool down) override { record("keyHeld " + std::to_string(note) + (down ? " 1" : " 0")); }
    void allKeysReleased() override { record("allKeysReleased"); }
    void playingChanged(bool playing) override { record(playing ? "playingChanged 1" : "playingChanged 0"); }
    void drumVoicesChanged() override { record("drumVoicesChanged"); }
    void slotSoundChanged(int slot) override { record("slotSoundChanged " + std::to_string(slot)); }
    void storageSaveFailed(const std::string& path, const std::string& reason) override {
        record("storageSaveFailed " + path + ": " + reason);
    }
    void storageSaveRecovered(const std::string& path) override { record("storageSaveRecovered " + path); }
    void sessionUnreadable(const std::string& keptUnder) override { record("sessionUnreadable " + keptUnder); }

    // Lines that start with `prefix`, in order.
    std::vector<std::string> calls(const std::string& prefix = "") const {
        std::vector<std::string> found;
        for (const std::string& line : log) {
            // rfind with position 0 can match only at the start of the line, and the default empty
            // prefix matches them all. Numbers are compared as text: "noteShown 6" also finds
            // "noteShown 60 1", so end the prefix with a space to select note 6 alone.
            if (line.rfind(prefix, 0) == 0) found.push_back(line);
        }
        return found;
    }

    std::vector<std::string> log;

private:
    void record(std::string line) { log.push_back(std::move(line)); }
};

}  // namespace lr8::test

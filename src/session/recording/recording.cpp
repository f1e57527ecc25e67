#include <algorithm>
#include <cmath>

#include "json/ecma_math.h"
#include "model/kinds.h"
#include "model/player/play_direction.h"
#include "model/player/step_player.h"
#include "model/player/tick_clock.h"
#include "session/lyrane.h"

// Keyboard routing and live recording: while the transport runs a played
// note goes in at the step the active slot was playing at the moment the
// musician heard when the key went down (with QUANT at the nearest step),
// and gets its length, in clock ticks heard, when its key comes up.
namespace lr8::app {

using json::mathMax;
using json::mathMin;
using json::mathRound;

namespace {

bool isNote(int note) { return note >= 0 && note <= 127; }

// The ticks a step lasts as the player counts them: its pattern's step
// length, or the division when that is 0; the player moves on once a step's
// ticks reach that length, so a step lasts at least one tick and a part of
// a tick counts whole.
double ticksOfStep(const model::Pattern* pattern, double step, double division) {
    const auto index = model::stepIndex(step);
    const double length = pattern && index && pattern->stepLength[*index] != 0 ? pattern->stepLength[*index] : division;
    return length >= 1 ? std::ceil(length) : 1;
}

}  // namespace

void Lyrane::keyboardNoteOn(int note) {
    liveHolds.press(LiveHolds::Source::Keyboard, note);
    // Keyboard notes are recorded at full velocity whatever VEL says.
    if (!recording) {
        noteOn(note, 100);
    } else if (!transportRunning()) {
        recordStepNote(note, true, 1);
    } else {
        noteOn(note, 100);
        beginLiveNote(note, 1);
    }
}

void Lyrane::keyboardNoteOff(int note) {
    // Another key or input still holds the pitch: it sounds, records and
    // stays in its chord until that one lets go too.
    if (liveHolds.release(LiveHolds::Source::Keyboard, note) == LiveHolds::KeyUp::StillHeld) return;
    const bool live = liveTakes.count(note) != 0;
    // A key released after step recording was sounded by its own short note.
    if (!recording || live) noteOff(note);
    if (live) endLiveNote(note);
    releaseStepChordKey(note);
}

void Lyrane::recordLiveNote(int note, bool sound, double velocity) {
    beginLiveNote(note, velocity);
    if (sound && isNote(note)) soundRecordedNote(note);
}

void Lyrane::soundRecordedNote(int note) {
    sendNoteOn(note, 100);
    timers->setTimeout([this, note] { sendNoteRelease(note); }, kRecordedNoteSoundMs);
}

void Lyrane::beginLiveNote(int note, double velocity) {
    if (!isNote(note) || !play) return;
    const TickPosition heard = heardPosition();
    const SlotPosition at = recordStep(heard);
    model::Pattern* pattern = model::patternAt(*viewList, at.pattern);
    if (!pattern || !model::stepIndex(at.step)) return;
    // A take of the pitch still open (another key or input holds the pitch,
    // or a key held across a clear) ends here, as its key-up would end it:
    // forgotten, its note would keep its rec mark and never play.
    endLiveNote(note);

    auto take = std::make_shared<model::Note>();
    take->s = at.step - 1;
    take->p = note - pattern->part.noteOffset;
    take->v = velocity;
    take->rec = true;
    const bool replace = recMode == model::kRecReplace;
    if (replace) {
        // Notes put on this step within one step's ticks form a chord with it.
        model::SharedNotes keep;
        for (const RecentTake& recent : recentTakes) {
            if (recent.note->s == take->s && clockDiv > heard.mark.ticks - recent.tick) keep.push_back(recent.note);
        }
        if (keep.empty()) recentTakes.clear();
        removeNotesAtStep(*pattern, take->s, keep);
    }
    // A pattern at the safety bound takes no new note; the status line says so.
    if (!insertNote(*pattern, take)) {
        sayPatternFull(*pattern, "written");
        return;
    }
    if (replace) recentTakes.push_back({take, heard.mark.ticks});
    liveTakes[note] = {take, heard.mark.ticks};
    hooks->notesChanged();
}

void Lyrane::endLiveNote(int note) {
    const auto it = liveTakes.find(note);
    if (it == liveTakes.end()) return;
    const LiveTake take = it->second;
    liveTakes.erase(it);
    const double steps = mathRound((heardPosition().mark.ticks - take.startTick) / clockDiv);
    const double length = mathMax(1, steps);
    // A note never reaches past step 16.
    take.note->l = mathMax(1, mathMin(length, 16 - take.note->s));
    take.note->rec = false;
    hooks->notesChanged();
}

double Lyrane::heardMoment() const {
    const double latency = io->outputLatency();
    const double known = latency >= 0 ? std::min(latency, kLongestOutputLatency) : 0;  // NaN: 0
    return io->currentTime() - kEventLeadSeconds - known;
}

TickPosition Lyrane::heardPosition() const {
    const double moment = heardMoment();
    // Before any run there is only the position where the player stands.
    if (tickHistory.empty()) return {markNow(moment), 0};
    return tickHistory.position(moment, model::tickInterval(bpm));
}

SlotPosition Lyrane::recordStep(const TickPosition& heard) {
    const TickMark& mark = heard.mark;
    const model::PlayCursor& cursor = mark.state.cursor;
    const model::Pattern* pattern = model::patternAt(*viewList, cursor.pattern);
    if (!pattern) return {};
    const double ownStep = mark.slotSteps[static_cast<std::size_t>(activeSlot)];
    // Played before the run's first tick was heard: the run's first step.
    if (cursor.count < 0) return {cursor.pattern, activeSlot == 0 ? cursor.step : slotStepAt(*pattern, 0, NAN)};
    const SlotPosition heardStep{cursor.pattern,
                                 activeSlot == 0 ? cursor.step : slotStepAt(*pattern, cursor.count, ownStep)};
    if (!recQuantize || model::isRandomDirection(pattern->direction)) return heardStep;
    // The master's step sets the time of every slot's step, so its length
    // decides where the half lies.
    const model::Pattern* master = model::patternAt(playedSet(slots[0]), cursor.pattern);
    const double ticks = ticksOfStep(master, cursor.step, clockDiv);
    // tickInStep counts the ticks of the step played so far, 0 after its last.
    const double tickInStep = mark.state.tickInStep;
    const double heardIntoStep = (tickInStep == 0 ? ticks : tickInStep) - 1 + heard.intoTick;
    if (heardIntoStep < ticks / 2) return heardStep;
    // The step played next, by the clock's own rule: after a pattern's last
    // step, the first of the pattern the chain plays next, in its window.
    return slotPositionAfter(mark, activeSlot);
}

}  // namespace lr8::app

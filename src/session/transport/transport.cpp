/*
 * Runs the step clock. Starting playback books ticks a little ahead of the engine's time; a timer
 * then fires each one, which advances the master cursor and plays the notes and drums that fall on
 * it, stamped with the event lead. Booking and ticking share the play state, the next tick time
 * and the list of booked timers, so stopping has to clear the repeating timer as well as the
 * booked ones. Each tick leaves a mark in the tick history, from which a heard moment can be
 * traced back to its position.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "model/player/play_direction.h"
#include "model/player/step_player.h"
#include "model/player/tick_clock.h"
#include "session/lyrane.h"

namespace lr8::app {

namespace {

constexpr double kMinTempo = 40;
constexpr double kMaxTempo = 220;
constexpr double kFallbackTempo = 120;

// A jump target of 0 or NaN counts as no jump, so the clock may still cue a pattern itself.
bool armedJump(const model::PlayCursor& cursor) {
    return cursor.jumpTo && *cursor.jumpTo != 0 && !std::isnan(*cursor.jumpTo);
}

}  // namespace

// Goes on from the pattern the last play state stood in, or from the edited one when there is no
// play state yet. The new state has to be in place before the history restarts, because the
// starting mark is copied from it.
void Lyrane::startPlayback() {
    ensureEngine();
    if (transportRunning()) return;
    const double start = play ? play->cursor.pattern : editingSeq;
    play = model::makePlayState(playedSet(slots[0]), start, true);
    updateSlotActivity();
    resetSlotPlayers();
    tickHistory.restart(markNow(-std::numeric_limits<double>::infinity()));
    drumsPlaying = true;
    // The first tick is due at once. The engine time and the timer time are both set to the
    // present, so no delay from an earlier run carries over.
    nextTickTime = io->currentTime();
    lastTickDueMs = timers->present();
    fitSelection();
    hooks->chainChanged();
    hooks->sequenceChanged();
    hooks->transportTicked();
    clockTimer = timers->setInterval([this] { scheduleTicks(); }, kBookingPeriodMs);
    // Called directly as well, so the first ticks don't wait a whole booking period.
    scheduleTicks();
    hooks->playingChanged(true);
}

// Clears the repeating timer first, then the ticks already booked, so no booked tick moves the
// cursor after the stop.
void Lyrane::stopPlayback() {
    if (clockTimer != 0) {
        timers->clear(clockTimer);
        clockTimer = 0;
    }
    for (int id : tickTimers) timers->clear(id);
    tickTimers.clear();
    if (play) play->playing = false;
    resetSlotPlayers();
    drumsPlaying = false;
    if (engineLive) {
        for (int i = 0; i < kSlots; ++i) {
            if (slots[i].setUp) io->sendEvent(i, {synths::SlotEventType::DropPending, 0, 0, 0});
        }
    }
    sendNoteRelease();
    if (recording) {
        recording = false;
        if (nextChain && play) play->cursor.cue.reset();
        hooks->transportOptionsChanged();
        hooks->selectedStepChanged();
    }
    hooks->playingChanged(false);
    fitSelection();
    drumPatternShown = drumPatternNumber();
    fitSelection();
    hooks->changed();
    hooks->drumStepPlayed(-1);
    hooks->playheadMoved();
}

void Lyrane::togglePlay() {
    if (transportRunning()) {
        stopPlayback();
    } else {
        startPlayback();
    }
}

// Replaces the play state but keeps its running flag. A running clock simply carries on from
// pattern 1: its timers, next tick time and history are left alone.
void Lyrane::rewind() {
    const bool wasRunning = transportRunning();
    editingSeq = selectedStep = selLo = selHi = 1;
    play = model::makePlayState(playedSet(slots[0]), 1, wasRunning);
    resetSlotPlayers();
    drumsPlaying = wasRunning;
    sendNoteRelease();
    fitSelection();
    drumPatternShown = drumPatternNumber();
    fitSelection();
    hooks->changed();
    hooks->drumStepPlayed(-1);
    hooks->playheadMoved();
}

void Lyrane::toggleNextChain() {
    nextChain = !nextChain;
    // The cue was chosen under the old mode; without one, the next tick picks a target by the new
    // mode.
    if (play) play->cursor.cue.reset();
    hooks->transportOptionsChanged();
    hooks->selectedStepChanged();
}

void Lyrane::toggleFollowPlayback() {
    followPlayback = !followPlayback;
    // Set to the same value rather than toggled, so the two agree afterwards even if they differed
    // before.
    drumSync = followPlayback;
    drumPatternShown = drumPatternNumber();
    hooks->notesChanged();
    hooks->changed();
}

void Lyrane::resetSlotPlayers() {
    stopSequencerNotes();
    for (int i = 0; i < kSlots; ++i) {
        if (i != activeSlot) silenceSlotIfSetUp(i);
    }
}

// Books the ticks inside the look-ahead window and keeps the time where the next call goes on. A
// bpm of 300 runs at 220, while NaN or infinity runs at 120.
void Lyrane::scheduleTicks() {
    if (!transportRunning()) return;
    // The clock only ever sees a tempo the tempo knob allows.
    const double tempo = std::isfinite(bpm) ? std::clamp(bpm, kMinTempo, kMaxTempo) : kFallbackTempo;
    const model::TickTimes ticks =
        model::collectTickTimes(nextTickTime, io->currentTime(), kLookAheadSeconds, model::tickInterval(tempo));
    nextTickTime = ticks.next;
    for (double t : ticks.times) {
        // Never due before a tick booked earlier: after a stall the missed
        // ticks come due at once, but only behind the ones still waiting.
        const double now = timers->present();
        // For example, a tick 5 ms late whose forerunner is due in 12 ms gets max(0, -5, 12) = 12.
        const double delay = std::max({0.0, (t - io->currentTime()) * 1000, lastTickDueMs - now});
        lastTickDueMs = now + delay;
        // The callback must strike its own id off the list, but the id is known only once
        // setTimeout has returned, so both share an int that is filled in afterwards.
        auto id = std::make_shared<int>(0);
        *id = timers->setTimeout(
            [this, id, t] {
                std::erase(tickTimers, *id);
                clockTick(t);
            },
            delay);
        tickTimers.push_back(*id);
    }
}

void Lyrane::clockTick(double t) {
    if (!transportRunning()) return;
    const double time = t + kEventLeadSeconds;
    tickTime = time;
    model::PlayState& state = *play;
    const double oldStep = state.cursor.step;
    const double oldPattern = state.cursor.pattern;
    // Read before the advance, which replaces the whole state: 0 here means that this tick opens a
    // step.
    const bool atStep = state.tickInStep == 0;
    model::PatternSet& master = playedSet(slots[0]);
    state = model::advancePlayState(master, clockDiv, state, [this](double n) { return std::floor(random() * n); })
                .state;
    const bool patternChanged = state.cursor.pattern != oldPattern;
    const bool stepChanged = state.cursor.step != oldStep;
    if (patternChanged || stepChanged) {
        playLanes(state.cursor.pattern, slotPlayStep(activeSlot));
        recordArmedParams();
        playPadLanes(state.cursor.pattern);
    }

    // An existing cue or an armed jump stands; only without either does the clock choose what
    // follows.
    if (!state.cursor.cue && !armedJump(state.cursor)) {
        double target = editingSeq;
        if (genPreview) {
            // An audition loops the previewed bars.
            target = state.cursor.pattern < genPreview->barCount ? state.cursor.pattern + 1 : 1;
        } else if (nextChain) {
            // With a loop of 3..6, pattern 4 leads to 5 and 6 leads back to 3; a pattern outside,
            // such as 1 or 9, also enters at 3.
            target = state.cursor.pattern >= loopHi || state.cursor.pattern < loopLo ? loopLo
                                                                                      : state.cursor.pattern + 1;
        }
        // Only a number that names a pattern is cued.
        if (target != state.cursor.pattern && model::patternAt(master, target)) {
            model::cueNextPattern(state.cursor, target);
        }
    }

    if (playedSink && atStep) {
        PlayedEvent step;
        step.type = PlayedEvent::Step;
        step.time = time;
        step.pattern = state.cursor.pattern;
        step.count = state.cursor.count;
        step.pass = state.cursor.passes;
        playedSink(step);
    }
    tickCount += 1;

    tickSlot(0, atStep, state.cursor.step, state.cursor.pattern, time);
    // The other slots come after the master's advance, since their steps are worked out from its
    // new pattern and count.
    for (int i = 1; i < kSlots; ++i) {
        advanceSlotPlayer(i, atStep);
        tickSlot(i, atStep, slots[i].player.step, state.cursor.pattern, time);
    }
    // Taken once every slot has advanced, and with the bare tick time: the history counts without
    // the event lead.
    tickHistory.add(markNow(t));

    if (drumsPlaying && atStep) {
        const model::Pattern* pattern = model::patternAt(drumPatterns(), state.cursor.pattern);
        // Drums run forward whatever direction the notes take, and a negative count is held at 0.
        // A missing pattern gives NaN, which must yield no index, because the block below
        // dereferences the pattern.
        const double drumStep =
            pattern ? model::forwardStep(pattern->start, pattern->length, std::max(0.0, state.cursor.count)) : NAN;
        if (const auto index = model::stepIndex(drumStep)) {
            const bool anySolo = std::find(laneSolo.begin(), laneSolo.end(), true) != laneSolo.end();
            for (int lane = 0; lane < kDrumLanes; ++lane) {
                const model::DrumLaneSteps& steps = pattern->drums[static_cast<std::size_t>(lane)];
                // One solo silences the lanes without one, and a mute wins over a solo on the same
                // lane.
                if (!steps.used || !steps.on[*index] || laneMute[lane] || (anySolo && !laneSolo[lane])) continue;
                triggerDrum(lane, time, steps.velocity[*index]);
            }
            hooks->drumStepPlayed(static_cast<int>(*index));
        }
    }

    if (patternChanged) {
        if (nextChain) {
            hooks->sequenceChanged();
        } else {
            hooks->stepAdvanced();
        }
    } else if (stepChanged) {
        hooks->stepAdvanced();
    }
    if (patternChanged || stepChanged) {
        fitSelection();
        hooks->playheadMoved();
        hooks->transportTicked();
    }
}

// Slot 0 is turned away because it plays the master cursor's own step. A slot without a pattern at
// the master's number keeps its last step.
void Lyrane::advanceSlotPlayer(int slot, bool atStep) {
    if (!atStep || !play || slot < 1 || slot >= kSlots) return;
    model::Pattern* pattern = model::patternAt(playedSet(slots[slot]), play->cursor.pattern);
    if (!pattern) return;
    SlotPlayer& player = slots[slot].player;
    player.step = model::patternStep(*pattern, play->cursor.count, player.step, model::Draws::Play);
}

// Looks ahead from the mark instead of the live state, so the answer fits the moment heard. A bad
// slot index gives NaN for both values; a slot lacking the pattern gives the number with a NaN
// step.
SlotPosition Lyrane::slotPositionAfter(const TickMark& mark, int slot) {
    const model::PlayCursor next =
        model::advanceCursor(playedSet(slots[0]), mark.state.cursor, model::Draws::LookAhead).cursor;
    if (slot == 0) return {next.pattern, next.step};
    if (!isSlotIndex(slot)) return {};
    model::Pattern* pattern = model::patternAt(playedSet(slots[slot]), next.pattern);
    if (!pattern) return {next.pattern, NAN};
    return {next.pattern, model::patternStep(*pattern, next.count, mark.slotSteps[static_cast<std::size_t>(slot)],
                                             model::Draws::LookAhead)};
}

double Lyrane::slotPlayStep(int slot) {
    if (!play || !isSlotIndex(slot)) return NAN;
    if (slot == 0) return play->cursor.step;
    model::Pattern* pattern = model::patternAt(playedSet(slots[slot]), play->cursor.pattern);
    return pattern ? slotStepIn(slot, *pattern) : NAN;
}

double Lyrane::playheadStep(const model::Pattern& pattern) const {
    if (!play) return NAN;
    return activeSlot == 0 ? play->cursor.step : slotStepIn(activeSlot, pattern);
}

double Lyrane::slotStepIn(int slot, const model::Pattern& pattern) const {
    return slotStepAt(pattern, play->cursor.count, slots[slot].player.step);
}

// A random step can't be worked out again from the count, so the slot's last own step is used, or
// the pattern's start when that is 0 or NaN.
double Lyrane::slotStepAt(const model::Pattern& pattern, double count, double ownStep) {
    if (model::isRandomDirection(pattern.direction)) return ownStep != 0 && !std::isnan(ownStep) ? ownStep : pattern.start;
    // The other directions draw nothing.
    return model::computePlayStep(pattern.direction, pattern.start, pattern.length, count, [](double) { return 0.0; },
                                  std::nullopt);
}

// The history keeps its own slot count, and markNow fills that array by the transport's count, so
// the two must match.
static_assert(TickMark::kSlots == Lyrane::kSlots);

TickMark Lyrane::markNow(double time) const {
    TickMark mark;
    mark.time = time;
    if (play) mark.state = *play;
    for (int i = 0; i < kSlots; ++i) mark.slotSteps[static_cast<std::size_t>(i)] = slots[i].player.step;
    mark.ticks = tickCount;
    return mark;
}

model::PlayCursor Lyrane::playCursorAt(double pattern) { return model::makePlayCursor(playedSet(slots[0]), pattern); }

}  // namespace lr8::app

#pragma once

#include <chrono>

#include "model/storage/write_turn.h"

// The quit's time, all of it in one place. However a quit comes (the
// window's close, a quit answered in its question, a signal), it ends within
// kBound: the writes of the work are waited for kWrites in all, from the
// quit's start (the keep before a question, the shut-down's stop and its last
// round share it, so that a disk slow at each is waited for once), then
// standard error takes the last lines within kLastLines, and kEndMargin is
// left for the shut-down's last steps. Should something hold the message
// thread past it all the same, the process's last guard (the app's
// quit_deadline) ends it at kBound.
//
// A round writes a small file and ends in milliseconds; a disk that is busy
// but working (a flush behind much other writing) may take seconds. Ten
// seconds tells stuck from slow with room to spare on a loaded machine, and
// leaves a SIGTERM's quit well inside the time a logout waits before it kills
// (90 s where systemd stops the session).
namespace lr8::app::quit_budget {

using Ms = std::chrono::milliseconds;

inline constexpr Ms kBound{10000};
// How long the program's last lines wait for standard error to take them: a
// pipe nobody reads would otherwise keep a quit from ever ending. A reader
// that reads at all takes a line in microseconds.
inline constexpr Ms kLastLines{500};
// The shut-down's last steps, after the last lines.
inline constexpr Ms kEndMargin{500};
// What the writes of the work are given in all, from the quit's start. Nor is
// a round waited for longer than this after it began, however many wait for
// it in turn, so a write found stuck before a question to the musician holds
// the quit no longer after the answer.
inline constexpr Ms kWrites = kBound - kLastLines - kEndMargin;
// What the shut-down's last round of the storage file is given past the
// writes' end, when it is asked for only then: a round with nothing new to
// write needs it, a stuck disk cannot stretch it.
inline constexpr Ms kLastRoundGrace{200};

// How long a later start waits for a copy that quits: the keep before a
// question, the musician's answer (a start that waits longer than this for
// it says the copy is still ending), the quit after the answer, and the
// message loop's turn to take the request.
inline constexpr Ms kAnswerAwaited{10000};
inline constexpr Ms kLoopTurn{5000};
inline constexpr Ms kLaterStartWaits = kBound + kAnswerAwaited + kBound + kLoopTurn;

// A write that waits for another write of its path (model/storage/
// write_turn.h) gives up no later than the quit stops waiting for the writes:
// behind a write stuck on a hung disk it ends, not written and saying so,
// where the quit names them both.
static_assert(lr8::model::kLongestTurnWait <= kWrites, "a write waits for its path's turn within the quit's bound");

// The one check over the whole budget: the quit's own path, its last round's
// grace included, ends before its last guard.
static_assert(kWrites + kLastRoundGrace + kLastLines < kBound && kWrites > Ms(0),
              "the quit's own path ends before its last guard");

}  // namespace lr8::app::quit_budget

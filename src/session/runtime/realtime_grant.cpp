/*
 * Finds by trial the highest real-time priority a thread may take, and later puts into one
 * sentence what the program's threads got of it. The probe's answer goes through prioritiesFor
 * into the grant, which the sentence's parts then set against the gathered PrioritiesGot.
 * allPlacesStarted should hold before the sentence is asked for: a place still at -1 counts as
 * short and would be described as an ordinary thread.
 */
#include "session/runtime/realtime_grant.h"

#include <cstring>
#include <future>

namespace lr8::app {

RealtimeGrant probeRealtimeGrant(thread_priority::Setter setter) {
    RealtimeGrant grant;
    grant.setter = setter;
    // The async policy forces a separate thread, so the trial raises never change the caller's
    // scheduling; get waits for the answer.
    grant.allowance = std::async(std::launch::async, [setter] {
                          // From an ordinary thread: one started real-time by
                          // its creator may always lower itself.
                          sched_param param{};
                          setter(pthread_self(), SCHED_OTHER, &param);
                          int granted = 0;
                          int low = 1;
                          int high = thread_priority::kAudioCallback;
                          // Relies on every priority below an accepted one being accepted too.
                          // With a top of 10 and a limit of 6, it tries 5 (accepted), 8 (refused),
                          // 6 (accepted) and 7 (refused), and returns 6. If every try is refused,
                          // granted stays 0.
                          while (low <= high) {
                              const int middle = low + (high - low) / 2;
                              param.sched_priority = middle;
                              if (setter(pthread_self(), SCHED_RR, &param) == 0) {
                                  granted = middle;
                                  low = middle + 1;
                              } else {
                                  high = middle - 1;
                              }
                          }
                          return granted;
                      }).get();
    grant.priorities = thread_priority::prioritiesFor(grant.allowance);
    return grant;
}

// A place at 0 has started, as an ordinary thread; only -1 means not yet. The helpers are judged
// by the number wanted, because the number started begins at 0 and cannot show whether they have
// had their turn.
bool allPlacesStarted(const PrioritiesGot& got) {
    return got.audioCallback >= 0 && got.chainHelpersWanted >= 0 && got.sequencerClock >= 0 &&
           got.modelLockHolders >= 0;
}

namespace {

std::string runsAt(int priority) { return priority > 0 ? "at " + std::to_string(priority) : "as an ordinary thread"; }

// ", refused N" where the place was given N and runs ordinary.
std::string refusal(int given, int got) { return given > 0 && got == 0 ? ", refused " + std::to_string(given) : ""; }

// A nonzero callbackRefusal is an error number, so the text then gives the priority that was asked
// for and the system's reason.
std::string callbackPart(const RealtimeGrant& grant, const PrioritiesGot& got) {
    const std::string callsBack = "calls back " + runsAt(got.audioCallback);
    if (got.callbackRefusal == 0) return "the audio device's thread " + callsBack;
    return "the audio device's thread could not be raised to " + std::to_string(grant.priorities.audioCallback) + " (" +
           std::strerror(got.callbackRefusal) + ") and " + callsBack;
}

std::string helpersPart(const RealtimeGrant& grant, const PrioritiesGot& got) {
    const int priority = grant.priorities.chainHelper;
    const int started = got.chainHelpersStarted;
    // A refusal is mentioned only if helpers were wanted and had a priority to be refused;
    // otherwise the part just says that none starts.
    if (started == 0) return "no chain helper starts" + refusal(got.chainHelpersWanted > 0 ? priority : 0, 0);
    // For example, 2 started of 3 wanted at priority 7 gives "2 of 3 chain helpers run at 7".
    if (started < got.chainHelpersWanted)
        return std::to_string(started) + " of " + std::to_string(got.chainHelpersWanted) + " chain helpers run at " +
               std::to_string(priority);
    return std::to_string(started) + (started == 1 ? " chain helper runs at " : " chain helpers run at ") +
           std::to_string(priority);
}

std::string clockPart(const RealtimeGrant& grant, const PrioritiesGot& got) {
    // The refusal is measured against the lock holder's priority, because that is the one the
    // timer thread asks for.
    return "the sequencer's clock runs " + runsAt(got.sequencerClock) +
           refusal(grant.priorities.modelLockHolder, got.sequencerClock);
}

std::string holdersPart(const RealtimeGrant& grant, const PrioritiesGot& got) {
    const std::string holders = "the model lock's holders (the message thread, the MIDI inputs, file work) ";
    if (got.modelLockHolders > 0)
        return holders + "run at " + std::to_string(got.modelLockHolders) + " while they hold it";
    return holders + "run as ordinary threads" + refusal(grant.priorities.modelLockHolder, got.modelLockHolders);
}

// Compares with the full places rather than the granted priorities, so a reduced grant counts as
// short even where every thread got all it was given. The helpers report no priority of their own,
// so their granted one and their count are checked instead.
bool shortOfItsPlace(const RealtimeGrant& grant, const PrioritiesGot& got) {
    using namespace thread_priority;
    return got.audioCallback < kAudioCallback || got.callbackRefusal != 0 ||
           grant.priorities.chainHelper < kChainHelper || got.chainHelpersStarted < got.chainHelpersWanted ||
           got.sequencerClock < kTimerThread || got.modelLockHolders < kModelLockHolder;
}

}  // namespace

std::string prioritiesSentence(const RealtimeGrant& grant, const PrioritiesGot& got) {
    if (!shortOfItsPlace(grant, got)) return {};
    // The probe never tries above kAudioCallback, so an allowance that reaches it reads as granted
    // without a number, and one between 0 and it is named.
    const std::string granted = grant.allowance == 0 ? "not granted here"
                                : grant.allowance >= thread_priority::kAudioCallback
                                    ? "granted here"
                                    : "granted up to " + std::to_string(grant.allowance) + " here";
    return "real-time priorities are " + granted + ": " + callbackPart(grant, got) + ", " + helpersPart(grant, got) +
           ", " + clockPart(grant, got) + ", " + holdersPart(grant, got) +
           "; the timing monitor, and the MIDI inputs outside the lock, run as ordinary threads";
}

}  // namespace lr8::app

/*
 * Corrects a drum record before a lane takes it over, by running one template over a table of
 * member pointers and bounds. The incoming record is copied, repaired field by field against the
 * lane's current one and returned; a field without a row, such as engine, passes unchanged.
 */
#include "mix/drums/drum_record_limits.h"

#include "wa/finite_value.h"

namespace lr8::mix {
namespace {

template <class Record>
struct FieldRange {
    double Record::*field;
    double min;
    double max;
};

// Wide enough for any setting a musician reaches; tight enough that every
// product the voices form stays finite.
constexpr FieldRange<DrumLaneMix> kLaneMixRanges[] = {
    {&DrumLaneMix::level, 0.0, 4.0},  {&DrumLaneMix::tune, -48.0, 48.0}, {&DrumLaneMix::tone, -1.0, 2.0},
    {&DrumLaneMix::decay, -1.0, 2.0}, {&DrumLaneMix::send, 0.0, 4.0},
};

// clang-format off
constexpr FieldRange<DrumVoice> kVoiceRanges[] = {
    // name                min     max
    {&DrumVoice::pEnv,     0.0,    60.0},
    {&DrumVoice::pTime,    0.001,  0.5},
    {&DrumVoice::ratio,    0.25,   12.0},
    {&DrumVoice::fmAmt,    0.0,    1.0},
    {&DrumVoice::fmDec,    0.002,  3.0},
    {&DrumVoice::fb,       0.0,    1.0},
    {&DrumVoice::warp,     0.0,    1.0},
    {&DrumVoice::noise,    0.0,    1.0},
    {&DrumVoice::dec,      0.015,  4.0},
    {&DrumVoice::drive,    0.0,    1.0},
    {&DrumVoice::blend,    0.0,    1.0},
};
// clang-format on

constexpr int kAlgorithms = 4;

template <class Record, std::size_t N>
Record accepted(const Record& previous, Record incoming, const FieldRange<Record> (&ranges)[N]) {
    for (const FieldRange<Record>& r : ranges) {
        // A tune of 60 becomes 48, while a NaN tune on a lane tuned to 5 stays 5.
        incoming.*r.field = wa::finiteClamped(incoming.*r.field, previous.*r.field, r.min, r.max);
    }
    return incoming;
}

}  // namespace

DrumLaneMix acceptedLaneMix(const DrumLaneMix& previous, const DrumLaneMix& incoming) {
    return accepted(previous, incoming, kLaneMixRanges);
}

DrumVoice acceptedVoice(const DrumVoice& previous, const DrumVoice& incoming) {
    DrumVoice voice = accepted(previous, incoming, kVoiceRanges);
    // An algorithm number is a choice and not an amount, so 7 on a lane playing 2 leaves 2 rather
    // than the nearest limit, 3.
    if (voice.algo < 0 || voice.algo >= kAlgorithms) voice.algo = previous.algo;
    return voice;
}

}  // namespace lr8::mix

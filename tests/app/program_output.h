#pragma once

// What the real program leaves behind for the window tests that listen to
// it: the stamps of its note probe (--note-probe) and the output WAV of its
// null device (--null-audio-wav). Header-only: only the window tests use it.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include <juce_audio_formats/juce_audio_formats.h>

namespace lr8::test {

// The probe's stages (synths/slot/note_stage_probe.h: NoteStage).
inline constexpr int kProbeKeyStage = 0;      // the page's key handler took the press
inline constexpr int kProbeNoteOnStage = 1;   // the model's note-on, a MIDI key's first stamp
inline constexpr int kProbeQuantumStage = 3;  // the quantum that applies the note

// One stamp of the probe: a note at a moment of the monotonic clock and,
// for the quantum stage, the engine time of that quantum.
struct ProbeStamp {
    int note = 0;
    std::int64_t nanoseconds = 0;
    double engineTime = 0.0;
};

// Now on the monotonic clock the probe stamps with.
inline std::int64_t nowNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

inline std::vector<ProbeStamp> probeStage(const juce::File& probe, int wanted) {
    std::vector<ProbeStamp> stamps;
    std::istringstream lines(probe.loadFileAsString().toStdString());
    int stage = 0;
    ProbeStamp s;
    long long nanoseconds = 0;
    while (lines >> stage >> s.note >> nanoseconds >> s.engineTime) {
        s.nanoseconds = nanoseconds;
        if (stage == wanted) stamps.push_back(s);
    }
    return stamps;
}

// How many stamps of `note` fall between two moments.
inline std::size_t stampsOf(const std::vector<ProbeStamp>& stamps, int note, std::int64_t from, std::int64_t to) {
    return static_cast<std::size_t>(std::count_if(stamps.begin(), stamps.end(), [&](const ProbeStamp& s) {
        return s.note == note && s.nanoseconds >= from && s.nanoseconds < to;
    }));
}

// The first stamp of `note` between two moments, if any.
inline std::optional<ProbeStamp> stampOf(const std::vector<ProbeStamp>& stamps, int note, std::int64_t from,
                                         std::int64_t to) {
    for (const ProbeStamp& s : stamps)
        if (s.note == note && s.nanoseconds >= from && s.nanoseconds < to) return s;
    return std::nullopt;
}

// The output's left channel, the frame its first sound is at, and how loud
// it is between two frames.
struct Output {
    static constexpr float kWhisper = 1e-4f;

    double rate = 0.0;
    std::vector<float> left;

    juce::int64 frames(double ms) const { return static_cast<juce::int64>(ms * rate / 1000.0); }

    double rms(juce::int64 from, juce::int64 to) const {
        from = std::clamp<juce::int64>(from, 0, static_cast<juce::int64>(left.size()));
        to = std::clamp<juce::int64>(to, from, static_cast<juce::int64>(left.size()));
        double sum = 0.0;
        for (juce::int64 i = from; i < to; ++i) sum += double(left[std::size_t(i)]) * left[std::size_t(i)];
        return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
    }

    // Seconds from `from` to the last sample louder than `quiet` before `to`.
    double soundsUntil(juce::int64 from, juce::int64 to, double quiet) const {
        from = std::clamp<juce::int64>(from, 0, static_cast<juce::int64>(left.size()));
        to = std::clamp<juce::int64>(to, from, static_cast<juce::int64>(left.size()));
        juce::int64 last = from;
        for (juce::int64 i = from; i < to; ++i)
            if (std::fabs(left[std::size_t(i)]) > quiet) last = i;
        return static_cast<double>(last - from) / rate;
    }

    // The first frame louder than a whisper within `seconds` of `at`
    // seconds into the file, if any.
    std::optional<juce::int64> soundNear(double at, double seconds) const {
        const juce::int64 from = std::max<juce::int64>(0, static_cast<juce::int64>((at - seconds) * rate));
        const juce::int64 to =
            std::min(static_cast<juce::int64>(left.size()), static_cast<juce::int64>((at + seconds) * rate));
        for (juce::int64 i = from; i < to; ++i)
            if (std::fabs(left[std::size_t(i)]) > kWhisper) return i;
        return std::nullopt;
    }

    juce::int64 firstSound() const {
        const auto found = std::find_if(left.begin(), left.end(), [](float x) { return std::fabs(x) > kWhisper; });
        return found - left.begin();
    }
};

inline Output readOutput(const juce::File& wav) {
    Output out;
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader(format.createReaderFor(wav.createInputStream().release(), true));
    if (!reader) return out;
    out.rate = reader->sampleRate;
    const int frames = static_cast<int>(reader->lengthInSamples);
    juce::AudioBuffer<float> buffer(2, frames);
    reader->read(&buffer, 0, frames, 0, true, true);
    out.left.assign(buffer.getReadPointer(0), buffer.getReadPointer(0) + frames);
    return out;
}

// Waits, reading the WAV the program keeps writing (its header is brought up
// to date every second), until it has sounded and its last 60 ms are quieter
// than `silence`; false when that has not come within `limitMs`.
inline bool quietAfterSound(const juce::File& wav, int limitMs, double silence) {
    constexpr double kQuietMs = 60.0;
    const std::int64_t until = nowNanoseconds() + std::int64_t{limitMs} * 1000000;
    for (;;) {
        const Output output = readOutput(wav);
        if (output.rate > 0.0 && !output.left.empty()) {
            const auto end = static_cast<juce::int64>(output.left.size());
            const auto quietFrom = end - output.frames(kQuietMs);
            if (output.firstSound() < quietFrom && output.rms(quietFrom, end) < silence) return true;
        }
        if (nowNanoseconds() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

}  // namespace lr8::test

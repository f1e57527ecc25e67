#pragma once

#include "files/midi/midi_export_recorder.h"

// One 16-step pattern at 120 BPM as the sequencer reports it when played from
// 5 s on engine time, and the notes the export must make of it.
namespace lr8::files::played_pattern {

inline constexpr double kStart = 5.0;
inline constexpr double kStepSeconds = 0.125;  // one sixteenth at 120 BPM = 120 ticks

inline double at(double step) { return kStart + step * kStepSeconds; }

// Bass notes every four steps lasting two, a chord pad still sounding at the
// end, four kicks, a closed hi-hat hit at the last step, a mod wheel move;
// then the next pass begins and ends the run.
inline void play(MidiExportRecorder& recorder) {
    for (int step = 0; step < 16; ++step) {
        recorder.step(1, step == 15 ? 1 : 0, at(step));
        if (step % 4 == 0) {
            recorder.noteOn(0, at(step), 36 + step, 100);
            recorder.drumHit(0, at(step), 1.0);
        }
        if (step % 4 == 2) recorder.noteOff(0, at(step), 36 + step - 2);
    }
    recorder.noteOn(3, at(8), 60, 64);
    recorder.noteOn(3, at(8), 67, 64);
    recorder.drumHit(7, at(15.5), 0.5);  // a hit half a step before the end: 60 ticks
    recorder.automationValue(0, at(0), "knobModWheel", 0.0);
    recorder.automationValue(0, at(8), "knobModWheel", 1.0);
    recorder.step(1, 1, at(16));  // the second pass begins: the end
    recorder.noteOn(1, at(16), 72, 90);  // at the end tick: left out
    recorder.step(1, 1, at(17));
}

// What the file must hold: track i is slot i + 1, track 4 the drums.
inline MidiFile expected() {
    MidiFile file;
    file.tempos = {{0, 120}};
    file.tracks = {
        {"SLOT 1 BASS",
         {{0, 240, 0, 36, 100}, {480, 240, 0, 40, 100}, {960, 240, 0, 44, 100}, {1440, 240, 0, 48, 100}},
         {{0, 0, 1, 0}, {960, 0, 1, 127}},
         {}},
        {"SLOT 2 CHORDS", {}, {}, {}},
        {"SLOT 3 LEAD", {}, {}, {}},
        {"SLOT 4 PAD", {{960, 960, 3, 60, 64}, {960, 960, 3, 67, 64}}, {}, {}},
        {"DRUMS",
         {{0, 120, 9, 36, 127}, {480, 120, 9, 36, 127}, {960, 120, 9, 36, 127}, {1440, 120, 9, 36, 127},
          {1860, 60, 9, 42, 64}},
         {},
         {}},
    };
    return file;
}

inline MidiExportSettings settings() {
    return {120, 6, {"bass", "chords", "lead", "pad"}, {{"knobPitchBend", "PERF BEND"}, {"knobModWheel", "PERF MOD WHEEL"}}};
}

}  // namespace lr8::files::played_pattern

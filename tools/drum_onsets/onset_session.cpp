// Writes a storage file whose session plays a slot note and a kick on one
// step, and each of them alone on a later step, for tools/drum_onsets/drum_onsets.py:
// slot 1's ORIGINAL pattern 1 at 60 BPM (a step lasts 0.25 s), a note on
// steps 1 and 5, the kick (BD) on steps 1 and 9, no other drum.
//
//     lyrane8_onset_session <storage.json>
#include <cstdio>
#include <memory>

#include "model/pattern.h"
#include "session/lyrane.h"
#include "tools/session_file/session_file.h"

namespace {

constexpr double kBpm = 60.0;
constexpr double kPitch = 72.0;
constexpr int kKick = 0;
constexpr int kNoteSteps[] = {1, 5};
constexpr int kKickSteps[] = {1, 9};

void writePattern(lr8::model::Pattern& pattern) {
    pattern.part.usesNotes = true;
    pattern.part.notes.clear();
    for (int step : kNoteSteps) {
        pattern.part.notes.push_back(
            std::make_shared<lr8::model::Note>(lr8::model::Note{step - 1.0, 1.0, kPitch, 1.0}));
    }
    for (lr8::model::DrumLaneSteps& lane : pattern.drums) {
        lane.on.fill(false);
        lane.velocity.fill(1.0);
    }
    for (int step : kKickSteps) pattern.drums[kKick].on[static_cast<std::size_t>(step - 1)] = true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <storage.json>\n", argv[0]);
        return 2;
    }
    const int status = lr8::tools::writeSessionFile(argv[1], [](lr8::app::Lyrane& lyrane) {
        lyrane.bpm = kBpm;
        writePattern(*lyrane.slots[0].original[0]);
    });
    if (status == 0) {
        std::printf("%s: slot 1 P1 at %g BPM, a note on steps 1 and 5, the kick on steps 1 and 9\n", argv[1], kBpm);
    }
    return status;
}

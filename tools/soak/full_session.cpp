// Writes a storage file whose session is the page soak's full one: slot 1's
// sixteen ORIGINAL patterns at the safety bound of notes (what an imported or
// recorded flood leaves), CAPTURED made from them and shown, P1 in the roll.
//
//     lyrane8_full_session <storage.json>
//
// tools/soak/page_soak.py --session full starts the program on it.
#include <cstdio>
#include <memory>

#include "model/pattern.h"
#include "session/lyrane.h"
#include "tools/session_file/session_file.h"

namespace {

constexpr int kBound = static_cast<int>(lr8::model::kPatternNoteLimit);

// 64 starts a quarter step apart, sixteen pitches on each, velocities varied.
void fillToTheBound(lr8::model::Pattern& pattern, int index) {
    pattern.part.usesNotes = true;
    pattern.part.notes.clear();
    for (int k = 0; k < kBound; ++k) {
        const double start = (k % 64) * 0.25;
        const double pitch = 52.0 + index % 4 + k / 64;
        pattern.part.notes.push_back(
            std::make_shared<lr8::model::Note>(lr8::model::Note{start, 0.25, pitch, 0.3 + 0.07 * (k % 10)}));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <storage.json>\n", argv[0]);
        return 2;
    }
    std::size_t capturedNotes = 0;
    const int status = lr8::tools::writeSessionFile(argv[1], [&capturedNotes](lr8::app::Lyrane& lyrane) {
        for (int i = 0; i < lr8::app::Lyrane::kPositions; ++i) fillToTheBound(*lyrane.slots[0].original[i], i);
        lyrane.workOnCaptured();
        capturedNotes = lyrane.slots[0].sets->captured[0]->part.notes.size();
    });
    if (status == 0) {
        std::printf("%s: slot 1, sixteen ORIGINAL patterns of %d notes, CAPTURED P1 %zu notes, shown\n", argv[1],
                    kBound, capturedNotes);
    }
    return status;
}

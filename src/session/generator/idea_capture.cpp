#include <utility>

#include "chaos/form/pattern_pass.h"
#include "generator/idea_roles.h"
#include "session/lyrane.h"

namespace lr8::app {
namespace {

// Sets the generator preview aside so that the slots report their own sets,
// and puts it back when it goes out of scope, also when the capture throws.
class PreviewAside {
public:
    explicit PreviewAside(std::optional<SlotPatterns>& preview) : preview_(preview), kept_(std::move(preview)) {
        preview_.reset();
    }
    ~PreviewAside() { preview_ = std::move(kept_); }
    PreviewAside(const PreviewAside&) = delete;
    PreviewAside& operator=(const PreviewAside&) = delete;

private:
    std::optional<SlotPatterns>& preview_;
    std::optional<SlotPatterns> kept_;
};

DrumBar drumBarOf(const model::Pattern& pattern) {
    DrumBar bar;
    for (int lane = 0; lane < model::kDrumLaneCount; ++lane) {
        const model::DrumLaneSteps& steps = pattern.drums[lane];
        if (!steps.used) continue;
        for (int s = 0; s < 16; ++s) {
            bar.lanes[lane].on[s] = steps.on[s] ? 1 : 0;
            bar.lanes[lane].velocity[s] = steps.velocity[s];
        }
    }
    return bar;
}

}  // namespace

std::shared_ptr<IdeaSnapshot> Lyrane::takeIdeaSnapshot() {
    const PreviewAside aside(genPreview);
    auto snapshot = std::make_shared<IdeaSnapshot>();
    for (int s = 0; s < kSlots; ++s) {
        Slot& slot = slots[static_cast<std::size_t>(s)];
        IdeaPart part;
        part.slot = s;
        part.roleName = slot.role;
        // The snapshot owns what it records: GENERATE reads it with the lock
        // released while recording and the clock go on changing the slots'
        // own patterns (at most 4 x 16 clones).
        const model::PatternSet& played = playedSet(slot);
        for (int j = 0; j < kPositions && j < static_cast<int>(played.size()); ++j) {
            const model::Pattern& pattern = *played[static_cast<std::size_t>(j)];
            part.played.push_back(model::clonePattern(pattern));
            const model::PatternPtr pass = chaos::renderPatternPass(pattern, j, nullptr, nullptr);
            for (const model::NotePtr& note : pass->part.notes) {
                part.bars[static_cast<std::size_t>(j)].push_back(
                    {note->s, note->l, soundingPitch(pattern, note->p), note->v});
            }
        }
        snapshot->parts.push_back(std::move(part));
    }
    const model::PatternSet& drums = drumPatterns();
    for (int j = 0; j < kPositions && j < static_cast<int>(drums.size()); ++j) {
        snapshot->drums[static_cast<std::size_t>(j)] = drumBarOf(*drums[static_cast<std::size_t>(j)]);
    }
    completeIdea(*snapshot);
    return snapshot;
}

void Lyrane::refreshIdea() { idea = takeIdeaSnapshot(); }

}  // namespace lr8::app

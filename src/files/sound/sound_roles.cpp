#include "files/sound/sound_roles.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace lr8::files {

namespace {

struct RoleWords {
    std::string_view role;
    std::vector<std::string_view> words;
};

const std::array<RoleWords, 4>& roleTable() {
    static const std::array<RoleWords, 4> table{{
        {"BASS", {"bass", "sub"}},
        {"CHORDS", {"keys", "chords", "strings", "brass", "pluck"}},
        {"LEAD", {"lead", "brass", "pluck"}},
        {"PAD", {"pad", "strings"}},
    }};
    return table;
}

}  // namespace

std::vector<std::string> roleTags(const std::string& role) {
    for (const RoleWords& entry : roleTable()) {
        if (entry.role == role) return {entry.words.begin(), entry.words.end()};
    }
    return {};
}

// The first role word the sound carries (roles in table order, then their
// words) decides: the sound fits when it carries any word of the asked role.
// A "brass" sound, first met under CHORDS, so fits CHORDS and LEAD; a sound
// with no role word fits every role.
bool Sound::fitsRole(const std::string& role) const {
    for (const RoleWords& entry : roleTable()) {
        for (std::string_view word : entry.words) {
            if (!hasTag(std::string(word))) continue;
            const std::vector<std::string> asked = roleTags(role);
            return std::any_of(asked.begin(), asked.end(),
                               [&](const std::string& w) { return hasTag(w); });
        }
    }
    return true;
}

Sound defaultSoundForRole(const std::string& role, const std::vector<Sound>& sounds) {
    for (const std::string& word : roleTags(role)) {
        for (const Sound& sound : sounds) {
            if (std::find(sound.tags.begin(), sound.tags.end(), word) != sound.tags.end()) {
                return sound;
            }
        }
    }
    return soundFromEngine(*synths::makeBobby(), "Init");
}

Sound soundFromEngine(const synths::SynthEngine& engine, const std::string& name) {
    Sound sound;
    sound.name = name;
    sound.engine = engine.id();
    for (const synths::ParamInfo& info : engine.paramTable()) {
        sound.params[info.id] = engine.paramValue(info.id);
    }
    return sound;
}

}  // namespace lr8::files

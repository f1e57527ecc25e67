/*
 * Keeps a sound's pads, parameters and tags in the ranges and words other code relies on.
 */
#include "files/sound/sound.h"

#include <algorithm>
#include <cmath>

namespace lr8::files {

namespace {

double sanePadCoordinate(double value) {
    // Finiteness is tested first because std::clamp hands a NaN straight back; an infinity also
    // becomes 0 here, not 1 or -1.
    return std::isfinite(value) ? std::clamp(value, -1.0, 1.0) : 0.0;
}

// ASCII lower case, byte by byte.
std::string asciiLower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

}  // namespace

std::string normalizeTag(const std::string& text) {
    const std::string lower = asciiLower(text);
    for (const char* word : {"bass", "keys", "lead", "pad"}) {
        if (lower == word) return lower;
    }
    return {};
}

void Sound::sanitize() {
    std::erase_if(params, [](const auto& entry) { return !std::isfinite(entry.second); });
    for (PadPosition& pad : pads) {
        pad.x = sanePadCoordinate(pad.x);
        pad.y = sanePadCoordinate(pad.y);
    }
}

bool Sound::hasTag(const std::string& word) const {
    // Only the stored tag is lower-cased, so a word with a capital letter never matches; callers
    // pass it in lower case.
    return std::any_of(tags.begin(), tags.end(),
                       [&](const std::string& tag) { return asciiLower(tag) == word; });
}

void Sound::addTag(const std::string& text) {
    const std::string tag = normalizeTag(text);
    if (!tag.empty() && !hasTag(tag)) tags.push_back(tag);
}

}  // namespace lr8::files

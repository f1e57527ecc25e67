#pragma once

#include <map>

#include <juce_graphics/juce_graphics.h>

namespace lr8::gui {

// Something worked out once from a picture's pixels, kept per picture for the
// life of the program. The cache holds on to each picture so that its pixel
// data, the key, is never freed and reused by another picture. Message thread.
template <typename Result>
class PictureCache {
public:
    template <typename Compute>
    const Result& get(const juce::Image& picture, Compute&& compute) {
        juce::ImagePixelData* key = picture.getPixelData();
        auto found = entries.find(key);
        if (found == entries.end()) found = entries.emplace(key, Entry{picture, compute(picture)}).first;
        return found->second.result;
    }

private:
    struct Entry {
        juce::Image kept;
        Result result;
    };
    std::map<juce::ImagePixelData*, Entry> entries;
};

}  // namespace lr8::gui

#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <string>
#include <vector>

namespace lr8::pictures {

// One picture file: its path below src/resources/, its pixel size and how to
// draw it. Pictures are stored at twice the size they are drawn at, so `draw`
// gets a context already scaled by two and the drawn size (half the pixels).
struct Picture {
    std::string path;
    int width = 0;
    int height = 0;
    std::function<void(juce::Graphics&, float w, float h)> draw;
};

// Every picture the program carries, family by family.
void addButtonPictures(std::vector<Picture>& out);
void addKnobPictures(std::vector<Picture>& out);
void addBackdropPictures(std::vector<Picture>& out);
void addIngredientPictures(std::vector<Picture>& out);
void addPotPicture(std::vector<Picture>& out);

std::vector<Picture> allPictures();

// The picture rendered into an ARGB image of its pixel size.
juce::Image render(const Picture& picture);

// The PNG bytes of a rendered picture (no time stamp, so the same picture
// always gives the same bytes).
juce::MemoryBlock encodePng(const juce::Image& image);

}  // namespace lr8::pictures

#pragma once

#include "tools/pictures/picture.h"

namespace lr8::pictures {

// Every picture at its drawn size on the page's own column colour, in rows,
// each with its file name below it: one image to look the whole set over.
juce::Image contactSheet(const std::vector<Picture>& pictures);

}  // namespace lr8::pictures

/*
 * Holds the fixed colours the pictures paint with: a table of 28 opaque ARGB values read by index,
 * and two single colours.
 */
#include "tools/pictures/colours.h"

#include <array>

namespace lr8::pictures {

namespace {
constexpr std::array<juce::uint32, 28> lightTable = {
    0xffe6e3db, 0xfff5f2ec, 0xfffbf9f5, 0xffffffff, 0xff4a4743, 0xff8a857e, 0xffcfcabf,
    0xffcb471d, 0xfffbdccd, 0xffffffff, 0xffcb471d, 0xffcb471d, 0xffe9e5dd, 0xffd3cec4,
    0xfff7f6f2, 0xffcfcbc0, 0xffffffff, 0xff5f5b56, 0xfffbfaf7, 0xfff1eee8, 0xff3a7f5c,
    0xff6986cf, 0xff65635f, 0xff65635f, 0xffffffff, 0xff6f6b65, 0xff5f5b56, 0xffe7a23a};
}

// at() throws for an index above 27, and a negative one becomes a huge size_t and throws too.
juce::Colour light(int index) { return juce::Colour(lightTable.at(static_cast<std::size_t>(index))); }
juce::Colour darkRed() { return juce::Colour(0xffe2574cu); }
juce::Colour darkViolet() { return juce::Colour(0xffb99cf2u); }

}  // namespace lr8::pictures

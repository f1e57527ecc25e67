/*
 * Tells whether a typeface has a character by comparing its outline with that of a private-use
 * character from the same typeface, so each face is measured against its own missing-character
 * box. The code is passed as the glyph number, with no mapping between.
 */
#include "gui/support/glyph_check.h"

#include <array>

namespace lr8::gui {

namespace {

constexpr juce::juce_wchar kNoSuchCharacter = 0xe000;

juce::Path outlineOf(juce::Typeface& typeface, juce::juce_wchar character) {
    juce::Path outline;
    typeface.getOutlineForGlyph(static_cast<int>(character), outline);
    return outline;
}

}  // namespace

bool typefaceHasCharacter(juce::Typeface& typeface, juce::juce_wchar character) {
    return outlineOf(typeface, character) != outlineOf(typeface, kNoSuchCharacter);
}

bool faceHasCharacter(NunitoFace face, juce::juce_wchar character) {
    const juce::Typeface::Ptr typeface = nunitoTypeface(face);
    // A null typeface counts as lacking the character, so facesLacking names that face too.
    return typeface != nullptr && typefaceHasCharacter(*typeface, character);
}

std::string facesLacking(juce::juce_wchar character) {
    constexpr std::array<std::pair<NunitoFace, const char*>, 5> faces{{{NunitoFace::regular, "regular"},
                                                                       {NunitoFace::italic, "italic"},
                                                                       {NunitoFace::bold, "bold"},
                                                                       {NunitoFace::boldItalic, "bold italic"},
                                                                       {NunitoFace::black, "black"}}};
    std::string lacking;
    for (const auto& [face, name] : faces) {
        if (faceHasCharacter(face, character)) continue;
        // If italic and black lack it, the result is "italic, black": the first name gets no
        // separator.
        lacking += (lacking.empty() ? "" : ", ") + std::string(name);
    }
    return lacking;
}

}  // namespace lr8::gui

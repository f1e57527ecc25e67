#include "gui/look/fonts.h"

#include "resources/embedded_file.h"

#include <array>

namespace lr8::gui {

namespace {

constexpr std::array<const char*, 5> faceFiles{
    "fonts/Nunito-Regular.ttf", "fonts/Nunito-Italic.ttf", "fonts/Nunito-Bold.ttf",
    "fonts/Nunito-BoldItalic.ttf", "fonts/Nunito-Black.ttf"};

juce::Typeface::Ptr typefaceFromEmbeddedFile(const char* path) {
    const std::string_view bytes = resources::embeddedFile(path);
    if (bytes.empty()) return nullptr;
    return juce::Typeface::createSystemTypefaceFor(bytes.data(), bytes.size());
}

// JUCE 7 has no FontOptions: this is the one place that makes a text font.
juce::Font fontOf(float size, bool bold) {
    return juce::Font(juce::Font::getDefaultSansSerifFontName(), size,
                      bold ? juce::Font::bold : juce::Font::plain);
}

}  // namespace

std::optional<NunitoFace> nunitoFaceFor(const juce::Font& font) {
    const juce::String& name = font.getTypefaceName();
    if (name == blackTypefaceName) return NunitoFace::black;
    if (name != juce::Font::getDefaultSansSerifFontName()) return std::nullopt;
    if (font.isBold() && font.isItalic()) return NunitoFace::boldItalic;
    if (font.isBold()) return NunitoFace::bold;
    if (font.isItalic()) return NunitoFace::italic;
    return NunitoFace::regular;
}

juce::Typeface::Ptr nunitoTypeface(NunitoFace face) {
    static const std::array<juce::Typeface::Ptr, faceFiles.size()> faces = [] {
        std::array<juce::Typeface::Ptr, faceFiles.size()> made;
        for (std::size_t i = 0; i < faceFiles.size(); ++i) made[i] = typefaceFromEmbeddedFile(faceFiles[i]);
        return made;
    }();
    return faces[static_cast<std::size_t>(face)];
}

juce::Font makeFont(float size, bool bold) { return fontOf(size, bold); }

juce::Font makeBodyFont(float size, bool bold) { return fontOf(size, bold); }

}  // namespace lr8::gui

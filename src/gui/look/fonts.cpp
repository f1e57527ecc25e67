#include "gui/look/fonts.h"

#include "resources/embedded_file.h"

#include <array>

namespace lr8::gui {

namespace {

constexpr std::array<const char*, 5> faceFiles{
    "fonts/Nunito-Regular.ttf", "fonts/Nunito-Italic.ttf", "fonts/Nunito-Bold.ttf",
    "fonts/Nunito-BoldItalic.ttf", "fonts/Nunito-Black.ttf"};

// Nunito has no arrows ("◀", "▶"), and JUCE 7 draws a character its face
// lacks as an empty box rather than from another family: each face gets the
// two triangles as glyphs of its own, in the face's units (1 = font height,
// baseline at 0, up is negative), about the height of a capital.
void addArrowGlyphs(juce::Typeface& typeface) {
    auto* custom = dynamic_cast<juce::CustomTypeface*>(&typeface);
    if (custom == nullptr) return;
    constexpr float top = -0.62f, bottom = -0.08f, left = 0.1f, right = 0.6f, advance = 0.7f;
    juce::Path pointingLeft, pointingRight;
    pointingLeft.addTriangle(right, top, right, bottom, left, (top + bottom) / 2);
    pointingRight.addTriangle(left, top, left, bottom, right, (top + bottom) / 2);
    custom->addGlyph(0x25c0, pointingLeft, advance);
    custom->addGlyph(0x25b6, pointingRight, advance);
}

juce::Typeface::Ptr typefaceFromEmbeddedFile(const char* path) {
    const std::string_view bytes = resources::embeddedFile(path);
    if (bytes.empty()) return nullptr;
    juce::Typeface::Ptr typeface = juce::Typeface::createSystemTypefaceFor(bytes.data(), bytes.size());
    if (typeface != nullptr) addArrowGlyphs(*typeface);
    return typeface;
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

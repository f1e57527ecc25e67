#include "gui/look/fonts.h"

#include "resources/embedded_file.h"

#include <algorithm>
#include <array>

namespace lr8::gui {

namespace {

constexpr std::array<const char*, 5> faceFiles{
    "fonts/nunito/Nunito-Regular.ttf", "fonts/nunito/Nunito-Italic.ttf", "fonts/nunito/Nunito-Bold.ttf",
    "fonts/nunito/Nunito-BoldItalic.ttf", "fonts/nunito/Nunito-Black.ttf"};
constexpr const char* lenderFile = "fonts/dejavu/DejaVuSans.ttf";
constexpr const char* boldLenderFile = "fonts/dejavu/DejaVuSans-Bold.ttf";

// The characters of the program's texts that Nunito lacks, besides the two
// triangles below. JUCE 7 draws a character its face lacks as an empty box
// rather than from another family, so each face is given these as glyphs of
// its own, borrowed from the embedded DejaVu Sans (by the bold faces from its
// bold).
constexpr std::array<juce::juce_wchar, 10> borrowedCharacters{
    0x25cf,  // "●" the REC status lines
    0x25b8,  // "▸" a folded fold-out
    0x25be,  // "▾" an open one, the drum menus
    0x2192,  // "→" recipe sentences, drum hints
    0x2194,  // "↔" drum hints
    0x266d,  // "♭" note names
    0x266f,  // "♯"
    0x2713,  // "✓" menu ticks
    0x2318,  // "⌘" shortcuts on a Mac
    0x21e7,  // "⇧"
};

juce::Typeface::Ptr typefaceFromEmbeddedFile(const char* path) {
    const std::string_view bytes = resources::embeddedFile(path);
    if (bytes.empty()) return nullptr;
    return juce::Typeface::createSystemTypefaceFor(bytes.data(), bytes.size());
}

float capitalHeight(juce::Typeface& typeface) {
    juce::Path capital;
    typeface.getOutlineForGlyph('H', capital);
    return capital.getBounds().getHeight();
}

// Nunito has no "◀" and "▶": each face gets them as two triangles of its own,
// in the face's units (1 = font height, baseline at 0, up is negative), about
// the height of a capital, drawn rather than borrowed so that they fill the
// beat buttons they sit on.
void addArrowGlyphs(juce::CustomTypeface& typeface) {
    constexpr float top = -0.62f, bottom = -0.08f, left = 0.1f, right = 0.6f, advance = 0.7f;
    juce::Path pointingLeft, pointingRight;
    pointingLeft.addTriangle(right, top, right, bottom, left, (top + bottom) / 2);
    pointingRight.addTriangle(left, top, left, bottom, right, (top + bottom) / 2);
    typeface.addGlyph(0x25c0, pointingLeft, advance);
    typeface.addGlyph(0x25b6, pointingRight, advance);
}

// The borrowed characters, scaled so that the lender's capitals stand as tall
// as the face's own, on the same baseline.
void addBorrowedGlyphs(juce::CustomTypeface& typeface, juce::Typeface& lender) {
    const float lenderCapital = capitalHeight(lender);
    if (lenderCapital <= 0) return;
    const float scale = capitalHeight(typeface) / lenderCapital;
    for (const juce::juce_wchar c : borrowedCharacters) {
        juce::Path outline;
        lender.getOutlineForGlyph(static_cast<int>(c), outline);
        outline.applyTransform(juce::AffineTransform::scale(scale));
        typeface.addGlyph(c, outline, lender.getStringWidth(juce::String::charToString(c)) * scale);
    }
}

bool isBold(NunitoFace face) {
    return face == NunitoFace::bold || face == NunitoFace::boldItalic || face == NunitoFace::black;
}

// The smallest text the program draws: a smaller size asked for is raised to
// it, since below it a caption or a value cannot be read.
constexpr float kSmallestText = 10.0f;

// JUCE 7 has no FontOptions: this is the one place that makes a text font.
juce::Font fontOf(float size, bool bold) {
    return juce::Font(juce::Font::getDefaultSansSerifFontName(), std::max(size, kSmallestText),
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
        const juce::Typeface::Ptr lender = typefaceFromEmbeddedFile(lenderFile);
        const juce::Typeface::Ptr boldLender = typefaceFromEmbeddedFile(boldLenderFile);
        std::array<juce::Typeface::Ptr, faceFiles.size()> made;
        for (std::size_t i = 0; i < faceFiles.size(); ++i) {
            made[i] = typefaceFromEmbeddedFile(faceFiles[i]);
            auto* custom = dynamic_cast<juce::CustomTypeface*>(made[i].get());
            if (custom == nullptr) continue;
            addArrowGlyphs(*custom);
            const juce::Typeface::Ptr& from = isBold(static_cast<NunitoFace>(i)) ? boldLender : lender;
            if (from != nullptr) addBorrowedGlyphs(*custom, *from);
        }
        return made;
    }();
    return faces[static_cast<std::size_t>(face)];
}

juce::Font makeFont(float size, bool bold) { return fontOf(size, bold); }

juce::Font makeBodyFont(float size, bool bold) { return fontOf(size, bold); }

}  // namespace lr8::gui

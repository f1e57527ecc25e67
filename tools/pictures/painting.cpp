/*
 * Shared drawing helpers: shadows, lit fills, circle and box paths, and text in the embedded
 * Nunito faces. Sizes and positions are in the caller's units, under whatever transform the
 * context carries. castShadow leaves the shape itself unfilled, so a caller casts first and fills
 * over it. Drawing and measuring text both take their font from nunito, which loads the faces once
 * and shares them afterwards.
 */
#include "tools/pictures/painting.h"

#include "resources/embedded_file.h"
#include "tools/pictures/style.h"

#include <array>

namespace lr8::pictures {

namespace {

juce::Typeface::Ptr makeFace(const char* file) {
    const std::string_view bytes = resources::embeddedFile(std::string("fonts/nunito/") + file);
    jassert(!bytes.empty());
    return juce::Typeface::createSystemTypefaceFor(bytes.data(), bytes.size());
}

}  // namespace

juce::Font nunito(Weight weight, float height) {
    // Loaded on the first call and kept. The weight is the index, so the files must stay in the
    // order of Weight's enumerators: boldItalic is 3, the fourth file.
    static const std::array<juce::Typeface::Ptr, 5> faces = {
        makeFace("Nunito-Regular.ttf"), makeFace("Nunito-Italic.ttf"), makeFace("Nunito-Bold.ttf"),
        makeFace("Nunito-BoldItalic.ttf"), makeFace("Nunito-Black.ttf")};
    return juce::Font(faces[static_cast<std::size_t>(weight)]).withHeight(height);
}

void castShadow(juce::Graphics& g, const juce::Path& shape, float strength) {
    // A strength of 1.2 gives an alpha of 0.20 * 1.2 = 0.24.
    const juce::DropShadow shadow(juce::Colours::black.withAlpha(style::shadowAlpha * strength),
                                  style::shadowRadius,
                                  {0, static_cast<int>(style::shadowDrop)});
    // The shadow is drawn at stored resolution, so it blurs by whole stored pixels.
    shadow.drawForPath(g, shape);
}

void fillLit(juce::Graphics& g, const juce::Path& shape, juce::Colour colour, float lift) {
    const auto box = shape.getBounds();
    g.setGradientFill(juce::ColourGradient::vertical(colour.brighter(lift), box.getY(), colour,
                                                      box.getBottom()));
    g.fillPath(shape);
    // The rim: the top edge catches the light.
    juce::Graphics::ScopedSaveState state(g);
    // The stroke straddles the outline and the clip keeps its inner half: 1.6 wide, 0.8 visible.
    // The gradient has faded out 3 units below the top, so the lower edge gets no rim.
    g.reduceClipRegion(shape);
    g.setGradientFill(juce::ColourGradient::vertical(juce::Colours::white.withAlpha(0.55f),
                                                      box.getY(), juce::Colours::transparentWhite,
                                                      box.getY() + 3.0f));
    g.strokePath(shape, juce::PathStrokeType(style::rimHighlight * 2.0f));
}

void drawText(juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
              juce::Colour colour, float height, Weight weight, juce::Justification justification) {
    g.setColour(colour);
    // textWidth builds the same font; change both together or measured widths stop matching.
    g.setFont(nunito(weight, height).withExtraKerningFactor(style::buttonTracking));
    g.drawText(text, area, justification, false);
}

float textWidth(const juce::String& text, float height, Weight weight) {
    return nunito(weight, height).withExtraKerningFactor(style::buttonTracking).getStringWidthFloat(text);
}

juce::Path roundedBox(juce::Rectangle<float> area, float corner) {
    juce::Path path;
    path.addRoundedRectangle(area, corner);
    return path;
}

juce::Path ellipse(juce::Point<float> centre, float radius) {
    juce::Path path;
    path.addEllipse(centre.x - radius, centre.y - radius, radius * 2.0f, radius * 2.0f);
    return path;
}

}  // namespace lr8::pictures

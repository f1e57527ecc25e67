// Knob caps, the drum grid's send knob and the slider thumb. A cap is a light
// disc on a collar; its one dark mark is the indicator dot near its top edge,
// which the program finds by its darkness and turns on its own, so nothing
// else on a cap may be as dark as the dot.

#include "tools/pictures/colours.h"
#include "tools/pictures/painting.h"
#include "tools/pictures/picture.h"
#include "tools/pictures/style.h"

#include <cmath>

namespace lr8::pictures {

namespace {

struct CapArt {
    const char* file;
    int width;
    int height;
    int collar;       // light palette entry of the collar ring
    bool knurled;     // fine grip ridges around the collar
    float dotReach;   // dot centre from the middle, as a share of the top disc's radius
};

constexpr CapArt caps[] = {
    {"KnobMaster", 157, 157, 7, true, 0.66f},
    {"MidKnob", 100, 101, 13, true, 0.66f},
    {"DelayKnobDrums", 100, 101, 27, true, 0.66f},
    {"MidKnobDrums", 61, 61, 13, false, 0.62f},
    {"LowKnobDrums", 59, 59, 27, false, 0.62f},
    {"LowerKnob", 34, 34, 13, false, 0.58f},
    {"SendKnob", 34, 34, 15, false, 0.62f},
};

// The default dark text, deepened: the darkest thing on a cap.
juce::Colour dotInk() { return light(26).darker(0.3f); }

void drawCap(juce::Graphics& g, const CapArt& art, float w) {
    const juce::Point<float> centre(w / 2.0f, w / 2.0f);
    const float outer = w / 2.0f - juce::jmax(1.0f, w * 0.05f);  // room for the shadow
    const float top = outer * 0.76f;

    const juce::Path collarShape = ellipse(centre, outer);
    castShadow(g, collarShape, 1.2f);
    const juce::Colour collar = light(art.collar);
    g.setGradientFill(juce::ColourGradient(collar.brighter(0.25f), centre.x, centre.y - outer,
                                           collar.darker(0.12f), centre.x, centre.y + outer, false));
    g.fillPath(collarShape);
    if (art.knurled) {
        // Grip ridges: short light and shade pairs all round the collar.
        constexpr int ridges = 48;
        for (int i = 0; i < ridges; ++i) {
            const float a = juce::MathConstants<float>::twoPi * static_cast<float>(i) / ridges;
            const juce::Point<float> dir(std::sin(a), -std::cos(a));
            const auto from = centre + dir * (top + (outer - top) * 0.25f);
            const auto to = centre + dir * (outer - 0.4f);
            g.setColour(collar.darker(0.18f).withAlpha(0.7f));
            g.drawLine({from, to}, juce::jmax(0.35f, w * 0.008f));
        }
    }
    g.setColour(collar.darker(0.2f));
    g.strokePath(collarShape, juce::PathStrokeType(style::outline * 0.8f));

    // The top disc, lit from above, with a soft shade where it meets the collar.
    const juce::Path disc = ellipse(centre, top);
    castShadow(g, disc, 0.8f);
    g.setGradientFill(juce::ColourGradient(light(3), centre.x, centre.y - top, light(12).darker(0.04f),
                                           centre.x, centre.y + top, false));
    g.fillPath(disc);
    g.setGradientFill(juce::ColourGradient(juce::Colours::white.withAlpha(0.9f), centre.x - top * 0.3f,
                                           centre.y - top * 0.45f, juce::Colours::transparentWhite,
                                           centre.x, centre.y + top * 0.2f, true));
    g.fillPath(ellipse(centre.translated(-top * 0.15f, -top * 0.25f), top * 0.6f));
    g.setColour(light(6));
    g.strokePath(disc, juce::PathStrokeType(style::outline * 0.7f));

    // The indicator dot: big enough to be found even on the smallest cap.
    const float dotRadius = juce::jmax(top * 0.11f, 1.5f);
    g.setColour(dotInk());
    g.fillPath(ellipse(centre.translated(0.0f, -top * art.dotReach), dotRadius));
}

void drawSliderThumb(juce::Graphics& g, float w) {
    const juce::Point<float> centre(w / 2.0f, w / 2.0f);
    const float r = w / 2.0f - 0.5f;
    const juce::Path ring = ellipse(centre, r);
    g.setGradientFill(juce::ColourGradient(light(7).brighter(0.25f), centre.x, centre.y - r, light(7).darker(0.1f),
                                           centre.x, centre.y + r, false));
    g.fillPath(ring);
    g.setColour(light(7).darker(0.3f));
    g.strokePath(ring, juce::PathStrokeType(0.6f));
    const float inner = r * 0.46f;
    g.setGradientFill(juce::ColourGradient(light(3), centre.x, centre.y - inner, light(14).darker(0.05f),
                                           centre.x, centre.y + inner, false));
    g.fillPath(ellipse(centre, inner));
}

}  // namespace

void addKnobPictures(std::vector<Picture>& out) {
    for (const CapArt& art : caps)
        out.push_back({std::string("pictures/") + art.file + ".png", art.width, art.height,
                       [art](juce::Graphics& g, float w, float) { drawCap(g, art, w); }});
    out.push_back({"pictures/SliderThumb.png", 40, 40,
                   [](juce::Graphics& g, float w, float) { drawSliderThumb(g, w); }});
}

}  // namespace lr8::pictures

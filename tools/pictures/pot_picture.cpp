// The cauldron itself: a round iron pot on three short legs over a small fire,
// its brew glowing and bubbling. The program lays the ingredients thrown in
// across its belly, so the belly stays calm and dark.

#include "tools/pictures/colours.h"
#include "tools/pictures/ingredient_painting.h"
#include "tools/pictures/painting.h"
#include "tools/pictures/picture.h"

namespace lr8::pictures {

namespace {

// Iron in the darkest ink of the light page; the fire in its amber and accent.
juce::Colour iron() { return light(4); }
juce::Colour flame() { return light(27); }
const juce::Colour brew(0xff8fd36fu);

void drawFire(juce::Graphics& g, const Box& b) {
    // Three tongues of flame, the middle one tallest, each with a bright core.
    const struct { float x, top, half; } tongues[] = {{0.4f, 0.8f, 0.05f}, {0.5f, 0.74f, 0.06f}, {0.6f, 0.8f, 0.05f}};
    for (const auto& t : tongues) {
        juce::Path tongue;
        tongue.startNewSubPath(b.at(t.x - t.half, 0.99f));
        tongue.cubicTo(b.at(t.x - t.half * 1.4f, 0.9f), b.at(t.x - t.half * 0.2f, 0.86f), b.at(t.x, t.top));
        tongue.cubicTo(b.at(t.x + t.half * 0.2f, 0.86f), b.at(t.x + t.half * 1.4f, 0.9f), b.at(t.x + t.half, 0.99f));
        tongue.closeSubPath();
        drawSolid(g, tongue, light(7), b);
        g.setColour(flame().brighter(0.2f));
        g.fillPath(tongue, juce::AffineTransform::scale(0.55f, 0.6f, t.x * b.w, 0.99f * b.h));
    }
}

void drawLegs(juce::Graphics& g, const Box& b) {
    for (const float x : {0.2f, 0.72f}) {
        juce::Path leg;
        leg.addRoundedRectangle(b.area(x, 0.78f, 0.08f, 0.18f), 3.0f * b.unit());
        drawSolid(g, leg, iron(), b);
    }
}

void drawBody(juce::Graphics& g, const Box& b) {
    // Ears first, the belly over them.
    for (const float x : {0.02f, 0.86f}) {
        juce::Path ear;
        ear.addEllipse(b.area(x, 0.28f, 0.12f, 0.14f));
        g.setColour(iron().darker(0.3f));
        g.strokePath(ear, juce::PathStrokeType(b.unit() * 4.0f));
    }
    juce::Path belly;
    belly.addEllipse(b.area(0.06f, 0.22f, 0.88f, 0.66f));
    drawSolid(g, belly, iron(), b);
    // Light from above: a soft sheen on the upper shoulder of the iron.
    g.setGradientFill(juce::ColourGradient(juce::Colours::white.withAlpha(0.22f), b.w * 0.3f, b.h * 0.32f,
                                           juce::Colours::transparentWhite, b.w * 0.3f, b.h * 0.55f, true));
    g.fillEllipse(b.area(0.12f, 0.28f, 0.4f, 0.2f));
}

void drawBrew(juce::Graphics& g, const Box& b) {
    juce::Path rim;
    rim.addEllipse(b.area(0.08f, 0.16f, 0.84f, 0.2f));
    drawSolid(g, rim, iron().brighter(0.25f), b);
    const auto surface = b.area(0.13f, 0.19f, 0.74f, 0.14f);
    g.setGradientFill(juce::ColourGradient(brew.brighter(0.4f), surface.getCentreX(), surface.getCentreY(),
                                           brew.darker(0.2f), surface.getX(), surface.getY(), true));
    g.fillEllipse(surface);
    const struct { float x, y, d; } bubbles[] = {
        {0.3f, 0.2f, 0.07f}, {0.52f, 0.17f, 0.09f}, {0.66f, 0.22f, 0.05f}, {0.42f, 0.08f, 0.05f},
        {0.6f, 0.03f, 0.04f}, {0.34f, 0.0f, 0.03f}};
    for (const auto& bubble : bubbles) {
        const auto area = b.area(bubble.x, bubble.y, bubble.d, bubble.d * b.w / b.h);
        g.setColour(brew.brighter(0.2f));
        g.fillEllipse(area);
        g.setColour(brew.darker(0.35f));
        g.drawEllipse(area, b.unit() * 1.2f);
        drawGlint(g, area.withSizeKeepingCentre(area.getWidth() * 0.3f, area.getHeight() * 0.3f)
                         .translated(-area.getWidth() * 0.15f, -area.getHeight() * 0.15f), 0.8f);
    }
}

}  // namespace

void addPotPicture(std::vector<Picture>& out) {
    out.push_back({"pictures/cauldron/Pot.png", 583, 479, [](juce::Graphics& g, float w, float h) {
                       constexpr float margin = 5.0f;
                       g.addTransform(juce::AffineTransform::translation(margin, margin));
                       const Box box{w - 2.0f * margin, h - 2.0f * margin};
                       drawFire(g, box);
                       drawLegs(g, box);
                       drawBody(g, box);
                       drawBrew(g, box);
                   }});
}

}  // namespace lr8::pictures

// The button pictures: raised light buttons on the light page, lit in the
// accent when on. Every button is one row of the table below.

#include "tools/pictures/colours.h"
#include "tools/pictures/painting.h"
#include "tools/pictures/picture.h"
#include "tools/pictures/style.h"

namespace lr8::pictures {

namespace {

// Picks the corner radius and the layout: a tile stacks its icon over the label, the others set
// glyph and label side by side.
enum class Shape {
    pill,   // fully rounded ends
    plate,  // rounded rectangle
    tile,   // large square-ish tile, icon above the label
    blank,  // a pill without text: the program writes the text on it
};

enum class Glyph { none, midi, dropArrow, arrowIn, arrowOut, lamp, arp, melody, chord, star, undo, check };

// Stands for two colours: litColour fills the button when on and tints most glyphs at rest,
// restingInk colours the text at rest.
enum class Ink {
    plain,    // dark text, accent when on
    accent,   // accent text, the call to act
    red,      // alarm
    green,    // keeps what was made
    primary,  // always filled with the accent
};

// One row gives one or two pictures. The strings are pointers to literals, so a copy of a row
// stays valid for as long as the program runs.
struct ButtonArt {
    const char* off;
    const char* on;  // nullptr: one state only
    int width;
    int height;
    Shape shape;
    const char* label;
    Glyph glyph;
    Ink ink;
};

// The first two columns become file names exactly as spelled, odd capitals such as CAPoFF
// included.
constexpr ButtonArt buttons[] = {
    {"connectmidiOFF", "connectmidiON", 152, 40, Shape::pill, "CONNECT MIDI", Glyph::midi, Ink::plain},
    {"clearOFF", "clearON", 114, 40, Shape::pill, "CLEAR", Glyph::none, Ink::plain},
    {"FilePresets", nullptr, 174, 40, Shape::pill, "FILE", Glyph::dropArrow, Ink::plain},
    {"PanicOFF", "PanicON", 114, 40, Shape::pill, "PANIC", Glyph::none, Ink::red},
    {"ImportPresets", nullptr, 122, 40, Shape::pill, "IMPORT", Glyph::arrowIn, Ink::plain},
    {"ExportPresets", nullptr, 122, 40, Shape::pill, "EXPORT", Glyph::arrowOut, Ink::plain},
    {"ArpOFF", "ArpON", 130, 101, Shape::tile, "ARP", Glyph::arp, Ink::plain},
    {"MelodyOFF", "MelodyON", 130, 101, Shape::tile, "MELODY", Glyph::melody, Ink::plain},
    {"ChordOFF", "ChordON", 130, 101, Shape::tile, "CHORD", Glyph::chord, Ink::plain},
    {"SimpleOFF", "SimpleON", 118, 44, Shape::pill, "SIMPLE", Glyph::lamp, Ink::plain},
    {"MusicalOFF", "MusicalON", 118, 44, Shape::pill, "MUSICAL", Glyph::lamp, Ink::plain},
    {"KeepOFF", "KeepON", 206, 56, Shape::plate, "KEEP", Glyph::star, Ink::accent},
    {"OSCoff", "OSCon", 118, 44, Shape::blank, "", Glyph::none, Ink::plain},
    {"MutateOFF", "MutateON", 114, 42, Shape::pill, "MUTATE", Glyph::none, Ink::accent},
    {"ResetOFF", "ResetON", 114, 40, Shape::pill, "RESET", Glyph::none, Ink::plain},
    {"Undo", nullptr, 120, 40, Shape::pill, "UNDO", Glyph::undo, Ink::plain},
    {"AdvancedOFF", "AdvancedON", 133, 44, Shape::pill, "ADVANCED", Glyph::dropArrow, Ink::plain},
    {"Copy", nullptr, 90, 41, Shape::pill, "COPY", Glyph::none, Ink::plain},
    {"Paste", nullptr, 90, 41, Shape::pill, "PASTE", Glyph::none, Ink::plain},
    {"CAPoFF", "CAPoN", 129, 52, Shape::plate, "EVOLVE", Glyph::none, Ink::accent},
    {"Apply", nullptr, 122, 40, Shape::pill, "APPLY", Glyph::check, Ink::plain},
    {"HIT", nullptr, 91, 32, Shape::pill, "HIT", Glyph::none, Ink::accent},
    {"Stir", nullptr, 122, 40, Shape::pill, "STIR", Glyph::none, Ink::primary},
    {"EMPTY", nullptr, 122, 40, Shape::pill, "EMPTY", Glyph::none, Ink::plain},
    {"KEEP", nullptr, 122, 40, Shape::pill, "KEEP", Glyph::check, Ink::green},
    {"CauldronUndo", nullptr, 122, 40, Shape::pill, "UNDO", Glyph::undo, Ink::plain},
    {"AboutOFF", "AboutON", 114, 40, Shape::pill, "ABOUT", Glyph::none, Ink::plain},
    {"Presets", nullptr, 219, 40, Shape::blank, "", Glyph::none, Ink::plain},
};

// The lit colour of a button of this ink.
juce::Colour litColour(Ink ink) {
    switch (ink) {
    case Ink::red: return gui::Palette::red.darker(0.15f);
    case Ink::green: return light(20);
    // Plain, accent and primary share this colour, so their difference shows only at rest.
    default: return light(7);
    }
}

// The text colour of a button that is not lit.
juce::Colour restingInk(Ink ink) {
    switch (ink) {
    case Ink::accent: return light(7);
    case Ink::red: return gui::Palette::red.darker(0.2f);
    case Ink::green: return light(20);
    // Meant for plain. Primary would land here too, but it is always drawn lit and so gets white
    // text.
    default: return light(26);
    }
}

// At 152 by 40 the body is 150 by 37.5, which leaves 0.75 above it and 1.75 below.
juce::Rectangle<float> bodyArea(float w, float h) {
    // Room for the shadow below, the rim above.
    return {1.0f, 0.75f, w - 2.0f, h - 2.5f};
}

float cornerOf(Shape shape, juce::Rectangle<float> body) {
    switch (shape) {
    case Shape::tile: return style::tileCorner;
    case Shape::plate: return style::plateCorner;
    // Half the height of the body, not of the picture, turns the ends into half circles: 18.75 for
    // a body 37.5 high.
    default: return body.getHeight() / 2.0f;
    }
}

// A glyph drawn in a box of side s whose top-left is `at`.
void drawGlyph(juce::Graphics& g, Glyph glyph, juce::Rectangle<float> box, juce::Colour ink, bool lit) {
    // Every measure below is a fraction of the width, so the box has to be square, as both layouts
    // in drawFace make it.
    const float s = box.getWidth();
    const float x = box.getX(), y = box.getY();
    const juce::PathStrokeType line(s * 0.13f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    g.setColour(ink);
    juce::Path p;
    switch (glyph) {
    // Side-by-side layouts skip the call when there is no glyph, but a tile always makes it, so
    // this case has to draw nothing.
    case Glyph::none: return;
    case Glyph::midi:  // a five-pin socket
        g.drawEllipse(box.reduced(s * 0.06f), s * 0.11f);
        for (int i = 0; i < 5; ++i) {
            // The sum runs from pi to 2 pi in quarter steps. With y growing downwards, the pins go
            // from the left over the top to the right.
            const float a = juce::MathConstants<float>::pi * (0.75f + 0.25f * static_cast<float>(i)) +
                            juce::MathConstants<float>::pi * 0.25f;
            const auto c = box.getCentre().translated(std::cos(a) * s * 0.26f, std::sin(a) * s * 0.26f);
            g.fillEllipse(c.x - s * 0.07f, c.y - s * 0.07f, s * 0.14f, s * 0.14f);
        }
        return;
    case Glyph::dropArrow:
        p.addTriangle(x + s * 0.15f, y + s * 0.35f, x + s * 0.85f, y + s * 0.35f, x + s * 0.5f, y + s * 0.75f);
        g.fillPath(p);
        return;
    case Glyph::arrowIn:
    case Glyph::arrowOut: {  // a tray with an arrow into or out of it
        p.startNewSubPath(x + s * 0.1f, y + s * 0.6f);
        p.lineTo(x + s * 0.1f, y + s * 0.9f);
        p.lineTo(x + s * 0.9f, y + s * 0.9f);
        p.lineTo(x + s * 0.9f, y + s * 0.6f);
        g.strokePath(p, line);
        const bool in = glyph == Glyph::arrowIn;
        const float tip = in ? y + s * 0.7f : y + s * 0.05f;
        const float tail = in ? y + s * 0.05f : y + s * 0.7f;
        // Barbs lie behind the tip: the arrow in ends at 0.7 with its barbs above at 0.48, the
        // arrow out at 0.05 with its barbs below at 0.27.
        const float barb = in ? -s * 0.22f : s * 0.22f;
        juce::Path arrow;
        arrow.startNewSubPath(x + s * 0.5f, tail);
        arrow.lineTo(x + s * 0.5f, tip);
        arrow.startNewSubPath(x + s * 0.28f, tip + barb);
        arrow.lineTo(x + s * 0.5f, tip);
        arrow.lineTo(x + s * 0.72f, tip + barb);
        g.strokePath(arrow, line);
        return;
    }
    // The one glyph that ignores the ink it is given: a white core in a faint halo when lit, a
    // hollow ring when not.
    case Glyph::lamp: {
        const auto c = box.getCentre();
        if (lit) {
            g.setColour(juce::Colours::white.withAlpha(0.35f));
            g.fillEllipse(juce::Rectangle<float>(s * 0.95f, s * 0.95f).withCentre(c));
            g.setColour(juce::Colours::white);
            g.fillEllipse(juce::Rectangle<float>(s * 0.6f, s * 0.6f).withCentre(c));
        } else {
            g.setColour(light(5));
            g.drawEllipse(juce::Rectangle<float>(s * 0.55f, s * 0.55f).withCentre(c), s * 0.12f);
        }
        return;
    }
    case Glyph::arp:  // rising broken chord: four notes on a stair
        for (int i = 0; i < 4; ++i) {
            const float cx = x + s * (0.14f + 0.24f * static_cast<float>(i));
            const float cy = y + s * (0.82f - 0.2f * static_cast<float>(i));
            g.fillEllipse(cx - s * 0.09f, cy - s * 0.07f, s * 0.18f, s * 0.14f);
            // The first note has to start the path, or the line would come in from the origin.
            if (i > 0) p.lineTo(cx, cy);
            else p.startNewSubPath(cx, cy);
        }
        g.strokePath(p, juce::PathStrokeType(s * 0.05f));
        return;
    case Glyph::melody:  // a line that rises and falls, with two notes on it
        p.startNewSubPath(x, y + s * 0.7f);
        p.cubicTo(x + s * 0.3f, y - s * 0.05f, x + s * 0.55f, y + s * 1.05f, x + s, y + s * 0.3f);
        g.strokePath(p, line);
        // The centres of the heads, (0.17, 0.38) and (0.72, 0.58) of the box, are fixed numbers
        // and not computed from the curve, so a new curve needs new ones.
        g.fillEllipse(x + s * 0.17f - s * 0.1f, y + s * 0.38f - s * 0.08f, s * 0.2f, s * 0.16f);
        g.fillEllipse(x + s * 0.72f - s * 0.1f, y + s * 0.58f - s * 0.08f, s * 0.2f, s * 0.16f);
        return;
    case Glyph::chord:  // three note heads stacked on one stem
        for (int i = 0; i < 3; ++i) {
            const float cy = y + s * (0.82f - 0.25f * static_cast<float>(i));
            g.fillEllipse(x + s * 0.2f, cy - s * 0.1f, s * 0.3f, s * 0.2f);
        }
        // The heads reach from 0.2 to 0.5, so a stem from 0.46 to 0.52 overlaps their right edges;
        // it ends at 0.83, by the centre of the lowest head.
        g.fillRect(x + s * 0.46f, y + s * 0.05f, s * 0.06f, s * 0.78f);
        return;
    case Glyph::star:
        p.addStar(box.getCentre(), 5, s * 0.22f, s * 0.5f, 0.0f);
        g.fillPath(p);
        return;
    case Glyph::undo:  // an arc turning back, with its head
        // JUCE counts arc angles clockwise from twelve o'clock: this one runs from -144 degrees at
        // the lower left over the top to 90 degrees at the right, and the head is drawn over its
        // upper left.
        p.addCentredArc(x + s * 0.55f, y + s * 0.55f, s * 0.35f, s * 0.35f, 0.0f,
                        -juce::MathConstants<float>::halfPi * 1.6f, juce::MathConstants<float>::halfPi, true);
        g.strokePath(p, line);
        {
            juce::Path head;
            head.addTriangle(x, y + s * 0.32f, x + s * 0.42f, y + s * 0.1f, x + s * 0.36f, y + s * 0.55f);
            g.fillPath(head);
        }
        return;
    case Glyph::check:
        p.startNewSubPath(x + s * 0.1f, y + s * 0.55f);
        p.lineTo(x + s * 0.4f, y + s * 0.85f);
        p.lineTo(x + s * 0.92f, y + s * 0.2f);
        g.strokePath(p, juce::PathStrokeType(s * 0.16f, juce::PathStrokeType::curved,
                                             juce::PathStrokeType::rounded));
        return;
    }
}

// The body: raised and light when resting, filled with the lit colour when on.
void drawBody(juce::Graphics& g, const ButtonArt& art, juce::Rectangle<float> body, bool lit) {
    const juce::Path shape = roundedBox(body, cornerOf(art.shape, body));
    castShadow(g, shape, lit ? 1.3f : 1.0f);
    // Has to be tested before the general lit case, which would fill the button with the accent.
    if (art.shape == Shape::blank && lit) {
        // The program writes dark text and its own lamp on it: lit stays light.
        fillLit(g, shape, light(8));
        g.setColour(light(7));
    } else if (lit) {
        fillLit(g, shape, litColour(art.ink), 0.18f);
        g.setColour(litColour(art.ink).darker(0.25f));
    } else {
        fillLit(g, shape, light(19), 0.12f);
        g.setColour(light(6).darker(0.08f));
    }
    // Uses the colour the chosen branch set last, so a new branch must also end by setting its rim
    // colour.
    g.strokePath(shape, juce::PathStrokeType(style::outline));
}

void drawFace(juce::Graphics& g, const ButtonArt& art, juce::Rectangle<float> body, bool lit) {
    const juce::Colour ink = lit ? juce::Colours::white : restingInk(art.ink);
    // At rest a plain button thus has dark text beside an accent glyph. The drop arrow is the
    // exception and takes the colour of the text.
    const juce::Colour glyphInk = lit ? juce::Colours::white : litColour(art.ink);
    const juce::String label(art.label);
    if (art.shape == Shape::tile) {
        // In a tile 101 high the body is 98.5: the icon is about 35.5 wide and ends 55.2 below the
        // body's top, clear of the label, whose box starts at 61.1.
        const float icon = body.getHeight() * 0.36f;
        drawGlyph(g, art.glyph, juce::Rectangle<float>(icon, icon).withCentre(
                                    {body.getCentreX(), body.getY() + body.getHeight() * 0.38f}),
                  glyphInk, lit);
        drawText(g, label, body.withTrimmedTop(body.getHeight() * 0.62f).withTrimmedBottom(5.0f), ink,
                 style::buttonText + 1.0f);
        return;
    }
    // Low buttons shrink their text: a picture 32 high has a body of 29.5 and allows at most 16.2.
    const float textHeight = juce::jmin(style::buttonText, body.getHeight() * 0.55f);
    // Zero also serves as the mark for no glyph: the gap then vanishes and both drawing steps are
    // skipped.
    const float glyphSize = art.glyph == Glyph::none ? 0.0f : textHeight * (art.glyph == Glyph::lamp ? 0.9f : 1.0f);
    const float gap = glyphSize > 0.0f ? textHeight * 0.45f : 0.0f;
    const float w = textWidth(label, textHeight);
    const bool glyphAfter = art.glyph == Glyph::dropArrow;
    // Centres glyph, gap and label as one group. With text 20 high, a label 60 wide and a star,
    // the group is 20 + 9 + 60 = 89 wide and starts 44.5 left of the centre.
    float left = body.getCentreX() - (w + gap + glyphSize) / 2.0f;
    const float cy = body.getCentreY();
    if (glyphSize > 0.0f && !glyphAfter) {
        drawGlyph(g, art.glyph, {left, cy - glyphSize / 2.0f, glyphSize, glyphSize}, glyphInk, lit);
        left += glyphSize + gap;
    }
    // Left-aligned because the centring is already in the start position; the spare pixel of width
    // therefore does not shift the text.
    drawText(g, label, {left, body.getY(), w + 1.0f, body.getHeight()}, ink, textHeight, Weight::bold,
             juce::Justification::centredLeft);
    // For a trailing glyph the start position has not moved, so it still marks where the label
    // begins.
    if (glyphSize > 0.0f && glyphAfter)
        drawGlyph(g, art.glyph, {left + w + gap, cy - glyphSize / 2.0f, glyphSize, glyphSize}, ink, lit);
}

// The closure holds its own copy of the row and the flag, so it can be run after this call has
// returned; the name is used up at once in the path.
Picture buttonPicture(const ButtonArt& art, const char* name, bool lit) {
    return {std::string("pictures/") + name + ".png", art.width, art.height,
            [art, lit](juce::Graphics& g, float w, float h) {
                const auto body = bodyArea(w, h);
                // Primary overrides the flag, so the single picture of Stir is filled although it
                // is requested as off. The body goes first because its fill would cover the label.
                drawBody(g, art, body, lit || art.ink == Ink::primary);
                drawFace(g, art, body, lit || art.ink == Ink::primary);
            }};
}

}  // namespace

// Appends to the list in table order, the off picture before the on picture, and leaves earlier
// entries alone.
void addButtonPictures(std::vector<Picture>& out) {
    for (const ButtonArt& art : buttons) {
        out.push_back(buttonPicture(art, art.off, false));
        if (art.on != nullptr) out.push_back(buttonPicture(art, art.on, true));
    }
}

}  // namespace lr8::pictures

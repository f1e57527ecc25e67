// The four backdrops of the page column. Each frames the panels the page lays
// on it: a light card per section with its title, recessed wells where a
// panel's controls group, and the captions the panels leave to the page.
// Every place is in column pixels (877 wide), from the page's own layout.

#include "gui/sequencer/twist/cauldron_geometry.h"
#include "gui/sequencer/seq_section_layout.h"
#include "tools/pictures/colours.h"
#include "tools/pictures/painting.h"
#include "tools/pictures/picture.h"
#include "tools/pictures/style.h"

#include <cmath>

namespace lr8::pictures {

namespace {

struct Card { juce::Rectangle<float> area; const char* title; };
struct Well {
    juce::Rectangle<float> area;
    const char* title;
    float titleIndent = 10.0f;
    float corner = style::wellCorner;
};
struct Caption { float centreX; float y; const char* text; };
struct Glow { juce::Rectangle<float> area; int colour; };  // a soft light pooled on the card
// A raised key in the accent under a control that draws only its white glyph on it.
struct Key { juce::Rectangle<float> area; };

struct Backdrop {
    const char* file;
    int height;  // pixels; the width is always 1754
    std::vector<Card> cards;
    std::vector<Well> wells;
    std::vector<Caption> captions;
    std::vector<Glow> glows;
    bool logo;
    std::vector<Key> keys;
};

// Where the drum panel's own coordinates start on the last backdrop.
constexpr float drumTop = 309.5f;
// The voice knobs of the drum panel: centre x and caption (the knobs leave their captions to us).
constexpr float drumKnobCaptionY = drumTop + 660.0f;

// The NOTE OFFSET stepper's "-" and "+" in the sets host, in column pixels.
Key offsetKey(const juce::Rectangle<int>& button) {
    using Sets = gui::SetsHostLayout;
    const juce::Point<float> at = Sets::picOrigin + Sets::noteOffset.getPosition().toFloat();
    return {button.toFloat().translated(at.x, at.y).reduced(1.0f, 1.5f)};
}

// The cauldron's fold-out: its title strip, then the body with the report band under the pot.
constexpr float cauldronTitle = 20.0f;
const juce::Rectangle<float> cauldronReport =
    gui::CauldronGeometry::reportBounds().toFloat().expanded(6.0f, 1.0f).translated(0.0f, cauldronTitle);

const std::vector<Backdrop>& backdrops() {
    static const std::vector<Backdrop> table = {
        {"Panel_Lyrane8", 1277,
         {{{5, 4, 867, 130}, nullptr},
          {{9, 136, 276, 252}, "SOUNDS"},
          {{288, 136, 226, 252}, "PLAYER"},
          {{517, 136, 351, 252}, "CHARACTER"},
          {{9, 392, 859, 238}, "SETS"}},
         {{{17.5f, 9.5f, 84, 24}, nullptr, 0.0f, 12.0f},   // level meter, round like its bar
          {{111.5f, 9.5f, 84, 24}, nullptr, 0.0f, 12.0f},  // load meter
          {{143, 56, 577, 62}, nullptr},         // slot pills and volumes
          {{29, 196, 250, 146}, nullptr},        // sound list
          {{26, 553, 268, 66}, nullptr},         // transport
          {{330, 535, 362, 84}, nullptr}},       // tempo, clock, key, offset
         {{59.5f, 35.0f, "LEVEL"}, {153.5f, 35.0f, "LOAD"}, {791.0f, 123.0f, "MASTER"}},
         {},
         true,
         {offsetKey(gui::SetsHostLayout::offsetMinus), offsetKey(gui::SetsHostLayout::offsetPlus)}},
        {"Panel_Twist_it", 321,
         {{{9, 22, 859, 136}, nullptr}},
         {{{12, 30, 76, 122}, nullptr},     // SURPRISE ME, SLOTS
          {{95, 30, 136, 122}, nullptr},    // the three families and their recipes, the seed
          {{234, 30, 48, 122}, nullptr},    // AMOUNT
          {{287, 30, 136, 122}, nullptr},   // AGAIN, KEEP, RESET and what to keep
          {{469, 26, 80, 126}, nullptr},    // UNDO and the memories
          {{594, 30, 134, 122}, nullptr},   // playhead, DIV, the density seed
          {{745, 30, 44, 122}, nullptr},    // REPEAT
          {{797, 30, 66, 122}, nullptr}},   // DENSITY
         {{509.0f, 68.0f, "MEMORY"}, {629.5f, 37.0f, "PLAYHEAD"}, {705.0f, 37.0f, "DIV"},
          {767.0f, 37.0f, "REPEAT"}},
         {},
         false,
         {}},
        {"Panel_Magic_Cauldron", 2 * (static_cast<int>(cauldronTitle) + gui::CauldronGeometry::kHeight),
         {{{9, 22, 859, static_cast<float>(gui::CauldronGeometry::kHeight) - 4.0f}, nullptr}},
         {{{84, 27, 172, 118}, nullptr}, {{520, 27, 172, 118}, nullptr}, {{760, 30, 77, 120}, nullptr},
          {cauldronReport, nullptr}},  // the report of what was cooked
         {},
         {{{300, 30, 196, 128}, 27}},  // the fire's warmth behind the pot
         false,
         {}},
        {"Panel_Pianlo_Roll", 2076,
         {{{9, 3, 859, 305}, nullptr}, {{9, drumTop + 3, 859, 714}, "DRUMS"}},
         {{{27, 39, 824, 267}, nullptr},                     // ruler, roll and velocity lane
          {{15, drumTop + 47, 840, 300}, nullptr},           // drum grid
          {{24, drumTop + 362, 830, 52}, nullptr},           // transport and pattern row
          {{24, drumTop + 446, 350, 134}, "VOICE"},          // lane buttons, algorithm, reset, hit
          {{382, drumTop + 446, 472, 134}, "DRUM DELAY", 36.0f},  // the title right of the delay switch
          {{24, drumTop + 590, 830, 86}, nullptr}},          // voice knobs
         {{70, drumKnobCaptionY, "LEVEL"}, {131, drumKnobCaptionY, "TUNE"},
          {184, drumKnobCaptionY, "TONE"}, {241, drumKnobCaptionY, "DECAY SCALE"},
          {297.75f, drumKnobCaptionY, "PITCH ENV"}, {353.75f, drumKnobCaptionY, "PITCH TIME"},
          {409.75f, drumKnobCaptionY, "RATIO"}, {466.75f, drumKnobCaptionY, "FM AMOUNT"},
          {523.25f, drumKnobCaptionY, "FM DECAY"}, {580.25f, drumKnobCaptionY, "FEEDBACK"},
          {637.25f, drumKnobCaptionY, "WARP"}, {692.75f, drumKnobCaptionY, "NOISE"},
          {747.25f, drumKnobCaptionY, "DECAY"}, {810.25f, drumKnobCaptionY, "DRIVE"}},
         {},
         false,
         {}},
    };
    return table;
}

constexpr float titleHeight = 10.5f;
constexpr float captionHeight = 7.0f;

// A section title: a short accent bar, then the name, in the card's top-left corner.
void drawTitle(juce::Graphics& g, juce::Point<float> at, const char* title) {
    g.setColour(light(7));
    g.fillRoundedRectangle(at.x, at.y + 1.5f, 3.0f, titleHeight - 2.0f, 1.5f);
    drawText(g, title, {at.x + 8.0f, at.y, 300.0f, titleHeight + 1.0f}, light(26), titleHeight,
             Weight::black, juce::Justification::centredLeft);
}

void drawCard(juce::Graphics& g, const Card& card) {
    const juce::Path shape = roundedBox(card.area, style::cardCorner);
    castShadow(g, shape, 0.6f);
    g.setGradientFill(juce::ColourGradient::vertical(light(18), card.area.getY(), light(19),
                                                      card.area.getBottom()));
    g.fillPath(shape);
    g.setColour(light(6));
    g.strokePath(shape, juce::PathStrokeType(style::outline));
    if (card.title != nullptr) drawTitle(g, card.area.getTopLeft().translated(12.0f, 7.0f), card.title);
}

// A recessed well: a shade along its top inner edge, a light lip along its bottom.
void drawWell(juce::Graphics& g, const Well& well) {
    const juce::Path shape = roundedBox(well.area, well.corner);
    g.setColour(light(12));
    g.fillPath(shape);
    {
        juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(shape);
        g.setGradientFill(juce::ColourGradient::vertical(juce::Colours::black.withAlpha(0.08f), well.area.getY(),
                                                          juce::Colours::transparentBlack, well.area.getY() + 5.0f));
        g.fillRect(well.area);
    }
    g.setColour(light(13));
    g.strokePath(shape, juce::PathStrokeType(style::outline * 0.8f));
    if (well.title != nullptr)
        drawTitle(g, well.area.getTopLeft().translated(well.titleIndent, 7.0f), well.title);
}

void drawKey(juce::Graphics& g, const Key& key) {
    const juce::Path shape = roundedBox(key.area, 4.0f);
    castShadow(g, shape, 1.2f);
    fillLit(g, shape, light(7), 0.18f);
    g.setColour(light(7).darker(0.25f));
    g.strokePath(shape, juce::PathStrokeType(style::outline));
}

void drawGlow(juce::Graphics& g, const Glow& glow) {
    const auto centre = glow.area.getCentre();
    g.setGradientFill(juce::ColourGradient(light(glow.colour).withAlpha(0.22f), centre.x, centre.y,
                                           light(glow.colour).withAlpha(0.0f), centre.x,
                                           glow.area.getY(), true));
    g.fillEllipse(glow.area);
}

void drawCaption(juce::Graphics& g, const Caption& caption) {
    drawText(g, caption.text, {caption.centreX - 40.0f, caption.y, 80.0f, captionHeight + 2.0f}, light(5),
             captionHeight, Weight::black);
}

// The name of the instrument at the left of the header card, with the 8 on an accent disc.
void drawLogo(juce::Graphics& g) {
    const juce::Rectangle<float> area(18.0f, 52.0f, 120.0f, 56.0f);
    const float nameHeight = 27.0f;
    const float nameWidth = textWidth("Lyrane", nameHeight, Weight::black);
    drawText(g, "Lyrane", {area.getX(), area.getY(), nameWidth + 2.0f, area.getHeight()}, light(26), nameHeight,
             Weight::black, juce::Justification::centredLeft);
    const juce::Point<float> disc(area.getX() + nameWidth + 15.0f, area.getCentreY() + 1.0f);
    const juce::Path badge = ellipse(disc, 12.0f);
    castShadow(g, badge);
    fillLit(g, badge, light(7), 0.2f);
    drawText(g, "8", juce::Rectangle<float>(24.0f, 24.0f).withCentre(disc.translated(0.0f, -0.5f)), light(9),
             19.0f, Weight::black);
}

// The scale around the master knob: eleven ticks over its 270 degrees of travel.
void drawMasterScale(juce::Graphics& g) {
    const juce::Point<float> centre(790.75f, 79.0f);
    for (int i = 0; i <= 10; ++i) {
        const float a = juce::MathConstants<float>::pi * (-0.75f + 1.5f * static_cast<float>(i) / 10.0f);
        const juce::Point<float> dir(std::sin(a), -std::cos(a));
        const bool major = i % 5 == 0;
        g.setColour(major ? light(5) : light(13).darker(0.1f));
        g.drawLine({centre + dir * 38.0f, centre + dir * (major ? 43.5f : 41.5f)}, major ? 1.6f : 1.1f);
    }
}

void drawBackdrop(juce::Graphics& g, const Backdrop& backdrop, float w, float h) {
    g.setColour(light(0));
    g.fillRect(0.0f, 0.0f, w, h);
    for (const Card& card : backdrop.cards) drawCard(g, card);
    for (const Glow& glow : backdrop.glows) drawGlow(g, glow);
    for (const Well& well : backdrop.wells) drawWell(g, well);
    for (const Caption& caption : backdrop.captions) drawCaption(g, caption);
    for (const Key& key : backdrop.keys) drawKey(g, key);
    if (backdrop.logo) {
        drawLogo(g);
        drawMasterScale(g);
    }
}

}  // namespace

void addBackdropPictures(std::vector<Picture>& out) {
    for (const Backdrop& backdrop : backdrops())
        out.push_back({std::string("pictures/") + backdrop.file + ".png", 1754, backdrop.height,
                       [&backdrop](juce::Graphics& g, float w, float h) { drawBackdrop(g, backdrop, w, h); }});
}

}  // namespace lr8::pictures

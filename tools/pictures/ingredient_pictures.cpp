// The sixteen ingredients of the cauldron, each drawn as the thing it is named
// after, in the pictures' common manner: solid shapes lit from above with a
// soft shadow and an outline in their own deepened colour.

#include "tools/pictures/colours.h"
#include "tools/pictures/ingredient_painting.h"
#include "tools/pictures/painting.h"
#include "tools/pictures/picture.h"

#include <cmath>

namespace lr8::pictures {

namespace {

// Colours of the things themselves, where the palettes have none.
const juce::Colour honeyGold(0xffe9a72eu);
const juce::Colour glass(0xffdfe9ecu);
const juce::Colour cork(0xffb98b5au);
// Chili, dew, seed and thorn all use both greens, so a change to either shows in four pictures.
const juce::Colour leafGreen(0xff6aa84fu);
const juce::Colour stemGreen(0xff4f8a3cu);
const juce::Colour smokeGrey(0xffa9a49cu);
const juce::Colour stormGrey(0xff7d7a8au);
// Shared by the bolt under the thunder cloud and the lightning picture.
const juce::Colour boltYellow(0xfff2c53du);
const juce::Colour dewBlue(0xff8fd0efu);
const juce::Colour emberRed(0xffd9552bu);
const juce::Colour coal(0xff5a4a44u);
const juce::Colour silver(0xffc9ccd2u);
const juce::Colour seedBrown(0xffa06b3cu);
const juce::Colour shellPink(0xffe7b59cu);
const juce::Colour pouchViolet(0xff8f6fc2u);
const juce::Colour wineRed(0xff7c2440u);
const juce::Colour bottleGreen(0xff3f6b4eu);
const juce::Colour woodBrown(0xff8b5e3cu);

// Place and size are shares of the box, but the corner is in percent of its short side: in a box
// of 100 by 200, a corner of 8 is 8 pixels.
juce::Path roundRect(const Box& b, float x, float y, float w, float h, float corner) {
    return roundedBox(b.area(x, y, w, h), corner * b.unit());
}

// Width and height are shares of different sides, so equal values give a circle only in a square
// box.
juce::Path oval(const Box& b, float x, float y, float w, float h) {
    juce::Path p;
    p.addEllipse(b.area(x, y, w, h));
    return p;
}

// A four-pointed star whose inner points lie at 0.3 of r. Here r is a length in drawing units, not
// a share, so callers multiply by unit() first.
void sparkle(juce::Graphics& g, juce::Point<float> c, float r, juce::Colour colour) {
    juce::Path p;
    p.addStar(c, 4, r * 0.3f, r, 0.0f);
    g.setColour(colour);
    g.fillPath(p);
}

void honey(juce::Graphics& g, const Box& b) {
    // A round jar with a cloth lid, honey running down from under it.
    drawSolid(g, roundRect(b, 0.12f, 0.3f, 0.76f, 0.66f, 22), honeyGold, b);
    // Painted after the jar, so that the lid, which ends at 0.34, covers the jar's top edge at
    // 0.3.
    drawSolid(g, roundRect(b, 0.08f, 0.14f, 0.84f, 0.2f, 8), light(27).brighter(0.3f), b);
    g.setColour(light(27).darker(0.3f));
    // The band runs from 0.31 to 0.35 and so hides the lid's lower edge at 0.34.
    g.fillRect(b.area(0.12f, 0.31f, 0.76f, 0.04f));
    juce::Path drip;
    // The drip starts and ends at 0.34, inside the band, so its straight closing edge lies on the
    // band and only the rounded lobes hang below.
    drip.startNewSubPath(b.at(0.55f, 0.34f));
    drip.quadraticTo(b.at(0.6f, 0.5f), b.at(0.58f, 0.56f));
    drip.quadraticTo(b.at(0.62f, 0.62f), b.at(0.66f, 0.54f));
    drip.quadraticTo(b.at(0.68f, 0.42f), b.at(0.72f, 0.34f));
    drip.closeSubPath();
    g.setColour(honeyGold.darker(0.25f));
    g.fillPath(drip);
    drawText(g, "HONEY", b.area(0.12f, 0.58f, 0.76f, 0.18f), juce::Colour(0xff7a4e14u), 12.0f * b.unit(),
             Weight::black);
    drawGlint(g, b.area(0.2f, 0.4f, 0.1f, 0.3f), 0.5f);
}

void chili(juce::Graphics& g, const Box& b) {
    // A curved red pod with a green stalk.
    juce::Path pod;
    pod.startNewSubPath(b.at(0.35f, 0.2f));
    // The outer edge runs down to the tip at (0.45, 0.97) and the next curve returns along the
    // inner edge. Both pairs of control points lie to the right of the tip or close to it, which
    // bows the pod that way.
    pod.cubicTo(b.at(0.9f, 0.22f), b.at(0.95f, 0.6f), b.at(0.45f, 0.97f));
    pod.cubicTo(b.at(0.62f, 0.6f), b.at(0.5f, 0.35f), b.at(0.2f, 0.3f));
    pod.closeSubPath();
    drawSolid(g, pod, light(7).brighter(0.1f), b);
    juce::Path stalk;
    stalk.startNewSubPath(b.at(0.22f, 0.26f));
    stalk.quadraticTo(b.at(0.28f, 0.12f), b.at(0.5f, 0.05f));
    g.setColour(stemGreen);
    g.strokePath(stalk, juce::PathStrokeType(b.unit() * 7.0f, juce::PathStrokeType::curved,
                                             juce::PathStrokeType::rounded));
    // The cap comes last because it covers the joint where the stalk's lower end at (0.22, 0.26)
    // meets the pod.
    drawSolid(g, oval(b, 0.14f, 0.18f, 0.32f, 0.14f), leafGreen, b);
    drawGlint(g, b.area(0.55f, 0.3f, 0.12f, 0.2f), 0.45f);
}

void moonwater(juce::Graphics& g, const Box& b) {
    // A round flask of blue water with a crescent moon on it.
    drawSolid(g, roundRect(b, 0.36f, 0.1f, 0.28f, 0.3f, 4), glass, b);
    drawSolid(g, roundRect(b, 0.33f, 0.02f, 0.34f, 0.12f, 4), cork, b);
    // The flask's body starts at 0.3 and the neck ends at 0.4, so painting the body last hides the
    // neck's lower end.
    drawSolid(g, oval(b, 0.06f, 0.3f, 0.88f, 0.66f), light(21), b);
    // A crescent: a half circle bulging left, hollowed by a shallower curve.
    const auto c = b.at(0.52f, 0.62f);
    // The radius is taken from the width alone and used for both axes, which keeps the moon in
    // proportion in a tall box.
    const float r = 0.16f * b.w;
    juce::Path moon;
    moon.startNewSubPath(c.x, c.y - r);
    // A cubic with both control points at the same offset reaches three quarters of it. The outer
    // edge therefore bulges 0.75 * 1.33 = about 1.0 r to the left and the inner one 0.75 * 0.62 =
    // about 0.47 r, leaving a crescent about 0.53 r thick.
    moon.cubicTo(c.x - 1.33f * r, c.y - r, c.x - 1.33f * r, c.y + r, c.x, c.y + r);
    moon.cubicTo(c.x - 0.62f * r, c.y + 0.7f * r, c.x - 0.62f * r, c.y - 0.7f * r, c.x, c.y - r);
    moon.closeSubPath();
    g.setColour(juce::Colour(0xfff6efc9u));
    g.fillPath(moon);
    sparkle(g, b.at(0.7f, 0.8f), 5.0f * b.unit(), juce::Colours::white);
    drawGlint(g, b.area(0.18f, 0.4f, 0.12f, 0.22f), 0.6f);
}

void pepper(juce::Graphics& g, const Box& b) {
    // A wooden pepper mill with a knob on top and corns at its foot.
    drawSolid(g, oval(b, 0.38f, 0.0f, 0.24f, 0.12f), woodBrown.darker(0.2f), b);
    juce::Path mill;
    mill.startNewSubPath(b.at(0.3f, 0.1f));
    mill.lineTo(b.at(0.7f, 0.1f));
    // The control points at 0.58 and 0.42 pull the sides in to a waist: halfway along the curves
    // the mill reaches from 0.34 to 0.66.
    mill.quadraticTo(b.at(0.58f, 0.45f), b.at(0.78f, 0.86f));
    mill.lineTo(b.at(0.22f, 0.86f));
    mill.quadraticTo(b.at(0.42f, 0.45f), b.at(0.3f, 0.1f));
    mill.closeSubPath();
    drawSolid(g, mill, woodBrown, b);
    g.setColour(woodBrown.darker(0.4f));
    // This is a plain rectangle that nothing clips to the mill. Its span of 0.33 to 0.67 fits the
    // body at this height, so a change to the side curves needs a change here too.
    g.fillRect(b.area(0.33f, 0.3f, 0.34f, 0.03f));
    // The left edges fall at 0.08, 0.30, 0.52 and 0.74, so the last corn ends at 0.87. Their tops
    // at 0.88 lie just below the mill's foot at 0.86.
    for (int i = 0; i < 4; ++i)
        drawSolid(g, oval(b, 0.08f + 0.22f * static_cast<float>(i), 0.88f, 0.13f, 0.09f), juce::Colour(0xff3f3733u), b);
    drawGlint(g, b.area(0.38f, 0.36f, 0.06f, 0.3f), 0.35f);
}

void smoke(juce::Graphics& g, const Box& b) {
    // Puffs rising and thinning out, from a wisp at the bottom.
    const struct { float x, y, d, alpha; } puffs[] = {
        {0.34f, 0.66f, 0.34f, 1.0f}, {0.48f, 0.5f, 0.4f, 0.95f}, {0.28f, 0.36f, 0.42f, 0.85f},
        {0.5f, 0.2f, 0.4f, 0.7f},    {0.28f, 0.04f, 0.34f, 0.55f}};
    // The list runs from the lowest puff to the highest, so each fainter puff is painted over the
    // one beneath it.
    for (const auto& puff : puffs) {
        // x is the puff's middle before a common shift of 0.12, while y is its top edge. The
        // factor b.w / b.h turns a share of the width into a share of the height: in a box of 100
        // by 200, a d of 0.34 gives 34 wide and 0.136 * 200 = 27.2 high, which is 0.8 of the
        // width.
        const juce::Path p = oval(b, puff.x - puff.d / 2.0f + 0.12f, puff.y, puff.d, puff.d * 0.8f * b.w / b.h);
        g.setColour(smokeGrey.withAlpha(puff.alpha));
        g.fillPath(p);
        g.setColour(smokeGrey.darker(0.3f).withAlpha(puff.alpha));
        g.strokePath(p, juce::PathStrokeType(b.unit() * 2.0f));
    }
    juce::Path wisp;
    wisp.startNewSubPath(b.at(0.5f, 0.98f));
    wisp.cubicTo(b.at(0.3f, 0.9f), b.at(0.7f, 0.86f), b.at(0.46f, 0.8f));
    g.setColour(smokeGrey.darker(0.3f));
    g.strokePath(wisp, juce::PathStrokeType(b.unit() * 4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// Three ellipses make the humps and a rounded bar fills the base. The bar and the left hump both
// end at top + 0.52, so a top of 0.08 puts the cloud's lower edge at 0.6.
juce::Path cloudShape(const Box& b, float top) {
    juce::Path cloud;
    cloud.addEllipse(b.area(0.04f, top + 0.18f, 0.4f, 0.34f));
    cloud.addEllipse(b.area(0.24f, top, 0.46f, 0.44f));
    cloud.addEllipse(b.area(0.54f, top + 0.12f, 0.42f, 0.38f));
    cloud.addRoundedRectangle(b.area(0.12f, top + 0.3f, 0.76f, 0.22f), 8.0f * b.unit());
    // The parts overlap, and under the even-odd rule an area covered twice would be left as a
    // hole.
    cloud.setUsingNonZeroWinding(true);
    return cloud;
}

// The corners are given on a grid from 0 to 1, scaled by s and moved by x and y, all in shares of
// the box, so the bolt stretches with the box. With thunder's values the lower tip (0.25, 1.0)
// lands at (0.36 + 0.25 * 0.42, 0.56 + 0.42) = (0.465, 0.98).
juce::Path boltShape(const Box& b, float x, float y, float s) {
    juce::Path bolt;
    const auto p = [&](float px, float py) { return b.at(x + px * s, y + py * s); };
    bolt.startNewSubPath(p(0.55f, 0.0f));
    bolt.lineTo(p(0.1f, 0.55f));
    bolt.lineTo(p(0.45f, 0.55f));
    bolt.lineTo(p(0.25f, 1.0f));
    bolt.lineTo(p(0.9f, 0.38f));
    bolt.lineTo(p(0.55f, 0.38f));
    bolt.lineTo(p(0.8f, 0.0f));
    bolt.closeSubPath();
    return bolt;
}

void thunder(juce::Graphics& g, const Box& b) {
    // A heavy storm cloud with rain and a rumble of short strokes below.
    drawSolid(g, cloudShape(b, 0.08f), stormGrey, b);
    g.setColour(light(21).darker(0.1f));
    // Five strokes start at x = 0.2, 0.35, 0.5, 0.65 and 0.8, below the cloud's edge at 0.6, and
    // each leans 0.05 to the left.
    for (int i = 0; i < 5; ++i) {
        const float x = 0.2f + 0.15f * static_cast<float>(i);
        g.drawLine({b.at(x, 0.68f), b.at(x - 0.05f, 0.8f)}, b.unit() * 3.0f);
    }
    // The bolt is painted over cloud and rain; its top at 0.56 overlaps the cloud's lower edge, so
    // no gap shows between them.
    drawSolid(g, boltShape(b, 0.36f, 0.56f, 0.42f), boltYellow, b);
}

void dew(juce::Graphics& g, const Box& b) {
    // A bright drop resting on a leaf.
    juce::Path leaf;
    leaf.startNewSubPath(b.at(0.04f, 0.86f));
    leaf.quadraticTo(b.at(0.4f, 0.5f), b.at(0.96f, 0.64f));
    leaf.quadraticTo(b.at(0.6f, 1.0f), b.at(0.04f, 0.86f));
    leaf.closeSubPath();
    drawSolid(g, leaf, leafGreen, b);
    g.setColour(stemGreen.darker(0.2f));
    // The vein stops short of the leaf's tips at 0.04 and 0.96, which keeps it inside the outline.
    g.drawLine({b.at(0.1f, 0.85f), b.at(0.88f, 0.67f)}, b.unit() * 1.5f);
    juce::Path drop;
    drop.startNewSubPath(b.at(0.5f, 0.04f));
    // The sides swell from the tip, and the middle curve closes the bottom. That curve reaches
    // 0.25 * 0.56 + 0.75 * 0.7 = 0.665, a little below the leaf's upper edge near 0.62, so the
    // drop overlaps the leaf and seems to rest on it.
    drop.cubicTo(b.at(0.58f, 0.2f), b.at(0.82f, 0.4f), b.at(0.74f, 0.56f));
    drop.cubicTo(b.at(0.66f, 0.7f), b.at(0.34f, 0.7f), b.at(0.26f, 0.56f));
    drop.cubicTo(b.at(0.18f, 0.4f), b.at(0.42f, 0.2f), b.at(0.5f, 0.04f));
    drop.closeSubPath();
    drawSolid(g, drop, dewBlue, b);
    drawGlint(g, b.area(0.34f, 0.36f, 0.1f, 0.14f), 0.85f);
}

void ember(juce::Graphics& g, const Box& b) {
    // A glowing coal with a small flame licking up from it.
    g.setGradientFill(juce::ColourGradient(emberRed.withAlpha(0.35f), b.w * 0.5f, b.h * 0.72f,
                                           emberRed.withAlpha(0.0f), b.w * 0.5f, b.h * 0.2f, true));
    // The gradient set above is radial: it is strongest at (0.5, 0.72) and fades to nothing at a
    // distance of 0.52 of the box's height. The glow goes first so that flame and coal stand in
    // front of it.
    g.fillEllipse(b.area(0.0f, 0.3f, 1.0f, 0.7f));
    juce::Path flame;
    flame.startNewSubPath(b.at(0.5f, 0.04f));
    flame.cubicTo(b.at(0.8f, 0.3f), b.at(0.78f, 0.55f), b.at(0.5f, 0.66f));
    flame.cubicTo(b.at(0.22f, 0.55f), b.at(0.24f, 0.36f), b.at(0.4f, 0.22f));
    // This last curve turns back up from (0.4, 0.22) to the tip and cuts the notch that makes a
    // second, smaller tongue.
    flame.quadraticTo(b.at(0.44f, 0.34f), b.at(0.5f, 0.04f));
    flame.closeSubPath();
    drawSolid(g, flame, light(27), b);
    // The coal starts at 0.56 and covers the flame's lower end at 0.66, so the flame appears to
    // rise from behind it.
    drawSolid(g, oval(b, 0.14f, 0.56f, 0.72f, 0.36f), coal, b);
    g.setColour(emberRed.brighter(0.3f));
    g.fillEllipse(b.area(0.3f, 0.64f, 0.16f, 0.08f));
    g.fillEllipse(b.area(0.52f, 0.7f, 0.2f, 0.09f));
    g.setColour(light(27).brighter(0.4f));
    // The brightest spot lies wholly within the left glowing patch, which spans 0.3 to 0.46 across
    // and 0.64 to 0.72 down.
    g.fillEllipse(b.area(0.36f, 0.66f, 0.06f, 0.04f));
}

void fog(juce::Graphics& g, const Box& b) {
    // Soft wavy bands of mist drifting across, each a little offset.
    const juce::Colour mist(0xffc9cfd6u);
    // x and y give a band's left end and w its length, all in shares of the box. The strokes'
    // round ends reach beyond that length.
    const struct { float x, y, w; } bands[] = {
        {0.14f, 0.16f, 0.62f}, {0.26f, 0.36f, 0.64f}, {0.06f, 0.56f, 0.7f}, {0.2f, 0.76f, 0.66f}};
    for (const auto& band : bands) {
        juce::Path wave;
        wave.startNewSubPath(b.at(band.x, band.y));
        const float step = band.w / 4.0f;
        for (int i = 0; i < 4; ++i) {
            const float x0 = band.x + step * static_cast<float>(i);
            // Even quarters arch up and odd ones dip. A quadratic curve reaches only half way to
            // its control point, so the wave moves 0.0175 of the height from its middle line.
            const float lift = i % 2 == 0 ? -0.035f : 0.035f;
            wave.quadraticTo(b.at(x0 + step / 2.0f, band.y + lift), b.at(x0 + step, band.y));
        }
        const juce::PathStrokeType thick(b.unit() * 12.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
        g.setColour(mist.darker(0.25f));
        // The same wave is stroked three times, widest first. The dark stroke of 15 units under
        // the 12 unit one leaves an edge of 1.5 units on each side; in the other order it would
        // hide the mist.
        g.strokePath(wave, juce::PathStrokeType(b.unit() * 15.0f, juce::PathStrokeType::curved,
                                                juce::PathStrokeType::rounded));
        g.setColour(mist);
        g.strokePath(wave, thick);
        g.setColour(juce::Colours::white.withAlpha(0.6f));
        // The thin highlight is moved up by 2.5 units, which keeps it within the 6 units of mist
        // above the wave's middle line.
        g.strokePath(wave, juce::PathStrokeType(b.unit() * 3.0f, juce::PathStrokeType::curved,
                                                juce::PathStrokeType::rounded),
                     juce::AffineTransform::translation(0.0f, -b.unit() * 2.5f));
    }
}

void mirror(juce::Graphics& g, const Box& b) {
    // A hand mirror: a silver oval frame on a handle, its glass catching the light.
    drawSolid(g, roundRect(b, 0.42f, 0.55f, 0.16f, 0.42f, 6), woodBrown, b);
    // The frame ends at 0.62 and the handle starts at 0.55, so the frame must come second to cover
    // the handle's top.
    drawSolid(g, oval(b, 0.08f, 0.02f, 0.84f, 0.6f), silver, b);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xffeef6fbu), b.w * 0.3f, b.h * 0.1f,
                                           juce::Colour(0xff9fb6c8u), b.w * 0.7f, b.h * 0.5f, false));
    // The glass shares the frame's centre and leaves a silver rim of 0.09 of the width at the
    // sides and 0.06 of the height above and below.
    g.fillEllipse(b.area(0.17f, 0.08f, 0.66f, 0.48f));
    g.setColour(juce::Colours::white.withAlpha(0.8f));
    g.drawLine({b.at(0.3f, 0.38f), b.at(0.48f, 0.16f)}, b.unit() * 4.0f);
    g.drawLine({b.at(0.38f, 0.44f), b.at(0.56f, 0.22f)}, b.unit() * 2.0f);
}

void seed(juce::Graphics& g, const Box& b) {
    // A seed split open with a sprout of two leaves.
    juce::Path stem;
    stem.startNewSubPath(b.at(0.5f, 0.62f));
    stem.quadraticTo(b.at(0.46f, 0.4f), b.at(0.5f, 0.26f));
    g.setColour(stemGreen);
    // The stem goes first: the leaves then cover its upper end and the seed, which starts at 0.56,
    // covers its foot at 0.62.
    g.strokePath(stem, juce::PathStrokeType(b.unit() * 5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    juce::Path leftLeaf;
    leftLeaf.startNewSubPath(b.at(0.5f, 0.28f));
    leftLeaf.quadraticTo(b.at(0.12f, 0.3f), b.at(0.1f, 0.06f));
    leftLeaf.quadraticTo(b.at(0.4f, 0.04f), b.at(0.5f, 0.28f));
    drawSolid(g, leftLeaf, leafGreen, b);
    juce::Path rightLeaf;
    rightLeaf.startNewSubPath(b.at(0.5f, 0.3f));
    rightLeaf.quadraticTo(b.at(0.86f, 0.32f), b.at(0.92f, 0.12f));
    rightLeaf.quadraticTo(b.at(0.62f, 0.08f), b.at(0.5f, 0.3f));
    drawSolid(g, rightLeaf, leafGreen.brighter(0.1f), b);
    // Painted after the sprout, so that the stem seems to grow out of the seed.
    drawSolid(g, oval(b, 0.2f, 0.56f, 0.6f, 0.4f), seedBrown, b);
    g.setColour(seedBrown.darker(0.4f));
    g.drawLine({b.at(0.5f, 0.6f), b.at(0.5f, 0.9f)}, b.unit() * 2.0f);
    drawGlint(g, b.area(0.3f, 0.62f, 0.1f, 0.1f), 0.45f);
}

void thorn(juce::Graphics& g, const Box& b) {
    // A bent green stem with sharp thorns on both sides.
    juce::Path stem;
    stem.startNewSubPath(b.at(0.4f, 0.98f));
    stem.cubicTo(b.at(0.7f, 0.7f), b.at(0.3f, 0.35f), b.at(0.6f, 0.02f));
    g.setColour(stemGreen.darker(0.35f));
    // An open line has no body for drawSolid to fill, so the outline comes from two strokes: 11
    // units dark, then 7.5 units green, leaving (11 - 7.5) / 2 = 1.75 units of edge on each side.
    g.strokePath(stem, juce::PathStrokeType(b.unit() * 11.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour(stemGreen);
    g.strokePath(stem, juce::PathStrokeType(b.unit() * 7.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    // x and y mark the middle of a thorn's base on the stem; dx is 1 for a thorn to the right and
    // -1 for one to the left.
    const struct { float x, y, dx; } thorns[] = {
        {0.55f, 0.82f, 1.0f}, {0.46f, 0.62f, -1.0f}, {0.47f, 0.42f, 1.0f}, {0.52f, 0.22f, -1.0f}};
    for (const auto& t : thorns) {
        juce::Path spike;
        // The base is 0.08 high and the tip lies 0.32 to the side and 0.06 up. The first thorn
        // therefore runs from x = 0.55 to a tip at (0.87, 0.76).
        spike.addTriangle(b.at(t.x, t.y - 0.04f), b.at(t.x, t.y + 0.04f), b.at(t.x + t.dx * 0.32f, t.y - 0.06f));
        drawSolid(g, spike, juce::Colour(0xffc9a66bu), b);
    }
    drawSolid(g, oval(b, 0.62f, 0.3f, 0.3f, 0.12f), leafGreen, b);
}

void spiral(juce::Graphics& g, const Box& b) {
    // A snail shell: a spiral wound inwards on a round shell.
    drawSolid(g, oval(b, 0.06f, 0.06f, 0.88f, 0.88f), shellPink, b);
    juce::Path line;
    const auto centre = b.at(0.5f, 0.5f);
    // The line starts at 0.4 of the width from the centre, inside the shell's own radius of 0.44.
    const float outer = 0.4f * b.w;
    // 121 points, with t running from 0 to 1, make 2.6 turns while the radius shrinks to 0.08 of
    // its start. Halfway, t = 0.5 gives 1.3 turns and a radius of 0.54 * outer.
    for (int i = 0; i <= 120; ++i) {
        const float t = static_cast<float>(i) / 120.0f;
        const float a = t * juce::MathConstants<float>::twoPi * 2.6f;
        const float r = outer * (1.0f - t * 0.92f);
        const juce::Point<float> p(centre.x + r * std::cos(a), centre.y + r * std::sin(a));
        // The first point must open the path, since lineTo on an empty juce::Path would draw a
        // line from the origin.
        if (i == 0) line.startNewSubPath(p);
        else line.lineTo(p);
    }
    g.setColour(shellPink.darker(0.5f));
    g.strokePath(line, juce::PathStrokeType(b.unit() * 3.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    drawGlint(g, b.area(0.24f, 0.18f, 0.16f, 0.1f), 0.6f);
}

void dust(juce::Graphics& g, const Box& b) {
    // A little pouch tied at the neck, spilling glittering dust.
    juce::Path pouch;
    pouch.startNewSubPath(b.at(0.36f, 0.3f));
    pouch.cubicTo(b.at(0.0f, 0.5f), b.at(0.06f, 0.9f), b.at(0.46f, 0.9f));
    pouch.cubicTo(b.at(0.86f, 0.9f), b.at(0.9f, 0.5f), b.at(0.58f, 0.3f));
    pouch.closeSubPath();
    drawSolid(g, pouch, pouchViolet, b);
    // The gathered cloth above the neck ends at 0.28, just short of the pouch's top at 0.3.
    drawSolid(g, roundRect(b, 0.32f, 0.18f, 0.3f, 0.1f, 4), pouchViolet.brighter(0.3f), b);
    g.setColour(light(27));
    // The tie runs from 0.28 to 0.315 and covers the seam between the cloth and the pouch, so it
    // has to follow both.
    g.fillRect(b.area(0.34f, 0.28f, 0.26f, 0.035f));
    // Positions are shares of the box, but r is in percent of its short side and is scaled by
    // unit() below.
    const struct { float x, y, r; } specks[] = {
        {0.78f, 0.16f, 6}, {0.66f, 0.06f, 4}, {0.9f, 0.34f, 4.5f}, {0.84f, 0.58f, 3.5f}, {0.14f, 0.1f, 4}};
    for (const auto& s : specks) sparkle(g, b.at(s.x, s.y), s.r * b.unit(), light(27).darker(0.05f));
    drawGlint(g, b.area(0.24f, 0.5f, 0.08f, 0.18f), 0.4f);
}

void wine(juce::Graphics& g, const Box& b) {
    // A dark green bottle with a red label and a cork.
    juce::Path bottle;
    bottle.startNewSubPath(b.at(0.4f, 0.06f));
    bottle.lineTo(b.at(0.6f, 0.06f));
    bottle.lineTo(b.at(0.6f, 0.28f));
    // The shoulder curves widen the neck, 0.4 to 0.6, to the body, 0.14 to 0.86; the left side
    // mirrors the right.
    bottle.quadraticTo(b.at(0.86f, 0.34f), b.at(0.86f, 0.46f));
    bottle.lineTo(b.at(0.86f, 0.96f));
    bottle.lineTo(b.at(0.14f, 0.96f));
    bottle.lineTo(b.at(0.14f, 0.46f));
    bottle.quadraticTo(b.at(0.14f, 0.34f), b.at(0.4f, 0.28f));
    bottle.closeSubPath();
    drawSolid(g, bottle, bottleGreen, b);
    // The cork reaches down to 0.08 and covers the bottle's mouth at 0.06.
    drawSolid(g, roundRect(b, 0.39f, 0.0f, 0.22f, 0.08f, 2), cork, b);
    // The label has the same sides as the bottle's body, so its x and width must follow the
    // bottle's 0.14 and 0.86.
    drawSolid(g, roundRect(b, 0.14f, 0.56f, 0.72f, 0.24f, 2), light(2), b);
    g.setColour(wineRed);
    // b.w / b.h makes the height depend on the width: 0.16 * 1.6 = 0.256 of the width against 0.24
    // across, which is almost a circle whatever the box's proportions.
    g.fillEllipse(b.area(0.38f, 0.6f, 0.24f, 0.16f * b.w / b.h * 1.6f));
    drawGlint(g, b.area(0.2f, 0.42f, 0.07f, 0.12f), 0.45f);
}

void lightning(juce::Graphics& g, const Box& b) {
    // One bright bolt, with a glow round it.
    const juce::Path bolt = boltShape(b, 0.02f, 0.02f, 0.96f);
    g.setColour(boltYellow.withAlpha(0.25f));
    // Half of the 12 unit stroke lies outside the bolt. drawSolid's outline then covers the inner
    // 2.2 of those 6 units, and the rest shows as the glow.
    g.strokePath(bolt, juce::PathStrokeType(b.unit() * 12.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    drawSolid(g, bolt, boltYellow, b);
    drawGlint(g, b.area(0.5f, 0.1f, 0.08f, 0.12f), 0.7f);
}

// One row of the table: the name also becomes the picture's file name, width and height are handed
// on to the Picture unchanged, and draw is a plain function that works only from the box it is
// given.
struct IngredientArt {
    const char* name;
    int width;
    int height;
    void (*draw)(juce::Graphics&, const Box&);
};

// In the cauldron's own order, A to P.
constexpr IngredientArt ingredients[] = {
    {"Honey", 176, 200, honey},       {"Chili", 120, 220, chili},     {"Moonwater", 150, 230, moonwater},
    {"Pepper", 130, 210, pepper},     {"Smoke", 170, 210, smoke},     {"Thunder", 200, 180, thunder},
    {"Dew", 150, 190, dew},           {"Ember", 170, 190, ember},     {"Fog", 200, 170, fog},
    {"Mirror", 150, 230, mirror},     {"Seed", 140, 190, seed},       {"Thorn", 120, 230, thorn},
    {"Spiral", 180, 180, spiral},     {"Dust", 180, 190, dust},       {"Wine", 130, 240, wine},
    {"Lightning", 140, 230, lightning},
};

// The drawing keeps a margin for its shadow and outline.
constexpr float margin = 4.0f;

}  // namespace

// Appends sixteen pictures to out and leaves what it already holds. Nothing is painted here: each
// entry carries a callback that draws when it is called. The callback keeps its own copy of the
// table row, so it does not depend on the loop variable.
void addIngredientPictures(std::vector<Picture>& out) {
    for (const IngredientArt& art : ingredients)
        out.push_back({std::string("pictures/cauldron/") + art.name + ".png", art.width, art.height,
                       [art](juce::Graphics& g, float w, float h) {
                           // Moving the origin by the margin and taking two margins off each side
                           // centres the box: a width of 100 gives a box 92 wide, from 4 to 96.
                           // Shadows and outlines can then spill past the box without being cut
                           // off at once.
                           g.addTransform(juce::AffineTransform::translation(margin, margin));
                           art.draw(g, Box{w - 2.0f * margin, h - 2.0f * margin});
                       }});
}

}  // namespace lr8::pictures

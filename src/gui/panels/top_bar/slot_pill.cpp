/*
 * Draws a pill button and turns mouse presses on it into callbacks. PillGeometry is the shared
 * source: paint, the tooltip and the mouse handlers ask it where the lamps, tag and caption are,
 * so whoever lays the pill out must set geometry.area. A click changes none of the shown state
 * here; it calls the owner's hook, and the owner writes the new state and repaints.
 */
#include "gui/panels/top_bar/slot_pill.h"

#include <algorithm>

#include "gui/look/fonts.h"
#include "gui/look/palette.h"
#include "gui/look/view_colours.h"

namespace lr8::gui {

namespace {
constexpr float kPillCorner = 9.0f;
constexpr float kSlotPillOutline = 1.5f;
constexpr float kCaptionSize = 13.5f;
constexpr float kCaptionMinScale = 0.8f;
constexpr float kChipTagWidth = 26.0f;
constexpr float kChipTagHeight = 13.0f;
constexpr float kChipTagRight = 31.0f;  // from the pill's right edge to the tag's left
constexpr float kChipTextSize = 9.0f;
constexpr float kChipCorner = 3.0f;
// Without a mute lamp, the CHIP tag's caption keeps clear of the lamp and the tag.
constexpr float kChipCaptionLeft = 18.0f;
constexpr float kChipCaptionRight = 32.0f;
constexpr float kChipCaptionTrim = 50.0f;
constexpr float kCaptionAfterMute = 38.0f;  // caption's left edge behind both lamps
constexpr float kCaptionRightGap = 6.0f;
constexpr float kLampSize = 10.0f;
constexpr float kHaloSize = 13.0f;
constexpr float kRingInset = 0.75f;
constexpr float kRingSize = 8.5f;
constexpr float kRingWidth = 1.4f;

const juce::Colour kSlotPillSelectedFill = Light::darkOn;
const juce::Colour kOutlineColour = Light::ring;
const juce::Colour kChipViolet = Palette::violet;
const juce::Colour kChipText = Palette::bg;
const juce::Colour kCaptionOff = Light::darkText;
const juce::Colour kHaloOff = Light::halo;
const juce::Colour kGreenLamp = ViewColours::greenLamp;
const juce::Colour kOrangeLamp = Palette::accent;
constexpr float kSlotPillBodyAlpha = 0.35f;
constexpr float kDarkLampAlpha = 0.4f;
constexpr float kSelectedRingAlpha = 0.8f;

bool within(juce::Point<float> p, juce::Point<float> centre, float radius) {
    return p.getDistanceFrom(centre) <= radius;
}
}  // namespace

PillHit PillGeometry::hitAt(juce::Point<float> p) const {
    // The lamps lie inside the body, so they are tested first, or a press on one would count as
    // the body. Their centres are 18.3 apart and the radii add up to 17, so the two circles do not
    // meet.
    if (within(p, lampCentre(), kLampHitRadius)) return PillHit::lamp;
    if (hasMuteLamp && within(p, muteLampCentre(), kMuteHitRadius)) return PillHit::muteLamp;
    if (area.contains(p)) return PillHit::body;
    return PillHit::none;
}

juce::Rectangle<float> PillGeometry::chipTag() const {
    // The tag starts 31 from the right edge and is 26 wide, which leaves 5 free beside it.
    return {area.getRight() - kChipTagRight, area.getCentreY() - kChipTagHeight / 2, kChipTagWidth, kChipTagHeight};
}

juce::Rectangle<float> PillGeometry::captionArea(bool chip) const {
    if (!hasMuteLamp) {
        if (!chip) return area;
        // For an area from 2 to 108 the caption runs from 20 to 76, one short of the tag at 77. In
        // a pill narrower than 50 the width becomes zero instead of negative.
        const float left = std::min(area.getRight() - kChipCaptionRight, area.getX() + kChipCaptionLeft);
        return {left, area.getY(), std::max(area.getWidth() - kChipCaptionTrim, 0.0f), area.getHeight()};
    }
    const float left = area.getX() + kCaptionAfterMute;
    // For an area from 0 to 104 the caption starts at 38 and ends at 72 with the tag, or at 98
    // without it.
    const float right = chip ? chipTag().getX() - 1.0f : area.getRight() - kCaptionRightGap;
    return {left, area.getY(), std::max(right - left, 0.0f), area.getHeight()};
}

SlotPill::SlotPill(bool withMuteLamp) {
    geometry.hasMuteLamp = withMuteLamp;
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
}

juce::String SlotPill::getTooltip() {
    if (geometry.hitAt(getMouseXYRelative().toFloat()) == PillHit::muteLamp) return muteTooltip;
    return SettableTooltipClient::getTooltip();
}

// Acts on the press, not the release, so a drag from the body has already run onSelect by the time
// it starts. A hook left empty is skipped.
void SlotPill::mouseDown(const juce::MouseEvent& event) {
    const std::function<void()>* action = nullptr;
    switch (geometry.hitAt(event.position)) {
        case PillHit::lamp: action = &onLamp; break;
        case PillHit::muteLamp: action = &onMute; break;
        case PillHit::body: action = &onSelect; break;
        case PillHit::none: break;
    }
    if (action != nullptr && *action) (*action)();
}

void SlotPill::mouseDrag(const juce::MouseEvent& event) {
    // The dragging flag keeps onDrag to one call per gesture until mouseUp clears it. The start
    // point counts, not the present one, so a drag may leave the pill.
    if (dragging || !onDrag || !geometry.area.contains(event.mouseDownPosition)) return;
    if (event.position.getDistanceFrom(event.mouseDownPosition) < kDragDistance) return;
    dragging = true;
    onDrag();
}

void SlotPill::mouseUp(const juce::MouseEvent&) { dragging = false; }

void SlotPill::paint(juce::Graphics& g) {
    const juce::Rectangle<float> area = geometry.area;
    if (selected) {
        g.setColour(juce::Colour(kSlotPillSelectedFill));
        g.fillRoundedRectangle(area, kPillCorner);
    } else {
        g.setColour(juce::Colours::white.withAlpha(kSlotPillBodyAlpha));
        g.fillRoundedRectangle(area.reduced(0.5f), kPillCorner);
        g.setColour(juce::Colour(kOutlineColour));
        // Inset by half the 1.5 stroke, so the outline stays inside the area.
        g.drawRoundedRectangle(area.reduced(0.75f), kPillCorner, kSlotPillOutline);
    }
    if (chip) {
        if (!selected) {
            g.setColour(juce::Colour(kChipViolet));
            g.drawRoundedRectangle(area.reduced(0.75f), kPillCorner, kSlotPillOutline);
        }
        g.setColour(juce::Colour(kChipViolet));
        g.fillRoundedRectangle(geometry.chipTag(), kChipCorner);
        g.setColour(juce::Colour(kChipText));
        g.setFont(makeFont(kChipTextSize, true));
        g.drawText("CHIP", geometry.chipTag(), juce::Justification::centred, false);
    }

    g.setColour(selected ? juce::Colours::white : juce::Colour(kCaptionOff));
    g.setFont(makeFont(kCaptionSize, true));
    // The caption keeps to one line and may be squeezed to 80 % of its width before it is cut
    // short.
    g.drawFittedText(text, geometry.captionArea(chip).toNearestInt(), juce::Justification::centred, 1,
                     kCaptionMinScale);

    paintLamp(g, geometry.lampCentre(), on, juce::Colour(kGreenLamp));
    if (geometry.hasMuteLamp) paintLamp(g, geometry.muteLampCentre(), muted, juce::Colour(kOrangeLamp));
}

void SlotPill::paintLamp(juce::Graphics& g, juce::Point<float> centre, bool lit, juce::Colour colour) const {
    const float lx = centre.x - kLampSize / 2;
    const float ly = centre.y - kLampSize / 2;
    if (lit) {
        // The halo sticks out 1.5 beyond the lamp on each side and is drawn below it.
        const float halo = (kHaloSize - kLampSize) / 2;
        g.setColour(selected ? juce::Colours::white : juce::Colour(kHaloOff));
        g.fillEllipse(lx - halo, ly - halo, kHaloSize, kHaloSize);
        g.setColour(colour);
        g.fillEllipse(lx, ly, kLampSize, kLampSize);
        return;
    }
    g.setColour(selected ? juce::Colour(kSlotPillSelectedFill) : juce::Colours::white.withAlpha(kDarkLampAlpha));
    g.fillEllipse(lx, ly, kLampSize, kLampSize);
    g.setColour(selected ? juce::Colours::white.withAlpha(kSelectedRingAlpha) : juce::Colour(kOutlineColour));
    // The ring is centred in the lamp: 0.75 on either side of 8.5 makes 10.
    g.drawEllipse(lx + kRingInset, ly + kRingInset, kRingSize, kRingSize, kRingWidth);
}

}  // namespace lr8::gui

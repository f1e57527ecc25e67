/*
 * Shows four XY pads and ties each dot to two model parameters. A press or drag turns the mouse
 * point into a position through PadArea, keeps it in the pad's x and y for painting and writes it
 * to the model. In the other direction, refresh reads the parameters back into x and y, except
 * while a drag is running, when the mouse decides. A pad whose hasTargets is false is drawn dimmed
 * and ignores presses and double clicks.
 */
#include "gui/panels/pad_card.h"

#include <cmath>

#include "files/sound/pad_params.h"
#include "gui/kit/model_access.h"
#include "gui/look/fonts.h"
#include "gui/look/palette.h"
#include "gui/look/view_colours.h"
#include "gui/panels/pad_area.h"
#include "session/lyrane.h"

namespace lr8::gui {

namespace {
// Two columns and two rows: the right column starts 10 pixels after the left one ends (14 + 151 +
// 10 = 175), and a row step of 106 leaves 8 pixels between pads.
constexpr int kPadW = 151;
constexpr int kPadH = 98;
constexpr int kLeftX = 14;
constexpr int kRightX = 175;
constexpr int kTopY = 30;
constexpr int kRowStep = 106;
// Differences up to this size count as no movement, so rounding alone causes no repaint.
constexpr double kSame = 1e-9;
constexpr float kPadCorner = 7;
constexpr float kPadCardDotSize = 10;
constexpr float kTextHeight = 10;
constexpr float kLabelHeight = 12;
constexpr float kSideInset = 4;
constexpr float kPadDimmed = 0.4f;
const juce::Colour kFieldColour = ViewColours::padField;

constexpr std::array<const char*, 4> kPadNames{"TONE", "SPACE", "MOTION", "SHAPE"};

// Per pad: right (+X), left (-X), top (+Y), bottom (-Y).
constexpr std::array<std::array<const char*, 4>, 4> kPadAxisLabels{{
    {"BRIGHT", "DARK", "HARD", "SOFT"},
    {"WET", "DRY", "WIDE", "NARROW"},
    {"MOVING", "STILL", "FAST", "SLOW"},
    {"LONG", "SHORT", "SHARP", "SOFT"},
}};

// The four axis names at the field's edges, each stepping aside where the dot sits on it.
void paintAxisLabels(juce::Graphics& g, const std::array<const char*, 4>& labels, juce::Rectangle<float> field,
                     juce::Rectangle<float> dot, juce::Colour colour) {
    const juce::Font font = makeFont(kTextHeight, true);
    g.setColour(colour);
    g.setFont(font);
    const auto box = [&](std::size_t label) {
        return juce::Rectangle<float>(font.getStringWidthFloat(labels[label]) + 2, kLabelHeight);
    };
    // Same order as kPadAxisLabels: right, left, top, bottom. The loop below relies on it, as i >=
    // 2 picks the two labels that slide sideways; the side labels move up or down.
    const juce::Rectangle<float> placed[4] = {
        box(0).withPosition(field.getRight() - kSideInset - box(0).getWidth(), field.getCentreY() - kLabelHeight / 2),
        box(1).withPosition(field.getX() + kSideInset, field.getCentreY() - kLabelHeight / 2),
        box(2).withPosition(field.getCentreX() - box(2).getWidth() / 2, field.getY() + 1),
        box(3).withPosition(field.getCentreX() - box(3).getWidth() / 2, field.getBottom() - kLabelHeight - 1),
    };
    for (std::size_t i = 0; i < 4; ++i) {
        const juce::Rectangle<float> at = PadArea::labelBeside(placed[i], dot, field, i >= 2);
        g.drawText(labels[i], at, juce::Justification::centred, false);
    }
}

std::string axisId(int pad, int axis) { return files::padParamId(pad, axis); }

// An id the model does not know reads as 0, the middle of the axis.
double paramValue(const app::Lyrane& model, const std::string& id) {
    const app::Param* param = model.findParam(id);
    return param ? param->value : 0.0;
}
}  // namespace

PadCard::Pad::Pad(ViewContext* ctx, int padIndex) : context(ctx), index(padIndex) {
    getProperties().set("autoId", juce::String(axisId(index, 0)));
    getProperties().set("autoId2", juce::String(axisId(index, 1)));
}

// Model values are copied only when the position or hasTargets differs from what is shown, so a
// refresh without news does not repaint.
void PadCard::Pad::refreshFrom(const app::Lyrane& model) {
    const double mx = paramValue(model, axisId(index, 0));
    const double my = paramValue(model, axisId(index, 1));
    const bool targets = model.padHasTargets(index);
    // During a drag the whole update is skipped, hasTargets included; the first refresh after the
    // release catches up.
    if (dragging) return;
    if (std::abs(mx - x) > kSame || std::abs(my - y) > kSame || targets != hasTargets) {
        x = mx;
        y = my;
        hasTargets = targets;
        repaint();
    }
}

// Both axes go out in one act call, x to axis 0 and y to axis 1; an axis without a parameter is
// skipped.
void PadCard::Pad::sendPosition(double px, double py) {
    act(*context, [&](app::Lyrane& model) {
        for (const auto& [axis, value] : {std::pair{0, px}, std::pair{1, py}})
            if (app::Param* param = model.findParam(axisId(index, axis))) param->set(value);
    });
}

// Arms both axis parameters at the press and disarms them at the release. The two calls must stay
// paired, which the dragging flag ensures.
void PadCard::Pad::sendTouch(bool down) {
    act(*context, [&](app::Lyrane& model) {
        model.setParamArmed(axisId(index, 0), down);
        model.setParamArmed(axisId(index, 1), down);
    });
}

// The point is clamped, so dragging outside the pad holds the dot at the edge. x and y change here
// at once, since refreshFrom brings nothing in while dragging.
void PadCard::Pad::setFromMouse(juce::Point<float> mouse) {
    const auto position = PadArea::of(getWidth(), getHeight()).positionAt(mouse.toDouble());
    x = position.x;
    y = position.y;
    sendPosition(x, y);
    repaint();
}

void PadCard::Pad::mouseDown(const juce::MouseEvent& event) {
    if (!hasTargets) return;
    // The flag is set first so that a refresh cannot move the dot back, and the parameters are
    // armed before the first value is written.
    dragging = true;
    sendTouch(true);
    setFromMouse(event.position);
}

void PadCard::Pad::mouseDrag(const juce::MouseEvent& event) {
    if (dragging) setFromMouse(event.position);
}

void PadCard::Pad::mouseUp(const juce::MouseEvent&) {
    // A press that was refused for lack of targets armed nothing, so its release has nothing to
    // disarm.
    if (!dragging) return;
    dragging = false;
    sendTouch(false);
}

// The presses of the double click have already moved the dot to the mouse; this writes the middle
// over that position.
void PadCard::Pad::mouseDoubleClick(const juce::MouseEvent&) {
    if (!hasTargets) return;
    x = y = 0;
    sendPosition(0, 0);
    repaint();
}

void PadCard::Pad::paint(juce::Graphics& g) {
    const float alpha = hasTargets ? 1.0f : kPadDimmed;
    const PadArea area = PadArea::of(getWidth(), getHeight());
    const auto field = juce::Rectangle<double>(area.left, area.top, area.width, area.height).toFloat();

    g.setColour(Light::darkText.withMultipliedAlpha(alpha));
    g.setFont(makeFont(kTextHeight, true));
    g.drawText(kPadNames[static_cast<std::size_t>(index)], juce::Rectangle<int>(0, 0, getWidth(), 12),
               juce::Justification::centredLeft, true);

    g.setColour(kFieldColour.withMultipliedAlpha(hasTargets ? 1.0f : 0.6f));
    g.fillRoundedRectangle(field, kPadCorner);
    const juce::Colour line = Light::outline.withMultipliedAlpha(alpha);
    g.setColour(line);
    // The half-pixel shift and the size less one keep the one-pixel outline wholly inside the
    // field.
    g.drawRoundedRectangle(field.getX() + 0.5f, field.getY() + 0.5f, std::max(0.0f, field.getWidth() - 1),
                           std::max(0.0f, field.getHeight() - 1), kPadCorner, 1.0f);
    const auto cx = static_cast<float>(area.centreX());
    const auto cy = static_cast<float>(area.centreY());
    g.drawLine(cx, field.getY() + 12, cx, field.getBottom() - 12, 0.6f);
    g.drawLine(field.getX() + 6, cy, field.getRight() - 6, cy, 0.6f);

    // In a 151 x 98 pad, x = 1 puts the centre at 75.5 + 67.5 = 143, so the 10-pixel dot ends at
    // 148, short of the field's right edge at 150.
    const auto dot = area.dotCentre({x, y}).toFloat();
    const auto dotBox = juce::Rectangle<float>(kPadCardDotSize, kPadCardDotSize).withCentre(dot);
    paintAxisLabels(g, kPadAxisLabels[static_cast<std::size_t>(index)], field, dotBox,
                    Light::caption.withMultipliedAlpha(alpha));
    // The dot is painted after the labels, which have already been moved away from its box.
    g.setColour(hasTargets ? Light::accent : Light::caption.withMultipliedAlpha(0.6f));
    g.fillEllipse(dotBox);
}

PadCard::PadCard(ViewContext* context) : Section(context) {
    for (int i = 0; i < static_cast<int>(pads.size()); ++i) {
        auto& pad = pads[static_cast<std::size_t>(i)];
        pad = std::make_unique<Pad>(context, i);
        pad->setTooltip(juce::String(kPadNames[static_cast<std::size_t>(i)]) +
                        ": drag the dot to move the sound from its preset; double click: back to the preset");
        addAndMakeVisible(*pad);
    }
}

void PadCard::refresh(const app::Lyrane& model, bool) {
    for (auto& pad : pads) pad->refreshFrom(model);
}

// The index runs row by row: pad 3 is column 1, row 1, so it sits at (175, 136) and ends at 234,
// within the preferred height of 246.
void PadCard::resized() {
    for (int i = 0; i < static_cast<int>(pads.size()); ++i)
        pads[static_cast<std::size_t>(i)]->setBounds(i % 2 == 1 ? kRightX : kLeftX, (i / 2) * kRowStep + kTopY, kPadW,
                                                     kPadH);
}

}  // namespace lr8::gui

/*
 * Paints the automation lanes from the view's current state and changes none of it. For each row,
 * paint draws a header bar and then the row body: name cell, step background, values and playhead,
 * each layer over the one before. The rectangles come from shape, whose barBounds and rowBounds
 * are indexed like rows without a check, so they must hold an entry for every row before a paint.
 * Horizontal step positions and value heights come from stepGeometry, which the grid lines,
 * values, playhead and badge share, so they line up.
 */
#include <algorithm>

#include "gui/automation/lanes_view.h"
#include "gui/look/fonts.h"
#include "gui/look/palette.h"
#include "model/kinds.h"

namespace lr8::gui {

namespace {
const juce::Colour kBarFill = Light::darkOn;
const juce::Colour kCellFill = Light::button;
const juce::Colour kStepFill = Light::cell;
const juce::Colour kOutline = Light::outline;
const juce::Colour kText = Light::text;
const juce::Colour kDimText = Light::caption;
const juce::Colour kLaneAccent = Light::accent;

constexpr float kBarCorner = 5.0f;
constexpr float kCellCorner = 5.0f;
constexpr float kStepCorner = 4.0f;
constexpr float kBadgeCorner = 4.0f;
constexpr float kNameSize = 11.5f;
constexpr float kSmallSize = 9.5f;
constexpr float kRemoveGlyphSize = 12.0f;
constexpr float kBadgeSize = 10.0f;
constexpr float kDotSize = 8.0f;
constexpr float kValueAlpha = 0.8f;
constexpr float kFaintLineAlpha = 0.45f;
constexpr float kPlayheadAlpha = 0.12f;
constexpr float kGroupAlpha = 0.7f;
constexpr float kRemoveAlpha = 0.85f;
constexpr int kBarTextLeft = 28;
// The 28 pixels left of the name plus 30 kept free at the right end, the same 30 as
// kGroupRightRoom. A change to one of the three constants needs the others looked at.
constexpr int kBarTextRoom = 58;
constexpr int kGroupGap = 12;
constexpr int kGroupRightRoom = 30;

juce::Rectangle<float> toFloat(juce::Rectangle<int> r) { return r.toFloat(); }

// The fold marker: pointing right when folded, down when open.
juce::Path foldTriangle(float x, float cy, bool isFolded) {
    // Both shapes are the same triangle, 9 pixels across the base and 6.5 deep, so the marker
    // keeps its size when a lane folds.
    juce::Path p;
    if (isFolded)
        p.addTriangle(x - 2.5f, cy - 4.5f, x - 2.5f, cy + 4.5f, x + 4.0f, cy);
    else
        p.addTriangle(x - 4.5f, cy - 2.5f, x + 4.5f, cy - 2.5f, x, cy + 4.0f);
    return p;
}

}  // namespace

void LanesView::paint(juce::Graphics& g) {
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        paintBar(g, i);
        paintRow(g, i);
    }
    // Painted after the loop so that no later bar or row covers the readout.
    paintBadge(g);
}

void LanesView::paintBar(juce::Graphics& g, int index) const {
    const juce::Rectangle<int> bar = shape.barBounds[static_cast<std::size_t>(index)];
    // An empty rectangle means this lane has no bar to draw.
    if (bar.isEmpty()) return;
    const LaneRow& row = rows[static_cast<std::size_t>(index)];
    const int bx = bar.getX(), by = bar.getY(), bw = bar.getWidth(), bh = bar.getHeight();
    g.setColour(kBarFill);
    g.fillRoundedRectangle(toFloat(bar), kBarCorner);
    g.setColour(row.colour);
    g.fillRoundedRectangle(bx + 4.0f, by + 5.0f, 4.0f, bh - 10.0f, 2.0f);
    g.setColour(juce::Colours::white);
    g.fillPath(foldTriangle(bx + 16.0f, by + bh / 2.0f, isFolded(row.id)));

    const juce::Font nameFont = makeFont(kNameSize, true);
    g.setFont(nameFont);
    g.drawText(row.name, bx + kBarTextLeft, by, std::max(bw - kBarTextRoom, 0), bh, juce::Justification::centredLeft,
               true);
    // The detail text starts 12 pixels after the name's measured width. In a bar 300 wide at x 0,
    // a name 60 wide gives x2 = 28 + 60 + 12 = 100 and leaves 300 - 100 - 30 = 170 for the detail.
    // The full name is measured even when it is drawn shortened, so a very long name brings the
    // detail's width down to 0.
    const int x2 = bx + kBarTextLeft + juce::roundToInt(nameFont.getStringWidthFloat(row.name)) + kGroupGap;
    const juce::String detail = row.group + "  -  " + juce::String(row.mode).toUpperCase();
    g.setColour(juce::Colours::white.withAlpha(kGroupAlpha));
    g.setFont(makeFont(kSmallSize, false));
    g.drawText(detail, x2, by, std::max(std::max(bx + bw - x2, 0) - kGroupRightRoom, 0), bh,
               juce::Justification::centredLeft, true);

    // hoverRemove holds a row index, so at most one bar shows its remove sign in the accent
    // colour.
    g.setColour(hoverRemove == index ? kLaneAccent.brighter(0.4f) : juce::Colours::white.withAlpha(kRemoveAlpha));
    g.setFont(makeFont(kRemoveGlyphSize, true));
    // The bytes are the UTF-8 form of the multiplication sign; the wrapper is needed because
    // juce::String takes a plain char literal as ASCII.
    g.drawText(juce::CharPointer_UTF8("\xc3\x97"), removeBox(bar), juce::Justification::centred, false);
}

void LanesView::paintRow(juce::Graphics& g, int index) const {
    const juce::Rectangle<int> area = shape.rowBounds[static_cast<std::size_t>(index)];
    if (area.isEmpty()) return;
    const LaneRow& row = rows[static_cast<std::size_t>(index)];
    // The order matters: the step area is an opaque-style background that must lie under the
    // values, and the playhead is a faint tint that must lie over them.
    paintNameCell(g, row, area.getY());
    paintStepArea(g, area.getY());
    paintValues(g, row, area.getY());
    paintPlayhead(g, row, area.getY());
}

void LanesView::paintNameCell(juce::Graphics& g, const LaneRow& row, int top) const {
    const float ry = static_cast<float>(top);
    const int h = shape.rowHeight;
    g.setColour(kCellFill);
    g.fillRoundedRectangle(0.0f, ry + 2, static_cast<float>(lanes::kNameWidth), h - 4.0f, kCellCorner);
    g.setColour(kOutline);
    // The half-pixel inset puts the one-pixel stroke exactly on the edge of the fill, which runs
    // from 2 below the row's top to 2 above its bottom. The height is held at 0 for rows lower
    // than 5 pixels.
    g.drawRoundedRectangle(0.5f, ry + 2.5f, lanes::kNameWidth - 1.0f, std::max(h - 5.0f, 0.0f), kCellCorner, 1.0f);
    g.setColour(row.colour);
    g.fillRoundedRectangle(1.0f, ry + 6, 3.0f, h - 12.0f, 1.5f);

    const int textWidth = lanes::kNameWidth - 16;
    g.setColour(kText);
    g.setFont(makeFont(kNameSize, true));
    g.drawText("P" + juce::String(row.pattern), 8, top + 6, textWidth, std::min(18, std::max(h - 12, 0)),
               juce::Justification::centredLeft, true);
    // A row lower than 44 pixels shows only the pattern label. From 44 up the lane's name is set
    // against the bottom: at h = 44 its box runs from top + 22 to top + 38.
    if (h < 44) return;
    const int h2 = std::min(16, std::max(h - 12, 0));
    g.setColour(kDimText);
    g.setFont(makeFont(kSmallSize, false));
    g.drawText(row.name, 8, top + 6 + (h - 12) - h2, textWidth, h2, juce::Justification::centredLeft, true);
}

void LanesView::paintStepArea(juce::Graphics& g, int top) const {
    const LaneStepGeometry geo = stepGeometry();
    const float ry = static_cast<float>(top);
    const int h = shape.rowHeight;
    const float w = static_cast<float>(getWidth());
    g.setColour(kStepFill);
    g.fillRoundedRectangle(lanes::kStepLeft, ry + 2, w - lanes::kStepLeft, h - 4.0f, kStepCorner);
    g.setColour(kOutline);
    g.drawRoundedRectangle(lanes::kStepLeft + 0.5f, ry + 2.5f, std::max(w - lanes::kStepLeft - 1, 0.0f),
                           std::max(h - 5.0f, 0.0f), kStepCorner, 1.0f);
    // One line at the left edge of each step; steps 0, 4, 8 and so on get full strength and the
    // others 0.45 of it, which marks the beats.
    for (int s = 0; s < lanes::kSteps; ++s) {
        g.setColour(kOutline.withMultipliedAlpha(s % 4 == 0 ? 1.0f : kFaintLineAlpha));
        g.fillRect(static_cast<float>(geo.stepX(s)), ry + 2, 1.0f, h - 4.0f);
    }
}

// Draws a smooth lane as dots joined by a line, and a lane of another mode as one bar per step.
// The line is collected during the loop and stroked at the end, over the dots.
void LanesView::paintValues(juce::Graphics& g, const LaneRow& row, int top) const {
    const LaneStepGeometry geo = stepGeometry();
    const bool smooth = row.mode == model::kLaneSmooth;
    const float stepW = static_cast<float>(geo.stepWidth());
    juce::Path line;
    bool lineStarted = false;
    g.setColour(row.colour.withMultipliedAlpha(kValueAlpha));
    for (int s = 0; s < lanes::kSteps; ++s) {
        const model::AutomationPoint& point = row.values[static_cast<std::size_t>(s)];
        // Unset steps draw nothing and do not break the line: with only steps 2 and 5 set, the
        // line runs straight from one to the other.
        if (!point.set) continue;
        const float y = static_cast<float>(geo.valueY(point.value, top));
        if (smooth) {
            // Half a step is added so the dot sits in the middle of its step and not on the grid
            // line.
            const juce::Point<float> centre(static_cast<float>(geo.stepX(s + 0.5)), y);
            g.fillEllipse(juce::Rectangle<float>(kDotSize, kDotSize).withCentre(centre));
            if (lineStarted)
                line.lineTo(centre);
            else
                line.startNewSubPath(centre);
            lineStarted = true;
        } else {
            // Bars reach from the value down to the height of value 0, so a set step with value 0
            // has no visible bar. Each bar is 2 pixels in from both sides of its step.
            const float bottom = static_cast<float>(geo.valueY(0, top));
            g.fillRect(static_cast<float>(geo.stepX(s)) + 2, y, stepW - 4, bottom - y);
        }
    }
    // Stays false for bar lanes and for a lane without set steps, which have no line to stroke.
    if (!lineStarted) return;
    g.setColour(row.colour);
    g.strokePath(line, juce::PathStrokeType(1.5f));
}

void LanesView::paintPlayhead(juce::Graphics& g, const LaneRow& row, int top) const {
    // A negative playStep means there is no playhead, and rows of patterns other than the playing
    // one show none.
    if (playStep < 0 || playPattern != row.pattern) return;
    const LaneStepGeometry geo = stepGeometry();
    g.setColour(kLaneAccent.withAlpha(kPlayheadAlpha));
    g.fillRect(static_cast<float>(geo.stepX(playStep)), top + 2.0f, static_cast<float>(geo.stepWidth()),
               shape.rowHeight - 4.0f);
}

void LanesView::paintBadge(juce::Graphics& g) const {
    // readoutRow is checked against the current rows before it is used as an index into shape and
    // rows.
    if (readoutRow < 0 || readoutRow >= static_cast<int>(rows.size()) || readout.isEmpty()) return;
    const juce::Rectangle<int> area = shape.rowBounds[static_cast<std::size_t>(readoutRow)];
    if (area.isEmpty()) return;
    const juce::Font font = makeBodyFont(kBadgeSize, true);
    // The box is sized from the text's width in the same font that draws it below; a different
    // font there would no longer fit the box.
    const juce::Rectangle<float> box =
        stepGeometry().badgeBox(area.getY(), readoutStep, readoutValue, font.getStringWidthFloat(readout));
    g.setColour(juce::Colours::white);
    g.fillRoundedRectangle(box, kBadgeCorner);
    g.setColour(rows[static_cast<std::size_t>(readoutRow)].colour);
    g.drawRoundedRectangle(box, kBadgeCorner, 1.0f);
    g.setColour(kText);
    g.setFont(font);
    g.drawText(readout, box, juce::Justification::centred, false);
}

}  // namespace lr8::gui

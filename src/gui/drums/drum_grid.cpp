/*
 * Shows the drum pattern as a grid and turns mouse gestures into model edits. refresh copies the
 * model's state into the view's own fields, and paint reads those copies instead of the model.
 * Presses, drags and double clicks go the other way: DrumGridGeometry finds what was hit and act
 * hands the change to the model, so an edit appears on screen only after a later refresh has
 * copied it. A press leaves the lane, step and starting value in the drag fields, which mouseDrag
 * works from until mouseUp clears the lanes.
 */
#include "gui/drums/drum_grid.h"
#include "gui/drums/drum_grid_drag.h"

#include <algorithm>
#include <cmath>

#include "gui/kit/model_access.h"
#include "gui/look/fonts.h"
#include "gui/look/pictures/opaque_area.h"
#include "gui/look/palette.h"
#include "gui/look/pictures/picture_table.h"
#include "gui/look/view_colours.h"
#include "model/player/play_direction.h"

namespace lr8::gui {

namespace {
const juce::Colour kAmber = Light::amber;
const juce::Colour kVelocityBar = ViewColours::drumVelocityBar;
const juce::Colour kCellOutlineOn = ViewColours::drumCellOutlineOn;
const juce::Colour kCellLight = Light::cell;
const juce::Colour kCellShaded = Light::cellShaded;
const juce::Colour kCellOutlineOff = Light::outline;
const juce::Colour kOutOfRange = Light::track;
const juce::Colour kButtonOn = Light::darkOn;
const juce::Colour kButtonOutline = Light::ring;
const juce::Colour kButtonLetter = Light::darkText;
constexpr float kDrumGridCellCorner = 4.0f;
constexpr float kButtonCorner = 5.0f;
constexpr float kLetterHeight = 10.5f;
constexpr int kGridDragThreshold = 3;
constexpr double kVelocityPixels = 80;
constexpr double kSendPixels = 100;
constexpr double kMinVelocity = 0.05;
constexpr double kKnobTurn = 1.5 * juce::MathConstants<double>::pi;

// Steps 0-3 and 8-11 light, 4-7 and 12-15 shaded, so the beats read at a glance.
bool isShadedStep(int step) { return (step / 4) % 2 == 1; }

}  // namespace

const juce::Image& sendKnobPicture() {
    static const juce::Image picture = loadPicture("SendKnob.png");
    return picture;
}

DrumGrid::DrumGrid(ViewContext* ctx, const int* lane) : context(ctx), selectedLane(lane) {
    setName("drumGrid");
    for (auto& lanes : cells) lanes.fill(Cell{});
}

DrumGrid::~DrumGrid() = default;

void DrumGrid::refresh(const app::Lyrane& model, bool dirty) {
    pattern = model.drumPatternNumber();
    const model::PatternSet& patterns = model.drumPatterns();
    // Pattern numbers count from 1. A number outside the set leaves record null, which means no
    // playing step and leaves the cells, start and length as they were.
    const int index = static_cast<int>(pattern) - 1;
    const model::Pattern* record =
        index >= 0 && index < static_cast<int>(patterns.size()) ? patterns[static_cast<size_t>(index)].get() : nullptr;

    bool changed = false;
    // -1 stands for no playing step. forwardStep counts from 1, so one is taken off to get the
    // grid's count from 0.
    double step = -1;
    if (record && model.play && model.play->playing && model.play->cursor.pattern == pattern)
        step = model::forwardStep(record->start, record->length, std::max(0.0, model.play->cursor.count)) - 1;
    // Compared on each pass, dirty or not, because the playhead moves without an edit to the
    // pattern and the selected lane lives outside the grid.
    if (step != playStep || *selectedLane != seenSelectedLane) changed = true;
    playStep = step;
    seenSelectedLane = *selectedLane;

    for (int lane = 0; lane < kLanes; ++lane) {
        const double send = model.drumLanes[static_cast<size_t>(lane)].send;
        if (send != laneSend[static_cast<size_t>(lane)]) changed = true;
        laneSend[static_cast<size_t>(lane)] = send;
    }

    if (dirty) {
        if (record) {
            for (int lane = 0; lane < kLanes; ++lane) {
                // A lane not marked as used is shown as default cells, whatever its step arrays
                // hold.
                const model::DrumLaneSteps& steps = record->drums[static_cast<size_t>(lane)];
                for (int s = 0; s < kSteps; ++s)
                    cells[static_cast<size_t>(lane)][static_cast<size_t>(s)] =
                        steps.used ? Cell{steps.on[static_cast<size_t>(s)], steps.velocity[static_cast<size_t>(s)]}
                                   : Cell{};
            }
            start = record->start;
            length = record->length;
        }
        laneMute = model.laneMute;
        laneSolo = model.laneSolo;
        repaint();
    } else if (changed) {
        repaint();
    }
}

void DrumGrid::mouseDown(const juce::MouseEvent& e) {
    const juce::Point<int> at = e.getPosition();
    if (at.y < 8) return;
    const DrumGridGeometry::Hit hit = geometry().hitTest(at.x, at.y);
    // Cleared before the hit is looked at, so a press on a button or on empty ground cannot
    // continue an earlier drag.
    dragLane = -1;
    knobLane = -1;
    dragging = false;
    switch (hit.target) {
        case DrumGridGeometry::Target::mute:
            act(*context, [&](app::Lyrane& model) { model.toggleDrumLaneMute(hit.lane); });
            break;
        case DrumGridGeometry::Target::solo:
            act(*context, [&](app::Lyrane& model) { model.toggleDrumLaneSolo(hit.lane); });
            break;
        case DrumGridGeometry::Target::knob:
            knobLane = hit.lane;
            pressY = at.y;
            // The drag is measured from the send at the press, so the knob does not jump when it
            // is grabbed.
            dragStart = laneSend[static_cast<size_t>(hit.lane)];
            break;
        case DrumGridGeometry::Target::cell: pressCell(hit.lane, hit.step, e); break;
        case DrumGridGeometry::Target::none: break;
    }
}

bool startsVelocityDrag(const DrumGrid& grid, juce::Point<int> position) {
    const DrumGridGeometry::Hit hit = DrumGridGeometry(grid.getWidth()).hitTest(position.x, position.y);
    // The target is tested first because lane and step are usable as indexes only for a cell hit;
    // a button hit, for one, carries step -1. The answer rests on the cells as the last refresh
    // left them.
    return hit.target == DrumGridGeometry::Target::cell &&
           grid.cells[static_cast<size_t>(hit.lane)][static_cast<size_t>(hit.step)].on;
}

void DrumGrid::pressCell(int lane, int step, const juce::MouseEvent& e) {
    dragLane = lane;
    dragStep = step;
    pressX = e.getPosition().x;
    pressY = e.getPosition().y;
    const int n = static_cast<int>(pattern);
    // A press with the right button or Alt never lights a cell, but on a lit one it still starts a
    // velocity drag.
    const bool mayTurnOn = !e.mods.isRightButtonDown() && !e.mods.isAltDown();
    act(*context, [&](app::Lyrane& model) {
        // The step is read from the model and not from the view's copy, and read again after it is
        // turned on, so the drag starts from the velocity the model now holds.
        app::Lyrane::DrumStep now = model.drumStep(n, lane, step);
        if (!now.on && mayTurnOn) {
            model.setDrumStep(n, lane, step, true);
            now = model.drumStep(n, lane, step);
        }
        cellOn = now.on;
        dragStart = now.velocity;
    });
}

void DrumGrid::mouseDrag(const juce::MouseEvent& e) {
    const juce::Point<int> at = e.getPosition();
    if (knobLane >= 0) {
        // Moving up raises the send, and 100 pixels cover the whole range: from 0.3, a drag 20
        // pixels up gives 0.5.
        const double send = std::clamp(dragStart - (at.y - pressY) / kSendPixels, 0.0, 1.0);
        act(*context, [&](app::Lyrane& model) { model.setDrumLaneParam(knobLane, "send", send); });
        return;
    }
    // A cell that stayed off at the press ignores the drag.
    if (dragLane < 0 || !cellOn) return;
    const int dx = at.x - pressX;
    const int dy = at.y - pressY;
    // Movement under 3 pixels in both directions counts as a plain click and leaves the velocity
    // alone. Once passed, the threshold no longer applies, so the pointer can come back to the
    // starting value.
    if (!dragging && std::abs(dx) < kGridDragThreshold && std::abs(dy) < kGridDragThreshold) return;
    dragging = true;
    // Right and up both raise the velocity, 80 pixels for a full 1.0: from 0.5, moving 10 right
    // and 10 up gives 0.5 + 20 / 80 = 0.75. The lower limit of 0.05 keeps a drag from reaching
    // zero.
    const double velocity = std::clamp(dragStart + (dx - dy) / kVelocityPixels, kMinVelocity, 1.0);
    act(*context,
        [&](app::Lyrane& model) { model.setDrumVelocity(static_cast<int>(pattern), dragLane, dragStep, velocity); });
}

void DrumGrid::mouseUp(const juce::MouseEvent&) {
    dragLane = -1;
    knobLane = -1;
}

void DrumGrid::mouseDoubleClick(const juce::MouseEvent& e) {
    const juce::Point<int> at = e.getPosition();
    // The presses of a double click have gone through pressCell before this and may have lit the
    // cell; the clear comes last and undoes that too.
    if (const auto hit = geometry().cellAt(at.x, at.y))
        act(*context,
            [&](app::Lyrane& model) { model.clearDrumStep(static_cast<int>(pattern), hit->lane, hit->step); });
}

void DrumGrid::paint(juce::Graphics& g) {
    const DrumGridGeometry geo = geometry();
    for (int lane = 0; lane < kLanes; ++lane) {
        paintLaneButton(g, geo.muteButton(lane), "M", laneMute[static_cast<size_t>(lane)]);
        paintLaneButton(g, geo.soloButton(lane), "S", laneSolo[static_cast<size_t>(lane)]);
        for (int step = 0; step < kSteps; ++step) paintCell(g, lane, step);
        paintSendKnob(g, lane);
    }
    // Drawn last and translucent, so the cells stay readable under the column.
    if (playStep >= 0) {
        g.setColour(kAmber.withAlpha(0.3f));
        g.fillRect(geo.playColumn(playStep));
    }
}

void DrumGrid::paintLaneButton(juce::Graphics& g, juce::Rectangle<float> area, const char* letter, bool on) const {
    if (on) {
        g.setColour(kButtonOn);
        g.fillRoundedRectangle(area, kButtonCorner);
        g.setColour(juce::Colours::white);
    } else {
        g.setColour(juce::Colours::white.withAlpha(0.55f));
        g.fillRoundedRectangle(area, kButtonCorner);
        g.setColour(kButtonOutline);
        // The inset of 0.75 is more than half the 1.3 stroke, which keeps the ring inside the
        // button's area.
        g.drawRoundedRectangle(area.reduced(0.75f), kButtonCorner, 1.3f);
        g.setColour(kButtonLetter);
    }
    g.setFont(makeFont(kLetterHeight, true));
    g.drawText(letter, area, juce::Justification::centred, true);
}

void DrumGrid::paintCell(juce::Graphics& g, int lane, int step) const {
    const juce::Rectangle<float> area = geometry().cell(lane, step);
    const juce::Rectangle<float> outline = area.reduced(0.5f);
    const Cell& cell = cells[static_cast<size_t>(lane)][static_cast<size_t>(step)];
    if (cell.on) {
        g.setColour(kAmber);
        g.fillRoundedRectangle(area, kDrumGridCellCorner);
        g.setColour(kCellOutlineOn);
        g.drawRoundedRectangle(outline, kDrumGridCellCorner, 1.0f);
        // The bar is 32 pixels wide at full velocity, which leaves 3 on either side of the
        // 38-pixel cell. It never gets narrower than 3.2 pixels, so a velocity of 0.05 looks the
        // same as 0.1.
        const float velocity = static_cast<float>(std::clamp(cell.velocity, 0.1, 1.0));
        g.setColour(kVelocityBar);
        g.fillRoundedRectangle(area.getX() + 3, area.getY() + 14.5f, 32 * velocity, 2, 1);
    } else {
        g.setColour(isShadedStep(step) ? kCellShaded : kCellLight);
        g.fillRoundedRectangle(area, kDrumGridCellCorner);
        g.setColour(kCellOutlineOff.withAlpha(0.8f));
        g.drawRoundedRectangle(outline, kDrumGridCellCorner, 1.0f);
    }
    // The wash goes over lit and unlit cells alike, so steps outside the pattern's range remain
    // visible but dimmed.
    if (!isStepInRange(step, start, length)) {
        g.setColour(kOutOfRange.withAlpha(0.65f));
        g.fillRoundedRectangle(area, kDrumGridCellCorner);
    }
}

void DrumGrid::paintSendKnob(juce::Graphics& g, int lane) const {
    const juce::Image& picture = sendKnobPicture();
    if (!picture.isValid()) return;
    // The knob turns about the centre of its opaque part, so transparent margins in the picture do
    // not make it wobble.
    const juce::Point<float> pivot = opaqueArea(picture).toFloat().getCentre();
    const juce::Point<float> centre = DrumGridGeometry::knobCentre(lane);
    // A send of 0.5 leaves the picture upright; 0 turns it 135 degrees to the left and 1 turns it
    // 135 degrees to the right.
    const auto turn = static_cast<float>((laneSend[static_cast<size_t>(lane)] - 0.5) * kKnobTurn);
    g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
    // The pivot must move to the origin before the scaling and turning, and to the knob's place
    // after them; in another order the knob would swing away from its centre.
    g.drawImageTransformed(picture, juce::AffineTransform::translation(-pivot.x, -pivot.y)
                                        .scaled(0.5f)
                                        .rotated(turn)
                                        .translated(centre.x, centre.y));
}

}  // namespace lr8::gui

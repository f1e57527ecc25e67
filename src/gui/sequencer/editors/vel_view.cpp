/*
 * Draws a bar for each note in the roll's list and turns presses and drags into velocity changes
 * in the model. The bars come from the roll's copies at paint time, so an edit shows once the roll
 * has copied the notes again. A press in the open lane runs beginEdit, each move runs dragAt, and
 * the release runs endEdit; the dragging flag marks that span. The edit also writes the read-out,
 * which the release or a timer clears.
 */
#include "gui/sequencer/editors/vel_view.h"

#include <cmath>

#include "gui/kit/model_access.h"
#include "gui/look/fonts.h"
#include "gui/look/view_colours.h"
#include "gui/sequencer/editors/editor_drawing.h"
#include "gui/sequencer/editors/roll_view.h"
#include "session/lyrane.h"

namespace lr8::gui {
namespace {

const juce::Colour kVelViewBackground = ViewColours::velBackground;
const juce::Colour kFrame = ViewColours::gridThinLine;
const juce::Colour kStepLine = ViewColours::gridLine;
const juce::Colour kBar = ViewColours::sky;
const juce::Colour kFreshBar = ViewColours::velFreshBar;
const juce::Colour kLabel = ViewColours::smallLabel;
constexpr float kMutedAlpha = 0.35f;
constexpr float kBarAlpha = 0.9f;

}  // namespace

// Both pointers are borrowed, so the context and the roll must outlive this view.
VelView::VelView(const ViewContext& viewContext, const RollView& rollView) : context(&viewContext), roll(&rollView) {
    setName(kComponentName);
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
}

VelGeometry VelView::geometry() const {
    RollGeometry columns = roll->geometry();
    columns.width = getWidth();
    return {columns, getHeight(), open};
}

void VelView::setOpen(bool shouldBeOpen) {
    // Without this return, setting the same state again would call onToggle and lay the panel out
    // for nothing.
    if (shouldBeOpen == open) return;
    open = shouldBeOpen;
    setMouseCursor(open ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::PointingHandCursor);
    if (onToggle) onToggle();
}

// ---- painting

void VelView::paint(juce::Graphics& g) {
    const VelGeometry geo = geometry();
    g.fillAll(kVelViewBackground);
    paintGrid(g, geo);
    g.setColour(hover ? kBar : kLabel);
    g.setFont(makeBodyFont(8, false));
    g.drawText("VEL", 3, 0, 30, getHeight(), juce::Justification::centredLeft, false);
    paintBars(g, geo);
    paintReadout(g, geo);
}

void VelView::paintGrid(juce::Graphics& g, const VelGeometry& geo) const {
    g.setColour(kFrame);
    g.drawRect(getLocalBounds(), 1);
    g.fillRect(VelGeometry::kLabelRight, 0, 1, getHeight());
    for (int i = 1; i < 16; ++i) {
        g.setColour(kStepLine.withAlpha(i % 4 == 0 ? 0.9f : 0.45f));
        g.fillRect(static_cast<float>(geo.roll.xOfStep(i)), 1.0f, 1.0f, static_cast<float>(getHeight() - 2));
    }
}

void VelView::paintBars(juce::Graphics& g, const VelGeometry& geo) const {
    for (const DrawnNote& drawn : roll->drawnNotes()) {
        g.setColour((drawn.note._fresh ? kFreshBar : kBar).withAlpha(drawn.muted ? kMutedAlpha : kBarAlpha));
        g.fillRect(toRectangle(geo.bar(drawn.note)));
    }
}

void VelView::paintReadout(juce::Graphics& g, const VelGeometry& geo) const {
    // readoutStep keeps its last value after a release; the empty text is what hides the box then.
    if (readoutStep < 0 || readout.isEmpty()) return;
    const juce::Font font = makeBodyFont(10, true);
    const juce::Rectangle<float> area = toRectangle(geo.readoutBox(readoutStep, font.getStringWidthFloat(readout)));
    const juce::Colour ink = kBar.darker(0.3f);
    g.setColour(juce::Colours::white);
    g.fillRoundedRectangle(area, 3.0f);
    g.setColour(ink);
    g.drawRoundedRectangle(area, 3.0f, 1.0f);
    g.setFont(font);
    g.drawText(readout, area, juce::Justification::centred, false);
}

// ---- editing

void VelView::dragAt(juce::Point<int> position) {
    const VelGeometry geo = geometry();
    setStepVelocity(geo.stepAt(position.x), geo.valueAt(position.y));
}

void VelView::setStepVelocity(int step, double value) {
    bool startsThere = false;
    act(*context, [&](app::Lyrane& model) {
        model.dragVelocity(step, value);
        for (const app::Lyrane::RollNote& entry : model.rollNotes()) {
            // A note at 4.25 counts as starting in step 4. With no note there the read-out stays
            // empty.
            if (std::floor(entry.note.s) == step) startsThere = true;
        }
    });
    readoutStep = step;
    // Scales 0..1 to 0..127 with halves rounded up: 0.5 gives 63.5 + 0.5, shown as 64.
    readout = startsThere ? "vel " + juce::String(static_cast<int>(std::floor(value * 127 + 0.5))) : juce::String();
    repaint();
}

void VelView::beginEdit() {
    dragging = true;
    act(*context, [](app::Lyrane& model) { model.beginVelocityEdit(); });
}

void VelView::endEdit() {
    act(*context, [](app::Lyrane& model) { model.endVelocityEdit(); });
    dragging = false;
}

// ---- mouse

void VelView::mouseMove(const juce::MouseEvent& e) {
    const bool over = geometry().hoversLabel(e.x);
    if (over == hover) return;
    hover = over;
    repaint();
}

void VelView::mouseExit(const juce::MouseEvent&) {
    if (!hover) return;
    hover = false;
    repaint();
}

void VelView::mouseDown(const juce::MouseEvent& e) {
    if (!e.mods.isLeftButtonDown()) return;
    if (geometry().onLabel(e.x)) {
        setOpen(!open);
    } else if (!open) {
        setOpen(true);  // the first press only opens the lane
    } else {
        beginEdit();
        // The press itself sets a velocity, so a click without any movement is a complete edit.
        dragAt(e.getPosition());
    }
}

void VelView::mouseDrag(const juce::MouseEvent& e) {
    if (dragging) dragAt(e.getPosition());
}

void VelView::mouseUp(const juce::MouseEvent&) {
    // A press on the label, or one that only opened the lane, began no edit and must not end one.
    if (dragging) endEdit();
    readout.clear();
    repaint();
}

void VelView::mouseDoubleClick(const juce::MouseEvent& e) {
    if (!open || geometry().onLabel(e.x)) return;
    // JUCE calls this after the second click's mouseUp, which has already ended that press's edit
    // and cleared the read-out. The full velocity therefore needs an edit of its own.
    beginEdit();
    setStepVelocity(geometry().stepAt(e.x), 1.0);
    endEdit();
    // The view may be deleted before the delay is over; the SafePointer then reads null. If a new
    // drag is running by that time, its read-out is left for the release to clear.
    juce::Component::SafePointer<VelView> self(this);
    juce::Timer::callAfterDelay(kReadoutClearMs, [self] {
        if (self == nullptr || self->dragging) return;
        self->readout.clear();
        self->repaint();
    });
}

}  // namespace lr8::gui

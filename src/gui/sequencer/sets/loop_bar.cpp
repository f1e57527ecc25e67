/*
 * Draws the loop range as a track with two ring handles and lets the mouse move them. A press
 * picks the nearer end, each drag step computes a new range through movedEnd, and setRange stores
 * it in the bar before passing it to the model. In the other direction refreshFromModel copies the
 * model's range in, but stands back while a handle is held.
 */
#include "gui/sequencer/sets/loop_bar.h"

#include "gui/kit/model_access.h"
#include "gui/look/palette.h"
#include "session/lyrane.h"

namespace lr8::gui {
namespace {

const juce::Colour kTick = Light::caption;
const juce::Colour kTrack = Light::track;
const juce::Colour kRange = Light::accent;
const juce::Colour kHandleHole = Light::innerDisc;
constexpr float kTickHeight = 8.5f;
constexpr float kHandleSize = 13;
constexpr float kHeldHandleSize = 15;
constexpr float kHoleInset = 3.2f;
constexpr float kLoopDimmed = 0.8f;  // everything while NEXT is off

const juce::String kTooltipTail =
    ": drag the ends to loop a range of patterns (NEXT plays them in turn, then back to the first). "
    "Double click: all 16.";

juce::String rangeTooltip(LoopEnds range) {
    return "LOOP " + juce::String(range.lo) + "-" + juce::String(range.hi) + kTooltipTail;
}

}  // namespace

LoopBar::LoopBar(const ViewContext& viewContext) : context(&viewContext) { setTooltip("LOOP" + kTooltipTail); }

void LoopBar::refreshFromModel(const app::Lyrane& model) {
    // A held end belongs to the mouse; copying the model's range here could move it during the
    // drag.
    if (handle != LoopHandle::None) return;
    const LoopEnds modelRange{static_cast<int>(model.loopLo), static_cast<int>(model.loopHi)};
    if (modelRange == range && model.nextChain == nextOn) return;
    range = modelRange;
    nextOn = model.nextChain;
    setTooltip(rangeTooltip(range));
    repaint();
}

void LoopBar::paint(juce::Graphics& g) {
    const LoopBarGeometry geo = geometry();
    // The dimming reaches the range and the handles; ticks and track keep their full colour.
    const float alpha = nextOn ? 1.0f : kLoopDimmed;
    const auto trackY = static_cast<float>(LoopBarGeometry::kTrackY);
    const auto trackH = static_cast<float>(LoopBarGeometry::kTrackHeight);
    g.setColour(kTick);
    for (int p = 1; p <= 16; ++p)
        g.fillRoundedRectangle(static_cast<float>(geo.xOf(p)) - 0.75f, 0, 1.5f, kTickHeight, 0.75f);
    g.setColour(kTrack);
    // Sixteen positions have 15 gaps, so the track runs from the first column's centre to the last
    // one's.
    g.fillRoundedRectangle(static_cast<float>(geo.xOf(1)), trackY, static_cast<float>(15 * geo.spacing()), trackH,
                           1.8f);
    // The full range 1-16 gets no coloured stretch, just the plain track between the handles.
    if (range.lo > 1 || range.hi < 16) {
        g.setColour(kRange.withAlpha(alpha * 0.55f));
        g.fillRoundedRectangle(static_cast<float>(geo.xOf(range.lo)), trackY,
                               static_cast<float>(geo.xOf(range.hi) - geo.xOf(range.lo)), trackH, 1.8f);
    }
    paintHandle(g, geo, range.lo, handle == LoopHandle::Lo, alpha);
    paintHandle(g, geo, range.hi, handle == LoopHandle::Hi, alpha);
}

void LoopBar::paintHandle(juce::Graphics& g, const LoopBarGeometry& geo, int position, bool held, float alpha) const {
    const float d = held ? kHeldHandleSize : kHandleSize;
    const float cx = static_cast<float>(geo.xOf(position)), cy = static_cast<float>(LoopBarGeometry::kHandleY);
    g.setColour(kRange.withAlpha(alpha));
    g.fillEllipse(cx - d / 2, cy - d / 2, d, d);
    // The ring stays 3.2 wide at both sizes: the hole is 6.6 across at 13 and 8.6 at 15.
    const float hole = std::max(d - 2 * kHoleInset, 0.0f);
    g.setColour(kHandleHole);
    g.fillEllipse(cx - hole / 2, cy - hole / 2, hole, hole);
}

void LoopBar::setRange(LoopEnds ends) {
    // The bar takes the range first, since refreshFromModel will not bring it back while an end is
    // held.
    range = ends;
    setTooltip(rangeTooltip(range));
    repaint();
    act(*context, [&](app::Lyrane& model) { model.setLoopRange(ends.lo, ends.hi); });
}

void LoopBar::mouseDown(const juce::MouseEvent& e) {
    // endAt picks an end wherever the press lands, and the drag step below moves it there at once,
    // so a plain click also changes the range.
    handle = geometry().endAt(range, e.x);
    mouseDrag(e);
}

void LoopBar::mouseDrag(const juce::MouseEvent& e) {
    if (handle == LoopHandle::None) return;
    setRange(movedEnd(range, handle, geometry().positionAt(e.x)));
}

void LoopBar::mouseUp(const juce::MouseEvent&) {
    handle = LoopHandle::None;
    repaint();
}

void LoopBar::mouseDoubleClick(const juce::MouseEvent&) {
    // The presses of the double click have already moved an end through mouseDown; the full range
    // replaces what they set.
    handle = LoopHandle::None;
    setRange({1, 16});
}

}  // namespace lr8::gui

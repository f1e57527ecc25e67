/*
 * Draws the pattern row and turns mouse gestures on it into model actions. refresh boils the model
 * down to setKind and one Cell of flags per circle, and paint works from those alone, without the
 * model. The mouse handlers share pressIndex, dropIndex and dragMoved: mouseDown resets them,
 * mouseDrag decides whether the gesture is a drag and where it would drop, and mouseUp either
 * copies drums or chooses a pattern. Circles count from 0 here and patterns from 1 in the model,
 * hence the + 1 in the calls.
 */
#include "gui/drums/drum_pattern_row.h"

#include <algorithm>

#include "gui/kit/drag_threshold.h"
#include "gui/kit/model_access.h"
#include "gui/kit/modifier_keys.h"
#include "gui/look/fonts.h"
#include "gui/look/painters/set_painter.h"
#include "gui/look/view_colours.h"
#include "session/slot_sets.h"

namespace lr8::gui {

namespace {
constexpr float kDropMargin = 12.0f;
const juce::Colour kCurrentDot = ViewColours::playingDot;
}  // namespace

int setKindOf(const std::string& setName) {
    if (setName == model::kSetWords[1]) return 1;
    if (setName == model::kSetWords[2]) return 2;
    return 0;
}

DrumPatternRow::DrumPatternRow(ViewContext* ctx) : context(ctx) {}

DrumPatternRow::~DrumPatternRow() = default;

void DrumPatternRow::refresh(const app::Lyrane& model) {
    const app::Slot& slot = model.slots[static_cast<size_t>(model.activeSlot)];
    const std::string source = app::slotSetName(slot, "src");
    const int kind = setKindOf(source);
    // The selected mark belongs to the set on view: when the slot plays a different set, no circle
    // here is marked as selected.
    const bool showsViewed = source == app::slotSetName(slot, "view");
    // Without a play position the edited pattern counts as the current one.
    const double current = model.play ? model.play->cursor.pattern : model.editingSeq;
    const model::PatternSet& set = model.setByName(slot, model::kSetWords[static_cast<size_t>(kind)]);

    std::array<Cell, kPatterns> now{};
    for (int i = 0; i < kPatterns; ++i) {
        // A set may hold fewer than sixteen patterns; positions past its end are passed on as
        // null.
        const model::Pattern* pattern = i < static_cast<int>(set.size()) ? set[static_cast<size_t>(i)].get() : nullptr;
        now[static_cast<size_t>(i)] = {app::isPatternUsed(pattern), showsViewed && i + 1 == model.editingSeq,
                                       i + 1 == current};
    }
    if (kind == setKind && now == cells) return;
    setKind = kind;
    cells = now;
    repaint();
}

juce::Colour DrumPatternRow::setColour() const {
    return patternSetColour(static_cast<SetKind>(std::clamp(setKind, 0, 2)));
}

void DrumPatternRow::mouseDown(const juce::MouseEvent& e) {
    pressIndex = geometry().patternAt(e.position.x);
    dragMoved = false;
    dropIndex = -1;
}

void DrumPatternRow::mouseDrag(const juce::MouseEvent& e) {
    if (pressIndex < 0) return;
    // Once past the threshold the gesture stays a drag even if the pointer comes back, so a small
    // wobble still ends as a click but a returned drag does not.
    if (!dragMoved && e.position.getDistanceFrom(e.mouseDownPosition) > kDragDropThreshold) {
        dragMoved = true;
        setMouseCursor(juce::MouseCursor::DraggingHandCursor);
    }
    if (!dragMoved) return;
    // The margin is vertical only: up to 12 px above or below the row still finds a target, past
    // the left or right end does not. Over the pressed circle dropIndex goes back to -1, so a
    // pattern is not copied onto itself.
    const bool inside = getLocalBounds().toFloat().expanded(0, kDropMargin).contains(e.position);
    const int target = inside ? geometry().patternAt(e.position.x) : -1;
    dropIndex = target == pressIndex ? -1 : target;
    dragPos = e.position;
    repaint();
}

void DrumPatternRow::mouseUp(const juce::MouseEvent& e) {
    // The gesture is copied out and the fields are reset first, so both paths below leave the row
    // ready for the next press. A drag returns before the click part, so one dropped on nothing
    // chooses no pattern.
    const bool moved = dragMoved;
    const int from = pressIndex;
    const int to = dropIndex;
    dragMoved = false;
    pressIndex = -1;
    dropIndex = -1;
    if (moved) {
        setMouseCursor(juce::MouseCursor::NormalCursor);
        repaint();
        if (to >= 0 && to != from) act(*context, [&](app::Lyrane& model) { model.copyDrumPattern(from + 1, to + 1); });
        return;
    }
    if (getLocalBounds().toFloat().contains(e.position))
        choosePattern(geometry().patternAt(e.position.x) + 1, isShiftHeld());
}

void DrumPatternRow::choosePattern(int n, bool cue) {
    const int kind = setKind;
    act(*context, [&](app::Lyrane& model) {
        if (kind == 0)
            model.chooseOriginalPattern(n, cue);
        else
            model.chooseSetAndPattern(model::kSetWords[static_cast<size_t>(std::clamp(kind, 1, 2))], n, cue);
    });
}

void DrumPatternRow::paint(juce::Graphics& g) {
    const juce::Colour colour = setColour();
    g.setFont(makeFont(11.5f, true));
    for (int p = 0; p < kPatterns; ++p) {
        const Cell& cell = cells[static_cast<size_t>(p)];
        const juce::Rectangle<float> area = circle(p);
        if (cell.selected) {
            g.setColour(colour);
            g.fillEllipse(area);
            g.setColour(juce::Colours::white);
        } else {
            const float alpha = cell.used ? 1.0f : 0.7f;
            g.setColour(colour.withAlpha(0.08f));
            g.fillEllipse(area);
            g.setColour(colour.withAlpha(alpha));
            g.drawEllipse(area.reduced(0.75f), 1.5f);
        }
        g.drawText(juce::String(p + 1), area, juce::Justification::centred, true);
        if (cell.current) {
            // 8.75 px right and up is about 12.4 px from the centre, so the dot sits on the rim of
            // the 25 px circle. The white disc is 2.5 px wider than the dot and leaves a 1.25 px
            // ring around it.
            const juce::Point<float> dot = area.getCentre().translated(8.75f, -8.75f);
            g.setColour(juce::Colours::white);
            g.fillEllipse(juce::Rectangle<float>(12.5f, 12.5f).withCentre(dot));
            g.setColour(kCurrentDot);
            g.fillEllipse(juce::Rectangle<float>(10.0f, 10.0f).withCentre(dot));
        }
    }
}

void DrumPatternRow::paintOverChildren(juce::Graphics& g) {
    if (!dragMoved || pressIndex < 0) return;
    const juce::Colour colour = setColour();
    const juce::Rectangle<float> pressed = circle(pressIndex);
    g.setColour(juce::Colours::white.withAlpha(0.45f));
    g.fillEllipse(pressed);
    g.setColour(colour);
    g.drawEllipse(pressed.expanded(2), 2.0f);
    // The line snaps to the target circle's centre when there is one and follows the pointer
    // otherwise.
    const juce::Point<float> end = dropIndex >= 0 ? circle(dropIndex).getCentre() : dragPos;
    g.setColour(colour.withAlpha(0.8f));
    g.drawLine({pressed.getCentre(), end}, 2.0f);
    if (dropIndex >= 0) {
        const juce::Rectangle<float> drop = circle(dropIndex);
        g.setColour(colour.withAlpha(0.25f));
        g.fillEllipse(drop);
        g.setColour(colour);
        g.drawEllipse(drop.expanded(2), 2.5f);
    }
}

}  // namespace lr8::gui

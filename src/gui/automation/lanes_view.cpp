/*
 * Keeps a copy of the lanes as rows, lays them out and turns mouse gestures into model edits.
 * refresh compares the model with what is shown and either rebuilds the rows or just repaints for
 * the playhead. Edits go to the model through act and do not touch the copied rows, which catch up
 * at a later rebuild. Fold state, the pressed row and the value badge belong to the view alone.
 */
#include "gui/automation/lanes_view.h"

#include <algorithm>

#include "gui/automation/lane_row_menu.h"
#include "gui/kit/model_access.h"
#include "gui/look/lyrane_light.h"
#include "session/lyrane.h"

namespace lr8::gui {

namespace {

// The parameter's default on the lane's 0..1 scale; 0 for an empty range.
double normalisedDefault(const app::Param& param) {
    const double range = param.max - param.min;
    // Written this way round so that a NaN range also ends here, before the division.
    if (!(range > 0)) return 0;
    return std::clamp((param.defaultValue - param.min) / range, 0.0, 1.0);
}

// The parameter's own text for a lane value.
juce::String valueText(const app::Param& param, double value) {
    // Undoes the 0..1 scaling: 0.25 on a range of 0 to 8 reads 2.00 when the parameter has no
    // formatter.
    const double x = value * (param.max - param.min) + param.min;
    return param.format ? juce::String(param.format(x)) : juce::String(x, 2);
}

}  // namespace

LanesView::LanesView(ViewContext* viewContext) : context(viewContext) { setName(kComponentName); }

LanesView::~LanesView() = default;

// ---- refresh and layout

void LanesView::refresh(const app::Lyrane& model, bool dirty) {
    const double pattern = model.lanePatternNumber();
    const bool running = model.transportRunning();
    // The cursor counts steps from 1, the view from 0; -1 means stopped. The cursor is read only
    // while the transport runs.
    const double step = running ? model.play->cursor.step - 1 : -1;
    const double playing = running ? model.play->cursor.pattern : -1;
    const bool playheadMoved = step != playStep || playing != playPattern;
    playStep = step;
    playPattern = playing;

    const LanePatternRange range = lanePatternRange(model.loopLo, model.loopHi);
    if (dirty || pattern != shownPattern || !built || !(range == shownRange)) {
        rebuild(model, pattern, range);
    } else if (playheadMoved) {
        repaint();
    }
}

void LanesView::rebuild(const app::Lyrane& model, double pattern, LanePatternRange range) {
    shownPattern = pattern;
    shownRange = range;
    // Set before layout, which gives rows their default height of 54 until then.
    built = true;
    rows = buildLaneRows(model, range);
    layout();
    repaint();
}

void LanesView::layout() {
    std::vector<LaneRowShape> shapes;
    shapes.reserve(rows.size());
    for (const LaneRow& row : rows) shapes.push_back({row.first, isFolded(row.id)});
    shape = layoutLanes(shapes, getWidth(), availableHeight, built);
    // Comes last because the listener may resize this view and so run layout again; shape must
    // already be complete.
    if (onContentHeight) onContentHeight(shape.contentHeight);
}

void LanesView::resized() { layout(); }

void LanesView::toggleFold(int row) {
    const std::string& id = rows[static_cast<std::size_t>(row)].id;
    // Folds are kept by parameter id, not row index, so they survive a rebuild that renumbers the
    // rows.
    if (!folded.erase(id)) folded.insert(id);
    layout();
    repaint();
}

// ---- writing values

void LanesView::setStep(int row, int step, std::optional<double> value) {
    if (row < 0 || row >= static_cast<int>(rows.size())) return;
    const LaneRow& target = rows[static_cast<std::size_t>(row)];
    // Stays empty when the parameter is no longer automatable, and then no badge is shown.
    std::optional<double> written;
    juce::String text;
    act(*context, [&](app::Lyrane& model) {
        const auto entry = model.automatableParams.find(target.id);
        if (entry == model.automatableParams.end() || !entry->second.param) return;
        const app::Param& param = *entry->second.param;
        written = value ? *value : normalisedDefault(param);
        model.setLaneStep(target.id, target.pattern, step, *written);
        // Formatted inside the call because the parameter belongs to the model and is not to be
        // used after it.
        text = valueText(param, *written);
    });
    if (!written) return;
    readoutRow = row;
    readoutStep = step;
    readoutValue = *written;
    readout = text;
    repaint();
}

void LanesView::setStepAt(int row, juce::Point<int> position) {
    const LaneStepGeometry geo = stepGeometry();
    // The caller must have checked the row. The value is measured against this row even when the
    // mouse has left it, so dragging above it writes 1 and below it 0.
    const int top = shape.rowBounds[static_cast<std::size_t>(row)].getY();
    setStep(row, geo.stepAt(position.x), geo.valueAt(position.y, top));
}

void LanesView::showRowMenu(int row) {
    const LaneRow& target = rows[static_cast<std::size_t>(row)];
    juce::Component::SafePointer<LanesView> self(this);
    juce::PopupMenu menu = laneRowMenu(target);
    menu.setLookAndFeel(&lightLook());
    // The id and pattern are copied since the rows may be rebuilt while the menu is open.
    menu.showMenuAsync(juce::PopupMenu::Options(), [self, id = target.id, pattern = target.pattern](int result) {
        if (self == nullptr || result <= 0) return;
        act(*self->context, [&](app::Lyrane& model) { applyLaneRowChoice(model, result, id, pattern); });
    });
}

// ---- mouse

void LanesView::mouseMove(const juce::MouseEvent& e) {
    const int bar = barAt(e.getPosition());
    const bool onRemove = bar >= 0 && removeBox(shape.barBounds[static_cast<std::size_t>(bar)]).contains(e.getPosition());
    const int hover = onRemove ? bar : -1;
    // Repaints only when the highlighted box changes, not on every move.
    if (hover == hoverRemove) return;
    hoverRemove = hover;
    repaint();
}

void LanesView::mouseExit(const juce::MouseEvent&) {
    if (hoverRemove < 0) return;
    hoverRemove = -1;
    repaint();
}

void LanesView::mouseDown(const juce::MouseEvent& e) {
    pressRow = -1;
    const juce::Point<int> at = e.getPosition();
    if (const int bar = barAt(at); bar >= 0) {
        if (removeBox(shape.barBounds[static_cast<std::size_t>(bar)]).contains(at)) {
            const std::string id = rows[static_cast<std::size_t>(bar)].id;
            act(*context, [&id](app::Lyrane& model) { model.removeLane(id); });
            // The index refers to a layout that the removal is about to change.
            hoverRemove = -1;
        } else {
            toggleFold(bar);
        }
        return;
    }
    const int row = rowAt(at);
    if (row < 0) return;
    pressRow = row;
    if (e.mods.isRightButtonDown() || at.x < lanes::kStepLeft) {
        showRowMenu(row);
        // Keeps a drag that follows the menu press from writing values.
        pressRow = -1;
        return;
    }
    // Writes on the press itself, so a click without a drag sets a step too.
    setStepAt(row, at);
}

void LanesView::mouseDrag(const juce::MouseEvent& e) {
    // A rebuild during the drag may have taken the pressed row away.
    if (pressRow < 0 || pressRow >= static_cast<int>(rows.size())) return;
    // A folded row's rectangle is empty, and its top says nothing about where the row stood.
    if (shape.rowBounds[static_cast<std::size_t>(pressRow)].isEmpty()) return;
    setStepAt(pressRow, e.getPosition());
}

void LanesView::mouseUp(const juce::MouseEvent&) {
    pressRow = -1;
    readout.clear();
    repaint();
}

void LanesView::mouseDoubleClick(const juce::MouseEvent& e) {
    const int row = rowAt(e.getPosition());
    if (row < 0 || e.x < lanes::kStepLeft) return;
    // JUCE calls this after the second mouseUp, so the default overwrites what the two presses
    // wrote.
    setStep(row, stepGeometry().stepAt(e.x), std::nullopt);
    juce::Component::SafePointer<LanesView> self(this);
    // No mouseUp follows to clear the badge, so a timer does it. If a new press is under way by
    // then, the badge is left to that press's mouseUp.
    juce::Timer::callAfterDelay(kReadoutClearMs, [self] {
        if (self == nullptr || self->pressRow >= 0) return;
        self->readout.clear();
        self->repaint();
    });
}

}  // namespace lr8::gui

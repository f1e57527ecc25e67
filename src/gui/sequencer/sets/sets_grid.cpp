/*
 * Shows three pattern sets as rows of cells and turns mouse gestures on them into model calls. The
 * refresh copies the model's state into cells, formKind and formState, and painting reads those
 * copies, not the model. A press stores a SetsDrag, dragging updates its target, and release
 * decides between a click, a swap, a placement and a copy, then flashes the cell dropped on.
 * Columns are 0-based here, while the model's pattern numbers and the FORM menu's positions are
 * 1-based, so 1 is added wherever a column leaves the grid.
 */
#include "gui/sequencer/sets/sets_grid.h"

#include <cmath>

#include "gui/kit/drag_threshold.h"
#include "gui/kit/model_access.h"
#include "gui/kit/modifier_keys.h"
#include "gui/look/fonts.h"
#include "gui/look/lyrane_light.h"
#include "gui/look/view_colours.h"
#include "gui/sequencer/editors/editor_drawing.h"
#include "gui/sequencer/set_colours.h"
#include "session/lyrane.h"

namespace lr8::gui {
namespace {

constexpr float kEmptyFillAlpha = 0.07f;
constexpr float kUsedOutlineAlpha = 1.0f;
constexpr float kUnusedOutlineAlpha = 0.7f;
constexpr float kNumberFontSize = 11.5f;
// Indexed by formKindOf's result; entry 0 is a filler, as paintFormMarks draws nothing for kind 0.
const std::array<juce::Colour, 4> kFormMarkColours = {juce::Colour{}, ViewColours::formMarkPlain,
                                                      ViewColours::formMarkDark, ViewColours::fresh};
const juce::Colour kFormStateColour = ViewColours::formState;
const juce::Colour kPlayingDot = ViewColours::playingDot;
constexpr float kPlayingDotSize = 10;
constexpr float kPlayingDotRim = 12.5f;

int formKindOf(const model::FormSegment& segment) {
    // vary wins over the segment's kind, so a varied playback segment gives 3, not 2.
    if (segment.vary) return 3;
    return segment.kind == "playback" ? 2 : 1;
}

// nextInt(9999) gives 0..9998, so the seed lies in 1..9999 and is never 0.
double systemSeed() { return juce::Random::getSystemRandom().nextInt(9999) + 1; }

}  // namespace

// from and to are 1-based pattern numbers, as release passes them.
void lockedCopyPattern(const ViewContext& context, const char* fromSet, int from, const char* toSet, int to) {
    act(context, [&](app::Lyrane& model) { model.copyPattern(fromSet, from, toSet, to); });
}

SetsGrid::SetsGrid(const ViewContext& viewContext) : context(&viewContext) {}

// Ends a flash still running, so that no timer tick reaches a grid being destroyed.
SetsGrid::~SetsGrid() { stopTimer(); }

// ---- refresh

void SetsGrid::refreshFromModel(const app::Lyrane& model, bool full, PositionStates& states) {
    // The form is read on full passes only; other passes keep the marks from the last one.
    const bool formChanged = full && readForm(model, states);
    const app::Slot& slot = model.slots[static_cast<std::size_t>(model.activeSlot)];
    const SetRow source = setRowOf(app::slotSetName(slot, "src"));
    const SetRow view = setRowOf(app::slotSetName(slot, "view"));
    const bool rowsChanged = source != sourceRow || view != viewRow;
    // Both rows must be stored before readCells, which uses them to place the editing and playing
    // flags.
    sourceRow = source;
    viewRow = view;
    // readCells has to stay first: after a true operand, || would skip it and the cells would keep
    // old values.
    if (readCells(model) || rowsChanged || formChanged) repaint();
}

bool SetsGrid::readForm(const app::Lyrane& model, PositionStates& positionStates) {
    std::array<int, 16> kinds{};
    for (const model::FormSegment& segment : model.formSegments()) {
        // Segments starting outside 1..16 are left out; of two at the same position the later one
        // in the list wins.
        if (segment.at >= 1 && segment.at <= 16) kinds[static_cast<std::size_t>(segment.at - 1)] = formKindOf(segment);
    }
    const std::array<int, 16>& states = positionStates.all();
    const bool changed = kinds != formKind || states != formState;
    formKind = kinds;
    formState = states;
    return changed;
}

bool SetsGrid::readCells(const app::Lyrane& model) {
    const app::Slot& slot = model.slots[static_cast<std::size_t>(model.activeSlot)];
    const double edited = model.editingSeq;
    // With nothing playing, the dot falls back to the edited pattern's number. It still sits in
    // the source row, so with BUILD in view, ORIGINAL as source and pattern 3 edited, BUILD 3 is
    // filled and ORIGINAL 3 has the dot.
    const double playingNumber = model.play ? model.play->cursor.pattern : edited;
    bool changed = false;
    for (int r = 0; r < kSetRows; ++r) {
        const auto row = static_cast<SetRow>(r);
        // Without slot.sets, the CAPTURED and BUILD rows keep default cells: unused, not editing,
        // not playing.
        const bool shown = row == SetRow::Original || slot.sets.has_value();
        const model::PatternSet& list = model.setByName(slot, rowSetName(row));
        for (int k = 0; k < 16; ++k) {
            Cell next;
            if (shown) {
                // A set may hold fewer than 16 patterns; positions past its end are passed on as
                // null.
                const model::Pattern* pattern = k < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(k)].get() : nullptr;
                next.used = app::isPatternUsed(pattern);
                next.editing = row == viewRow && k + 1 == edited;
                next.playing = row == sourceRow && k + 1 == playingNumber;
            }
            Cell& current = cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(k)];
            changed = changed || !(next == current);
            // Each cell is copied even after a change was found, so one pass brings the whole grid
            // up to date.
            current = next;
        }
    }
    return changed;
}

// ---- painting

void SetsGrid::paint(juce::Graphics& g) {
    const SetsGridGeometry geo = geometry();
    g.setFont(makeFont(kNumberFontSize, true));
    for (int r = 0; r < kSetRows; ++r) {
        for (int k = 0; k < 16; ++k) paintCell(g, geo, {static_cast<SetRow>(r), k});
    }
    // The dots reach past their cells' corners, so they come after all cells; otherwise a
    // neighbour drawn later could cover them.
    paintPlayingDots(g, geo);
    paintOverlay(g);
}

void SetsGrid::paintCell(juce::Graphics& g, const SetsGridGeometry& geo, GridCell at) const {
    const Cell& c = cell(at.row, at.col);
    const juce::Rectangle<float> r = toRectangle(geo.cellRect(at));
    const auto corner = static_cast<float>(SetsGridGeometry::cellCorner(at.row));
    const juce::Colour colour = colourOfSet(at.row);
    // An empty target equals no cell, so a drag over an invalid place highlights nothing. A valid
    // target gets the same solid fill as the edited cell.
    const bool dropHere = drag && drag->moved && target == at;
    const bool highlighted = c.editing || dropHere;
    const float alpha = c.used ? kUsedOutlineAlpha : kUnusedOutlineAlpha;
    if (highlighted) {
        g.setColour(colour);
        g.fillRoundedRectangle(r, corner);
    } else {
        g.setColour(colour.withAlpha(kEmptyFillAlpha));
        g.fillRoundedRectangle(r, corner);
        g.setColour(colour.withAlpha(alpha));
        // The inset of half the stroke width keeps the 1.5 outline inside the cell.
        g.drawRoundedRectangle(r.getX() + 0.75f, r.getY() + 0.75f, std::max(r.getWidth() - 1.5f, 0.0f),
                               std::max(r.getHeight() - 1.5f, 0.0f), corner, 1.5f);
    }
    g.setColour(highlighted ? juce::Colours::white : colour.withAlpha(alpha));
    g.drawText(juce::String(at.col + 1), r, juce::Justification::centred, false);
    if (at.row == SetRow::Captured) paintFormMarks(g, r, corner, at.col);
}

void SetsGrid::paintFormMarks(juce::Graphics& g, const juce::Rectangle<float>& r, float corner, int col) const {
    const int kind = formKindAt(col), state = formStateAt(col);
    if (kind != 0) {
        g.setColour(kFormMarkColours[static_cast<std::size_t>(kind)]);
        g.fillRoundedRectangle(r.getX() + 3.5f, r.getY() + 5, 2.2f, r.getHeight() - 10, 1.0f);
    }
    g.setColour(kFormStateColour);
    if (state == 1) g.fillEllipse(r.getX() + 7, r.getY() + 1.5f, 4, 4);
    // The ring lies 1.5 outside the cell, and its radius grows by the same amount to stay parallel
    // to the edge. States other than 1 and 2 draw nothing.
    if (state == 2) g.drawRoundedRectangle(r.expanded(1.5f), corner + 1.5f, 1.4f);
}

void SetsGrid::paintPlayingDots(juce::Graphics& g, const SetsGridGeometry& geo) const {
    for (int r = 0; r < kSetRows; ++r) {
        for (int k = 0; k < 16; ++k) {
            const GridCell at{static_cast<SetRow>(r), k};
            if (!cell(at.row, k).playing) continue;
            const juce::Rectangle<float> box = toRectangle(geo.cellRect(at));
            // Puts the dot's centre on the rounded corner's arc at 45 degrees: for a radius of 10
            // it lies 2.93 in from the right and from the top.
            const float d = static_cast<float>(SetsGridGeometry::cellCorner(at.row)) * 0.2929f;
            const juce::Point<float> centre{box.getRight() - d, box.getY() + d};
            g.setColour(juce::Colours::white);
            g.fillEllipse(juce::Rectangle<float>(kPlayingDotRim, kPlayingDotRim).withCentre(centre));
            g.setColour(kPlayingDot);
            g.fillEllipse(juce::Rectangle<float>(kPlayingDotSize, kPlayingDotSize).withCentre(centre));
        }
    }
}

void SetsGrid::paintOverlay(juce::Graphics& g) const {
    const SetsGridGeometry geo = geometry();
    if (pulseStrength > 0 && pulseCell) {
        const juce::Rectangle<float> r = toRectangle(geo.cellRect(*pulseCell));
        const juce::Colour colour = colourOfSet(pulseCell->row);
        // The outline spreads as the flash fades: 0 at full strength, 3.5 at half, nearly 7 at the
        // end.
        const float grow = (1 - pulseStrength) * 7;
        g.setColour(colour.withAlpha(pulseStrength * 0.85f));
        g.fillRoundedRectangle(r, r.getHeight() / 2);
        g.setColour(colour.withAlpha(pulseStrength));
        g.drawRoundedRectangle(r.expanded(grow), grow + r.getHeight() / 2, 2.0f);
    }
    if (drag && drag->moved) paintDragGhost(g, geo);
}

// Needs drag to be set, which paintOverlay checks before calling.
void SetsGrid::paintDragGhost(juce::Graphics& g, const SetsGridGeometry& geo) const {
    const juce::Rectangle<float> source = toRectangle(geo.cellRect(drag->source));
    const float corner = source.getHeight() / 2;
    g.setColour(juce::Colours::black.withAlpha(0.45f));
    g.fillRoundedRectangle(source, corner);
    g.setColour(colourOfSet(drag->source.row));
    strokeDashedRounded(g, source.reduced(0.5f), corner, juce::PathStrokeType(1.4f), 3, 2);

    const juce::Point<float> from = source.getCentre();
    // Over a valid target the arrow snaps to that cell's centre; elsewhere it follows the mouse.
    const juce::Point<float> to = target ? toRectangle(geo.cellRect(*target)).getCentre() : mousePos.toFloat();
    const float distance = from.getDistanceFrom(to);
    // Too short for an arrow; the return also keeps the division below away from zero.
    if (distance <= 8) return;
    const float pullBack = target ? 7.0f : 2.0f;
    // Stops the tip short of its goal: with a target 100 away the arrow ends at 93, just before
    // the centre.
    const juce::Point<float> end = from + (to - from) * ((distance - pullBack) / distance);
    juce::Path arrow;
    arrow.addArrow({from, end}, 2.0f, 8.0f, 7.0f);
    g.setColour(colourOfSet(target ? target->row : drag->source.row).withAlpha(0.9f));
    g.fillPath(arrow);
}

// ---- flash

void SetsGrid::pulse(SetRow row, int col) {
    // There is one flash at a time: a new one replaces the old cell and starts again at full
    // strength.
    pulseCell = GridCell{row, col};
    pulseStrength = 1;
    startTimerHz(kFlashHz);
    repaint();
}

void SetsGrid::timerCallback() { fadeFlash(); }

void SetsGrid::fadeFlash() {
    // From 1 in steps of 0.08 the flash takes 13 ticks, about a third of a second at 40 Hz.
    pulseStrength -= kFlashStep;
    if (pulseStrength <= 0) {
        pulseStrength = 0;
        pulseCell.reset();
        stopTimer();
    }
    // Also needed after the last tick, to wipe the flash off the screen.
    repaint();
}

// ---- mouse

std::optional<GridCell> SetsGrid::cellAt(juce::Point<int> position) const {
    return geometry().cellAt(position.x, position.y);
}

void SetsGrid::mouseDown(const juce::MouseEvent& e) {
    const std::optional<GridCell> at = cellAt(e.getPosition());
    // Tested before the left button because on macOS a Ctrl click counts as both, and it should
    // open the menu, not start a drag.
    if (e.mods.isPopupMenu()) {
        if (at && at->row == SetRow::Captured) showFormMenu(at->col + 1);
        return;
    }
    if (!at || !e.mods.isLeftButtonDown()) return;
    const bool alt = e.mods.isAltDown();
    // ALT is taken at the press and used for the whole gesture, while Shift is read at the
    // release.
    drag = pressOn(*at, cell(at->row, at->col).used, alt);
    target.reset();
    if (alt && at->row == SetRow::Original) act(*context, [](app::Lyrane& model) { model.showOriginal(); });
}

void SetsGrid::mouseDrag(const juce::MouseEvent& e) {
    if (!drag || drag->blocked) return;
    if (!drag->moved && e.getDistanceFromDragStart() > kDragDropThreshold) {
        // Once set, moved stays set, so dragging back to the start does not turn the gesture into
        // a click again.
        drag->moved = true;
        setMouseCursor(juce::MouseCursor::DraggingHandCursor);
    }
    if (!drag->moved) return;
    const std::optional<GridCell> at = cellAt(e.getPosition());
    // Over an invalid cell or outside the grid the target is cleared, so a release there drops
    // nothing.
    target = at && isValidDrop(*drag, *at) ? at : std::nullopt;
    mousePos = e.getPosition();
    repaint();
}

void SetsGrid::mouseUp(const juce::MouseEvent&) {
    if (!drag) return;
    release(isShiftHeld());
}

void SetsGrid::release(bool shift) {
    // The gesture is copied and cleared before the model is called, so a repaint from here on
    // shows no ghost or drop target.
    const SetsDrag done = *drag;
    const std::optional<GridCell> dropAt = target;
    drag.reset();
    target.reset();
    setMouseCursor(juce::MouseCursor::NormalCursor);
    repaint();
    const int from = done.source.col + 1;
    const char* fromSet = rowSetName(done.source.row);
    if (done.moved) {
        const SetsDropKind kind = dropKind(done, dropAt);
        // A drag without a valid drop ends here, with no model change and no flash. The code below
        // reads dropAt, so it relies on dropKind giving None when that is empty.
        if (kind == SetsDropKind::None) return;
        const int to = dropAt->col + 1;
        if (kind == SetsDropKind::Swap) {
            act(*context, [&](app::Lyrane& model) {
                // A drop on the same number skips the swap, but the change notice and the flash
                // still follow.
                if (from != to) model.swapPatterns(from, to);
                model.notifyChanged();
            });
        } else if (kind == SetsDropKind::PlaceInBuild) {
            act(*context, [&](app::Lyrane& model) { model.placeInBuild(fromSet, from, to); });
        } else {
            lockedCopyPattern(*context, fromSet, from, rowSetName(dropAt->row), to);
        }
        pulse(dropAt->row, dropAt->col);
        return;
    }
    // Here the press never became a drag, so it counts as a click. That includes a blocked press,
    // which mouseDrag does not let move: its cell can still be chosen.
    if (done.source.row != SetRow::Original) {
        act(*context, [&](app::Lyrane& model) { model.chooseSetAndPattern(fromSet, from, shift); });
        return;
    }
    act(*context, [&](app::Lyrane& model) { model.chooseOriginalPattern(from, shift); });
}

// ---- FORM menu

FormMenuContext SetsGrid::formMenuContext(int position) {
    FormMenuContext menu;
    menu.position = position;
    // One read fills all three values, so the segment, the edited pattern and the undo flag belong
    // to the same model state.
    read(*context, [&](const app::Lyrane& model) {
        menu.segment = segmentAt(model.formSegments(), position);
        menu.edited = static_cast<int>(model.editingSeq);
        menu.canUndo = model.canUndoSetsChange();
    });
    return menu;
}

juce::PopupMenu SetsGrid::buildFormMenu(const std::vector<FormMenuEntry>& entries) {
    juce::PopupMenu menu;
    for (const FormMenuEntry& entry : entries) {
        switch (entry.kind) {
            case FormMenuEntry::Kind::Header: menu.addSectionHeader(entry.text); break;
            case FormMenuEntry::Kind::Separator: menu.addSeparator(); break;
            // Submenus are built by recursion and their ids come back through the same menu
            // result, so ids must be unique across all levels.
            case FormMenuEntry::Kind::SubMenu: menu.addSubMenu(entry.text, buildFormMenu(entry.items)); break;
            case FormMenuEntry::Kind::Item: menu.addItem(entry.id, entry.text, entry.enabled, entry.ticked); break;
        }
    }
    return menu;
}

void SetsGrid::showFormMenu(int position) {
    const FormMenuContext menu = formMenuContext(position);
    // The menu is asynchronous and the grid may be deleted while it is open; the callback then
    // finds self null and does nothing.
    juce::Component::SafePointer<SetsGrid> self(this);
    juce::PopupMenu popup = buildFormMenu(formMenuEntries(menu));
    popup.setLookAndFeel(&lightLook());
    popup.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this), [self, menu](int result) {
            // JUCE returns 0 when a menu is dismissed, so each entry that can be chosen needs an
            // id above 0.
            if (self == nullptr || result <= 0) return;
            // menu is the copy made on opening, so the choice is applied with the position and
            // segment the user saw, even if the model has changed since.
            const auto choose = [&](app::Lyrane& model) { applyFormChoice(model, result, menu, systemSeed); };
            // FORM's changes render with the model lock released; its UNDO is a short call.
            if (result == kFormUndo) {
                act(*self->context, choose);
            } else {
                actUnlocked(*self->context, choose);
            }
        });
}

}  // namespace lr8::gui

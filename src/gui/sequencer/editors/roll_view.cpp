/*
 * Shows the notes of the current pattern on a scrolling pitch grid and passes mouse and key input
 * on to the model. refreshFromModel compares the model with remembered values and, on a
 * difference, rebuilds the list of drawn notes together with the key, loop and message state;
 * paint works from these without asking the model. Input handlers look up the note in that list,
 * then change the model inside act, and the picture follows with a later refresh. Of what is
 * painted, only the playhead and the top pitch change without a rebuild.
 */
#include "gui/sequencer/editors/roll_view.h"

#include <algorithm>
#include <cmath>

#include "gui/kit/model_access.h"
#include "gui/look/fonts.h"
#include "gui/look/palette.h"
#include "gui/look/view_colours.h"
#include "gui/sequencer/editors/editor_drawing.h"
#include "gui/sequencer/set_colours.h"
#include "session/lyrane.h"
#include "session/note_name.h"

namespace lr8::gui {
namespace {

const juce::Colour kRollViewBackground = ViewColours::rollBackground;
const juce::Colour kWhiteLane = ViewColours::rollWhiteLane;
const juce::Colour kBlackLane = ViewColours::rollBlackLane;
const juce::Colour kOutOfKey = ViewColours::rollOutOfKey;
constexpr float kOutOfKeyAlpha = 0.3f;
constexpr float kInKeyBrighten = 0.35f;
const juce::Colour kLine = ViewColours::gridLine;
const juce::Colour kThinLine = ViewColours::gridThinLine;
const juce::Colour kWhiteKey = ViewColours::rollWhiteKey;
const juce::Colour kBlackKey = ViewColours::rollBlackKey;
const juce::Colour kKeyLabel = ViewColours::smallLabel;
const juce::Colour kLoopDim = ViewColours::rollLoopDim;
constexpr float kLoopDimAlpha = 0.18f;
const juce::Colour kPlayhead = Light::accent;
constexpr float kRollViewPlayheadAlpha = 0.22f;
const juce::Colour kFreshNote = ViewColours::fresh;
const juce::Colour kMutedNote = ViewColours::rollMutedNote;
const juce::Colour kOffKeyRing = ViewColours::rollOffKeyRing;
const juce::Colour kSelectedRing = ViewColours::rollSelectedRing;
const juce::Colour kMessage = ViewColours::rollMessage;
constexpr float kNoteCorner = 2.5f;

const char* const kDivMessage = "DIV on: notes locked (VEL works)  -  DIV off to edit";
const char* const kOriginalChangedMessage =
    "ORIGINAL changed: your TWIST IT edits here are kept  -  CAPTURE takes the new ORIGINAL";

bool isBlackKey(int pitchClass) {
    return pitchClass == 1 || pitchClass == 3 || pitchClass == 6 || pitchClass == 8 || pitchClass == 10;
}

// The remainder of a negative number is negative in C++, so 12 is added before the second one: -1
// gives 11, not -1.
int pitchClassOf(int pitch) { return ((pitch % 12) + 12) % 12; }

}  // namespace

RollView::RollView(const ViewContext& viewContext) : context(&viewContext) {
    setName(kComponentName);
    setWantsKeyboardFocus(true);
}

// ---- refresh

void RollView::refreshFromModel(const app::Lyrane& model, bool force, PositionStates& states) {
    model::Pattern* pattern = model.currentPattern();
    // -1 stands for no playhead here: nothing plays, or the player is in another pattern than the
    // one shown.
    double step = -1;
    if (pattern && model.play && model.play->playing && model.play->cursor.pattern == model.rollPatternNumber()) {
        step = model.playheadStep(*pattern) - 1;
        // A NaN differs even from itself, so keeping it would count as a moved playhead and
        // repaint the view on each refresh.
        if (!std::isfinite(step)) step = -1;
    }
    const bool playheadMoved = step != playStep;
    playStep = step;

    // While the notes stand, a moving playhead needs only a repaint. All that follows is read on a
    // rebuild alone, so a change of loop, key or message by itself shows only when the caller
    // passes force.
    if (!needsRebuild(pattern, force)) {
        if (playheadMoved) repaint();
        return;
    }
    rebuild(model, pattern);
    if (pattern) {
        loopStart = pattern->start;
        loopLength = pattern->length;
    }
    readKey(model, pattern);
    divOn = model.isDivLocked();
    const int position = static_cast<int>(model.rollPatternNumber()) - 1;
    originalChanged = model.isCapturedView() && position >= 0 && position < 16 &&
                      states.all()[static_cast<std::size_t>(position)] == 2;
    setIndex =
        static_cast<int>(setRowOf(app::slotSetName(model.slots[static_cast<std::size_t>(model.activeSlot)], "view")));
    placePitchRange(model);
    repaint();
}

// Compares a small fingerprint instead of the notes themselves. A change that leaves the pattern
// pointer, density, seed, div and note count as they were goes unseen unless force is set or the
// last test below catches it. The remembered pointer is only compared, not followed.
bool RollView::needsRebuild(const model::Pattern* pattern, bool force) const {
    const model::XfState none;
    // A missing pattern compares as a default state, the same one rebuild stores, so an empty view
    // does not rebuild on each refresh.
    const model::XfState& xf = pattern ? pattern->xfOrDefault() : none;
    const auto count = pattern ? static_cast<std::int64_t>(pattern->part.notes.size()) : 0;
    if (force || pattern != seenPattern || xf.density != seenDensity || xf.seed != seenSeed || xf.div != seenDiv ||
        count != seenNoteCount) {
        return true;
    }
    // Catches usesNotes being switched while the note count stays the same: eight stored notes
    // must then disappear from the list, or come back.
    const bool showsNothing = !pattern || !pattern->part.usesNotes || pattern->part.notes.empty();
    return showsNothing != notes.empty();
}

void RollView::rebuild(const app::Lyrane& model, const model::Pattern* pattern) {
    const model::XfState none;
    const model::XfState& xf = pattern ? pattern->xfOrDefault() : none;
    seenDensity = xf.density;
    seenSeed = xf.seed;
    seenDiv = xf.div;
    seenPattern = pattern;
    seenNoteCount = pattern ? static_cast<std::int64_t>(pattern->part.notes.size()) : 0;
    std::vector<DrawnNote> list;
    if (pattern) {
        for (app::Lyrane::RollNote& entry : model.rollNotes()) {
            const double shown = model.snapToPatternScale(*pattern, entry.note.p);
            // Worked out before the pointer is moved away on the next line. The null check keeps
            // an entry without a model note from counting as selected when nothing is selected.
            const bool selected = entry.model && entry.model == model.selectedNote;
            list.push_back({entry.note, std::move(entry.model), shown, selected, entry.muted});
        }
    }
    notes = std::move(list);
}

void RollView::readKey(const app::Lyrane& model, const model::Pattern* pattern) {
    std::array<bool, 12> key{};
    const std::vector<double> classes = pattern ? model.keyPitchClasses(*pattern) : std::vector<double>{};
    // No classes means no key to show, so all twelve count as in key and paintRows leaves out both
    // tints.
    if (classes.empty()) key.fill(true);
    for (double c : classes) {
        if (c >= 0 && c < 12 && c == std::floor(c)) key[static_cast<std::size_t>(c)] = true;
    }
    inKey = key;
}

void RollView::placePitchRange(const app::Lyrane& model) {
    const std::string key = std::to_string(model.activeSlot) + ":" + std::to_string(static_cast<int>(model.editingSeq));
    // The window is placed once for each change of activeSlot or editingSeq, so other rebuilds
    // keep the pitch range the user scrolled to.
    if (key == positionKey) return;
    positionKey = key;
    topPitch = geometry().placedTop(notes);
}

// ---- painting

void RollView::setTopPitch(int pitch) {
    const int top = geometry().clampTop(pitch);
    if (top == topPitch) return;
    topPitch = top;
    repaint();
}

void RollView::paint(juce::Graphics& g) {
    const RollGeometry geo = geometry();
    g.fillAll(kRollViewBackground);
    paintRows(g, geo);
    paintColumns(g, geo);
    paintPlayhead(g, geo);
    for (const DrawnNote& drawn : notes) paintNote(g, geo, drawn);
    paintMessages(g);
}

bool RollView::keyIsChromatic() const {
    return std::all_of(inKey.begin(), inKey.end(), [](bool in) { return in; });
}

void RollView::paintRows(juce::Graphics& g, const RollGeometry& geo) const {
    const bool chromatic = keyIsChromatic();
    const int laneX = RollGeometry::kGridX, laneW = getWidth() - RollGeometry::kGridX;
    g.setFont(makeBodyFont(9, false));
    for (int k = 0; k < geo.rows(); ++k) {
        const int q = topPitch - k;
        // From pitch 96 down to 12 there are 85 rows, so a view taller than 1020 px runs out of
        // pitches and leaves plain background below.
        if (q < RollGeometry::kLowestPitch) break;
        const int y = k * RollGeometry::kRowHeight, c = pitchClassOf(q);
        const bool black = isBlackKey(c), inScale = inKey[static_cast<std::size_t>(c)];
        g.setColour(black ? kBlackLane : kWhiteLane);
        g.fillRect(laneX, y, laneW, RollGeometry::kRowHeight);
        if (!inScale) {
            g.setColour(kOutOfKey.withAlpha(kOutOfKeyAlpha));
            g.fillRect(laneX, y, laneW, RollGeometry::kRowHeight);
        } else if (!chromatic) {
            g.setColour(juce::Colours::white.withAlpha(kInKeyBrighten));
            g.fillRect(laneX, y, laneW, RollGeometry::kRowHeight);
        }
        if (c == 0) {
            g.setColour(kLine);
            g.fillRect(laneX, y + 11, laneW, 1);
        }
        g.setColour(black ? kBlackKey : kWhiteKey);
        g.fillRect(0, y, RollGeometry::kKeyWidth, 11);
        if (!inScale) {
            g.setColour(kOutOfKey.withAlpha(kOutOfKeyAlpha));
            g.fillRect(0, y, RollGeometry::kKeyWidth, 11);
        }
        if (c == 0) {
            g.setColour(kKeyLabel);
            g.drawText(app::noteName(q), 2, y, 28, RollGeometry::kRowHeight, juce::Justification::centredRight, true);
        }
    }
}

void RollView::paintColumns(juce::Graphics& g, const RollGeometry& geo) const {
    const float colW = static_cast<float>(geo.colW()), h = static_cast<float>(getHeight());
    for (int s = 0; s < 16; ++s) {
        const float x = static_cast<float>(geo.xOfStep(s));
        g.setColour(s % 4 == 0 ? kLine : kThinLine);
        g.fillRect(x, 0.0f, 1.0f, h);
        // s counts from 0 and stepInLoop from 1. The dimming is laid over the grid line as well.
        if (!stepInLoop(loopStart, loopLength, s + 1)) {
            g.setColour(kLoopDim.withAlpha(kLoopDimAlpha));
            g.fillRect(x, 0.0f, colW, h);
        }
    }
}

void RollView::paintPlayhead(juce::Graphics& g, const RollGeometry& geo) const {
    if (playStep < 0) return;
    g.setColour(kPlayhead.withAlpha(kRollViewPlayheadAlpha));
    g.fillRect(static_cast<float>(geo.xOfStep(playStep)), 0.0f, static_cast<float>(geo.colW()),
               static_cast<float>(getHeight()));
}

void RollView::paintNote(juce::Graphics& g, const RollGeometry& geo, const DrawnNote& drawn) const {
    const int row = geo.rowOf(drawn.displayPitch);
    if (!geo.rowVisible(row)) return;
    const juce::Rectangle<float> body = toRectangle(geo.noteRect(drawn.note, row));
    const float x = body.getX(), y = body.getY(), w = body.getWidth();
    // v 0 still gives 0.45 and v 1 gives 1.0, so the weakest note remains visible.
    const float alpha = static_cast<float>(drawn.note.v * 0.55 + 0.45);
    const juce::Colour colour = drawn.note._fresh ? kFreshNote : colourOfSet(static_cast<SetRow>(setIndex));
    if (drawn.muted) {
        g.setColour(kMutedNote.withAlpha(alpha * 0.85f));
        // The half-pixel inset keeps a 1 px stroke inside the 10 px body: it covers y to y + 10. A
        // very short note can have a body narrower than 1 px, hence the floor at 0.
        strokeDashedRounded(g, {x + 0.5f, y + 0.5f, std::max(w - 1, 0.0f), 9.0f}, kNoteCorner,
                            juce::PathStrokeType(1.0f), 3, 2);
    } else {
        g.setColour(colour.withAlpha(alpha));
        g.fillRoundedRectangle(x, y, w, 10.0f, kNoteCorner);
    }
    // Judged by the drawn pitch, after snapping. The white ring sits against the note and the
    // coloured one just outside it, so the mark stands out from the note's own colour.
    if (!inKey[static_cast<std::size_t>(pitchClassOf(static_cast<int>(drawn.displayPitch)))]) {
        g.setColour(juce::Colours::white.withAlpha(0.85f));
        g.drawRoundedRectangle(x - 0.5f, y - 0.5f, std::max(w + 1, 0.0f), 11.0f, 3.0f, 1.2f);
        g.setColour(kOffKeyRing);
        g.drawRoundedRectangle(x - 2, y - 2, std::max(w + 4, 0.0f), 14.0f, 3.5f, 2.0f);
    }
    if (drawn.selected) {
        g.setColour(kSelectedRing);
        g.drawRoundedRectangle(x, y, w, 10.0f, kNoteCorner, 1.6f);
    }
    const int divisions = static_cast<int>(drawn.note.r);
    if (divisions > 1) {
        g.setColour(juce::Colours::white.withAlpha(0.7f));
        // With r 4 and a body 40 px wide the marks fall at 10, 20 and 30 px, dividing it into
        // four.
        for (int j = 1; j < divisions; ++j) g.fillRect(x + j * w / divisions, y + 2, 1.0f, 6.0f);
    }
}

void RollView::paintMessages(juce::Graphics& g) const {
    if (!divOn && !originalChanged) return;
    const juce::Rectangle<int> area = getLocalBounds().reduced(8, 4);
    g.setColour(kMessage);
    g.setFont(makeFont(10.5f, true));
    if (divOn) g.drawText(kDivMessage, area, juce::Justification::topRight, true);
    if (originalChanged) g.drawText(kOriginalChangedMessage, area, juce::Justification::bottomRight, true);
}

// ---- mouse and keys

const RollView::DrawnNote* RollView::noteAt(juce::Point<int> position, bool& nearEnd) const {
    // The returned pointer points into notes and is good only until the next rebuild, so handlers
    // that change the model copy its ref first.
    const RollHit hit = geometry().noteAt(notes, position.x, position.y);
    nearEnd = hit.nearEnd;
    return hit.hitsNote() ? &notes[static_cast<std::size_t>(hit.index)] : nullptr;
}

void RollView::mouseMove(const juce::MouseEvent& e) {
    bool nearEnd = false;
    // The cursor tells what a press there would do, so it reads the key
    // column exactly as the press does.
    const DrawnNote* note = geometry().inKeyColumn(e.x) || divOn ? nullptr : noteAt(e.getPosition(), nearEnd);
    setMouseCursor(!note     ? juce::MouseCursor::NormalCursor
                   : nearEnd ? juce::MouseCursor::LeftRightResizeCursor
                             : juce::MouseCursor::DraggingHandCursor);
}

void RollView::mouseDown(const juce::MouseEvent& e) {
    grabKeyboardFocus();
    const RollGeometry geo = geometry();
    const bool right = e.mods.isPopupMenu();
    if (geo.inKeyColumn(e.x)) {
        if (right || e.mods.isLeftButtonDown()) {
            const int pitch = geo.pitchAt(e.y);
            act(*context, [&](app::Lyrane& model) { model.auditionNote(pitch); });
        }
        return;
    }
    bool nearEnd = false;
    const DrawnNote* hit = noteAt(e.getPosition(), nearEnd);
    const model::NotePtr note = hit ? hit->ref : nullptr;
    // Comes before the left-button test because on macOS a Control-click is a popup click made
    // with the left button.
    if (right) {
        if (note) act(*context, [&](app::Lyrane& model) { model.deleteNote(note); });
        return;
    }
    if (!e.mods.isLeftButtonDown() && !e.mods.isMiddleButtonDown()) return;
    pressPos = e.getPosition();
    const double step = geo.pressStep(e.x);
    const int pitch = geo.pitchAt(e.y);
    act(*context, [&](app::Lyrane& model) {
        // In mode 1 a press on empty grid does nothing, and a press on the size handle counts as
        // one on the body. In other modes note may be null, for a press on empty grid, and nearEnd
        // tells the model whether the handle was taken.
        if (model.rollEditMode() == 1) {
            if (note) model.rollPress(step, pitch, note, false);
        } else {
            model.rollPress(step, pitch, note, nearEnd);
        }
    });
    dragging = true;
}

void RollView::mouseDrag(const juce::MouseEvent& e) {
    if (!dragging) return;
    const RollGeometry geo = geometry();
    // Measured from the press and not from the last event, so errors do not add up: at 30 px a
    // step, 45 px to the right is 1.5 steps.
    const double steps = (e.x - pressPos.x) / geo.colW();
    const double rows = (e.y - pressPos.y) / static_cast<double>(RollGeometry::kRowHeight);
    const double step = geo.pressStep(e.x);
    // The view does not remember which part of the note was grabbed, so it sends both a move and a
    // size on each drag event.
    act(*context, [&](app::Lyrane& model) {
        model.dragNoteMove(steps, rows);
        model.dragNoteSize(step);
    });
}

void RollView::mouseUp(const juce::MouseEvent&) {
    if (!dragging) return;
    dragging = false;
    act(*context, [](app::Lyrane& model) { model.endNoteDrag(); });
}

void RollView::mouseDoubleClick(const juce::MouseEvent& e) {
    bool nearEnd = false;
    const DrawnNote* hit = geometry().inKeyColumn(e.x) ? nullptr : noteAt(e.getPosition(), nearEnd);
    if (!hit) return;
    const model::NotePtr note = hit->ref;
    act(*context, [&](app::Lyrane& model) { model.deleteNote(note); });
}

void RollView::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel) {
    const bool up = (wheel.deltaY > 0) != wheel.isReversed;
    topPitch = geometry().wheeled(up);
    repaint();
}

bool RollView::keyPressed(const juce::KeyPress& key) {
    // Returning false lets other keys travel on to the parent components; Delete and Backspace are
    // taken even when nothing is selected.
    if (key != juce::KeyPress::deleteKey && key != juce::KeyPress::backspaceKey) return false;
    act(*context, [](app::Lyrane& model) {
        if (const model::NotePtr note = model.selectedNote) model.deleteNote(note);
    });
    return true;
}

}  // namespace lr8::gui

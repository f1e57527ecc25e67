/*
 * Draws the cauldron and turns mouse input into calls on the model. Clicks, drags and buttons go
 * through act to the model and leave the view's own ingredient list alone; refresh later copies
 * the list and message back and decides which buttons are enabled. A press on the shelf is held in
 * pressing, dragMoved and dragIndex from mouseDown to mouseUp, and painting reads the same fields.
 * The repaint timer follows that state, so animateWhileBrewing must run after each change to
 * pressing or the list.
 */
#include "gui/sequencer/twist/cauldron_view.h"

#include <algorithm>
#include <array>
#include <string>

#include "chaos/twist/cauldron.h"
#include "gui/kit/drag_threshold.h"
#include "gui/kit/model_access.h"
#include "gui/kit/text_lines.h"
#include "gui/look/fonts.h"
#include "gui/look/palette.h"
#include "gui/look/pictures/picture_table.h"
#include "gui/look/style_setters.h"
#include "session/lyrane.h"

namespace lr8::gui {

namespace {

constexpr int kRepaintHz = 20;
constexpr float kFadedOpacity = 0.3f;
constexpr float kDraggedOpacity = 0.9f;
constexpr int kHoverGrowth = 3;
constexpr float kGlowCorner = 18.0f;
constexpr float kGlowAlpha = 0.12f;
constexpr float kStatusFontHeight = 10.0f;
const juce::Colour kCauldronAccent = Light::accent;
const juce::Colour kStatusColour = Light::caption;

// The member pointer lets the constructor wire all four buttons in one loop.
struct ActionButton {
    ButtonPicture picture;
    const char* tooltip;
    void (app::Lyrane::*call)();
    juce::Rectangle<int> bounds;
};

// STIR, EMPTY, KEEP, UNDO in the order the view declares them.
const std::array<ActionButton, 4> kActions{{
    {ButtonPicture::stir, "STIR: another take of the same mix", &app::Lyrane::stirCauldron, {768, 17, 61, 20}},
    {ButtonPicture::empty,
     "EMPTY: take everything out -- the pattern as it was before the mix",
     &app::Lyrane::emptyCauldron,
     {768, 46, 61, 20}},
    {ButtonPicture::cauldronKeep,
     "KEEP: the dish stays; the cauldron is empty and the next mix works on it",
     &app::Lyrane::keepCauldron,
     {768, 74, 61, 20}},
    {ButtonPicture::cauldronUndo,
     "UNDO: the last TWIST IT step back (the same UNDO as TWIST IT's)",
     &app::Lyrane::undoCauldron,
     {768, 103, 61, 20}},
}};

// The ingredient's table name is also its picture's file name, so renaming one without the other
// loses the picture.
juce::Image loadCauldronPicture(const std::string& name) { return loadPicture(("cauldron/" + name + ".png").c_str()); }

}  // namespace

CauldronView::CauldronView(ViewContext* ctx) : context(ctx) {
    // This order must match kActions, because the index pairs each button with its picture,
    // tooltip, call and bounds; resized repeats the same list.
    const std::array<Btn*, 4> buttons{&stir, &empty, &keep, &undo};
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        Btn& button = *buttons[i];
        const ActionButton& action = kActions[i];
        stylePic(button, action.picture);
        button.setTooltip(action.tooltip);
        // The member pointer is captured by value, as the loop's reference is gone by the time of
        // a click.
        button.onClick = [this, call = action.call] { act(*context, [call](app::Lyrane& model) { (model.*call)(); }); };
        addAndMakeVisible(button);
    }
}

// Stops the callbacks before the members they read are destroyed.
CauldronView::~CauldronView() { stopTimer(); }

const juce::Image& CauldronView::ingredientPicture(int index) {
    // The static is filled on the first call and kept for the program's life, so later paints
    // decode nothing. The ingredient table must hold at least kIngredients entries.
    static const std::array<juce::Image, CauldronGeometry::kIngredients> pictures = [] {
        std::array<juce::Image, CauldronGeometry::kIngredients> loaded;
        const auto& table = chaos::cauldronIngredients();
        for (std::size_t i = 0; i < loaded.size(); ++i) loaded[i] = loadCauldronPicture(table[i].name);
        return loaded;
    }();
    return pictures[static_cast<std::size_t>(std::clamp(index, 0, CauldronGeometry::kIngredients - 1))];
}

const juce::Image& CauldronView::potPicture() {
    static const juce::Image pot = loadCauldronPicture("Pot");
    return pot;
}

void CauldronView::drawFitted(juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> area, float opacity) {
    if (!image.isValid()) return;
    // The smaller ratio fits both sides. An image 100 wide and 50 high in a 44 x 56 area gets
    // min(1.12, 0.44) = 0.44, so it is drawn 44 x 22, with 17 px free above and below.
    const float scale = std::min(area.getHeight() / static_cast<float>(image.getHeight()),
                                 area.getWidth() / static_cast<float>(image.getWidth()));
    const float w = static_cast<float>(image.getWidth()) * scale;
    const float h = static_cast<float>(image.getHeight()) * scale;
    const juce::Rectangle<float> target{area.getX() + area.getWidth() / 2 - w / 2,
                                        area.getY() + area.getHeight() / 2 - h / 2, w, h};
    // Restores opacity and resampling quality on return, so a faded picture doesn't fade what is
    // drawn next.
    const juce::Graphics::ScopedSaveState state(g);
    g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
    g.setOpacity(opacity);
    g.drawImage(image, target, juce::RectanglePlacement::stretchToFit);
}

void CauldronView::refresh(const app::Lyrane& model) {
    const juce::String message(model.cauldronMessage);
    // The comparison must come before the copies below overwrite the old values; it saves a full
    // repaint when a refresh brings nothing new.
    const bool changed = model.cauldron != ingredients || message != status;
    ingredients = model.cauldron;
    status = message;
    stir.setEnabled(!ingredients.empty());
    empty.setEnabled(!ingredients.empty());
    const model::Pattern* pattern = model.currentPattern();
    // The dish counts as live only with captured notes and a current pattern whose chaos block is
    // present and marked live; the pointer and the optional are tested before they are read.
    const bool liveDish = model.hasCapturedNotes() && pattern != nullptr && pattern->chaos && pattern->chaos->live;
    keep.setEnabled(liveDish || model.hasTwistResult());
    undo.setEnabled(model.canUndoTwist());
    if (changed) repaint();
    // Runs after the list is copied, since an empty or filled pot decides whether the timer runs.
    animateWhileBrewing();
}

void CauldronView::addIngredient(int index) {
    act(*context, [index](app::Lyrane& model) { model.addIngredient(index); });
}

juce::String CauldronView::statusLine() const {
    // A hovered ingredient takes the line over from the report. Index 0 shows as A, index 15 as P.
    if (hoverIndex >= 0) {
        const chaos::CauldronIngredient& entry = chaos::cauldronIngredients()[static_cast<std::size_t>(hoverIndex)];
        return juce::String::charToString(static_cast<juce::juce_wchar>('A' + hoverIndex)) + "  " +
               juce::String(entry.name) + " -- " + juce::String(entry.sentence);
    }
    // With an empty pot the line stays blank, even if the model still carries a message.
    return ingredients.empty() ? juce::String() : status;
}

void CauldronView::mouseMove(const juce::MouseEvent& e) {
    const int index = CauldronGeometry::ingredientAt(e.getPosition());
    // Moves within one cell end here, so repaints happen only when the hovered cell changes.
    if (index == hoverIndex) return;
    hoverIndex = index;
    repaint();
}

void CauldronView::mouseExit(const juce::MouseEvent&) {
    if (hoverIndex == -1) return;
    hoverIndex = -1;
    repaint();
}

void CauldronView::mouseDown(const juce::MouseEvent& e) {
    // Another button starts no press, so mouseDrag and mouseUp then have nothing to act on.
    if (!e.mods.isLeftButtonDown()) return;
    const int index = CauldronGeometry::ingredientAt(e.getPosition());
    // A shelf press only arms the gesture; whether it is a click or a drag is settled on release.
    if (index >= 0) {
        dragIndex = index;
        dragMoved = false;
        pressing = true;
        animateWhileBrewing();
        return;
    }
    // Pot entries go out on the press itself. The slot is a position in the list, not an
    // ingredient number, so the same ingredient may stand in several slots.
    const int slot = CauldronGeometry::dishSlotAt(e.getPosition(), static_cast<int>(ingredients.size()));
    if (slot >= 0) act(*context, [slot](app::Lyrane& model) { model.removeIngredient(slot); });
}

void CauldronView::mouseDrag(const juce::MouseEvent& e) {
    if (!pressing) return;
    // Once past the threshold the gesture stays a drag, so moving back to the start doesn't turn
    // it into a click again.
    if (!dragMoved && e.getDistanceFromDragStart() > kDragDropThreshold) {
        dragMoved = true;
        setMouseCursor(juce::MouseCursor::DraggingHandCursor);
    }
    dragPos = e.getPosition();
    overPot = dragMoved && CauldronGeometry::potBounds().contains(dragPos);
    repaint();
}

void CauldronView::mouseUp(const juce::MouseEvent& e) {
    if (!pressing) return;
    // Cleared before animateWhileBrewing reads it; otherwise the timer would run on over an empty
    // pot.
    pressing = false;
    animateWhileBrewing();
    setMouseCursor(juce::MouseCursor::NormalCursor);
    overPot = false;
    repaint();
    // A press that never became a drag adds the ingredient wherever it ends; a drag adds it only
    // over the pot, and elsewhere it is dropped without effect.
    if (!dragMoved || CauldronGeometry::potBounds().contains(e.getPosition())) addIngredient(dragIndex);
}

// Later calls paint over earlier ones, so the dragged picture comes last to stay on top of pot and
// shelf.
void CauldronView::paint(juce::Graphics& g) {
    paintPot(g);
    paintShelf(g);
    paintStatus(g);
    paintDragged(g);
}

void CauldronView::paintPot(juce::Graphics& g) const {
    if (overPot) {
        g.setColour(kCauldronAccent.withAlpha(kGlowAlpha));
        g.fillRoundedRectangle(CauldronGeometry::glowBounds().toFloat(), kGlowCorner);
    }
    drawFitted(g, potPicture(), CauldronGeometry::potBounds().toFloat(), 1.0f);
    for (std::size_t k = 0; k < ingredients.size(); ++k) {
        drawFitted(g, ingredientPicture(ingredients[k]),
                   CauldronGeometry::dishSlotBounds(static_cast<int>(k)).toFloat(), 1.0f);
    }
}

void CauldronView::paintShelf(juce::Graphics& g) const {
    for (int i = 0; i < CauldronGeometry::kIngredients; ++i) {
        // The hovered cell grows by 3 px on each side, from 44 x 56 to 50 x 62, but not during a
        // press.
        const int grow = (hoverIndex == i && !pressing) ? kHoverGrowth : 0;
        const float opacity = (dragging() && dragIndex == i) ? kFadedOpacity : 1.0f;
        drawFitted(g, ingredientPicture(i), CauldronGeometry::ingredientBounds(i).expanded(grow).toFloat(), opacity);
    }
}

void CauldronView::paintStatus(juce::Graphics& g) const {
    g.setColour(kStatusColour);
    g.setFont(makeBodyFont(kStatusFontHeight, false));
    drawTextInLines(g, statusLine(), CauldronGeometry::reportLines(), juce::Justification::centredLeft);
}

void CauldronView::paintDragged(juce::Graphics& g) const {
    if (!dragging()) return;
    drawFitted(g, ingredientPicture(dragIndex), CauldronGeometry::draggedBounds(dragPos).toFloat(), kDraggedOpacity);
}

void CauldronView::resized() {
    const std::array<Btn*, 4> buttons{&stir, &empty, &keep, &undo};
    for (std::size_t i = 0; i < buttons.size(); ++i) buttons[i]->setBounds(kActions[i].bounds);
}

void CauldronView::animateWhileBrewing() {
    const bool brewing = !ingredients.empty() || pressing;
    // The running check matters because starting a running timer again restarts its interval, and
    // frequent refreshes could then hold the callback off.
    if (brewing && !isTimerRunning()) startTimerHz(kRepaintHz);
    if (!brewing && isTimerRunning()) stopTimer();
}

void CauldronView::timerCallback() {
    // A hidden view keeps its timer but asks for no repaint; a visible one repaints only the pot's
    // area, not the shelf.
    if (isVisible() && (!ingredients.empty() || pressing)) repaint(CauldronGeometry::potRepaintBounds());
}

}  // namespace lr8::gui

#pragma once

#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/kit/buttons/btn.h"
#include "gui/sequencer/twist/cauldron_geometry.h"
#include "gui/view_context.h"

namespace lr8::app {
class Lyrane;
}

namespace lr8::gui {

// The body of the MAGIC CAULDRON fold-out (877 x 186): the sixteen ingredient
// pictures, the pot with what was thrown in, STIR, EMPTY, KEEP, UNDO and a
// report band under them that wraps the cauldron's report over its lines. An ingredient goes in by a click or a drag onto the pot; a click
// on a small picture in the pot takes that entry out. The view keeps only a
// copy of the cauldron's list and message for drawing. Message thread only.
class CauldronView : public juce::Component, private juce::Timer {
public:
    static constexpr int kWidth = CauldronGeometry::kWidth;
    static constexpr int kHeight = CauldronGeometry::kHeight;

    explicit CauldronView(ViewContext* context);
    ~CauldronView() override;

    // The panel's refresh while the fold-out is open, model lock held.
    void refresh(const app::Lyrane& model);
    // Throws ingredient 0..15 in, as a click on it does.
    void addIngredient(int index);

    // The built-in pictures, decoded once: ingredient 0..15 (clamped), the pot.
    static const juce::Image& ingredientPicture(int index);
    static const juce::Image& potPicture();
    // Draws `image` scaled to fit `area`, centred; nothing for a null image.
    static void drawFitted(juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> area, float opacity);

    const std::vector<int>& shownIngredients() const { return ingredients; }
    // The text the status line shows now.
    juce::String statusLine() const;
    Btn& stirButton() { return stir; }
    Btn& emptyButton() { return empty; }
    Btn& keepButton() { return keep; }
    Btn& undoButton() { return undo; }

    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void timerCallback() override;
    // The pot's animation timer runs only while there is something to
    // animate (ingredients in the pot, or one held by the mouse).
    void animateWhileBrewing();
    void paintPot(juce::Graphics& g) const;
    void paintShelf(juce::Graphics& g) const;
    void paintStatus(juce::Graphics& g) const;
    void paintDragged(juce::Graphics& g) const;
    bool dragging() const { return pressing && dragMoved; }

    Btn stir{"STIR"};
    Btn empty{"EMPTY"};
    Btn keep{"KEEP"};
    Btn undo{"UNDO"};
    ViewContext* context;
    std::vector<int> ingredients;
    juce::String status;
    int hoverIndex = -1;
    int dragIndex = -1;
    bool dragMoved = false;
    bool pressing = false;
    juce::Point<int> dragPos;
    bool overPot = false;
};

}  // namespace lr8::gui

#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/automation/lanes_view.h"
#include "gui/kit/buttons/btn.h"
#include "gui/kit/label.h"
#include "gui/kit/section.h"
#include "gui/kit/buttons/v_tab.h"

namespace lr8::gui {

// The automation panel beside the page's column: its heading, the "+ ADD"
// strip that switches the page's arm mode, a close button, a help line and
// the lanes view in a vertically scrolling viewport. Message thread only.
class AutoSection : public Section {
public:
    static constexpr int kPreferredHeight = 1669;

    explicit AutoSection(ViewContext* context);
    ~AutoSection() override;

    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;
    // Model lock held by the caller. Lays the parent out again when the
    // number of lanes changed.
    void refresh(const app::Lyrane& model, bool dirty) override;
    int preferredHeight(int) override { return kPreferredHeight; }

    // Shows the page's arm mode on the strip.
    void setArmed(bool on);
    bool isArmed() const { return armed; }
    // The automatable parameters by group; picking one adds its lane.
    void showParameterList();

    // For the self-test and tests.
    LanesView& lanesView() { return lanes; }
    juce::String valueReadout() const { return lanes.readoutText(); }
    // The bar of the n-th lane (from 0), or empty.
    juce::Rectangle<int> laneBarBounds(int n) const;
    // Row `row` below the bar of lane `lane`, or empty.
    juce::Rectangle<int> laneRowBounds(int lane, int row) const;
    juce::Viewport& getViewport() { return viewport; }
    VTab& getAddStrip() { return addStrip; }
    Btn& getCloseButton() { return closeButton; }

    std::function<void()> onArm;
    std::function<void()> onClose;

private:
    void fitLanes(int contentHeight);
    // Index into the lanes' rows of the row carrying the n-th bar, or -1.
    int barRowOf(int n) const;

    LanesView lanes;
    juce::Viewport viewport;
    VTab addStrip{"+ ADD"};
    Btn listButton{"LIST", ButtonTone::plain, 12.0f};
    Btn closeButton{juce::CharPointer_UTF8("\xc3\x97")};
    Label help;
    bool armed = false;
    int laneCount = 0;
};

}  // namespace lr8::gui

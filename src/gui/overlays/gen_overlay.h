#pragma once

#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/kit/buttons/btn.h"
#include "gui/kit/knobs/h_slider.h"
#include "gui/kit/label.h"
#include "gui/view_context.h"
#include "session/lyrane.h"

namespace lr8::gui {

// The idea generator's panel laid over the page: part switches, the mood,
// GENERATE and the audition and CONVERT actions, the status line and the
// grid of variations. It holds no music: refresh copies the generator's
// panel state in, every control makes one locked call. Nothing in the page
// creates or opens it; it shows only while the generator is open.
class GenOverlay : public juce::Component {
public:
    explicit GenOverlay(const ViewContext& context);
    ~GenOverlay() override;

    // Message thread, model lock held by the caller.
    void refresh(const app::Lyrane& model);

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    const app::Lyrane::GenPanelState& shownState() const { return shown_; }
    juce::Rectangle<int> panelRect() const { return panel_; }
    juce::Rectangle<int> listRect() const { return list_; }
    const std::vector<juce::Rectangle<int>>& cellRects() const { return cells_; }

private:
    template <typename Call>
    void call(Call&& action);
    void rebuildPartButtons();
    void paintVariation(juce::Graphics& g, int index, juce::Rectangle<int> cell) const;

    const ViewContext* context_;
    app::Lyrane::GenPanelState shown_;
    std::vector<std::unique_ptr<Btn>> partButtons_;
    HSlider valence_;
    HSlider energy_;
    Btn generate_{"GENERATE", ButtonTone::accent, 14};
    Btn playSeed_{"PLAY SEED", ButtonTone::plain, 12};
    Btn stop_{"STOP", ButtonTone::plain, 12};
    Btn convert_{"CONVERT", ButtonTone::green, 12};
    Btn undo_{"UNDO", ButtonTone::plain, 12};
    Btn close_{"CLOSE", ButtonTone::plain, 12};
    Label status_;
    juce::Rectangle<int> panel_;
    juce::Rectangle<int> list_;
    std::vector<juce::Rectangle<int>> cells_;
};

}  // namespace lr8::gui

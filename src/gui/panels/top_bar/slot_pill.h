#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

namespace lr8::gui {

// Where a point falls on a pill.
enum class PillHit { none, body, lamp, muteLamp };

// The drawn geometry of a pill: its lamps and hit test, shared by paint and
// the mouse. `area` is the drawn pill inside the component.
struct PillGeometry {
    static constexpr float kLampX = 11.2f;  // from the pill's left edge
    static constexpr float kLampHitRadius = 9.0f;
    // The mute lamp sits right of the on / off lamp; its hit circle stops
    // where the on / off lamp's begins.
    static constexpr float kMuteLampX = 29.5f;
    static constexpr float kMuteHitRadius = 8.0f;

    juce::Rectangle<float> area;
    bool hasMuteLamp = false;

    juce::Point<float> lampCentre() const { return {area.getX() + kLampX, area.getCentreY()}; }
    juce::Point<float> muteLampCentre() const { return {area.getX() + kMuteLampX, area.getCentreY()}; }
    PillHit hitAt(juce::Point<float> p) const;
    // Where the caption goes, beside the lamps and the CHIP tag.
    juce::Rectangle<float> captionArea(bool chip) const;
    juce::Rectangle<float> chipTag() const;
};

// A slot (or the DRUMS) button of the top bar: a click selects, the green
// lamp switches the slot on or off, the orange lamp (slots only) mutes it,
// and a drag hands its MIDI to another program. It shows what the top
// section's refresh copied into it. Message thread.
class SlotPill : public juce::Component, public juce::SettableTooltipClient {
public:
    static constexpr float kDragDistance = 8.0f;

    explicit SlotPill(bool withMuteLamp = true);

    std::function<void()> onSelect;
    std::function<void()> onLamp;
    std::function<void()> onMute;
    std::function<void()> onDrag;

    PillGeometry geometry;
    juce::String text;
    bool selected = false;
    bool on = true;
    bool muted = false;
    bool chip = false;
    bool dragging = false;

    // Over the mute lamp the pill explains that lamp; elsewhere its own tooltip.
    juce::String muteTooltip;
    juce::String getTooltip() override;

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;

private:
    void paintLamp(juce::Graphics& g, juce::Point<float> centre, bool lit, juce::Colour colour) const;
};

}  // namespace lr8::gui

#pragma once

#include <array>
#include <map>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/kit/buttons/btn.h"
#include "gui/view_context.h"
#include "session/documents/clear_scope.h"

namespace lr8::app {
class Lyrane;
}

namespace lr8::gui {

// The small panel under CLEAR: a scope (the active slot or all four), the
// parts that go back to the factory set-up or EVERYTHING, and a CLEAR that
// must be pressed twice within 3 s. A hidden child of the page until opened;
// painted in the light look. Message thread.
class ClearMenu : public juce::Component, private juce::Timer {
public:
    static constexpr int kWidth = 312;
    static constexpr int kHeight = 262;
    static constexpr int kArmMs = 3000;
    static constexpr int kChoices = 7;
    static constexpr int kButtons = 12;

    explicit ClearMenu(ViewContext* context);
    ~ClearMenu() override;

    // Model lock held by the caller. `anchorArea`: the CLEAR button's bounds
    // in the coordinates of this menu's parent.
    void open(const app::Lyrane& model, juce::Rectangle<int> anchorArea);
    void close();

    // A mouse-down anywhere on the desktop while the menu is registered:
    // closes the menu unless `hit` is the menu, inside it, or the anchor
    // (whose own click toggles the menu).
    void mouseDownAnywhere(juce::Component* hit);

    // What the choices say now, as the clear would receive it.
    app::ClearScope choice() const;
    bool isArmed() const { return armed; }

    void paint(juce::Graphics& g) override;
    void resized() override;

    juce::Component* anchor = nullptr;  // the CLEAR button the menu hangs from

    Btn scope{"", ButtonTone::accent, 10.0f};
    Btn allSlots{"ALL 4 SLOTS", ButtonTone::accent, 10.0f};
    Btn original{"ORIGINAL", ButtonTone::accent, 10.0f};
    Btn captured{"CAPTURED", ButtonTone::blue, 10.0f};
    Btn build{"BUILD", ButtonTone::violet, 10.0f};
    Btn automation{"AUTOMATION", ButtonTone::accent, 10.0f};
    Btn slotSound{"SLOT SOUND", ButtonTone::accent, 10.0f};
    Btn drumPatterns{"DRUM PATTERNS", ButtonTone::accent, 10.0f};
    Btn drumSound{"DRUM SOUND", ButtonTone::accent, 10.0f};
    Btn everythingButton{"EVERYTHING  (factory set-up, as CLEAR ALL)", ButtonTone::warning, 10.0f};
    Btn cancel{"CANCEL", ButtonTone::plain, 11.0f};
    Btn confirm{"CLEAR", ButtonTone::warning, 11.0f};

private:
    // Closes the menu on a click anywhere else on the desktop.
    struct Outside : juce::MouseListener {
        explicit Outside(ClearMenu& owner) : menu(owner) {}
        void mouseDown(const juce::MouseEvent& event) override { menu.mouseDownAnywhere(event.eventComponent); }
        ClearMenu& menu;
    };

    std::array<Btn*, kChoices> choices();
    std::array<Btn*, kButtons> buttons();
    void update();
    void pressConfirm();
    void timerCallback() override;

    ViewContext* const context;
    Outside outside{*this};
    bool everything = false;
    bool armed = false;
    std::map<juce::Button*, juce::String> baseTexts;
};

}  // namespace lr8::gui

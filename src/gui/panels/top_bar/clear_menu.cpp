/*
 * Collects what to reset from a set of toggles and passes it to the model in one call. The
 * buttons' toggle states and the `everything` flag are the selection itself: clicks change them
 * and then run update(), which derives check marks, enabled states and the CLEAR button from them.
 * open() starts from an empty selection and registers a desktop-wide mouse listener; close()
 * removes it, and pressConfirm() closes the menu before it changes the model.
 */
#include "gui/panels/top_bar/clear_menu.h"

#include "gui/kit/model_access.h"
#include "gui/look/fonts.h"
#include "gui/look/lyrane_light.h"
#include "gui/look/palette.h"
#include "gui/panels/top_bar/slot_caption.h"

namespace lr8::gui {

namespace {
constexpr int kAnchorGap = 4;
constexpr float kMenuCorner = 12.0f;
constexpr float kOutlineAlpha = 0.6f;
constexpr float kOutlineWidth = 1.2f;
const juce::Colour kWarning = Palette::red;
const juce::String kCheckMark = juce::String::fromUTF8("\xe2\x9c\x93  ");

struct MenuText {
    const char* text;
    float alpha;
    float size;
    bool bold;
    juce::Rectangle<int> area;
    juce::Justification justification;
};

constexpr juce::Justification::Flags kLeft = juce::Justification::centredLeft;
const MenuText kTexts[] = {
    {"CLEAR", 1.0f, 13.0f, true, {14, 8, 120, 18}, kLeft},
    {"back to the factory set-up", 0.65f, 9.0f, false, {120, 8, 178, 18}, juce::Justification::centredRight},
    {"SLOTS", 1.0f, 9.5f, true, {14, 34, 56, 22}, kLeft},
    {"PATTERNS AND SOUND OF THE SLOT", 1.0f, 9.5f, true, {14, 62, 286, 14}, kLeft},
    {"DRUMS  (one kit for all slots)", 1.0f, 9.5f, true, {14, 138, 286, 14}, kLeft},
    {"user presets are never cleared", 0.55f, 9.0f, false, {14, 214, 286, 14}, kLeft},
};
// Lies in the gap between CANCEL, which ends at x 112, and CLEAR, which starts at x 200.
const juce::Rectangle<int> kNoUndoArea{116, 230, 80, 24};
// In the order of ClearMenu::buttons.
const juce::Rectangle<int> kButtonAreas[] = {
    {70, 34, 114, 22},   {188, 34, 112, 22}, {12, 80, 94, 24},    {109, 80, 94, 24},
    {206, 80, 94, 24},   {12, 108, 94, 24},  {109, 108, 191, 24}, {12, 156, 142, 24},
    {158, 156, 142, 24}, {12, 190, 288, 24}, {12, 230, 100, 24},  {200, 230, 100, 24},
};
}  // namespace

ClearMenu::ClearMenu(ViewContext* viewContext) : context(viewContext) {
    setLookAndFeel(&lightLook());
    original.setTooltip("ORIGINAL's 16 patterns: notes, steps and their settings (the drum lanes and automation stay)");
    captured.setTooltip("CAPTURED: its patterns, the RANDOM / FORM recipe and the TWIST IT work");
    build.setTooltip("BUILD: its patterns");
    automation.setTooltip("the automation drawn in the patterns (ALL 4 SLOTS: the lanes too)");
    slotSound.setTooltip("The slot's sound back to its factory sound (the first sound of its role)");
    drumPatterns.setTooltip("every drum hit of the 16 patterns (the kit is one for all slots)");
    drumSound.setTooltip("the drum kit's sound: voices, DRUM DELAY, volume, mute / solo");
    everythingButton.setTooltip("the whole project back to the factory set-up (user presets stay)");

    // `scope` and `allSlots` act as a pair of radio buttons: each click sets both states outright,
    // so pressing the lit one leaves it lit and exactly one is on.
    scope.onClick = [this] {
        scope.setToggleState(true, juce::dontSendNotification);
        allSlots.setToggleState(false, juce::dontSendNotification);
        update();
    };
    allSlots.onClick = [this] {
        scope.setToggleState(false, juce::dontSendNotification);
        allSlots.setToggleState(true, juce::dontSendNotification);
        update();
    };
    // The pointer is captured by value because the handler outlives the loop.
    for (Btn* button : choices())
        button->onClick = [this, button] {
            button->setToggleState(!button->getToggleState(), juce::dontSendNotification);
            update();
        };
    // The flag is the source here, and update() copies it to the button's toggle state.
    everythingButton.onClick = [this] {
        everything = !everything;
        update();
    };
    cancel.onClick = [this] { close(); };
    confirm.onClick = [this] { pressConfirm(); };

    for (Btn* button : buttons()) addAndMakeVisible(button);
}

// The desktop keeps a plain pointer to `outside`, so it must be removed even if the menu is
// destroyed while open. The look is detached because a component must not be destroyed with its
// own look and feel still set.
ClearMenu::~ClearMenu() {
    juce::Desktop::getInstance().removeGlobalMouseListener(&outside);
    setLookAndFeel(nullptr);
}

// The parts that can be chosen singly. The scope pair and EVERYTHING are left out because update()
// and open() treat them differently.
std::array<Btn*, ClearMenu::kChoices> ClearMenu::choices() {
    return {&original, &captured, &build, &automation, &slotSound, &drumPatterns, &drumSound};
}

// The order must match kButtonAreas, since resized() pairs the two by index; a button moved here
// alone would take another one's place.
std::array<Btn*, ClearMenu::kButtons> ClearMenu::buttons() {
    return {&scope,     &allSlots,     &original,  &captured,         &build,  &automation,
            &slotSound, &drumPatterns, &drumSound, &everythingButton, &cancel, &confirm};
}

// Nothing carries over from an earlier opening: the scope is the active slot, no part is chosen
// and CLEAR is not armed.
void ClearMenu::open(const app::Lyrane& model, juce::Rectangle<int> anchorArea) {
    const int active = model.activeSlot;
    scope.setButtonText(slotLine(active, model.slots[static_cast<size_t>(active)].role));
    for (Btn* button : choices()) button->setToggleState(false, juce::dontSendNotification);
    scope.setToggleState(true, juce::dontSendNotification);
    allSlots.setToggleState(false, juce::dontSendNotification);
    everything = false;
    armed = false;
    stopTimer();

    setBounds(anchorArea.getX(), anchorArea.getBottom() + kAnchorGap, kWidth, kHeight);
    // Runs before the menu is shown; with nothing chosen it disables CLEAR.
    update();
    setVisible(true);
    toFront(false);
    if (auto* button = dynamic_cast<juce::Button*>(anchor)) button->setToggleState(true, juce::dontSendNotification);
    juce::Desktop::getInstance().addGlobalMouseListener(&outside);
}

// Stops the timer and disarms, so a first press on CLEAR does not count after the menu is opened
// again.
void ClearMenu::close() {
    juce::Desktop::getInstance().removeGlobalMouseListener(&outside);
    stopTimer();
    armed = false;
    setVisible(false);
    if (auto* button = dynamic_cast<juce::Button*>(anchor)) button->setToggleState(false, juce::dontSendNotification);
}

// The part toggles keep their state while EVERYTHING is on, so both can be set in the result;
// pressConfirm() therefore tests `everything` first.
app::ClearScope ClearMenu::choice() const {
    app::ClearScope scopeChosen;
    scopeChosen.original = original.getToggleState();
    scopeChosen.captured = captured.getToggleState();
    scopeChosen.build = build.getToggleState();
    scopeChosen.automation = automation.getToggleState();
    scopeChosen.slotSound = slotSound.getToggleState();
    scopeChosen.drumPatterns = drumPatterns.getToggleState();
    scopeChosen.drumSound = drumSound.getToggleState();
    scopeChosen.allSlots = allSlots.getToggleState();
    scopeChosen.everything = everything;
    return scopeChosen;
}

// Has to run after every change of the toggles, `everything` or `armed`, as it alone brings the
// buttons' look into line with them.
void ClearMenu::update() {
    bool chosen = everything;
    for (Btn* button : choices()) chosen = chosen || button->getToggleState();
    everythingButton.setToggleState(everything, juce::dontSendNotification);

    const auto showMark = [this](Btn& button, bool mark) {
        // Stores a button's plain text the first time it is seen, before it has ever had a mark.
        // Later calls build on that text, so marks do not pile up and unchecking brings "ORIGINAL"
        // back. `scope` is not passed in because open() gives it a new text.
        const juce::String base = baseTexts.try_emplace(&button, button.getButtonText()).first->second;
        button.setButtonText(mark ? kCheckMark + base : base);
    };
    // EVERYTHING hides the marks of the parts but not their toggle states, so switching it off
    // brings the earlier choice back.
    for (Btn* button : choices()) showMark(*button, button->getToggleState() && !everything);
    showMark(everythingButton, everything);

    for (Btn* button : std::initializer_list<Btn*>{&scope, &allSlots}) button->setEnabled(!everything);
    for (Btn* button : choices()) button->setEnabled(!everything);
    // Taking away the last choice also takes back the first press, or a disabled CLEAR would still
    // read "SURE?".
    if (armed && !chosen) {
        armed = false;
        stopTimer();
    }
    confirm.setEnabled(chosen);
    confirm.setButtonText(armed ? "SURE?" : "CLEAR");
    confirm.setToggleState(armed, juce::dontSendNotification);
    repaint();
}

// The first press only arms and starts the 3 s window. The second copies the choice, closes the
// menu and then makes one call to the model, where EVERYTHING starts a new session and the parts
// are ignored.
void ClearMenu::pressConfirm() {
    if (!armed) {
        armed = true;
        startTimer(kArmMs);
        update();
        return;
    }
    const app::ClearScope chosen = choice();
    close();
    act(*context, [&chosen](app::Lyrane& model) {
        if (chosen.everything)
            model.newSession();
        else
            model.clearParts(chosen);
    });
}

// The window has passed: the next press arms again. The timer would repeat if it were not stopped.
void ClearMenu::timerCallback() {
    stopTimer();
    armed = false;
    update();
}

// isParentOf() does not count a component as its own parent, hence the separate tests for the menu
// and the anchor. Closing on a press of the anchor would let the click that follows open the menu
// again.
void ClearMenu::mouseDownAnywhere(juce::Component* hit) {
    if (!isVisible() || hit == nullptr) return;
    if (hit == this || isParentOf(hit)) return;
    if (anchor != nullptr && (hit == anchor || anchor->isParentOf(hit))) return;
    close();
}

void ClearMenu::paint(juce::Graphics& g) {
    const juce::Colour accent = Light::accent;
    // The half-pixel inset keeps the outline, which is drawn centred on the box's edge, from being
    // cut in half by the component's bounds.
    const juce::Rectangle<float> box = getLocalBounds().toFloat().reduced(0.5f);
    g.setColour(juce::Colours::white);
    g.fillRoundedRectangle(box, kMenuCorner);
    g.setColour(accent.withAlpha(kOutlineAlpha));
    g.drawRoundedRectangle(box, kMenuCorner, kOutlineWidth);

    for (const MenuText& text : kTexts) {
        g.setColour(accent.withAlpha(text.alpha));
        g.setFont(text.bold ? makeFont(text.size, true) : makeBodyFont(text.size, false));
        g.drawText(text.text, text.area, text.justification, true);
    }
    // Shown only between the two presses; update() repaints when `armed` changes.
    if (armed) {
        g.setColour(juce::Colour(kWarning));
        g.setFont(makeBodyFont(9.0f, false));
        g.drawText("no undo", kNoUndoArea, juce::Justification::centred, true);
    }
}

void ClearMenu::resized() {
    const std::array<Btn*, kButtons> all = buttons();
    for (size_t i = 0; i < all.size(); ++i) all[i]->setBounds(kButtonAreas[i]);
}

}  // namespace lr8::gui

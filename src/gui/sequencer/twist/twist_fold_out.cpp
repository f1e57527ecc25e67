/*
 * Builds the fold-out's controls, lays them out and passes the user's gestures through act() to
 * the application object. The constructor relies on its order: styling runs before any callback
 * exists, and the children are added before the first size is set, which is what leads to
 * resized(). Lit buttons and selections are not settled here but follow when refresh() reads the
 * model again. The open flag ties showOpen(), which shows or hides the body, to preferredHeight(),
 * which tells the host how much room to give.
 */
#include "gui/sequencer/twist/twist_fold_out.h"

#include <cmath>

#include "chaos/recipes/recipe_tables.h"
#include "chaos/twist/twist_presets.h"
#include "gui/kit/model_access.h"
#include "gui/kit/modifier_keys.h"
#include "gui/look/style_setters.h"
#include "gui/look/view_colours.h"
#include "model/chaos_state.h"
#include "session/lyrane.h"

namespace lr8::gui {

namespace {

// Places in the host, whose body starts below the 20-pixel title.
const juce::Rectangle<int> kTwistFoldOutTitle{0, 0, 877, 20};
// PRESETS lies on the title bar, not in the body: it ends at y 4 + 14 = 18, inside the 20-pixel
// title. It is hidden with the body all the same when the panel folds.
const juce::Rectangle<int> kPresets{743, 4, 107, 14};
const juce::Rectangle<int> kSurprise{12, 40, 70, 30};
const juce::Rectangle<int> kSlots{17, 81, 43, 18};
constexpr std::array<int, 3> kFamilyY{41, 70, 98};
constexpr std::array<int, 3> kRecipeY{41, 69, 98};
const juce::Rectangle<int> kSeed{156, 124, 17, 17};
const juce::Rectangle<int> kSeedLabel{181, 126, 44, 15};
const juce::Rectangle<int> kAmountLabel{242, 34, 40, 14};
constexpr int kAmountX = 247;
// Rows shared by the button columns. A column of three buttons takes the first three and leaves y
// 120 free.
constexpr std::array<int, 4> kRowY{50, 73, 97, 120};
const juce::Rectangle<int> kUndo{481, 30, 59, 20};
constexpr std::array<int, 3> kMemY{82, 103, 124};
const juce::Rectangle<int> kDensitySeed{623, 124, 18, 17};
const juce::Rectangle<int> kDensitySeedLabel{650, 126, 44, 15};
const juce::Rectangle<int> kDensityLabel{808, 34, 40, 14};
constexpr int kDensityX = 819;
constexpr int kTwistFoldOutSliderWidth = 30;
constexpr float kSliderCentreY = 58.0f;
constexpr int kSliderTrack = 56;

const juce::Colour kTwistFoldOutSelectText = ViewColours::selectText;
const juce::Colour kReadout = ViewColours::readout;

const char* const kMemTooltip =
    "MEM: an empty one, click: store what plays (the notes + TRANSFORM, whichever tool made them). A stored one, "
    "click: recall it (UNDO takes it back); hold: listen while held. Shift+click: overwrite.";
const char* const kPlayheadTooltip = "PLAYHEAD: every pattern plays forward (REV and PONG are not available)";

// The literals hold UTF-8 bytes, so they go through fromUTF8; juce::String's plain char
// constructor expects ASCII.
juce::String arrowTitle(bool open) {
    return juce::String::fromUTF8(open ? "\xe2\x96\xbe  TWIST IT" : "\xe2\x96\xb8  TWIST IT");
}

void styleSelect(Select& select, bool arrowAndFill) {
    styleBaked(select, {.size = 11.0f, .arrow = arrowAndFill, .fill = arrowAndFill});
    select.setColour(juce::ComboBox::textColourId, kTwistFoldOutSelectText);
    select.setJustificationType(juce::Justification::centred);
}

void styleVerticalSlider(juce::Slider& slider, const char* tooltip) {
    slider.setSliderStyle(juce::Slider::LinearVertical);
    slider.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    slider.setRange(0.0, 100.0, 1.0);
    styleThumb(slider, 9.0f, 0.0f);
    slider.setTooltip(tooltip);
}

// A radius of 0 leaves the corners as styleRole set them, and a null text keeps the caption the
// button was constructed with, such as the MEM numbers.
void styleTextButton(Btn& button, const char* text, ButtonRole role, double size, double radius) {
    styleRole(button, role, size);
    if (radius > 0) styleRadius(button, radius);
    if (text != nullptr) button.setButtonText(text);
}

// A vertical slider centred on its column: the look's thumb radius decides
// how far it reaches above and below the track.
juce::Rectangle<int> sliderBounds(juce::Slider& slider, int x) {
    // With a radius of 9 the top is floor(58 - 9 + 0.5) = 49 and the height 2 * 9 + 56 = 74.
    // Taking the radius off both ends leaves 58 to 114, so the 56 pixels of travel stay in place
    // whatever radius the look reports.
    const int r = slider.getLookAndFeel().getSliderThumbRadius(slider);
    return {x, static_cast<int>(std::floor(kSliderCentreY - static_cast<float>(r) + 0.5f)), kTwistFoldOutSliderWidth,
            2 * r + kSliderTrack};
}

}  // namespace

TwistFoldOut::TwistFoldOut(ViewContext* ctx) : context(ctx) {
    setInterceptsMouseClicks(false, true);
    style();
    installActions();
    addInOrder();
    // open is already false, so this call only settles the title and returns before its own
    // setSize; the next line has to give the panel its first size.
    showOpen(false);
    setSize(kWidth, preferredHeight());
}

void TwistFoldOut::style() {
    styleBanner(title, "Twist It", true);
    title.setButtonText(arrowTitle(false));
    title.setTooltip(
        "Capture the pattern and work on the copy (CAPTURED) -- ORIGINAL is left as it is. Click again "
        "to fold the panel.");

    presets.setTextWhenNothingSelected("Presets");
    const auto& table = chaos::twistPresets();
    // Item ids start at 1 because a JUCE combo box keeps id 0 for nothing selected. The onSelect
    // callback takes the 1 off again to get the table index.
    for (std::size_t i = 0; i < table.size(); ++i) presets.addItem(table[i].name, static_cast<int>(i) + 1);
    styleSelect(presets, true);

    styleTextButton(surprise, "Surprise Me", ButtonRole::accent, 11, 0);
    styleTextButton(slots, "Slots", ButtonRole::lamp, 9.5, 0);
    slots.setTooltip(
        "SLOTS: TWIST IT listens to the other slots -- the key from all of them, changed notes onto the "
        "chord that sounds there (BASS: root / fifth, onto the kick), no clashes. Off: TWIST IT alone "
        "(the project's KEY still holds).");
    constexpr std::array<const char*, kFamilies> familyTexts{"Rhythm", "Melody", "Motif"};
    for (std::size_t f = 0; f < families.size(); ++f) {
        styleTextButton(families[f], familyTexts[f], ButtonRole::toggle, 10.5, 5);
        // Id 1 is Auto and recipe k of the family's menu gets id k + 2, so the third recipe (k =
        // 2) has id 4. The onSelect callback and refreshFamilies() both count on this numbering;
        // change all three together.
        recipes[f].addItem("Auto", 1);
        const chaos::RecipeMenu& menu = chaos::recipeMenu(model::kTwistFamilyNames[f]);
        for (std::size_t k = 0; k < menu.size(); ++k) recipes[f].addItem(menu[k].second, static_cast<int>(k) + 2);
        styleSelect(recipes[f], false);
    }
    styleVerticalSlider(amount, "AMOUNT: how far CHAOS moves the pattern");
    constexpr std::array<const char*, kKeepFlags> keepTexts{"Pitch", "Contour", "Range", "Ends"};
    for (std::size_t k = 0; k < keepFlags.size(); ++k)
        styleTextButton(keepFlags[k], keepTexts[k], ButtonRole::toggle, 10, 4);
    styleTextButton(again, "Again", ButtonRole::toggle, 10.5, 10);
    // refresh() enables or disables AGAIN but does not set its toggle state, so the lit look comes
    // from here.
    again.setToggleState(true, juce::dontSendNotification);
    styleTextButton(keep, "Keep", ButtonRole::toggle, 10.5, 10);
    styleTextButton(reset, "Reset", ButtonRole::toggle, 10.5, 10);
    styleTextButton(undo, "Undo", ButtonRole::raised, 11, 0);
    undo.setTooltip(
        "UNDO: the last TWIST IT step back -- whichever tool made it (CHAOS, a preset, the cauldron, "
        "TRANSFORM, a note drawn, VEL)");
    styleTextButton(seed, "S", ButtonRole::raised, 11, 5);
    seed.setTooltip("SEED: a new seed (the same settings, another result)");
    for (MemoryButton& mem : mems) {
        styleTextButton(mem, nullptr, ButtonRole::toggle, 13, 5);
        mem.setTooltip(kMemTooltip);
    }
    for (Btn& playhead : playheads) {
        styleTextButton(playhead, nullptr, ButtonRole::toggle, 10, 5);
        playhead.setTooltip(kPlayheadTooltip);
    }
    // The playhead buttons get their whole state here: they have no callback, and refresh() leaves
    // them alone.
    playheads[0].setToggleState(true, juce::dontSendNotification);
    playheads[1].setEnabled(false);
    playheads[2].setEnabled(false);
    for (std::size_t i = 0; i < divs.size(); ++i) {
        const juce::String n(static_cast<int>(i) + 2);
        styleTextButton(divs[i], nullptr, ButtonRole::toggle, 10.5, 5);
        divs[i].setTooltip("DIV " + n + ": cut every note in " + n + " (UNDO takes it back)");
    }
    for (Btn& repeat : repeats) styleTextButton(repeat, nullptr, ButtonRole::toggle, 10.5, 5);
    styleVerticalSlider(density, "DENSITY: how many of the notes play");
    styleTextButton(densitySeed, "S", ButtonRole::raised, 11, 5);
    for (Label* label : {&seedLabel, &densitySeedLabel}) {
        // withHeight changes the height alone and keeps the rest of the font the label was
        // constructed with.
        label->setFont(label->getFont().withHeight(11.5f));
        label->setColour(juce::Label::textColourId, kReadout);
    }
}

void TwistFoldOut::installActions() {
    // Wraps an operation as a callback. The operation is captured by value because the callback
    // outlives this method; context is read at the click, so it must stay valid as long as the
    // controls can be used.
    auto call = [this](auto operation) { return [this, operation] { act(*context, operation); }; };
    title.onClick = call([](app::Lyrane& m) { m.toggleTwistPanel(); });
    presets.onSelect = [this](int id) { act(*context, [id](app::Lyrane& m) { m.applyTwistPreset(id - 1); }); };
    surprise.onClick = call([](app::Lyrane& m) { m.surpriseMe(); });
    seed.onClick = call([](app::Lyrane& m) { m.twistAgain(); });
    // AGAIN and the S button next to the seed run the same operation.
    again.onClick = call([](app::Lyrane& m) { m.twistAgain(); });
    slots.onClick = call([](app::Lyrane& m) { m.toggleTwistListen(); });
    for (int f = 0; f < kFamilies; ++f) {
        families[static_cast<std::size_t>(f)].onClick = call([f](app::Lyrane& m) { m.toggleTwistFamily(f); });
        recipes[static_cast<std::size_t>(f)].onSelect = [this, f](int id) {
            const chaos::RecipeMenu& menu = chaos::recipeMenu(model::kTwistFamilyNames[static_cast<std::size_t>(f)]);
            // Turns the id back into a menu index: id 4 gives 2, the third recipe. Auto (id 1)
            // gives -1, and this or any other index outside the menu is sent as "auto".
            const int position = id - 2;
            const std::string recipe = position >= 0 && position < static_cast<int>(menu.size())
                                           ? menu[static_cast<std::size_t>(position)].first
                                           : std::string("auto");
            act(*context, [f, recipe](app::Lyrane& m) { m.setTwistAlgo(f, recipe); });
        };
    }
    // The read-out is written here, at once, because refresh() leaves both slider and read-out
    // alone while the mouse holds the slider. refresh() sets the value without notification, so a
    // value coming from the model is not sent back through this callback.
    amount.onValueChange = [this] {
        const double value = amount.getValue();
        const juce::String text = juce::String(static_cast<int>(std::floor(value + 0.5))) + " %";
        if (amountLabel.getText() != text) amountLabel.setText(text, juce::dontSendNotification);
        act(*context, [value](app::Lyrane& m) { m.setTwistAmount(value); });
    };
    for (int k = 0; k < kKeepFlags; ++k)
        keepFlags[static_cast<std::size_t>(k)].onClick = call([k](app::Lyrane& m) { m.toggleTwistKeep(k); });
    keep.onClick = call([](app::Lyrane& m) { m.keepTwist(); });
    reset.onClick = call([](app::Lyrane& m) { m.resetTwist(); });
    undo.onClick = call([](app::Lyrane& m) { m.undoTwist(); });
    for (int n = 2; n <= 4; ++n) divButton(n).onClick = call([n](app::Lyrane& m) { m.cutNotes(n); });
    for (int n = 1; n <= 4; ++n) repeatButton(n).onClick = call([n](app::Lyrane& m) { m.setNoteRepeats(n); });
    // Each change goes out as one step of a drag on the setting "density", and onDragEnd closes
    // the drag under the same name. The read-out follows the same rule as AMOUNT's.
    density.onValueChange = [this] {
        const double value = density.getValue();
        const juce::String text = juce::String(static_cast<int>(std::floor(value + 0.5))) + " %";
        if (densityLabel.getText() != text) densityLabel.setText(text, juce::dontSendNotification);
        act(*context, [value](app::Lyrane& m) { m.dragPatternSetting("density", value); });
    };
    density.onDragEnd = call([](app::Lyrane& m) { m.endPatternSettingDrag("density"); });
    densitySeed.onClick = call([](app::Lyrane& m) { m.reseedPattern(); });
    // MEM needs the press and the release separately, to listen while held, so it follows the
    // button's state instead of onClick.
    for (int i = 0; i < kMemories; ++i)
        mems[static_cast<std::size_t>(i)].onStateChange = [this, i] { memoryStateChanged(i); };
}

// Turns state changes into one press and one release. A JUCE button also reports a change when the
// pointer merely enters or leaves, so the last seen down state is kept per memory: entering
// compares false with false and returns, pressing compares true with false and goes on.
void TwistFoldOut::memoryStateChanged(int memory) {
    MemoryButton& button = mems[static_cast<std::size_t>(memory)];
    const bool down = button.isDown();
    bool& seen = memDown[static_cast<std::size_t>(memory)];
    if (down == seen) return;
    // Stored before the model is called, so a further state change during the call is compared
    // with the new state and cannot repeat the press.
    seen = down;
    if (down) {
        const bool shift = isShiftHeld();
        act(*context, [memory, shift](app::Lyrane& m) { m.pressMemory(memory, shift); });
    } else {
        // A release with the pointer off the button counts as given up. Only that flag is passed
        // on, not the memory's number.
        const bool givenUp = !button.pointerInside();
        act(*context, [givenUp](app::Lyrane& m) { m.releaseMemory(givenUp); });
    }
}

// Only the title is made visible; addChildComponent leaves the rest hidden, which matches open
// being false at the start. The title goes in first because later children stand in front of it,
// and PRESETS lies on the title bar and must get its own clicks. The children are members, so the
// component does not own them.
void TwistFoldOut::addInOrder() {
    addAndMakeVisible(title);
    for (juce::Component* c : std::initializer_list<juce::Component*>{
             &presets,     &surprise,     &slots,        &amount,       &amountLabel,      &again,        &keep,
             &reset,       &keepFlags[0], &keepFlags[1], &keepFlags[2], &keepFlags[3],     &undo,         &seed,
             &seedLabel,   &divs[0],      &divs[1],      &divs[2],      &repeats[0],       &repeats[1],   &repeats[2],
             &repeats[3],  &density,      &densityLabel, &densitySeed,  &densitySeedLabel, &playheads[0], &playheads[1],
             &playheads[2]})
        addChildComponent(c);
    for (std::size_t f = 0; f < families.size(); ++f) {
        addChildComponent(families[f]);
        addChildComponent(recipes[f]);
    }
    for (MemoryButton& mem : mems) addChildComponent(mem);
}

void TwistFoldOut::showOpen(bool isOpenNow) {
    title.setToggleState(isOpenNow, juce::dontSendNotification);
    const juce::String text = arrowTitle(isOpenNow);
    if (title.getButtonText() != text) title.setButtonText(text);
    // The title has been brought in line by now even if nothing changed; the children and the size
    // are touched only when the panel really opens or folds.
    if (isOpenNow == open) return;
    // Must be set before the size is asked for, since preferredHeight() reads it: 20 when folded,
    // 20 + 140 = 160 when open.
    open = isOpenNow;
    for (juce::Component* child : getChildren())
        if (child != &title) child->setVisible(open);
    setSize(kWidth, preferredHeight());
}

// Places every control at fixed coordinates, open or folded, so nothing depends on the current
// height and hidden controls are already in place when the body is shown.
void TwistFoldOut::resized() {
    title.setBounds(kTwistFoldOutTitle);
    presets.setBounds(kPresets);
    surprise.setBounds(kSurprise);
    slots.setBounds(kSlots);
    for (std::size_t f = 0; f < families.size(); ++f) {
        families[f].setBounds(101, kFamilyY[f], 57, 20);
        recipes[f].setBounds(168, kRecipeY[f], 58, 20);
    }
    seed.setBounds(kSeed);
    seedLabel.setBounds(kSeedLabel);
    amountLabel.setBounds(kAmountLabel);
    amount.setBounds(sliderBounds(amount, kAmountX));
    const std::array<Btn*, 3> keeping{&again, &keep, &reset};
    for (std::size_t i = 0; i < keeping.size(); ++i) keeping[i]->setBounds(291, kRowY[i], 57, 20);
    for (std::size_t i = 0; i < keepFlags.size(); ++i) keepFlags[i].setBounds(360, kRowY[i], 57, 20);
    undo.setBounds(kUndo);
    for (std::size_t i = 0; i < mems.size(); ++i) {
        // Two columns of three, filled row by row: MEM 4 is i = 3, which is odd and so goes right,
        // in row 3 / 2 = 1, at (511, 103).
        const bool left = i % 2 == 0;
        mems[i].setBounds(left ? 475 : 511, kMemY[i / 2], left ? 31 : 32, 19);
    }
    for (std::size_t i = 0; i < playheads.size(); ++i) playheads[i].setBounds(601, kRowY[i], 57, 20);
    densitySeed.setBounds(kDensitySeed);
    densitySeedLabel.setBounds(kDensitySeedLabel);
    for (std::size_t i = 0; i < divs.size(); ++i) divs[i].setBounds(688, kRowY[i], 34, 20);
    for (std::size_t i = 0; i < repeats.size(); ++i) repeats[i].setBounds(752, kRowY[i], 30, 20);
    densityLabel.setBounds(kDensityLabel);
    density.setBounds(sliderBounds(density, kDensityX));
}

}  // namespace lr8::gui

/*
 * Shows the generator panel over a dimmed background and turns clicks and slider moves into
 * actions on the model. refresh copies the model's panel state into shown_, and the part buttons,
 * the status and paint work from that copy. resized fixes the panel and list areas; paint divides
 * the list into cells and keeps their rectangles for the mouse handlers to test against. The
 * handlers do not write shown_ themselves, so a new selection shows in the cells only after the
 * next refresh.
 */
#include "gui/overlays/gen_overlay.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "gui/kit/layout_row.h"
#include "gui/kit/model_access.h"
#include "gui/look/fonts.h"
#include "gui/look/palette.h"
#include "gui/overlays/gen_overlay_geometry.h"

namespace lr8::gui {

namespace {

constexpr float kDimAlpha = 0.55f;
const juce::Colour kGenOverlayPanelFill = Palette::panel;
const juce::Colour kGenAccent = Palette::accent;  // panel outline, selected cell, similarity bar
const juce::Colour kTitle = Palette::title;
const juce::Colour kGenOverlayCellFill = Palette::button;
const juce::Colour kSelectedFill = Palette::accentDeep;
const juce::Colour kCellOutline = Palette::line;
const juce::Colour kPlayingOutline = Palette::green;
const juce::Colour kCellTitle = Palette::text;
const juce::Colour kQuiet = Palette::dim;  // descriptions, the status, the empty list
const juce::Colour kError = Palette::red;
const juce::Colour kHint = Palette::faint;
constexpr float kGenOverlayPanelCorner = 8;
constexpr float kGenOverlayCellCorner = 6;
constexpr int kMoodCaptionWidth = 100;
constexpr int kPartButtonWidth = 110;
constexpr int kPartButtonGap = 6;

constexpr const char* kConvertTip = "Write the selected variation into the slots";
constexpr const char* kHasMaterialTip = "Has material in the slots";
constexpr const char* kNoMaterialTip = "Nothing to work from";
constexpr const char* kHintText = "Click: select   Double-click: play";
constexpr const char* kEmptyText = "Tick the parts, set the mood, then GENERATE.";

// A stroke is centred on its path, so moving the path in by half a pixel puts a 1 pixel line on
// whole pixels inside `r`. For x 10 and width 100 the path runs from 10.5 to 109.5 and the line
// covers 10 to 110.
juce::Rectangle<float> halfPixelIn(juce::Rectangle<int> r) {
    return {r.getX() + 0.5f, r.getY() + 0.5f, r.getWidth() - 1.0f, r.getHeight() - 1.0f};
}

// "3  minor  (flip)"
juce::String cellTitle(int index, const app::GenVariationRow& row) {
    return juce::String(index + 1) + (row.minor ? "  minor" : "  major") + (row.keySwapped ? "  (flip)" : "");
}

// Lines "a" and "b" become "a - b"; an empty list gives an empty string.
juce::String joinedLines(const std::vector<std::string>& lines) {
    juce::StringArray texts;
    for (const std::string& line : lines) texts.add(juce::String::fromUTF8(line.c_str()));
    return texts.joinIntoString(" - ");
}

}  // namespace

// Only a pointer to `context` is kept, so the context has to outlive the overlay. The handlers
// capture `this` and look the context up when they run.
GenOverlay::GenOverlay(const ViewContext& context)
    : context_(&context),
      valence_("SAD - HAPPY", -100, 100, 1, [this](double x) { call([x](app::Lyrane& m) { m.setGenValence(x); }); },
               {}),
      energy_("CALM - ENERGY", -100, 100, 1, [this](double x) { call([x](app::Lyrane& m) { m.setGenEnergy(x); }); },
              {}),
      status_({}, 11, kQuiet, juce::Justification::centredLeft, false) {
    for (HSlider* slider : {&valence_, &energy_}) {
        slider->captionWidth = kMoodCaptionWidth;
        addAndMakeVisible(*slider);
    }
    convert_.setTooltip(kConvertTip);
    // GENERATE builds its ladder with the model lock released.
    generate_.onClick = [this] { actUnlocked(*context_, [](app::Lyrane& m) { m.generate(); }); };
    playSeed_.onClick = [this] { call([](app::Lyrane& m) { m.playSeed(); }); };
    stop_.onClick = [this] { call([](app::Lyrane& m) { m.stopPreview(); }); };
    convert_.onClick = [this] { call([](app::Lyrane& m) { m.convertVariation(); }); };
    undo_.onClick = [this] { call([](app::Lyrane& m) { m.undoConvert(); }); };
    close_.onClick = [this] { call([](app::Lyrane& m) { m.closeGenerator(); }); };
    for (juce::Component* control : std::initializer_list<juce::Component*>{&generate_, &playSeed_, &stop_, &convert_,
                                                                            &undo_, &close_, &status_}) {
        addAndMakeVisible(*control);
    }
}

GenOverlay::~GenOverlay() = default;

// The shared route to the model for the sliders, the part buttons, the cells and the action
// buttons other than GENERATE.
template <typename Call>
void GenOverlay::call(Call&& action) {
    act(*context_, std::forward<Call>(action));
}

void GenOverlay::refresh(const app::Lyrane& model) {
    shown_ = model.genPanelState();
    setVisible(shown_.open);
    // While the panel is closed the controls keep their old states; the refresh that opens it
    // brings them up to date.
    if (!shown_.open) return;
    // Buttons are recreated only when the number of parts changes. Otherwise the loop below
    // updates them in place, so they keep their hover and press state across refreshes.
    if (partButtons_.size() != shown_.parts.size()) rebuildPartButtons();
    for (std::size_t i = 0; i < shown_.parts.size(); ++i) {
        const app::GenPartRow& row = shown_.parts[i];
        Btn& button = *partButtons_[i];
        // With a notification this would count as a click and run the handler, which would flip
        // the part in the model.
        button.setToggleState(row.on, juce::dontSendNotification);
        button.setEnabled(row.available);
        button.setTooltip(row.hasMaterial ? kHasMaterialTip : kNoMaterialTip);
    }
    generate_.setEnabled(shown_.canGenerate);
    undo_.setEnabled(shown_.canUndo);
    // A negative index means that no variation is selected, so there is nothing to convert.
    convert_.setEnabled(shown_.selected >= 0);
    // The value -2 lights the seed button. Cell indices start at 0, so no cell is outlined as
    // playing at the same time.
    playSeed_.setToggleState(shown_.playing == -2, juce::dontSendNotification);
    const juce::String status = juce::String::fromUTF8(shown_.status.c_str());
    if (status_.getText() != status) status_.setText(status, juce::dontSendNotification);
    status_.setColour(juce::Label::textColourId, shown_.error ? kError : kQuiet);
    repaint();
}

// Makes one button per row of shown_.parts, at the same index, which refresh relies on when it
// pairs the two lists. The old buttons are destroyed first, and that also removes them from the
// overlay.
void GenOverlay::rebuildPartButtons() {
    partButtons_.clear();
    for (std::size_t i = 0; i < shown_.parts.size(); ++i) {
        const app::GenPartRow& row = shown_.parts[i];
        auto button = std::make_unique<Btn>(juce::String(row.label).toUpperCase(), ButtonTone::green, 11);
        // The opposite of what the panel shows at the click.
        button->onClick = [this, i] {
            // The handler keeps an index, not the row, and looks the row up at the click, so the
            // index has to be checked against the list as it is then.
            if (i >= shown_.parts.size()) return;
            const std::string role = shown_.parts[i].role;
            const bool on = !shown_.parts[i].on;
            // `role` is captured by reference, so the action has to run before this handler
            // returns.
            call([&role, on](app::Lyrane& m) { m.setGenPart(role, on); });
        };
        addAndMakeVisible(*button);
        partButtons_.push_back(std::move(button));
    }
    // New buttons have no bounds yet and the overlay's own size has not changed, so the layout is
    // run by hand.
    resized();
}

void GenOverlay::resized() {
    const GenOverlayLayout layout = genOverlayLayout(getWidth(), getHeight());
    panel_ = layout.panel;
    list_ = layout.list;
    juce::Rectangle<int> parts = layout.partRow;
    for (const std::unique_ptr<Btn>& button : partButtons_) {
        // Width and gap are cut to what is left of the row. In a row of 240 the first two buttons
        // get 110 each with gaps of 6, the third gets the remaining 8, and further ones get 0.
        button->setBounds(parts.removeFromLeft(std::min(kPartButtonWidth, parts.getWidth())));
        parts.removeFromLeft(std::min(kPartButtonGap, parts.getWidth()));
    }
    valence_.setBounds(layout.valence);
    energy_.setBounds(layout.energy);
    layoutRow({{&generate_, 130},
               {&playSeed_, 100},
               {&stop_, 80},
               {nullptr, 20},
               {&convert_, 110},
               {&undo_, 80},
               {nullptr, 0},
               {&close_, 80}},
              layout.actionRow, 4);
    status_.setBounds(layout.status);
}

void GenOverlay::paint(juce::Graphics& g) {
    g.fillAll(juce::Colours::black.withAlpha(kDimAlpha));
    g.setColour(kGenOverlayPanelFill);
    g.fillRoundedRectangle(panel_.toFloat(), kGenOverlayPanelCorner);
    g.setColour(kGenAccent);
    g.drawRoundedRectangle(halfPixelIn(panel_), kGenOverlayPanelCorner, 1.5f);
    g.setFont(makeFont(16, true));
    g.setColour(kTitle);
    g.drawText("GENERATOR", panel_.getX() + 18, panel_.getY() + 12, 300, 24, juce::Justification::centredLeft, true);

    // The cells are worked out here and kept, so the mouse handlers test against the cells as last
    // painted. An empty list also empties cells_, and clicks then find nothing.
    cells_ = variationCells(list_, static_cast<int>(shown_.variations.size()));
    if (cells_.empty()) {
        g.setFont(makeFont(12, false));
        g.setColour(kQuiet);
        g.drawText(kEmptyText, list_, juce::Justification::centred, true);
        return;
    }
    for (std::size_t i = 0; i < cells_.size(); ++i) paintVariation(g, static_cast<int>(i), cells_[i]);
    g.setFont(makeFont(10, false));
    g.setColour(kHint);
    g.drawText(kHintText, list_.getX(), panel_.getBottom() - 26, 300, 16, juce::Justification::centredLeft, true);
}

// `index` is not checked here and must lie within shown_.variations.
void GenOverlay::paintVariation(juce::Graphics& g, int index, juce::Rectangle<int> cell) const {
    const app::GenVariationRow& row = shown_.variations[static_cast<std::size_t>(index)];
    const bool selected = index == shown_.selected;
    const bool playing = index == shown_.playing;
    const int w = cell.getWidth(), h = cell.getHeight();
    g.setColour(selected ? kSelectedFill : kGenOverlayCellFill);
    g.fillRoundedRectangle(cell.toFloat(), kGenOverlayCellCorner);
    // Playing wins over selected for the outline, while the fill still shows the selection, so a
    // cell that is both can be told from one that is only playing.
    g.setColour(playing ? kPlayingOutline : selected ? kGenAccent : kCellOutline);
    g.drawRoundedRectangle(halfPixelIn(cell), kGenOverlayCellCorner, playing ? 2.0f : 1.0f);

    g.setFont(makeFont(14, true));
    g.setColour(kCellTitle);
    // The title is at most 20 high and shrinks with a low cell: a height of 60 gives 20, 25 gives
    // 13, and 12 or less gives 0.
    g.drawText(cellTitle(index, row), cell.getX() + 10, cell.getY() + 6, std::max(w - 20, 0),
               std::min(std::max(h - 12, 0), 20), juce::Justification::centredLeft, true);
    g.setFont(makeFont(11, false));
    g.setColour(kQuiet);
    g.drawFittedText(joinedLines(row.lines), cell.getX() + 10, cell.getY() + 30, std::max(w - 20, 0),
                     std::max(h - 36, 0), juce::Justification::topLeft, 3);
    if (row.measured) {
        // The bar spans the cell's width less 10 pixels at each side. At width 220 a similarity of
        // 0.75 gives 150 pixels; the clamp holds 1.4 to the full 200 and a negative value to 0.
        const int bar = static_cast<int>((w - 20) * std::clamp(row.similarity, 0.0, 1.0));
        g.setColour(kGenAccent.withAlpha(0.7f));
        g.fillRect(cell.getX() + 10, cell.getY() + h - 10, bar, 3);
    }
}

void GenOverlay::mouseDown(const juce::MouseEvent& event) {
    const juce::Point<int> at = event.getPosition();
    // Presses on the dimmed area around the panel do nothing; in particular they do not close it.
    if (!panel_.contains(at)) return;
    const int index = cellAt(cells_, at);
    if (index >= 0) call([index](app::Lyrane& m) { m.selectVariation(index); });
}

// The presses of a double click reach mouseDown first, so the cell has already been selected by
// the time it is played.
void GenOverlay::mouseDoubleClick(const juce::MouseEvent& event) {
    const int index = cellAt(cells_, event.getPosition());
    if (index >= 0) call([index](app::Lyrane& m) { m.playVariation(index); });
}

}  // namespace lr8::gui

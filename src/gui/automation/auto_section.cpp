/*
 * Frames the automation lanes in a panel with a heading and help line on top, a strip down the
 * left edge and a scrolling viewport for the rest. Model state comes in through refresh, which
 * passes it to the lanes view and lays the parent out again when the lane count changes. Heights
 * run the other way: resized tells the lanes how much room there is, they answer through
 * onContentHeight, and fitLanes sizes them to suit. A click on the strip calls onArm, while
 * setArmed is what shows the armed state.
 */
#include "gui/automation/auto_section.h"

#include <algorithm>

#include "gui/automation/parameter_list.h"
#include "gui/kit/model_access.h"
#include "gui/look/fonts.h"
#include "gui/look/lyrane_light.h"
#include "gui/look/palette.h"
#include "gui/look/style_setters.h"
#include "gui/look/view_colours.h"
#include "session/lyrane.h"

namespace lr8::gui {

namespace {
const juce::Colour kPanelFill = ViewColours::blockFill;
const juce::Colour kAutoSectionText = Light::text;
const juce::Colour kAutoSectionDim = Light::caption;
const juce::Colour kAutoSectionOutline = Light::outline;

constexpr float kPanelCorner = 10.0f;
constexpr float kArmedCorner = 5.0f;
constexpr float kArmedThickness = 1.5f;
constexpr float kHeadingSize = 12.5f;
constexpr float kSubheadingSize = 8.0f;
constexpr float kHelpSize = 9.0f;
constexpr int kContentLeft = 41;
constexpr int kContentMargin = 54;  // left 41 plus right 13
constexpr int kRuleY = 42;
constexpr int kViewportTop = 82;
// The viewport's top of 82 plus 10 left free below it: a panel 500 high gets a viewport of 408,
// ending at 490.
constexpr int kViewportRoom = 92;
constexpr int kScrollBar = 8;
constexpr ButtonRole kCloseRole = ButtonRole::accent;
constexpr double kCloseRadius = 5;

const char* const kAddText = "+ ADD";
// Holds UTF-8 bytes, so it has to go through CharPointer_UTF8; juce::String takes a plain char
// pointer as ASCII.
const char* const kArmedText = "drag a knob here \xc2\xb7 click to cancel";
const char* const kHelpText =
    "Drag any lit-up control onto the + ADD strip to give it a lane. Arm REC and play to record into it, or draw "
    "it here.";
const char* const kLanesTip =
    "A click on a lane's bar: fold / unfold it; its x removes the lane. Drag on a row: set its steps. Double click: "
    "the default value. A click on a row's name: mode, clear, remove.";
}  // namespace

AutoSection::AutoSection(ViewContext* viewContext)
    : Section(viewContext),
      lanes(viewContext),
      help(kHelpText, kHelpSize, kAutoSectionDim, juce::Justification::topLeft, true) {
    title = "Automation";
    lanes.setTooltip(kLanesTip);
    lanes.onContentHeight = [this](int height) { fitLanes(height); };
    // The lanes are a member of this panel, so the viewport is told not to delete them.
    viewport.setViewedComponent(&lanes, false);
    viewport.setScrollBarsShown(true, false, false, false);
    viewport.setScrollBarThickness(kScrollBar);

    addStrip.setWantsKeyboardFocus(false);
    addStrip.setMouseClickGrabsKeyboardFocus(false);
    addStrip.setTooltip("Arm, then drag a lit-up knob here to give it a lane. Click again (or Esc) to stop.");
    listButton.setTooltip("Pick a parameter from a list");
    closeButton.setTooltip("Close the Automation panel");
    styleRole(closeButton, kCloseRole, 11);
    styleRadius(closeButton, kCloseRadius);

    // The owner may leave onArm or onClose unset, hence the test before each call.
    addStrip.onClick = [this] {
        if (onArm) onArm();
    };
    closeButton.onClick = [this] {
        if (onClose) onClose();
    };
    listButton.onClick = [this] { showParameterList(); };

    for (juce::Component* child : std::initializer_list<juce::Component*>{&viewport, &addStrip, &listButton,
                                                                          &closeButton, &help})
        addAndMakeVisible(child);
}

AutoSection::~AutoSection() = default;

// ---- layout

void AutoSection::resized() {
    const int w = getWidth(), h = getHeight();
    addStrip.setBounds(1, 1, 28, h - 2);
    listButton.setVisible(false);
    // Its right edge falls at w - 13, in line with the help text and the viewport.
    closeButton.setBounds(w - 35, 11, 22, 21);
    help.setBounds(kContentLeft, 47, w - kContentMargin, 27);
    viewport.setBounds(kContentLeft, kViewportTop, w - kContentMargin, h - kViewportRoom);
    // Must come before setSize: a change of size runs the lanes' layout at once, and that layout
    // shares the available height out among the rows.
    lanes.setAvailableHeight(viewport.getHeight());
    // Starts at full width and viewport height; fitLanes narrows the lanes again if their content
    // turns out taller.
    lanes.setSize(w - kContentMargin, viewport.getHeight());
}

// Runs inside the lanes' own layout, and its setSize triggers that layout again. The test for an
// unchanged height ends the recursion: with a viewport of 400 and content of 700 the first call
// sets 700, the nested one finds 700 and returns. Content shorter than the viewport still fills
// it, and width is given up to the scroll bar only when there is something to scroll.
void AutoSection::fitLanes(int contentHeight) {
    const int visible = viewport.getHeight();
    const int height = std::max(visible, contentHeight);
    if (height == lanes.getHeight()) return;
    lanes.setSize(viewport.getWidth() - (contentHeight > visible ? kScrollBar : 0), height);
}

// ---- painting

void AutoSection::paint(juce::Graphics& g) {
    // The half-pixel offset puts the one-pixel outline on pixel centres, so it stays sharp; the
    // floor at 0 covers a panel that has no size yet.
    const juce::Rectangle<float> box(0.5f, 0.5f, std::max(getWidth() - 1.0f, 0.0f), std::max(getHeight() - 1.0f, 0.0f));
    g.setColour(kPanelFill);
    g.fillRoundedRectangle(box, kPanelCorner);
    g.setColour(kAutoSectionOutline);
    g.drawRoundedRectangle(box, kPanelCorner, 1.0f);

    g.setColour(kAutoSectionText);
    g.setFont(makeFont(kHeadingSize, true));
    g.drawText("AUTOMATION", kContentLeft, 14, 120, 15, juce::Justification::centredLeft, true);
    g.setColour(kAutoSectionDim);
    g.setFont(makeFont(kSubheadingSize, false));
    g.drawText(juce::CharPointer_UTF8("ACTIVE SLOT \xc2\xb7 PARAMETERS"), 160, 17, 243, 10,
               juce::Justification::centredLeft, true);
    g.setColour(kAutoSectionOutline);
    g.fillRect(kContentLeft, kRuleY, getWidth() - kContentMargin, 1);
}

// The strip paints over its whole bounds, so the armed ring goes on top of it.
void AutoSection::paintOverChildren(juce::Graphics& g) {
    if (!armed) return;
    const juce::Rectangle<float> strip = addStrip.getBounds().toFloat();
    const juce::Rectangle<float> ring(strip.getX() + 2, strip.getY() + 2, std::max(strip.getWidth() - 4, 0.0f),
                                      std::max(strip.getHeight() - 4, 0.0f));
    g.setColour(juce::Colours::white);
    g.drawRoundedRectangle(ring, kArmedCorner, kArmedThickness);
}

// ---- state

void AutoSection::setArmed(bool on) {
    if (on == armed) return;
    armed = on;
    // Without a notification, because a notified toggle would count as a click and call onArm
    // again.
    addStrip.setToggleState(on, juce::dontSendNotification);
    addStrip.setButtonText(on ? juce::String(juce::CharPointer_UTF8(kArmedText)) : juce::String(kAddText));
    resized();
    repaint();
}

void AutoSection::refresh(const app::Lyrane& model, bool dirty) {
    lanes.refresh(model, dirty);
    const int count = static_cast<int>(model.lanes.size());
    // Folding or new values leave the count alone and so do not disturb the parent. The count
    // starts at 0, so a first refresh without lanes does not either.
    if (count == laneCount) return;
    // Stored before the parent is laid out, which happens while the caller still holds the model
    // lock.
    laneCount = count;
    if (juce::Component* parent = getParentComponent()) parent->resized();
}

// Copies the parameters out under the model lock, then shows the menu without it. The answer
// arrives after this method has returned, so the callback owns the list and watches the panel
// through a SafePointer.
void AutoSection::showParameterList() {
    ParameterList list = read(*ctx, [](const app::Lyrane& model) { return parameterList(model); });
    juce::PopupMenu menu = parameterMenu(list);
    menu.setLookAndFeel(&lightLook());
    juce::Component::SafePointer<AutoSection> self(this);
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&addStrip),
                       [self, ids = std::move(list)](int result) {
                           const std::string id = ids.idFor(result);
                           // The panel may be gone by now, and a result that maps to no id adds
                           // nothing.
                           if (self == nullptr || id.empty()) return;
                           act(*self->ctx, [&id](app::Lyrane& model) { model.addLane(id); });
                       });
}

// ---- for the self-test

int AutoSection::barRowOf(int n) const {
    const std::vector<LaneRow>& rows = lanes.getRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The countdown moves only on rows that carry a bar. With three patterns per lane, n = 1
        // drops to 0 at row 0 and matches at row 3.
        if (rows[i].first && n-- == 0) return static_cast<int>(i);
    }
    return -1;
}

juce::Rectangle<int> AutoSection::laneBarBounds(int n) const {
    const int row = n < 0 ? -1 : barRowOf(n);
    // The layout keeps one bar entry per row, so a row index serves for both lists.
    return row < 0 ? juce::Rectangle<int>() : lanes.getLayout().barBounds[static_cast<std::size_t>(row)];
}

juce::Rectangle<int> AutoSection::laneRowBounds(int lane, int row) const {
    const int first = lane < 0 ? -1 : barRowOf(lane);
    const std::vector<juce::Rectangle<int>>& bounds = lanes.getLayout().rowBounds;
    // A folded lane passes this test too, but its rows have empty rectangles.
    if (first < 0 || row < 0 || first + row >= static_cast<int>(bounds.size())) return {};
    return bounds[static_cast<std::size_t>(first + row)];
}

}  // namespace lr8::gui

/*
 * Draws an overlay for choosing which controls get an automation lane, and handles dragging a
 * control onto the automation area. The model's parameter and lane ids are copied in by rebuild;
 * painting and pressing then walk the component tree afresh for showing controls whose id is among
 * them. A press picks the source, a drag past a small threshold shows its label, and the release
 * either adds lanes or ends arm mode.
 */
#include "gui/automation/arm_layer.h"

#include "gui/kit/knobs/knob_view.h"
#include "gui/kit/model_access.h"
#include "gui/look/fonts.h"
#include "gui/look/palette.h"
#include "gui/page/lyrane_view.h"
#include "session/lyrane.h"

namespace lr8::gui {

namespace {
constexpr int kArmDragThreshold = 4;
constexpr int kOutlineClip = 3;
constexpr int kHitWiden = 3;
constexpr int kHitRaise = 6;
constexpr float kArmCorner = 5;
constexpr float kDropCorner = 10;
constexpr float kBubbleCorner = 4;
constexpr int kBubbleDx = 12;
constexpr int kBubbleDy = 8;
constexpr int kBubblePadding = 20;
constexpr int kBubbleHeight = 22;
constexpr float kBubbleFont = 11;

bool isKnob(const juce::Component& component) { return dynamic_cast<const KnobView*>(&component) != nullptr; }

// A property that was not set reads as an empty text, which callers take as "no id".
std::string propertyText(const juce::Component& component, const char* name) {
    return component.getProperties()[name].toString().toStdString();
}
}  // namespace

ArmLayer::ArmLayer(LyraneView& owner) : view(owner) {}

// A knob answers with its own parameter id; any other component is known by its "autoId" property.
std::string ArmLayer::autoIdOf(const juce::Component* component) {
    if (component == nullptr) return {};
    if (const auto* knob = dynamic_cast<const KnobView*>(component)) return knob->paramId;
    return propertyText(*component, "autoId");
}

// Replaces both id sets, so it has to run again whenever the model's parameters or lanes change,
// or outlines and presses go by old ones.
void ArmLayer::rebuild(const app::Lyrane& model) {
    automatable.clear();
    withLane.clear();
    for (const auto& entry : model.automatableParams) automatable.insert(entry.first);
    for (const auto& lane : model.lanes) withLane.insert(lane.id);
    repaint();
}

// Goes down only through components without an id. One that has an id ends the walk there, even if
// it is hidden or not automatable, so controls nested inside it are not found.
void ArmLayer::visit(juce::Component& component, std::vector<juce::Component*>& found) const {
    const std::string id = autoIdOf(&component);
    if (id.empty()) {
        for (juce::Component* child : component.getChildren()) visit(*child, found);
    } else if (component.isShowing() && automatable.count(id) > 0) {
        found.push_back(&component);
    }
}

std::vector<juce::Component*> ArmLayer::candidates() const {
    std::vector<juce::Component*> found;
    auto& controls = view.getGlobalControls();
    for (juce::Component* root : std::initializer_list<juce::Component*>{&view.getTopSection(), &view.getPadCard(),
                                                                         &controls.pitchBend, &controls.modWheel})
        visit(*root, found);
    return found;
}

// Cuts the control's bounds by each viewport between it and the view, so a half-scrolled control
// counts only with the part in sight and one scrolled away yields an empty rectangle.
juce::Rectangle<int> ArmLayer::visibleBounds(juce::Component& candidate) const {
    juce::Rectangle<int> visible = getLocalArea(&candidate, candidate.getLocalBounds());
    for (juce::Component* parent = candidate.getParentComponent(); parent != nullptr && parent != &view;
         parent = parent->getParentComponent())
        if (dynamic_cast<juce::Viewport*>(parent) != nullptr)
            visible = visible.getIntersection(getLocalArea(parent, parent->getLocalBounds()));
    return visible.isEmpty() ? juce::Rectangle<int>() : visible;
}

// Knobs are hit on their visible bounds. Other controls get a margin on every side: one of 40 by
// 10 pixels can be pressed within 46 by 22.
juce::Rectangle<int> ArmLayer::hitBox(juce::Component& candidate) const {
    const auto visible = visibleBounds(candidate);
    if (visible.isEmpty() || isKnob(candidate)) return visible;
    return visible.expanded(kHitWiden, kHitRaise);
}

// Falls back to the bare id when the model does not know the parameter.
juce::String ArmLayer::dragLabel(const std::string& id) const {
    const std::string label = read(view.getContext(), [&id](const app::Lyrane& model) {
        const auto found = model.automatableParams.find(id);
        return found == model.automatableParams.end() ? id : found->second.group + " / " + found->second.label;
    });
    return juce::String::fromUTF8(label.c_str());
}

// Lets the mouse through to the automation area while it is shown, so it stays usable in arm mode.
// A drag begun on the layer still reports here when released over that area.
bool ArmLayer::hitTest(int x, int y) {
    if (!view.isAutomationShown()) return true;
    return !view.visibleAutomationArea().contains(x, y);
}

void ArmLayer::paintOutline(juce::Graphics& g, juce::Component& candidate) {
    const auto visible = visibleBounds(candidate);
    if (visible.isEmpty()) return;
    const juce::Graphics::ScopedSaveState saved(g);
    // Keeps the outline of a partly scrolled control from running across its surroundings; the
    // saved state lifts the clip again on return.
    g.reduceClipRegion(visible.expanded(kOutlineClip));
    const auto full = getLocalArea(&candidate, candidate.getLocalBounds()).toFloat();
    const bool knob = isKnob(candidate);
    // The inset is capped at half the size so a tiny knob does not turn it inside out.
    const auto outline = knob ? full.reduced(std::min(1.0f, full.getWidth() / 2), std::min(1.0f, full.getHeight() / 2))
                              : full.expanded(3);
    // A held control gets the thicker line, but green for an existing lane takes precedence over
    // its colour.
    const bool held = &candidate == source;
    const bool hasLane = withLane.count(autoIdOf(&candidate)) > 0;
    g.setColour(hasLane ? Palette::green : Palette::title.withAlpha(held ? 1.0f : 0.75f));
    g.drawRoundedRectangle(outline, kArmCorner, held ? 2.5f : 1.5f);
}

// Needs a source; paint calls it only with one set and a drag under way.
void ArmLayer::paintBubble(juce::Graphics& g) {
    const juce::String text = dragLabel(autoIdOf(source));
    const juce::Font font = makeFont(kBubbleFont, true);
    const auto bubble = juce::Rectangle<int>(mousePos.x + kBubbleDx, mousePos.y + kBubbleDy,
                                             font.getStringWidth(text) + kBubblePadding, kBubbleHeight)
                            .toFloat();
    g.setColour(Palette::accentDeep);
    g.fillRoundedRectangle(bubble, kBubbleCorner);
    g.setColour(Palette::accent);
    g.drawRoundedRectangle(bubble, kBubbleCorner, 1);
    g.setColour(juce::Colours::white);
    g.setFont(font);
    g.drawText(text, bubble, juce::Justification::centred, true);
}

void ArmLayer::paint(juce::Graphics& g) {
    // Collected anew on each paint, so scrolled, shown or hidden controls are taken into account.
    for (juce::Component* candidate : candidates()) paintOutline(g, *candidate);
    if (view.isAutomationShown()) {
        const auto area = view.visibleAutomationArea();
        const auto drop = area.reduced(std::min(1, area.getWidth() / 2), std::min(1, area.getHeight() / 2));
        const bool over = source != nullptr && drop.contains(mousePos);
        g.setColour(Palette::accent.withAlpha(over ? 0.9f : 0.45f));
        g.drawRoundedRectangle(drop.toFloat(), kDropCorner, 2);
    }
    if (source != nullptr && dragging) paintBubble(g);
}

void ArmLayer::mouseDown(const juce::MouseEvent& event) {
    mousePos = pressPos = event.getPosition();
    dragging = false;
    source = nullptr;
    // The first control under the pointer decides. One that already has a lane takes the press but
    // is not picked up, and arm mode stays on; only a press beside all controls ends it.
    for (juce::Component* candidate : candidates()) {
        if (!hitBox(*candidate).contains(mousePos)) continue;
        if (withLane.count(autoIdOf(candidate)) == 0) {
            source = candidate;
            repaint();
        }
        return;
    }
    view.setArmMode(false);
}

void ArmLayer::mouseDrag(const juce::MouseEvent& event) {
    if (source == nullptr) return;
    mousePos = event.getPosition();
    // Once set, this stays set until the next press, even if the pointer returns to where it
    // started.
    if (mousePos.getDistanceFrom(pressPos) > kArmDragThreshold) dragging = true;
    repaint();
}

void ArmLayer::mouseUp(const juce::MouseEvent& event) {
    if (source == nullptr) return;
    mousePos = event.getPosition();
    // Both ids are read while the source is still known; it is cleared before the drop changes the
    // model.
    const std::string id = autoIdOf(source);
    const std::string secondId = propertyText(*source, "autoId2");
    source = nullptr;
    repaint();
    // A press without a real drag changes nothing and leaves arm mode on, while a drag released
    // outside the area ends it.
    if (!dragging) return;
    if (view.isAutomationShown() && view.visibleAutomationArea().contains(mousePos))
        dropOnAutomation(id, secondId);
    else
        view.setArmMode(false);
}

void ArmLayer::dropOnAutomation(const std::string& id, const std::string& secondId) {
    // A control with a second parameter, such as one with an "autoId2" property, gets both lanes
    // within the same model action.
    act(view.getContext(), [&](app::Lyrane& model) {
        model.addLane(id);
        if (!secondId.empty()) model.addLane(secondId);
    });
}

void ArmLayer::mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) {
    juce::Viewport& viewport = view.getViewport();
    // The layer catches the wheel over the page, so it hands the event on in the viewport's
    // coordinates and then repaints, since the controls under the outlines may have moved.
    viewport.mouseWheelMove(event.getEventRelativeTo(&viewport), wheel);
    repaint();
}

}  // namespace lr8::gui

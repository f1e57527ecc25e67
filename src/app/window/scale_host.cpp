/*
 * Owns the main view and keeps its scale, height and position matched to the display and window. A
 * fit chooses scale and height, sizes the host and window, then places the view; a plain resize of
 * the host only places it again. Setting sizes calls back into the same methods, so the two flags
 * stop a fit or a placement from starting inside itself.
 */
#include "app/window/scale_host.h"

#include "app/window/scale_fit.h"
#include "gui/look/view_colours.h"

namespace lr8::app {

namespace {
// Assumed window frame until the window has a native peer that knows its own.
const juce::BorderSize<int> kDefaultFrame(28, 0, 0, 0);
}  // namespace

ScaleHost::ScaleHost(std::unique_ptr<juce::Component> view) : hosted(std::move(view)) {
    setOpaque(true);
    addAndMakeVisible(*hosted);
    setSize(hosted->getWidth(), hosted->getHeight());
    fitToDisplay();
}

// reset() empties the pointer before it deletes the view, so a callback during the deletion finds
// no view and returns.
ScaleHost::~ScaleHost() { hosted.reset(); }

void ScaleHost::childBoundsChanged(juce::Component* child) {
    // The view's own size changed (the automation panel, the fit's height);
    // its placement here is no reason to fit again.
    if (child == hosted.get() && !placing) fitToDisplay();
}

void ScaleHost::paint(juce::Graphics& g) { g.fillAll(gui::ViewColours::pageFill); }

void ScaleHost::placeView() {
    if (!hosted || placing) return;
    const juce::ScopedValueSetter<bool> guard(placing, true);
    const ViewPlace place =
        placeViewInArea({getWidth(), getHeight()}, {hosted->getWidth(), hosted->getHeight()}, fitScale);
    // Smaller than fitScale when the window came out too small for the fit; fitScale is kept so
    // that a later, larger size can return to it.
    scaleFactor = place.scale;
    const juce::AffineTransform transform =
        juce::AffineTransform::scale(static_cast<float>(place.scale))
            .translated(static_cast<float>(place.offset.x), static_cast<float>(place.offset.y));
    // The offset lives in the transform alone; a position of its own would be added to it.
    hosted->setTopLeftPosition(0, 0);
    hosted->setTransform(transform.isIdentity() ? juce::AffineTransform() : transform);
}

void ScaleHost::fitToDisplay() {
    if (fitting || !hosted) return;
    const juce::ScopedValueSetter<bool> guard(fitting, true);

    juce::Component* top = getTopLevelComponent();
    const bool inWindow = top != nullptr && top != this;
    const juce::Displays& displays = juce::Desktop::getInstance().getDisplays();
    // Outside a window, as during construction, there are no screen bounds to go by, so the
    // primary display stands in.
    const juce::Displays::Display* display =
        inWindow ? displays.getDisplayForRect(top->getScreenBounds()) : displays.getPrimaryDisplay();
    if (display == nullptr) return;

    juce::BorderSize<int> frame = kDefaultFrame;
    if (inWindow)
        if (auto* peer = top->getPeer())
            if (const auto peerFrame = peer->getFrameSizeIfPresent()) frame = *peerFrame;

    const ScaleFit fit = fitViewToArea(display->userArea, frame, hosted->getWidth());
    // Reaches childBoundsChanged, whose new call to this method ends at the fitting flag.
    if (fit.viewHeight != hosted->getHeight()) hosted->setSize(hosted->getWidth(), fit.viewHeight);
    // Set before setSize below, because resized() places the view with it.
    fitScale = fit.scale;

    // Taken before the host changes size, since the window may follow its content; the new bounds
    // are then centred on the old middle.
    const juce::Point<int> centre = inWindow ? top->getBounds().getCentre() : juce::Point<int>();
    // A 1600 x 896 view at 0.75 makes the host 1200 x 672.
    setSize(juce::roundToInt(hosted->getWidth() * fit.scale), juce::roundToInt(hosted->getHeight() * fit.scale));
    if (inWindow && top->isOnDesktop())
        top->setBounds(keepInside(top->getBounds().withCentre(centre), display->userArea));
    // Whatever size the window took, or kept where the manager holds it.
    placeView();
}

}  // namespace lr8::app

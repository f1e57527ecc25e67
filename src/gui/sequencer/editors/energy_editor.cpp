/*
 * Draws two sixteen-value curves as bars around a middle line and turns presses and drags on them
 * into edits of the model. A point travels from the mouse handlers through the plot's mapping to a
 * position and a value, then to the model, and reload brings the stored result back into the
 * copies that paint reads. The shape buttons take the same way out and back. One tab flag decides
 * which curve is edited and drawn, and the range lo to hi limits editing and fades the columns
 * outside it.
 */
#include "gui/sequencer/editors/energy_editor.h"

#include <algorithm>
#include <cmath>

#include "gui/kit/model_access.h"
#include "gui/look/fonts.h"
#include "gui/look/style_setters.h"
#include "gui/look/view_colours.h"
#include "session/lyrane.h"

namespace lr8::gui {

namespace {

constexpr int kPositions = 16;
constexpr int kEdgeBand = 6;  // px above and below the plot that still edit
constexpr double kMotifValue = 50;

const juce::Colour kCaption = ViewColours::readout;
const juce::Colour kPlotFill = ViewColours::curvePlot;
const juce::Colour kMotifBar = ViewColours::curveMotifBar;
const juce::Colour kUpBar = ViewColours::sky;
const juce::Colour kDownBar = ViewColours::curveDownBar;
const juce::Colour kFlatBar = ViewColours::curveFlat;
const juce::Colour kMiddleLine = ViewColours::curveFlat;
constexpr float kOutOfRangeAlpha = 0.25f;
constexpr float kOutOfRangeLabelAlpha = 0.45f;

constexpr std::array<const char*, 2> kTabTexts{"Energy", "Groove"};
constexpr std::array<const char*, 4> kShapeTexts{"Flat", "Rise", "Fall", "Arch"};
// Names handed to the model, matched by index to the button texts above, so the two lists must
// keep the same order.
constexpr std::array<const char*, 4> kShapeNames{"flat", "rise", "fall", "arch"};

juce::Colour barColour(bool motif, double value) {
    if (motif) return kMotifBar;
    if (value > kMotifValue) return kUpBar;
    if (value < kMotifValue) return kDownBar;
    return kFlatBar;
}

}  // namespace

std::optional<EnergyPlot::Edit> EnergyPlot::editAt(juce::Point<int> point, int lo, int hi) const {
    const int x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    // Holding w to at least 0 makes this test reject every point of a plot without width, so the
    // division by w below never meets zero.
    if (point.x < x || point.x >= x + std::max(w, 0) || point.y < y - kEdgeBand || point.y >= y + h + kEdgeBand)
        return std::nullopt;
    if (h <= 0) return std::nullopt;  // a plot squeezed flat has no values to give
    // At the editor's default size the plot is 442 px wide: a point 100 px in gives 100 * 16 / 442
    // = 3, thus position 4.
    const int position = std::clamp((point.x - x) * kPositions / w, 0, kPositions - 1) + 1;
    // lo itself is refused because its value is fixed; with lo equal to hi nothing can be edited.
    if (position <= lo || position > hi) return std::nullopt;
    // With a height of 128, a point 32 px below the top gives 75; the clamp turns the edge band
    // into exactly 100 above the plot and 0 below it.
    const double value = std::clamp((1.0 - static_cast<double>(point.y - y) / h) * 100.0, 0.0, 100.0);
    return Edit{position, value};
}

EnergyEditor::EnergyEditor(ViewContext* ctx) : context(ctx) {
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        tabs[i].setButtonText(kTabTexts[i]);
        styleRole(tabs[i], ButtonRole::toggle, 10.0);
        tabs[i].onClick = [this, i] { chooseTab(i == 1); };
        addAndMakeVisible(tabs[i]);
    }
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        shapes[i].setButtonText(kShapeTexts[i]);
        styleRole(shapes[i], ButtonRole::raised, 10.0);
        shapes[i].onClick = [this, i] { applyShape(kShapeNames[i]); };
        addAndMakeVisible(shapes[i]);
    }
    tabs[0].setToggleState(true, juce::dontSendNotification);
    tabs[1].setToggleState(false, juce::dontSendNotification);
    // setSize calls resized at once, which places the buttons and sets the rectangle that plot()
    // hands out.
    setSize(kWidth, kHeight);
    reload();
}

void EnergyEditor::reload() {
    Curve e{}, gr{};
    int loopLo = 1, loopHi = 16;
    read(*context, [&](const app::Lyrane& model) {
        e = model.devEnergy;
        gr = model.devGroove;
        loopLo = static_cast<int>(model.loopLo);
        loopHi = static_cast<int>(model.loopHi);
    });
    setCurves(e, gr, loopLo, loopHi);
}

void EnergyEditor::setCurves(const Curve& energyValues, const Curve& grooveValues, int loopLo, int loopHi) {
    const int newLo = std::clamp(loopLo, 1, kPositions);
    // hi never falls below lo: a loop of 5 to 3 becomes 5 to 5, which leaves the motif alone and
    // nothing to drag.
    const int newHi = std::max(newLo, std::min(loopHi, kPositions));
    if (energyValues == energy && grooveValues == groove && newLo == lo && newHi == hi) return;
    energy = energyValues;
    groove = grooveValues;
    lo = newLo;
    hi = newHi;
    repaint();
}

void EnergyEditor::editAt(juce::Point<int> point) {
    const std::optional<EnergyPlot::Edit> edit = plot().editAt(point, lo, hi);
    if (!edit) return;
    const bool onGroove = grooveTab;
    act(*context, [&](app::Lyrane& model) {
        if (onGroove)
            model.setGroovePoint(edit->position, edit->value);
        else
            model.setEnergyPoint(edit->position, edit->value);
    });
    // Fetches what the model stored, since the bars come from the local copies and would otherwise
    // keep their old height until the next refresh.
    reload();
}

void EnergyEditor::chooseTab(bool groove) {
    grooveTab = groove;
    // dontSendNotification keeps these calls from running the buttons' onClick, which leads back
    // here.
    tabs[0].setToggleState(!grooveTab, juce::dontSendNotification);
    tabs[1].setToggleState(grooveTab, juce::dontSendNotification);
    repaint();
}

void EnergyEditor::applyShape(const char* shape) {
    const std::string name(shape);
    const bool onGroove = grooveTab;
    act(*context, [&](app::Lyrane& model) {
        if (onGroove)
            model.shapeGrooveCurve(name);
        else
            model.shapeEnergyCurve(name);
    });
    reload();
}

void EnergyEditor::resized() {
    const int width = getWidth();
    for (std::size_t i = 0; i < shapes.size(); ++i)
        shapes[i].setBounds(static_cast<int>(i) * 52 + width - 220, 8, 48, 20);
    for (std::size_t i = 0; i < tabs.size(); ++i) tabs[i].setBounds(static_cast<int>(i) * 66 + 14, 8, 62, 20);
    plotX = 14;
    plotY = 44;
    plotW = width - 28;
    plotH = getHeight() - 68;
}

void EnergyEditor::paint(juce::Graphics& g) {
    g.fillAll(juce::Colours::white);
    paintCaptions(g);
    g.setColour(kPlotFill);
    g.fillRoundedRectangle(plot().area.toFloat(), 6.0f);
    paintBars(g);
    const float mid = static_cast<float>(plot().middle());
    g.setColour(kMiddleLine);
    g.drawLine(static_cast<float>(plotX), mid, static_cast<float>(plotX + plotW), mid);
}

void EnergyEditor::paintCaptions(juce::Graphics& g) const {
    g.setColour(kCaption);
    g.setFont(makeFont(11.5f, false).italicised());
    g.drawText("P" + juce::String(lo) + "-" + juce::String(hi), juce::Rectangle<int>(150, 8, 60, 20),
               juce::Justification::centredLeft);
    g.setFont(makeFont(9.5f, false).italicised());
    const char* hint = grooveTab ? "50 = as the motif   up: more syncopated   down: plainer"
                                 : "50 = as the motif   up: more intense   down: calmer";
    g.drawText(hint, juce::Rectangle<int>(14, 28, 400, 12), juce::Justification::centredLeft);
}

void EnergyEditor::paintBars(juce::Graphics& g) const {
    const EnergyPlot geometry = plot();
    const Curve& curve = grooveTab ? groove : energy;
    const double colW = geometry.columnWidth();
    const double mid = geometry.middle();
    g.setFont(makeFont(9.0f, true));
    for (int j = 1; j <= kPositions; ++j) {
        const double x = (j - 1) * colW + plotX;
        const bool inRange = j >= lo && j <= hi;
        const bool motif = j == lo;
        // The motif's column shows 50 whatever the curve holds at that index.
        const double value = motif ? kMotifValue : curve[static_cast<std::size_t>(j - 1)];
        const double y = geometry.yOf(value);
        const juce::Colour colour = barColour(motif, value);
        g.setColour(inRange ? colour : colour.withMultipliedAlpha(kOutOfRangeAlpha));
        // Bars grow from the middle line: in a plot of height 128, 75 reaches 32 px up and 25
        // reaches 32 px down. A value of 50 has no height and is drawn 2 px high so that it can
        // still be seen.
        g.fillRoundedRectangle(static_cast<float>(x + 3), static_cast<float>(std::min(mid, y)),
                               static_cast<float>(colW - 6), static_cast<float>(std::max(std::abs(mid - y), 2.0)),
                               2.0f);
        g.setColour(inRange ? kCaption : kCaption.withMultipliedAlpha(kOutOfRangeLabelAlpha));
        const juce::String label = (motif && inRange) ? juce::String("M") : juce::String(j);
        g.drawText(label, juce::Rectangle<float>(static_cast<float>(x), static_cast<float>(plotY + plotH + 2),
                                                 static_cast<float>(colW), 12.0f),
                   juce::Justification::centred);
    }
}

void EnergyEditor::mouseDown(const juce::MouseEvent& e) { editAt(e.getPosition()); }

// Each drag event edits the column under the pointer, not the one first pressed, so a sweep draws
// across several positions.
void EnergyEditor::mouseDrag(const juce::MouseEvent& e) { editAt(e.getPosition()); }

}  // namespace lr8::gui

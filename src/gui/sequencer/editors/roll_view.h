#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/sequencer/editors/drawn_note.h"
#include "gui/sequencer/editors/roll_geometry.h"
#include "gui/sequencer/position_states.h"
#include "gui/view_context.h"
#include "model/pattern.h"

namespace lr8::app {
class Lyrane;
}

namespace lr8::gui {

// The piano roll: the notes of the pattern the editors work on, one row per
// semitone over sixteen step columns. Draws only its own copies of the model;
// every edit is one call into the application object under its lock.
// Message thread only.
class RollView : public juce::Component {
public:
    using DrawnNote = gui::DrawnNote;
    static constexpr const char* kComponentName = "roll";

    explicit RollView(const ViewContext& context);

    // Called by the panel's refresh pass with the model lock held; force says
    // the model may have been edited since the last call. Without it the roll
    // copies the notes again only when another pattern is shown or its note
    // count or division moved, and otherwise moves only its playhead.
    void refreshFromModel(const app::Lyrane& model, bool force, PositionStates& states);

    // The note under a point and whether that is its size handle.
    const DrawnNote* noteAt(juce::Point<int> position, bool& nearEnd) const;

    // What the velocity lane draws from, and the roll's pixel arithmetic.
    const std::vector<DrawnNote>& drawnNotes() const { return notes; }
    RollGeometry geometry() const { return {getWidth(), getHeight(), topPitch}; }
    int topRowPitch() const { return topPitch; }
    // A pure view setting: the pitch of the top row, held to the roll's range.
    void setTopPitch(int pitch);
    bool divLocked() const { return divOn; }

    void paint(juce::Graphics& g) override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    bool keyPressed(const juce::KeyPress& key) override;

private:
    // Refresh steps.
    bool needsRebuild(const model::Pattern* pattern, bool force) const;
    void rebuild(const app::Lyrane& model, const model::Pattern* pattern);
    void readKey(const app::Lyrane& model, const model::Pattern* pattern);
    void placePitchRange(const app::Lyrane& model);

    // Painting steps.
    void paintRows(juce::Graphics& g, const RollGeometry& geo) const;
    void paintColumns(juce::Graphics& g, const RollGeometry& geo) const;
    void paintPlayhead(juce::Graphics& g, const RollGeometry& geo) const;
    void paintNote(juce::Graphics& g, const RollGeometry& geo, const DrawnNote& drawn) const;
    void paintMessages(juce::Graphics& g) const;
    bool keyIsChromatic() const;

    std::vector<DrawnNote> notes;
    double loopStart = 1;
    double loopLength = 16;
    double playStep = -1;
    std::array<bool, 12> inKey{true, true, true, true, true, true, true, true, true, true, true, true};
    double seenDensity = 100;
    double seenSeed = 1;
    double seenDiv = 0;
    std::int64_t seenNoteCount = 0;
    const model::Pattern* seenPattern = nullptr;  // identity only
    bool divOn = false;
    bool originalChanged = false;
    int setIndex = 0;
    std::string positionKey;
    int topPitch = 74;
    const ViewContext* context;
    juce::Point<int> pressPos;
    bool dragging = false;
};

}  // namespace lr8::gui

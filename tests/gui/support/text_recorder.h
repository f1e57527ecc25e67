#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <vector>

namespace lr8::gui {

// One text as it reached the screen: a run of glyphs drawn one after another
// in one font on one baseline, in the recorder's coordinates.
struct DrawnText {
    juce::String characters;      // the glyphs in order, a space where words part
    juce::Font font;              // as drawn, its height in recorder pixels
    juce::Rectangle<float> ink;   // the union of the glyphs' outlines
    juce::Rectangle<float> line;  // from ascent to descent, first to last advance
    int order = 0;                // paint order among texts and marks
    bool cut = false;             // some glyph reaches out of the clip region
};

// Anything else painted with a visible fill: its bounds, clipped, and for a
// path its shape (a ring drawn around a text covers only its own stroke).
struct DrawnMark {
    juce::Rectangle<float> box;
    int order = 0;
    std::optional<juce::Path> shape;

    // Whether it covers some of `area`, tried on a grid of points across it.
    bool covers(juce::Rectangle<float> area) const;
};

// A graphics context that paints nothing and remembers every text and mark
// drawn into it, with the transforms and clipping of a real one applied, so a
// whole component tree can be painted into it and its texts examined.
class TextRecorder : public juce::LowLevelGraphicsContext {
public:
    explicit TextRecorder(juce::Rectangle<int> area);

    const std::vector<DrawnText>& texts() const { return drawnTexts; }
    const std::vector<DrawnMark>& marks() const { return drawnMarks; }

    bool isVectorDevice() const override { return false; }
    void setOrigin(juce::Point<int> origin) override;
    void addTransform(const juce::AffineTransform& transform) override;
    float getPhysicalPixelScaleFactor() override { return 1.0f; }
    bool clipToRectangle(const juce::Rectangle<int>& area) override;
    bool clipToRectangleList(const juce::RectangleList<int>& areas) override;
    void excludeClipRectangle(const juce::Rectangle<int>& area) override;
    void clipToPath(const juce::Path& path, const juce::AffineTransform& transform) override;
    void clipToImageAlpha(const juce::Image& image, const juce::AffineTransform& transform) override;
    bool clipRegionIntersects(const juce::Rectangle<int>& area) override;
    juce::Rectangle<int> getClipBounds() const override;
    bool isClipEmpty() const override { return current().clip.isEmpty(); }
    void saveState() override;
    void restoreState() override;
    void beginTransparencyLayer(float opacity) override;
    void endTransparencyLayer() override { restoreState(); }
    void setFill(const juce::FillType& fill) override { current().fill = fill; }
    void setOpacity(float opacity) override { current().opacity = opacity; }
    void setInterpolationQuality(juce::Graphics::ResamplingQuality) override {}
    void fillRect(const juce::Rectangle<int>& area, bool) override { mark(area.toFloat(), {}); }
    void fillRect(const juce::Rectangle<float>& area) override { mark(area, {}); }
    void fillRectList(const juce::RectangleList<float>& areas) override { mark(areas.getBounds(), {}); }
    void fillPath(const juce::Path& path, const juce::AffineTransform& transform) override;
    void drawImage(const juce::Image& image, const juce::AffineTransform& transform) override;
    void drawLine(const juce::Line<float>& line) override;
    void setFont(const juce::Font& font) override { current().font = font; }
    const juce::Font& getFont() override { return current().font; }
    void drawGlyph(int glyphNumber, const juce::AffineTransform& transform) override;

private:
    struct State {
        juce::AffineTransform transform;
        juce::RectangleList<int> clip;
        juce::FillType fill;
        float opacity = 1.0f;
        juce::Font font;
    };
    State& current() { return states.back(); }
    const State& current() const { return states.back(); }
    juce::Rectangle<int> toDevice(juce::Rectangle<int> area) const;
    juce::Rectangle<float> toDevice(juce::Rectangle<float> area) const;
    bool fillIsVisible() const;
    // Records a fill over `area` (user space, further transformed by `extra`).
    void mark(juce::Rectangle<float> area, const juce::AffineTransform& extra);

    std::vector<State> states;
    std::vector<DrawnText> drawnTexts;
    std::vector<DrawnMark> drawnMarks;
    bool textOpen = false;  // the last drawing was a glyph: the next may extend its text
    int nextOrder = 0;
};

}  // namespace lr8::gui

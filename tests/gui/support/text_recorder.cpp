/*
 * Turns drawing calls into two lists, texts and marks, numbered from one counter so that their
 * paint order can be compared. Calls work on the top of a stack of states, whose transform maps
 * user space to the recorder's coordinates and whose clip is already in those coordinates. Glyphs
 * join the last text while textOpen holds; a mark or a restored state closes it, and the next
 * recorded glyph starts a new one.
 */
#include "gui/support/text_recorder.h"

#include <cmath>

namespace lr8::gui {

namespace {

// A glyph further right than this share of the font's height past the last
// one starts a new text; a gap wider than the second is a space. A glyph may
// also stand up to the third share left of where the last one's advance ends:
// a kerned pair ("PA", "LY", "y.") is still one text.
constexpr float kWordGapLimit = 0.7f;
constexpr float kSpaceGap = 0.15f;
constexpr float kKerningLimit = 0.2f;
// Anti-aliasing lets a glyph's outline pass its clip by this much unseen.
constexpr float kClipTolerance = 0.5f;

// Sizes match within 0.01 because drawn heights come out of a scaled transform, where rounding
// could otherwise split a text.
bool sameFont(const juce::Font& a, const juce::Font& b) {
    return a.getTypefaceName() == b.getTypefaceName() && a.getTypefaceStyle() == b.getTypefaceStyle() &&
           std::abs(a.getHeight() - b.getHeight()) < 0.01f &&
           std::abs(a.getHorizontalScale() - b.getHorizontalScale()) < 0.01f;
}

}  // namespace

// The stack needs this first state, since current() reads its top without a check.
TextRecorder::TextRecorder(juce::Rectangle<int> area) {
    State first;
    first.clip = juce::RectangleList<int>(area);
    states.push_back(first);
}

juce::Rectangle<int> TextRecorder::toDevice(juce::Rectangle<int> area) const {
    const juce::AffineTransform& t = current().transform;
    // A plain shift is rounded and keeps the size: 10.4 moves x from 5 to 15. Other transforms
    // grow the area to whole pixels.
    if (t.isOnlyTranslation())
        return area.translated(juce::roundToInt(t.getTranslationX()), juce::roundToInt(t.getTranslationY()));
    return area.toFloat().transformedBy(t).getSmallestIntegerContainer();
}

juce::Rectangle<float> TextRecorder::toDevice(juce::Rectangle<float> area) const {
    return area.transformedBy(current().transform);
}

void TextRecorder::setOrigin(juce::Point<int> origin) {
    // The new origin applies before the transform in force: under a scale of 2, an origin of (10,
    // 0) moves drawing 20 pixels right.
    current().transform = juce::AffineTransform::translation(origin).followedBy(current().transform);
}

void TextRecorder::addTransform(const juce::AffineTransform& transform) {
    current().transform = transform.followedBy(current().transform);
}

bool TextRecorder::clipToRectangle(const juce::Rectangle<int>& area) {
    current().clip.clipTo(toDevice(area));
    return !current().clip.isEmpty();
}

bool TextRecorder::clipToRectangleList(const juce::RectangleList<int>& areas) {
    juce::RectangleList<int> device;
    // The areas are gathered first, because clipping to them one by one would leave only their
    // intersection.
    for (const juce::Rectangle<int>& area : areas) device.add(toDevice(area));
    current().clip.clipTo(device);
    return !current().clip.isEmpty();
}

void TextRecorder::excludeClipRectangle(const juce::Rectangle<int>& area) { current().clip.subtract(toDevice(area)); }

void TextRecorder::clipToPath(const juce::Path& path, const juce::AffineTransform& transform) {
    // The clip holds whole-pixel rectangles, so a path narrows it to its bounding box and not to
    // its outline.
    current().clip.clipTo(
        path.getBoundsTransformed(transform.followedBy(current().transform)).getSmallestIntegerContainer());
}

void TextRecorder::clipToImageAlpha(const juce::Image& image, const juce::AffineTransform& transform) {
    current().clip.clipTo(image.getBounds()
                              .toFloat()
                              .transformedBy(transform.followedBy(current().transform))
                              .getSmallestIntegerContainer());
}

bool TextRecorder::clipRegionIntersects(const juce::Rectangle<int>& area) {
    return current().clip.intersectsRectangle(toDevice(area));
}

juce::Rectangle<int> TextRecorder::getClipBounds() const {
    // The clip is stored in recorder coordinates, so the inverse transform takes it back to the
    // caller's user space.
    return current()
        .clip.getBounds()
        .toFloat()
        .transformedBy(current().transform.inverted())
        .getSmallestIntegerContainer();
}

void TextRecorder::saveState() {
    const State copy = current();
    states.push_back(copy);
}

void TextRecorder::restoreState() {
    // The first state stays even after an unmatched restore, so current() remains valid.
    if (states.size() > 1) states.pop_back();
    textOpen = false;
}

void TextRecorder::beginTransparencyLayer(float opacity) {
    saveState();
    current().opacity *= opacity;
}

bool TextRecorder::fillIsVisible() const {
    const juce::FillType& fill = current().fill;
    if (current().opacity <= 0.0f || fill.getOpacity() <= 0.0f) return false;
    // A gradient or image fill with some opacity counts as visible whatever its own colours are.
    return !fill.isColour() || fill.colour.getAlpha() > 0;
}

void TextRecorder::mark(juce::Rectangle<float> area, const juce::AffineTransform& extra) {
    // Even a fill that is invisible or clipped away ends the open text.
    textOpen = false;
    if (!fillIsVisible()) return;
    const juce::Rectangle<float> box =
        area.transformedBy(extra.followedBy(current().transform)).getIntersection(current().clip.getBounds().toFloat());
    if (box.isEmpty()) return;
    drawnMarks.push_back({box, nextOrder++, std::nullopt});
}

void TextRecorder::fillPath(const juce::Path& path, const juce::AffineTransform& transform) {
    mark(path.getBoundsTransformed(transform), {});
    if (drawnMarks.empty() || drawnMarks.back().order != nextOrder - 1) return;
    // The shape is kept in recorder coordinates like the box, so covers can test one point against
    // both.
    juce::Path shape(path);
    shape.applyTransform(transform.followedBy(current().transform));
    drawnMarks.back().shape = std::move(shape);
}

bool DrawnMark::covers(juce::Rectangle<float> area) const {
    if (!box.intersects(area)) return false;
    if (!shape) return true;
    constexpr int kColumns = 8, kRows = 4;
    // Nine columns by five rows, edges included: an area 80 by 16 is tried every 10 pixels across
    // and every 4 down.
    for (int column = 0; column <= kColumns; ++column)
        for (int row = 0; row <= kRows; ++row) {
            const juce::Point<float> point(area.getX() + area.getWidth() * static_cast<float>(column) / kColumns,
                                           area.getY() + area.getHeight() * static_cast<float>(row) / kRows);
            // The box is clipped but the shape is not, so a point must lie in both to count as
            // painted.
            if (box.contains(point) && shape->contains(point)) return true;
        }
    return false;
}

void TextRecorder::drawImage(const juce::Image& image, const juce::AffineTransform& transform) {
    mark(image.getBounds().toFloat(), transform);
}

void TextRecorder::drawLine(const juce::Line<float>& line) {
    // Without the half unit on each side, a horizontal or vertical line would have an empty box
    // and mark would drop it.
    mark(juce::Rectangle<float>(line.getStart(), line.getEnd()).expanded(0.5f), {});
}

void TextRecorder::drawGlyph(int glyphNumber, const juce::AffineTransform& transform) {
    const State& state = current();
    if (!fillIsVisible()) return;
    const juce::AffineTransform full = transform.followedBy(state.transform);
    // The lengths of the transformed axes give the scale even under rotation: a font of height 10
    // under a scale of 2 is recorded as 20.
    const float scaleX = std::hypot(full.mat00, full.mat10);
    const float scaleY = std::hypot(full.mat01, full.mat11);
    const juce::Font font = state.font.withHeight(state.font.getHeight() * scaleY);
    const float height = font.getHeight();

    juce::Path outline;
    state.font.getTypefacePtr()->getOutlineForGlyph(glyphNumber, outline);
    // Typeface outlines are in units of the font height, so they are scaled up before the drawing
    // transform applies.
    const juce::Rectangle<float> ink = outline.getBoundsTransformed(
        juce::AffineTransform::scale(state.font.getHeight() * state.font.getHorizontalScale(), state.font.getHeight())
            .followedBy(full));
    if (!state.clip.intersectsRectangle(ink.getSmallestIntegerContainer())) return;
    const bool cut = !state.clip.containsRectangle(ink.reduced(kClipTolerance).getSmallestIntegerContainer());

    // The glyph number is taken as the character code, which is what makes the recorded text
    // readable.
    const juce::String character = juce::String::charToString(static_cast<juce::juce_wchar>(glyphNumber));
    const float advance = state.font.getStringWidthFloat(character) * scaleX;
    const float x = full.getTranslationX(), baseline = full.getTranslationY();
    const juce::Rectangle<float> line(x, baseline - font.getAscent(), advance, height);

    if (textOpen && !drawnTexts.empty()) {
        DrawnText& last = drawnTexts.back();
        // For a height of 20, a gap between -4 and 3 joins directly, one between 3 and 14 joins
        // with a space, and a larger one starts a new text.
        const float gap = x - last.line.getRight();
        if (sameFont(last.font, font) && std::abs(last.line.getY() - line.getY()) < 0.5f &&
            gap > -kKerningLimit * height &&
            gap < kWordGapLimit * height) {
            if (gap > kSpaceGap * height) last.characters << " ";
            last.characters << character;
            last.ink = last.ink.isEmpty() ? ink : last.ink.getUnion(ink);
            last.line = last.line.getUnion(line);
            // One cut glyph marks the whole text as cut.
            last.cut = last.cut || cut;
            return;
        }
    }
    // A text keeps the order number of its first glyph; glyphs joined later take none.
    drawnTexts.push_back({character, font, ink, line, nextOrder++, cut});
    textOpen = true;
}

}  // namespace lr8::gui

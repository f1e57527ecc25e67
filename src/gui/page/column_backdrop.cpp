/*
 * Stacks the backdrop pictures down the column in two steps: backdropBands computes where each
 * band lies from the picture sizes and fold flags, and paintColumnBackdrop fills the column and
 * draws the bands it is given. A folded band is still returned, marked as not drawn, so it keeps
 * its place and the plain fill shows through.
 */
#include "gui/page/column_backdrop.h"
#include "gui/look/palette.h"

namespace lr8::gui {

namespace {
constexpr int kTopBand = 634;
constexpr int kFoldedStrip = 20;
const juce::Colour kColumnFill = Light::pale;

enum Picture { Top = 0, Twist = 1, Cauldron = 2, Roll = 3 };
}  // namespace

std::vector<BackdropBand> backdropBands(juce::Rectangle<int> column, FoldFlags folds, const BackdropSizes& sizes) {
    std::vector<BackdropBand> bands;
    float y = static_cast<float>(column.getY());
    for (int i = 0; i < backdrop::kPictures; ++i) {
        if (!sizes[static_cast<size_t>(i)]) continue;
        const juce::Point<int> size = *sizes[static_cast<size_t>(i)];
        const float scale = static_cast<float>(column.getWidth()) / static_cast<float>(size.x);
        const bool folded = (i == Twist && !folds.twist) || (i == Cauldron && !folds.cauldron);
        // The flags are true for an open section. The top band has a fixed height whatever its
        // picture's size; the others follow the column width, so a 1754 by 600 picture in an
        // 877-wide column is scaled by 0.5 and takes 300.
        const float height = i == Top ? kTopBand : folded ? kFoldedStrip : static_cast<float>(size.y) * scale;
        bands.push_back({i, {static_cast<float>(column.getX()), y, static_cast<float>(column.getWidth()), height},
                         !folded});
        y += height;
        // Leaves the unpainted area under the first picture. Without that picture this step is
        // skipped too.
        if (i == Top) y += static_cast<float>(voiceChipHeight(folds));
    }
    return bands;
}

void paintColumnBackdrop(juce::Graphics& g, juce::Rectangle<int> column, FoldFlags folds,
                         const std::array<juce::Image, backdrop::kPictures>& pictures) {
    const juce::Graphics::ScopedSaveState saved(g);
    g.reduceClipRegion(column);
    g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
    g.setColour(juce::Colour(kColumnFill));
    g.fillRect(column);
    BackdropSizes sizes;
    for (size_t i = 0; i < pictures.size(); ++i)
        if (pictures[i].isValid()) sizes[i] = juce::Point<int>(pictures[i].getWidth(), pictures[i].getHeight());
    for (const BackdropBand& band : backdropBands(column, folds, sizes)) {
        if (!band.drawn) continue;
        const juce::Image& picture = pictures[static_cast<size_t>(band.picture)];
        const float scale = band.area.getWidth() / static_cast<float>(picture.getWidth());
        // Clip regions only ever shrink, so each band restores the state; otherwise the second
        // band would be confined to the first one's area. The clip is rounded outwards because
        // band edges can fall between pixels.
        const juce::Graphics::ScopedSaveState bandState(g);
        g.reduceClipRegion(band.area.getSmallestIntegerContainer());
        g.drawImageTransformed(picture, juce::AffineTransform::scale(scale).translated(band.area.getPosition()));
    }
}

}  // namespace lr8::gui

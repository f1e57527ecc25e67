/*
 * Paints buttons whose face is a stored picture. The id selects a pair of pictures; the button
 * state then decides which of the two is shown and how opaque it is, and a few ids get text, a
 * lamp or a confirmation plate drawn on top. White copies used for the hover glow are kept in a
 * static map, which is filled on first use without a lock, so painting must stay on one thread.
 */
#include "gui/look/painters/picture_painter.h"

#include "gui/look/fonts.h"
#include "gui/look/painters/painter_shapes.h"
#include "gui/look/palette.h"
#include "gui/look/pictures/picture_table.h"

#include <map>

namespace lr8::gui {

namespace {

constexpr int keepPictureId = 12;
constexpr int mutatePictureId = 14;
constexpr float drawnScale = 0.5f;
const juce::Colour clearPlate{0xffd55b25};
const juce::Colour capturePlate{0xffd75a5a};
const juce::Colour presetsText{0xff4a4a4a};

// `picture` with every pixel white at its own alpha, made once per picture id.
const juce::Image& whiteCopy(int id, const juce::Image& picture) {
    // The key is the id alone, so a later call with another picture for the same id still gets the
    // first copy. References into a std::map survive later insertions, which makes returning one
    // possible.
    static std::map<int, juce::Image> copies;
    auto found = copies.find(id);
    if (found != copies.end()) return found->second;
    juce::Image copy = picture.convertedToFormat(juce::Image::ARGB);
    // Conversion hands back the same shared pixels when the picture is ARGB already. Without this
    // the loop below would whiten the original picture as well.
    copy.duplicateIfShared();
    const juce::Image::BitmapData pixels(copy, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < copy.getHeight(); ++y)
        for (int x = 0; x < copy.getWidth(); ++x)
            pixels.setPixelColour(x, y, juce::Colours::white.withAlpha(pixels.getPixelColour(x, y).getAlpha()));
    return copies.emplace(id, copy).first->second;
}

float pictureOpacity(const ButtonState& state, bool hasAlternate, bool useAlternate, bool hold) {
    // The tests run from strongest to weakest, and the first match decides. A pressed button
    // without an alternate gets 0.8 even under the mouse, while an ordinary one showing its
    // alternate stays at 1.0, since the picture itself shows the state.
    if (!state.enabled) return 0.45f;
    const bool active = state.down || state.on;
    if (active && !hasAlternate) return 0.8f;
    if (state.over && !useAlternate) return 0.92f;
    if (hold && active) return 0.85f;
    return 1.0f;
}

// The red "Sure?" plate of a button asking for a second press.
void paintSurePlate(juce::Graphics& g, int id, juce::Rectangle<float> area) {
    const juce::Rectangle<float> plate = insetRect(area, 3.0f);
    g.setColour(id == clearPictureId ? clearPlate : capturePlate);
    g.fillRoundedRectangle(plate, id == clearPictureId ? plate.getHeight() / 2.0f : 5.0f);
    g.setColour(juce::Colours::white);
    g.setFont(makeFont(13.0f, true));
    g.drawText("Sure?", plate, juce::Justification::centred, false);
}

void paintPresetsLabel(juce::Graphics& g, juce::Rectangle<float> area, bool enabled) {
    const juce::Font font = makeFont(13.0f, false);
    const juce::String text = "Presets";
    const float textWidth = font.getStringWidthFloat(text);
    // The 16 is the gap of 6 plus the arrow's width of 10. Text 48 wide makes a group of 64, so it
    // starts 32 left of the centre.
    const float left = area.getCentreX() - (textWidth + 16.0f) / 2.0f;
    const float middle = area.getCentreY();
    g.setColour(presetsText.withAlpha(enabled ? 1.0f : 0.5f));
    g.setFont(font);
    g.drawText(text, juce::Rectangle<float>(left, area.getY(), textWidth + 2.0f, area.getHeight()),
               juce::Justification::centredLeft, false);
    fillDropArrow(g, left + textWidth + 6.0f, middle - 3.0f, 10.0f, 7.0f);
}

// A lamp (lit with the alternate picture in use) followed by the button text.
void paintLampLabel(juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text, bool lit, bool enabled) {
    const LightPalette& light = lightPalette();
    const float alpha = enabled ? 1.0f : 0.5f;
    const juce::Font font = makeFont(11.5f, true);
    const float textWidth = font.getStringWidthFloat(text);
    const float middle = area.getCentreY() - 0.5f;
    // The 12.5 is the lamp's 7.5 plus a gap of 5 before the text.
    const float left = area.getCentreX() - (textWidth + 12.5f) / 2.0f;
    if (lit) {
        g.setColour(light[7].withAlpha(alpha));
        g.fillEllipse(left, middle - 3.75f, 7.5f, 7.5f);
    } else {
        g.setColour(light[26].withAlpha(alpha));
        // The 1.5 stroke reaches 0.75 beyond the 6-pixel ellipse, so the ring is 7.5 across like
        // the lit lamp and the label does not appear to jump.
        g.drawEllipse(left + 0.75f, middle - 3.0f, 6.0f, 6.0f, 1.5f);
    }
    g.setColour(light[26].withAlpha(alpha));
    g.setFont(font);
    g.drawText(text, juce::Rectangle<float>(left + 12.5f, middle - 8.0f, textWidth + 4.0f, 16.0f),
               juce::Justification::centredLeft, false);
}

}  // namespace

bool isHoldPicture(int id) {
    // The id alone is not enough: without a valid alternate the button is treated as an ordinary
    // picture.
    return (id == keepPictureId || id == mutatePictureId) && pictureTable(id).alternate.isValid();
}

void paintPicture(juce::Graphics& g, int id, const ButtonState& state, juce::Point<float> offset,
                  const juce::String& text) {
    const PicturePair& pair = pictureTable(id);
    const bool hasAlternate = pair.alternate.isValid();
    const bool hold = isHoldPicture(id);
    // Pressing shows the alternate at once, before the toggle state changes.
    const bool useAlternate = hasAlternate && (state.on || state.down || hold);
    const juce::Image& picture = useAlternate ? pair.alternate : pair.normal;
    if (!picture.isValid()) return;

    const auto placed = juce::AffineTransform::scale(drawnScale).translated(offset.x, offset.y);
    g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
    g.setOpacity(pictureOpacity(state, hasAlternate, useAlternate, hold));
    g.drawImageTransformed(picture, placed);
    // The glow is the same shape in white at 0.2 opacity, so transparent parts of the picture stay
    // unlit. It goes away while the button is pressed.
    if (hold && state.over && !state.down && state.enabled) {
        g.setOpacity(0.2f);
        g.drawImageTransformed(whiteCopy(id, picture), placed);
    }
    g.setOpacity(1.0f);

    // The area the picture covers on screen: a 200 by 60 picture at offset (0.5, 0.25) gives a 100
    // by 30 area starting there.
    const juce::Rectangle<float> area(offset.x, offset.y, picture.getWidth() * drawnScale,
                                      picture.getHeight() * drawnScale);
    // The button text acts as the signal here. The match is case-sensitive, and the plate shows
    // its own fixed wording.
    if ((id == clearPictureId || id == capturePictureId) && text.startsWith("SURE")) paintSurePlate(g, id, area);
    if (id == presetsPictureId) paintPresetsLabel(g, area, state.enabled);
    // The lamp follows the picture in use, so it also lights while the button is held down.
    if (id == oscPictureId) paintLampLabel(g, area, text, useAlternate, state.enabled);
}

}  // namespace lr8::gui

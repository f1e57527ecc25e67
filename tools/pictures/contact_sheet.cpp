/*
 * Renders every picture and packs the results in rows on a sheet 1800 pixels wide. Positions are
 * worked out first, because the sheet's height must be known before it can be created and painted.
 */
#include "tools/pictures/contact_sheet.h"

#include "tools/pictures/colours.h"
#include "tools/pictures/painting.h"

namespace lr8::pictures {

namespace {
constexpr int sheetWidth = 1800;
constexpr int margin = 14;
constexpr int captionHeight = 14;
}  // namespace

juce::Image contactSheet(const std::vector<Picture>& pictures) {
    // Lay the pictures out in rows at their drawn size (half their pixels).
    struct Place { juce::Image image; juce::Rectangle<int> area; juce::String name; };
    std::vector<Place> places;
    int x = margin, y = margin, rowHeight = 0;
    for (const Picture& picture : pictures) {
        juce::Image image = render(picture);
        // Halves round up, so a width of 121 is drawn 61 wide.
        const int w = (picture.width + 1) / 2, h = (picture.height + 1) / 2;
        const int cellWidth = juce::jmax(w, 90);
        // The second test stops a picture too wide for the sheet from leaving an empty row above
        // it.
        if (x + cellWidth > sheetWidth - margin && x > margin) {
            x = margin;
            y += rowHeight + captionHeight + margin;
            rowHeight = 0;
        }
        places.push_back({image, {x, y, w, h}, juce::String(picture.path).fromLastOccurrenceOf("/", false, false)});
        x += cellWidth + margin;
        rowHeight = juce::jmax(rowHeight, h);
    }
    // The loop never closes the last row, so its height is added here; an empty list gives 14 + 0
    // + 14 + 14 = 42.
    juce::Image sheet(juce::Image::RGB, sheetWidth, y + rowHeight + captionHeight + margin, true);
    juce::Graphics g(sheet);
    g.fillAll(light(0));
    g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
    for (const Place& place : places) {
        g.drawImage(place.image, place.area.toFloat(), juce::RectanglePlacement::stretchToFit);
        g.setColour(light(5));
        g.setFont(nunito(Weight::regular, 10.0f));
        g.drawText(place.name, place.area.getX(), place.area.getBottom() + 1, 200, captionHeight - 2,
                   juce::Justification::centredLeft);
    }
    return sheet;
}

}  // namespace lr8::pictures

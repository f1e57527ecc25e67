/*
 * Decodes the button pictures from the embedded resources and serves them by id. The first lookup
 * runs loadPicture over every listed file and keeps the results in one static array; later lookups
 * only index it.
 */
#include "gui/look/pictures/picture_table.h"

#include "resources/embedded_file.h"

#include <string>

namespace lr8::gui {

namespace {

constexpr bool entriesAreInIdOrder() {
    for (int i = 0; i < pictureCount; ++i) {
        if (pictureEntries[static_cast<std::size_t>(i)].id != i + 1) return false;
    }
    return true;
}
static_assert(entriesAreInIdOrder(), "picture entries list ids 1..28 in order");

}  // namespace

juce::Image loadPicture(const char* fileName) {
    const std::string_view bytes = resources::embeddedFile(std::string(pictureFolder) + fileName);
    if (bytes.empty()) return {};
    // Every picture is a PNG: decoded as one, they never reach a decoder that
    // guesses the format from the first bytes.
    juce::MemoryInputStream stream(bytes.data(), bytes.size(), false);
    // The stream reads `bytes` in place instead of copying them, so decoding has to finish before
    // they go away.
    return juce::PNGImageFormat().decodeImage(stream);
}

const PicturePair& pictureTable(int id) {
    static const PicturePair none;
    static const std::array<PicturePair, pictureCount> pictures = [] {
        std::array<PicturePair, pictureCount> loaded;
        for (std::size_t i = 0; i < pictureEntries.size(); ++i) {
            const PictureEntry& entry = pictureEntries[i];
            loaded[i].normal = loadPicture(entry.normal);
            if (entry.alternate != nullptr) loaded[i].alternate = loadPicture(entry.alternate);
        }
        return loaded;
    }();
    if (id < 1 || id > pictureCount) return none;
    // Id 1 sits at index 0 and id 28 at index 27, which holds only because entriesAreInIdOrder is
    // checked at compile time.
    return pictures[static_cast<std::size_t>(id - 1)];
}

}  // namespace lr8::gui

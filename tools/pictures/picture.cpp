/*
 * Gathers the pictures of every family into one list, and turns an entry into pixels and then into
 * PNG bytes.
 */
#include "tools/pictures/picture.h"

namespace lr8::pictures {

std::vector<Picture> allPictures() {
    std::vector<Picture> out;
    addButtonPictures(out);
    addKnobPictures(out);
    addBackdropPictures(out);
    addIngredientPictures(out);
    addPotPicture(out);
    return out;
}

juce::Image render(const Picture& picture) {
    // Starts fully transparent, and in a software image rather than the platform's native type.
    juce::Image image(juce::Image::ARGB, picture.width, picture.height, true,
                      juce::SoftwareImageType());
    juce::Graphics g(image);
    g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
    g.addTransform(juce::AffineTransform::scale(2.0f));
    // Halves keep their fraction: 583 by 479 pixels are drawn as 291.5 by 239.5.
    picture.draw(g, static_cast<float>(picture.width) / 2.0f,
                 static_cast<float>(picture.height) / 2.0f);
    return image;
}

juce::MemoryBlock encodePng(const juce::Image& image) {
    juce::MemoryOutputStream stream;
    juce::PNGImageFormat().writeImageToStream(image, stream);
    return stream.getMemoryBlock();
}

}  // namespace lr8::pictures

/*
 * Draws the About dialog's fixed text from a small table of lines and holds one child, a mail
 * link. The constructor sets up the link and then the size, which leads to resized placing it;
 * paint fills in everything around it, leaving the band from y 214 to 238 free for the link.
 */
#include "gui/overlays/about_content.h"

#include <algorithm>

#include "gui/look/fonts.h"
#include "gui/look/palette.h"

namespace lr8::gui {

namespace {
constexpr int kLinkInset = 90;
constexpr int kLinkY = 214;
constexpr int kLinkHeight = 24;
constexpr float kLinkSize = 14.0f;
constexpr float kTaglineKerning = 0.25f;

// Light palette colours.
const juce::Colour kBackground = Light::pale;
const juce::Colour kAboutContentText = Light::text;
const juce::Colour kFaint = Light::caption;
const juce::Colour kRule = Light::outline;

struct AboutText {
    const char* text;
    juce::Colour colour;
    float size;
    bool bold;
    float kerning;
    juce::Rectangle<int> area;
};
}  // namespace

AboutContent::AboutContent() : link(kSupportAddress, juce::URL(juce::String("mailto:") + kSupportAddress)) {
    // The false keeps the link at this font size instead of fitting it to the button's height.
    link.setFont(makeFont(kLinkSize, true), false, juce::Justification::centred);
    link.setColour(juce::HyperlinkButton::textColourId, Light::accent);
    addAndMakeVisible(link);
    setSize(kWidth, kHeight);
}

juce::String AboutContent::versionLine() {
    juce::JUCEApplicationBase* app = juce::JUCEApplicationBase::getInstance();
    return "Version " + (app != nullptr ? app->getApplicationVersion() : juce::String());
}

void AboutContent::paint(juce::Graphics& g) {
    g.fillAll(kBackground);
    // The table below stores only a pointer into this string's text, so the string has to live
    // until the loop has drawn it.
    const juce::String version = versionLine();
    const AboutText texts[] = {
        {"lyrane 8", kAboutContentText, 40.0f, true, 0.0f, {16, 22, 368, 48}},
        {kTagline, kFaint, 11.0f, true, kTaglineKerning, {16, 72, 368, 16}},
        {kSlogan, Light::accent, 16.0f, true, 0.0f, {16, 118, 368, 22}},
        {kDescription, kAboutContentText, 13.0f, false, 0.0f, {16, 142, 368, 20}},
        {version.toRawUTF8(), kFaint, 11.0f, false, 0.0f, {16, 262, 368, 16}},
    };
    for (const AboutText& line : texts) {
        g.setColour(line.colour);
        g.setFont(makeFont(line.size, line.bold).withExtraKerningFactor(line.kerning));
        g.drawText(juce::String::fromUTF8(line.text), line.area, juce::Justification::centred, true);
    }
    g.setColour(kRule);
    // Centred in the 400 pixel width, with 150 pixels on either side, between the tagline that
    // ends at y 88 and the slogan that starts at 118.
    g.fillRect(150, 102, 100, 1);
}

void AboutContent::resized() {
    const juce::Rectangle<int> bounds = getLocalBounds();
    // At the normal width of 400 the link is 400 - 180 = 220 wide; below 180 the width stops at 0
    // instead of going negative.
    link.setBounds(bounds.getX() + kLinkInset, kLinkY, std::max(bounds.getWidth() - 2 * kLinkInset, 0), kLinkHeight);
}

}  // namespace lr8::gui

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace lr8::gui {

// The content of the About dialog: the name, what the instrument is, its
// version and the address for writing to its makers. No state.
class AboutContent : public juce::Component {
public:
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 300;

    static constexpr const char* kTagline = "FOUR-SLOT GROOVE INSTRUMENT";
    static constexpr const char* kSlogan = "PLAY IT. TWIST IT. KEEP IT.";
    static constexpr const char* kDescription = "Four synths and a drum kit that grow your ideas into songs.";
    static constexpr const char* kSupportAddress = "support@lyrane8.com";

    AboutContent();

    // "Version " and the running application's version; "Version " alone
    // without an application object.
    static juce::String versionLine();

    void paint(juce::Graphics& g) override;
    void resized() override;

    juce::HyperlinkButton link;
};

}  // namespace lr8::gui

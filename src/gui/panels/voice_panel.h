#pragma once

#include <array>
#include <functional>
#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

#include "files/slot_settings.h"
#include "gui/kit/buttons/btn.h"
#include "gui/kit/knobs/plain_knob.h"
#include "gui/view_context.h"

namespace lr8::app {
class Lyrane;
}

namespace lr8::gui {

// The active slot's voice, delay and reverb settings: POLY and UNISON, the
// delay with SYNC and four knobs, the slot's own reverb with three. Each
// action copies the slot's block, changes one field and hands the copy back.
// The sequencer panel hosts it (877 x 84) and refreshes it. Message thread.
class VoicePanel : public juce::Component {
public:
    explicit VoicePanel(ViewContext* context);

    // Model lock held by the caller.
    void refresh(const app::Lyrane& model, bool force = false);

    void paint(juce::Graphics& g) override;
    void resized() override;

    using VoiceChange = std::function<void(files::VoiceSettings&, const std::string& engineId)>;
    using ReverbChange = std::function<void(files::ReverbSettings&)>;
    void editVoice(const VoiceChange& change);
    void editReverb(const ReverbChange& change);

    Btn poly{"POLY"};
    Btn unison{"UNISON"};
    Btn delay{"DELAY"};
    Btn reverb{"REVERB"};
    Btn sync{"SYNC"};
    PlainKnob time, feedback, stereo, delayMix;
    PlainKnob size, decay, reverbMix;
    bool syncShown = false;
    juce::String header;

private:
    std::array<PlainKnob*, 4> delayKnobs();
    std::array<PlainKnob*, 3> reverbKnobs();

    ViewContext* const ctx;
};

}  // namespace lr8::gui

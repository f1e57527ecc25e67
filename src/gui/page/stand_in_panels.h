#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/drums/drum_section.h"
#include "gui/kit/section.h"
#include "gui/page/page_layout.h"

// Panels whose own code is still to come stand in as empty sections of the
// height they will ask for, so the page's layout, scrolling and refresh pass
// are real meanwhile. The aliases at the end name what the page builds; each
// gives way to its panel's own class when that panel lands.

namespace lr8::gui {

template <int Height>
class EmptySection : public Section {
public:
    explicit EmptySection(ViewContext* context) : Section(context) {}
    void refresh(app::Lyrane&, bool) override {}
    int preferredHeight(int) override { return Height; }
};

// The wheels the keyboard block shows; the controls' other buttons come with
// their own panel.
class GlobalControlsStandIn : public EmptySection<0> {
public:
    explicit GlobalControlsStandIn(ViewContext* context);
    juce::Slider pitchBend, modWheel;
};

// Keeps the four fold-out flags the page lays itself out by; all folded.
class SeqSectionStandIn : public Section {
public:
    explicit SeqSectionStandIn(ViewContext* context) : Section(context) {}
    void refresh(app::Lyrane&, bool) override {}
    // The editor area's top plus what the editors below the fold-outs take.
    int preferredHeight(int) override;

    void attachSetsHost(juce::Component*) {}
    void attachTwistHost(juce::Component*) {}
    void attachVoiceChipHost(juce::Component*) {}
    void attachCauldronHost(juce::Component*) {}

    std::function<void()> onFoldChanged;
    bool voiceOpen = false, chipOpen = false, twistOpen = false, cauldronOpen = false;
};

class AutoSectionStandIn : public EmptySection<page::kColumnMinHeight> {
public:
    explicit AutoSectionStandIn(ViewContext* context) : EmptySection(context) {}
    void setArmed(bool on) { armed = on; }

    std::function<void()> onArm, onClose;
    bool armed = false;
};

// The arm layer: transparent and without mouse handling until it outlines
// the page's controls.
class ArmLayerStandIn : public juce::Component {
public:
    ArmLayerStandIn() { setInterceptsMouseClicks(false, false); }
    void rebuild(app::Lyrane&) {}
};

// A container the sequencer panel fills; it takes no clicks itself.
class HostStandIn : public juce::Component {
public:
    HostStandIn() { setInterceptsMouseClicks(false, true); }
};

using GlobalControlsPanel = GlobalControlsStandIn;
using TopSectionPanel = EmptySection<128>;
using PlayerSectionPanel = EmptySection<248>;
using SoundBrowserPanel = EmptySection<246>;
using PadCardPanel = EmptySection<246>;
using SetsHostPanel = HostStandIn;
using TwistHostPanel = HostStandIn;
using SeqSectionPanel = SeqSectionStandIn;
using DrumSectionPanel = DrumSection;
using AutoSectionPanel = AutoSectionStandIn;
using ArmLayerPanel = ArmLayerStandIn;

}  // namespace lr8::gui

#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/automation/auto_section.h"
#include "gui/drums/drum_section.h"
#include "gui/kit/section.h"
#include "gui/automation/arm_layer.h"
#include "gui/page/page_layout.h"
#include "gui/panels/pad_card.h"
#include "gui/panels/sound_browser.h"
#include "gui/sequencer/seq_section.h"
#include "gui/sequencer/sets_host.h"
#include "gui/sequencer/twist_host.h"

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

using GlobalControlsPanel = GlobalControlsStandIn;
using TopSectionPanel = EmptySection<128>;
using PlayerSectionPanel = EmptySection<248>;
using SoundBrowserPanel = SoundBrowser;
using PadCardPanel = PadCard;
using SetsHostPanel = SetsHost;
using TwistHostPanel = TwistHost;
using SeqSectionPanel = SeqSection;
using DrumSectionPanel = DrumSection;
using AutoSectionPanel = AutoSection;
using ArmLayerPanel = ArmLayer;

}  // namespace lr8::gui

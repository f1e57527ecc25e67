#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/dirty_hooks.h"
#include "gui/kit/buttons/btn.h"
#include "gui/look/lyrane_look.h"
#include "gui/page/column_backdrop.h"
#include "gui/page/display_keys.h"
#include "gui/page/keyboard_block_layout.h"
#include "gui/page/keyboard_focus_watch.h"
#include "gui/page/page_layout.h"
#include "gui/page/page_scroller.h"
#include "gui/automation/arm_layer.h"
#include "gui/automation/auto_section.h"
#include "gui/drums/drum_section.h"
#include "gui/panels/top_bar/global_controls.h"
#include "gui/panels/pad_card.h"
#include "gui/panels/player_section.h"
#include "gui/panels/sound_browser.h"
#include "gui/panels/top_bar/top_section.h"
#include "gui/sequencer/seq_section.h"
#include "gui/sequencer/sets/sets_host.h"
#include "gui/sequencer/twist/twist_host.h"
#include "gui/panels/top_bar/clear_menu.h"
#include "gui/project/keeping/keeping_notices.h"
#include "gui/project/project_files.h"
#include "gui/view_context.h"
#include "synths/bend_range.h"

namespace lr8::app {
class RuntimeHost;
}

namespace lr8::gui {

// The window's content: one scrollable page with every panel of the
// instrument in a column 877 wide, the keyboard block under it and, on
// demand, the automation panel to its right. It builds and owns the panels,
// lays them out from the sequencer panel's open fold-outs and brings them up
// to date 30 times a second under one model lock, so all of them show the
// same state of the model. Message thread only.
class LyraneView : public juce::Component,
                   private juce::Timer,
                   private juce::MidiKeyboardState::Listener {
public:
    static constexpr int kRefreshHz = 30;

    LyraneView(app::RuntimeHost* core, DirtyHooks* hooks, juce::AudioDeviceManager* devices,
               std::function<double()> cpuLoad, std::function<float()> takePeak,
               std::function<juce::String()> lastMidiText);
    ~LyraneView() override;

    // ---- the page (lyrane_view_layout.cpp)
    int viewWidth() const { return gui::viewWidth(automationShown); }
    static constexpr int columnWidth() { return page::kColumnWidth; }
    int contentHeight() const;
    int keyboardBlockX() const { return columnX(automationShown); }
    int keyboardBlockY() const { return columnBottom(contentHeight()) + 8; }
    // Places every child for the current fold-outs and width; a width change
    // resizes the view first and comes back here through resized.
    void layout();
    void showAutomation(bool on);
    // Arm mode: the automation panel shows it and the arm layer lies over the page.
    void setArmMode(bool on);
    // The automation panel's part inside the viewport, in view coordinates.
    juce::Rectangle<int> visibleAutomationArea() const;

    // ---- the refresh pass (lyrane_view_refresh.cpp)
    // Ends the notes of computer keys that are no longer down, as the page
    // heard them or as the display has them (their key went up while a menu,
    // another window or another program's grab had the keyboard) and takes
    // the keyboard back when it was left with nobody; then takes the dirty flag
    // and the model lock once and refreshes the top section, then every entry
    // of sections in order. Returns the flag taken.
    bool refreshPass();

    // Takes what WorkKeeping heard and puts the notice line in place: the
    // pass's last step, outside the model lock (it may open a box).
    void takeKeepingNews();
    // What the page's notice line says when all work is kept: the output
    // that plays (the shell tells it at start and on every change).
    void showOutput(const juce::String& text);

    // ---- the keyboard block (lyrane_view_keyboard.cpp)
    void setKeyboardOctave(int octave);
    juce::String octaveRangeText() const;
    int getKeyboardOctave() const { return keyboardOctave; }
    const juce::String& getStatusText() const { return statusText; }
    bool keyPressed(const juce::KeyPress& key) override;
    bool keyStateChanged(bool isKeyDown) override;
    // Whether a key is held down as the page heard it; synthetic input
    // replaces it.
    KeyTest isKeyDown = juce::KeyPress::isKeyCurrentlyDown;
    // The keys the display itself has down, read once a pass while a computer
    // key holds a note (a key let go while another program held the keyboard
    // sent the page no release); synthetic input replaces it too.
    std::function<KeyTest()> readDisplayKeys = keysDownOnDisplay;

    void resized() override;
    void parentHierarchyChanged() override;

    // ---- what the panels, the self-test and tests reach
    ViewContext& getContext() { return context; }
    const juce::String& getTitle() const { return title; }
    const std::vector<Section*>& getSections() const { return sections; }
    juce::Component& getPage() { return page; }
    juce::Viewport& getViewport() { return viewport; }
    PageScroller& getPageScroller() { return pageScroller; }
    juce::Rectangle<int> getColumn() const { return column; }
    juce::MidiKeyboardComponent& getKeyboard() { return keyboard; }
    juce::MidiKeyboardState& getKeyboardState() { return keyboardState; }
    Btn& getOctDown() { return octDown; }
    Btn& getOctUp() { return octUp; }
    Btn& getAutomationButton() { return automationButton; }
    bool isArmMode() const { return armMode; }
    bool isAutomationShown() const { return automationShown; }
    GlobalControls& getGlobalControls() { return *globalControls; }
    TopSection& getTopSection() { return *topSection; }
    PlayerSection& getPlayerSection() { return *playerSection; }
    SoundBrowser& getSoundBrowser() { return *soundBrowser; }
    PadCard& getPadCard() { return *padCard; }
    SeqSection& getSeqSection() { return *seqSection; }
    DrumSection& getDrumSection() { return *drumSection; }
    AutoSection& getAutoSection() { return *autoSection; }
    ArmLayer& getArmLayer() { return *armLayer; }
    ProjectFiles& getProjectFiles() { return *projectFiles; }
    ClearMenu& getClearMenu() { return *clearMenu; }

private:
    // The scrolled content; paints the backdrop and the keyboard block.
    struct Page : juce::Component {
        std::function<void(juce::Graphics&)> paintFunction;
        void paint(juce::Graphics& g) override {
            if (paintFunction) paintFunction(g);
        }
    };
    struct PageViewport : juce::Viewport {
        std::function<void()> onVisibleAreaChanged;
        void visibleAreaChanged(const juce::Rectangle<int>&) override {
            if (onVisibleAreaChanged) onVisibleAreaChanged();
        }
    };

    // Construction, one topic each (lyrane_view.cpp, lyrane_view_keyboard.cpp).
    void buildPanels();
    void placePanelsOnPage();
    void wirePanels();
    void buildKeyboardBlock();
    void buildProjectFiles();
    void buildClearMenu();
    void toggleClearMenu();

    FoldFlags folds() const;
    int drumHeight() const;
    void layoutKeyboardBlock(const KeyboardBlockLayout& block);
    void pushTitle();

    void paintPage(juce::Graphics& g);
    void paintKeyboardBlock(juce::Graphics& g);

    // Ends the note of every held computer key whose code `let` lets go;
    // true when one was let go.
    bool releaseHeldKeys(const KeyTest& let);
    // Makes a page key's press (computer key or mouse) under the model lock
    // and returns the count of the model's key clears it was made under.
    std::uint64_t pressUnderLock(const std::function<void(app::Lyrane&)>& press);
    // Ends a note a page key held. When the model has cleared its held keys
    // since the key went down its note has ended, and another key may hold
    // the pitch now: only recording hears that key-up.
    void letGoOfNote(int note, std::uint64_t pressedUnder);
    bool releaseKeysNoLongerDown() {
        return releaseHeldKeys([this](int keyCode) { return !isKeyDown(keyCode); });
    }

    // `dirty`: the model changed since the last pass (the active sound may have).
    void refreshWheelValues(const app::Lyrane& model, bool dirty);
    void updateNotice();
    void refreshStatusLine(const app::Lyrane& model);
    void syncKeyboard(const app::Lyrane& model);

    // One timer for the whole page: every wake of an idle program costs.
    void timerCallback() override {
        refreshPass();
        topSection->tickMeters();
        takeKeepingNews();
    }
    void handleNoteOn(juce::MidiKeyboardState*, int channel, int note, float velocity) override;
    void handleNoteOff(juce::MidiKeyboardState*, int channel, int note, float velocity) override;

    LyraneLook look;
    ViewContext context;
    Page page;
    PageViewport viewport;
    std::unique_ptr<GlobalControls> globalControls;
    std::unique_ptr<TopSection> topSection;
    std::unique_ptr<PlayerSection> playerSection;
    std::unique_ptr<SoundBrowser> soundBrowser;
    std::unique_ptr<PadCard> padCard;
    std::unique_ptr<SetsHost> setsHost;
    Btn automationButton{"Automation"};
    enum TwistHostIndex { kTwistHost = 0, kCauldronHost = 1, kVoiceChipHost = 2 };
    std::array<std::unique_ptr<TwistHost>, 3> twistHosts;
    std::unique_ptr<SeqSection> seqSection;
    std::unique_ptr<DrumSection> drumSection;
    std::unique_ptr<AutoSection> autoSection;
    std::unique_ptr<ArmLayer> armLayer;
    std::unique_ptr<ClearMenu> clearMenu;
    // Refreshed by the pass in this order, after the top section.
    std::vector<Section*> sections;
    juce::MidiKeyboardState keyboardState;
    juce::MidiKeyboardComponent keyboard{keyboardState, juce::MidiKeyboardComponent::horizontalKeyboard};
    int keyboardOctave = 0;
    Btn octDown{"OCT -"};
    Btn octUp{"OCT +"};
    std::unique_ptr<ProjectFiles> projectFiles;
    std::unique_ptr<KeepingNotices> keepingNotices;
    juce::String outputText;
    juce::String title{"Lyrane 8"};
    juce::TooltipWindow tooltips{this, 600};
    std::array<juce::Image, backdrop::kPictures> backdropPictures;
    juce::Rectangle<int> column;
    bool automationShown = false;
    bool armMode = false;
    bool keyboardSyncing = false;
    juce::String statusText;
    KeyboardBlockLayout block;
    double lastModValue = -9.0;
    double lastBendValue = -9.0;
    // The active sound's, for the wheel's read-out.
    synths::BendRange bendRange;
    PageScroller pageScroller{viewport};
    // What the page's keys hold: the note each started and the count of the
    // model's key clears it was pressed under.
    struct HeldNote {
        int note = 0;
        std::uint64_t pressedUnder = 0;
    };
    std::map<int, HeldNote> heldKeys;         // computer keys, by key code
    std::map<int, std::uint64_t> mouseHolds;  // on-screen keys, by note
    std::unique_ptr<KeyboardFocusWatch> focusWatch;
};

}  // namespace lr8::gui

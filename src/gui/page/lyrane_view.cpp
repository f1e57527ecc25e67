/*
 * Builds the page, wires its panels together and takes them down again. The constructor fills the
 * context first, because panels are handed its address, then creates the panels, places them,
 * connects their callbacks and starts the refresh timer last. Callbacks from the panels come back
 * here to change the layout, the arm mode, the menus and the project files. The destructor stops
 * the timer before it dismantles anything.
 */
#include "gui/page/lyrane_view.h"

#include "gui/kit/model_access.h"
#include "gui/kit/rec_hint.h"
#include "gui/kit/utf8.h"
#include "gui/look/pictures/picture_table.h"
#include "gui/look/style_setters.h"
#include "gui/page/true_key_repeats.h"
#include "gui/project/file_dialogs.h"
#include "session/runtime/runtime_host.h"
#include "session/runtime/standard_error.h"

namespace lr8::gui {

namespace {
constexpr int kScrollBarThickness = 10;
constexpr ButtonRole kAutomationRole = ButtonRole::lamp;
constexpr double kAutomationFontSize = 9.5;
}  // namespace

LyraneView::LyraneView(app::RuntimeHost* core, DirtyHooks* hooks, juce::AudioDeviceManager* devices,
                       std::function<double()> cpuLoad, std::function<float()> takePeak,
                       std::function<juce::String()> lastMidiText) {
    context.core = core;
    context.hooks = hooks;
    context.devices = devices;
    context.cpuLoad = std::move(cpuLoad);
    context.takePeak = std::move(takePeak);
    context.lastMidiText = std::move(lastMidiText);
    setLookAndFeel(&look);
    // Components outside this view's tree, such as pop-up windows, fall back to the default look.
    // It points at a member, so the destructor clears it.
    juce::LookAndFeel::setDefaultLookAndFeel(&look);

    buildPanels();
    // Plain pointers to panels the view owns. The top section is left out because the pass
    // refreshes it separately, before these.
    sections = {globalControls.get(), playerSection.get(), soundBrowser.get(), padCard.get(),
                seqSection.get(),     drumSection.get(),   autoSection.get()};
    page.paintFunction = [this](juce::Graphics& g) { paintPage(g); };
    placePanelsOnPage();
    wirePanels();
    buildKeyboardBlock();

    page.setSize(viewWidth(), pageHeight(contentHeight()));
    viewport.setViewedComponent(&page, false);
    viewport.setScrollBarsShown(true, false);
    viewport.setScrollBarThickness(kScrollBarThickness);
    viewport.onVisibleAreaChanged = [this] {
        // The arm layer lies over the viewport and does not scroll with the page, so it is redrawn
        // when the page moves beneath it. It does not exist yet when this callback is set, hence
        // the null test.
        if (armLayer && armLayer->isVisible()) armLayer->repaint();
    };
    addAndMakeVisible(viewport);
    // True passes on the events of nested children too, so the scroller hears the mouse over a
    // panel and not just over bare page.
    page.addMouseListener(&pageScroller, true);

    buildClearMenu();
    buildProjectFiles();
    projectFiles->restoreLastWork();

    armLayer = std::make_unique<ArmLayer>(*this);
    addChildComponent(*armLayer);
    holdRecHints(*this);

    for (size_t i = 0; i < backdropPictures.size(); ++i) backdropPictures[i] = loadPicture(backdrop::kPictureNames[i]);

    setWantsKeyboardFocus(true);
    focusWatch = std::make_unique<KeyboardFocusWatch>(*this, [this] { releaseHeldKeys([](int) { return true; }); });
    setSize(viewWidth(), page::kViewHeight);
    layout();
    startTimerHz(kRefreshHz);
}

LyraneView::~LyraneView() {
    stopTimer();
    focusWatch.reset();
    // The last save runs while the project files and the panels still exist. The context's pointer
    // leads into projectFiles and is cleared before that object goes.
    projectFiles->autosaveAtTheEnd();
    context.fileActions = nullptr;
    projectFiles.reset();
    keyboardState.removeListener(this);
    page.removeMouseListener(&pageScroller);
    setLookAndFeel(nullptr);
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
}

// Every panel of the page, in the order the page lays them out.
void LyraneView::buildPanels() {
    globalControls = std::make_unique<GlobalControls>(&context);
    topSection = std::make_unique<TopSection>(&context);
    playerSection = std::make_unique<PlayerSection>(&context);
    soundBrowser = std::make_unique<SoundBrowser>(&context);
    padCard = std::make_unique<PadCard>(&context);
    setsHost = std::make_unique<SetsHost>();
    for (auto& host : twistHosts) host = std::make_unique<TwistHost>();
    seqSection = std::make_unique<SeqSection>(&context);
    drumSection = std::make_unique<DrumSection>(&context);
    autoSection = std::make_unique<AutoSection>(&context);
    // The three buttons stay members of globalControls and the top section is handed references,
    // so both must exist by now.
    topSection->adoptGlobalButtons(globalControls->connectMidi, globalControls->clear, globalControls->file);
}

void LyraneView::placePanelsOnPage() {
    for (juce::Component* panel : std::initializer_list<juce::Component*>{
             topSection.get(), playerSection.get(), soundBrowser.get(), padCard.get(), setsHost.get(), seqSection.get(),
             drumSection.get(), twistHosts[kTwistHost].get(), twistHosts[kCauldronHost].get(),
             twistHosts[kVoiceChipHost].get()})
        page.addAndMakeVisible(panel);
    page.addChildComponent(*autoSection);
    autoSection->title = {};
    // Clicks on the panel's own empty area fall through to what lies beneath, while its children
    // still take theirs.
    seqSection->setInterceptsMouseClicks(false, true);
    // The sequencer and drum panels were added after the sets host and would cover it where they
    // overlap, so it is raised, then the twist hosts above it. False leaves the keyboard focus
    // where it is.
    setsHost->toFront(false);
    for (auto& host : twistHosts) host->toFront(false);

    seqSection->attachSetsHost(setsHost.get());
    seqSection->attachTwistHost(twistHosts[kTwistHost].get());
    seqSection->attachVoiceChipHost(twistHosts[kVoiceChipHost].get());
    seqSection->attachCauldronHost(twistHosts[kCauldronHost].get());
}

void LyraneView::wirePanels() {
    seqSection->onFoldChanged = [this] { layout(); };
    autoSection->onArm = [this] { setArmMode(!armMode); };
    autoSection->onClose = [this] { showAutomation(false); };

    styleRole(automationButton, kAutomationRole, kAutomationFontSize);
    automationButton.setTooltip(
        "Automation: the lanes of the pads, the wheels and the drum delay (record with REC + PLAY)");
    automationButton.onClick = [this] { showAutomation(!automationShown); };
    setsHost->addAndMakeVisible(automationButton);
}

void LyraneView::buildClearMenu() {
    clearMenu = std::make_unique<ClearMenu>(&context);
    clearMenu->anchor = &globalControls->clear;
    page.addChildComponent(*clearMenu);
    globalControls->onClear = [this] { toggleClearMenu(); };
}

void LyraneView::toggleClearMenu() {
    if (clearMenu->isVisible()) {
        clearMenu->close();
        return;
    }
    // The top section adopted the Clear button, so the button's bounds are in that section's
    // coordinates; the menu is a child of the page and needs them in the page's.
    const juce::Rectangle<int> anchor = page.getLocalArea(topSection.get(), globalControls->clear.getBounds());
    read(context, [&](const app::Lyrane& model) { clearMenu->open(model, anchor); });
}

void LyraneView::buildProjectFiles() {
    const juce::File storage(utf8(context.core->storagePath));
    projectFiles = std::make_unique<ProjectFiles>(&context, recoveryFolderFor(storage));
    context.fileActions = &projectFiles->fileActionWriter();
    // The title is kept as well as pushed, since there may be no window above the view yet;
    // parentHierarchyChanged pushes it again.
    projectFiles->onTitle = [this](const juce::String& text) {
        title = text;
        pushTitle();
    };
    globalControls->onFile = [this] { projectFiles->showFileMenu(&globalControls->file); };
    topSection->onDragSlot = [this](int index, juce::Component& source) { projectFiles->dragSlotMidi(index, &source); };
    keepingNotices = std::make_unique<KeepingNotices>(
        context.hooks->keeping, utf8(context.core->storagePath),
        [](const juce::String& line) { app::tellStandardError(line.toStdString()); },
        [this](const juce::String& heading, const juce::String& message) {
            if (!projectFiles->quiet) showStartBox(juce::MessageBoxIconType::WarningIcon, heading, message);
        },
        [this](const juce::String& heading, const juce::String& message) {
            // Said while the musician may be playing: the box takes no key
            // from the page, ends no held note and eats no click.
            if (!projectFiles->quiet) showNotice(juce::MessageBoxIconType::WarningIcon, heading, message);
        },
        // The line says the work is not kept only where the quit's question
        // would: a write still under way whose copy holds the work keeps it.
        [files = projectFiles.get()] { return files->unkeptWriteUnderWay(); });
}

void LyraneView::pushTitle() {
    if (auto* window = findParentComponentOfClass<juce::DocumentWindow>()) window->setName(title);
}

void LyraneView::resized() {
    viewport.setBounds(getLocalBounds());
    if (armLayer) armLayer->setBounds(getLocalBounds());
    layout();
}

void LyraneView::parentHierarchyChanged() {
    pushTitle();
    // The focus is taken in a later message, when the view may be showing; the safe pointer turns
    // null if the view is deleted before then.
    juce::Component::SafePointer<LyraneView> self(this);
    juce::MessageManager::callAsync([self] {
        if (self == nullptr || !self->isShowing()) return;
        // A held computer key is one press: the display reports it without
        // the false release X sends before each repeat by default.
        askForTrueKeyRepeats();
        self->grabKeyboardFocus();
    });
}

void LyraneView::setArmMode(bool on) {
    armMode = on;
    autoSection->setArmed(on);
    armLayer->setVisible(on);
    if (!on) return;
    // The layer is rebuilt at every switch-on, as the model may have changed while it was hidden.
    // Raising it without focus keeps keys, Escape among them, coming to the page.
    read(context, [this](const app::Lyrane& model) { armLayer->rebuild(model); });
    armLayer->toFront(false);
}

}  // namespace lr8::gui

/*
 * Lists the library sounds that fit the active slot and keeps that list in step with the model.
 * refresh() compares the model with what was last shown (library revision, role, row, name,
 * scroll) and rebuilds or repaints where they differ. `filtered` holds library indices in the
 * order shown, and painting, clicks and keys all go through it to reach a sound. Import, export
 * and clear work on the model and on files and leave the list itself to refresh().
 */
#include "gui/panels/sound_browser.h"

#include <algorithm>

#include "files/sound/sound_library.h"
#include "gui/kit/model_access.h"
#include "gui/kit/utf8.h"
#include "gui/look/fonts.h"
#include "gui/look/painters/slider_painter.h"
#include "gui/look/palette.h"
#include "gui/look/style_setters.h"
#include "gui/panels/preset_files.h"
#include "gui/project/file_actions.h"
#include "gui/project/file_dialogs.h"
#include "session/lyrane.h"

namespace lr8::gui {

namespace {
constexpr int kSoundBrowserRowHeight = 22;
constexpr int kClearWindowMs = 3000;
const juce::Point<float> kBrowserPicOrigin{16, 138};
const juce::Rectangle<int> kListBounds{17, 62, 224, 137};
const juce::Rectangle<int> kCountLine{15, 32, 200, 14};
// The painted scroll thumb: its place at the top of the list and how far it moves down to show the
// end.
constexpr float kMarkerX = 256;
constexpr float kMarkerTop = 71;
constexpr float kMarkerTravel = 118.5f;
constexpr float kMarkerSize = 11;

files::SoundLibrary& library() { return files::SoundLibrary::instance(); }

void showWarningBox(const juce::String& title, const juce::String& text) {
    juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::WarningIcon, title, text);
}

// A row's sound into the slot: what a click on the row does.
void loadRowSound(SoundBrowser& browser, int row) {
    // The row can be -1, which the list reports when nothing is selected, or stale after the rows
    // have changed.
    if (row < 0 || row >= static_cast<int>(browser.filtered.size())) return;
    const int index = browser.filtered[static_cast<std::size_t>(row)];
    act(*browser.ctx, [index](app::Lyrane& model) { model.loadLibrarySound(index); });
}

// The list's own keys (arrows, Home, End, the page keys) move its highlight;
// the highlighted sound then loads as a click loads it, so the row shown is
// always the sound the slot plays (and the one CLEAR deletes).
class HighlightKeys : public juce::KeyListener {
public:
    // JUCE asks a component's key listeners before the component itself, so the list has not seen
    // the key yet. It is handed on here, and returning true keeps the list from handling it a
    // second time.
    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override {
        auto* list = dynamic_cast<juce::ListBox*>(origin);
        auto* browser = origin->findParentComponentOfClass<SoundBrowser>();
        if (list == nullptr || browser == nullptr) return false;
        const int before = list->getSelectedRow();
        if (!list->keyPressed(key)) return false;
        const int row = list->getSelectedRow();
        // A key that leaves the highlight in place, such as Home on the first row, does not load
        // the sound again.
        if (row != before) loadRowSound(*browser, row);
        return true;
    }
};

// The listener keeps no state and finds its browser from the list the key came from, so one
// instance can serve every SoundBrowser. The list stores only a pointer to it, which is why it is
// static and not a temporary.
HighlightKeys& highlightKeys() {
    static HighlightKeys keys;
    return keys;
}
}  // namespace

// Fills `rows` but not `filtered`: which sounds are shown depends on the slot's role, so the list
// has no rows until a refresh() has seen the model.
SoundBrowser::SoundBrowser(ViewContext* context) : Section(context), warn(showWarningBox) {
    rebuildRows();
    list.setRowHeight(kSoundBrowserRowHeight);
    list.setColour(juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    list.setColour(juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
    // Hides both scroll bars while the third argument still allows vertical scrolling, by wheel
    // for example. The thumb drawn in paint() shows the position instead.
    list.getViewport()->setScrollBarsShown(false, false, true, false);
    list.getViewport()->setScrollBarThickness(0);
    list.setModel(this);
    list.addKeyListener(&highlightKeys());

    stylePic(importButton, ButtonPicture::importPresets);
    stylePic(exportButton, ButtonPicture::exportPresets);
    stylePic(clearButton, ButtonPicture::clear);
    clearButton.setButtonText("");
    styleRole(userButton, ButtonRole::toggle, 10);
    styleRadius(userButton, 7);

    importButton.setTooltip(
        "Import a preset file (.json), e.g. one made in the Voxmill: it is kept in your sounds, listed with the "
        "others and plays in this slot");
    exportButton.setTooltip("Export what this slot plays to a preset file (.json)");
    clearButton.setTooltip(
        "Clear the selected USER sound: out of the list and its file deleted (click twice). Factory sounds cannot be "
        "cleared");
    userButton.setTooltip("USER: only your own sounds (the ones you imported); off: all the sounds for this slot");

    userButton.onClick = [this] { toggleUserOnly(); };
    importButton.onClick = [this] { chooseImport(); };
    exportButton.onClick = [this] { chooseExport(); };
    clearButton.onClick = [this] { clearClicked(); };

    for (juce::Component* child :
         std::initializer_list<juce::Component*>{&list, &importButton, &exportButton, &clearButton, &userButton})
        addAndMakeVisible(*child);
}

// Keeps `rows` parallel to the library: rows[i] describes library sound i, hidden or not. User
// sounds follow the factory ones, so with 40 factory sounds index 39 is FACTORY and index 40 is
// the first USER.
void SoundBrowser::rebuildRows() {
    rows.clear();
    const auto& all = library().all();
    for (std::size_t i = 0; i < all.size(); ++i)
        rows.push_back({utf8(all[i].name), static_cast<int>(i) >= library().factoryCount()});
    revisionSeen = library().revision();
    // The indices in `filtered` may now belong to other sounds. An empty filter differs from a
    // slot's named role and so makes refresh() call refilter().
    roleFilter.clear();
}

// Rebuilds `filtered` for a role, with user sounds alone when USER is on, then scrolls back to the
// top because the old position belonged to another set of rows.
void SoundBrowser::refilter(const std::string& role, int factoryCount) {
    roleFilter = role;
    filtered.clear();
    const auto& all = library().all();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const int index = static_cast<int>(i);
        if (all[i].fitsRole(role) && (!userOnly || index >= factoryCount)) filtered.push_back(index);
    }
    userButton.setToggleState(userOnly, juce::dontSendNotification);
    list.updateContent();
    list.getViewport()->setViewPosition(0, 0);
    // -2 is neither a row nor the -1 that stands for "not in the list", so refresh() selects
    // afresh even if the sound lands on the same row number as before.
    selectedSeen = -2;
    repaint();
}

// The order matters: rows are rebuilt first, then filtered, and only then is the slot's sound
// looked up in `filtered`. The scroll position is read last, so a scroll caused by the new
// selection moves the thumb in the same call.
void SoundBrowser::refresh(const app::Lyrane& model, bool dirty) {
    if (revisionSeen != library().revision()) rebuildRows();
    const app::Slot& slot = model.slots[static_cast<std::size_t>(model.activeSlot)];
    const int factoryCount = library().factoryCount();
    if (slot.role != roleFilter) refilter(slot.role, factoryCount);

    // An index below factoryCount, a negative one included, leaves CLEAR disabled.
    const int index = model.slotSoundIndex(model.activeSlot);
    const bool clearable = index >= factoryCount;
    if (clearButton.isEnabled() != clearable) {
        clearButton.setEnabled(clearable);
        // Disarms at once, or "SURE?" would stay on a disabled button until the timer ran out.
        if (!clearable && armed) timerCallback();
    }

    // The " *" is drawn by the list's rows, so a change of this flag repaints the list and not the
    // whole section.
    const bool slotChanged = soundWatch.changed(model, model.activeSlot, dirty, *ctx->hooks);
    if (slotChanged != changed) {
        changed = slotChanged;
        list.repaint();
    }

    // Turns a library index into a row: with `filtered` holding 3, 8 and 41, sound 41 is row 2. A
    // sound hidden by the role or by USER gives -1, and nothing is highlighted.
    const auto found = std::find(filtered.begin(), filtered.end(), index);
    const int row = found == filtered.end() ? -1 : static_cast<int>(found - filtered.begin());
    const juce::String name = utf8(slot.sound.name);
    // The name is compared as well because the slot can get another name while its row stays the
    // same, for instance while both are -1.
    if (row != selectedSeen || name != nameSeen) {
        selectedSeen = row;
        nameSeen = name;
        if (row >= 0) {
            // The first true tells the list not to scroll by itself; the next call scrolls just
            // far enough to show the row.
            list.selectRow(row, true, true);
            list.scrollToEnsureRowIsOnscreen(row);
        } else {
            list.deselectAllRows();
        }
        list.repaint();
        repaint();
    }

    // Scrolling is noticed by polling here. The thumb lies outside the list, so this section has
    // to be repainted for it to follow.
    const int scroll = list.getViewport()->getViewPositionY();
    if (scroll != scrollSeen) {
        scrollSeen = scroll;
        repaint();
    }
}

void SoundBrowser::resized() {
    list.setBounds(kListBounds);
    placePic(importButton, {62, 703.5f}, kBrowserPicOrigin);
    placePic(exportButton, {228, 703.5f}, kBrowserPicOrigin);
    placePic(clearButton, {394, 703.5f}, kBrowserPicOrigin);
    userButton.setBounds(183, 26, 58, 18);
}

void SoundBrowser::paint(juce::Graphics& g) {
    const int n = static_cast<int>(filtered.size());
    g.setColour(Light::caption);
    g.setFont(makeFont(9, true));
    g.drawText(countText(), kCountLine, juce::Justification::centredLeft, true);

    // This hint is for the USER filter alone; a list that is empty for its role shows only the
    // count.
    if (n == 0 && userOnly) {
        g.setFont(makeFont(10, false));
        g.drawFittedText("No sounds of your own here yet.\nIMPORT one (a preset file from the Voxmill).",
                         kListBounds.reduced(12), juce::Justification::centred, 3);
    }

    // Maps the scroll position to the thumb. With 20 sounds the rows take 440 px in a list 137 px
    // high, so 303 px overflow; scrolled by 303, f is 1 and the thumb stands at 71 + 118.5 =
    // 189.5. With 6 sounds (132 px) nothing overflows, and f stays 0 without a division.
    const int overflow = n * kSoundBrowserRowHeight - kListBounds.getHeight();
    const float f = overflow > 0 ? static_cast<float>(scrollSeen) / static_cast<float>(overflow) : 0.0f;
    paintSliderThumb(g, {kMarkerX, kMarkerTop + kMarkerTravel * f}, kMarkerSize);
}

juce::String SoundBrowser::countText() const {
    const auto n = filtered.size();
    juce::String count = juce::String(n) + (n == 1 ? " SOUND" : " SOUNDS");
    const juce::String dot = juce::String::fromUTF8(" \xc2\xb7 ");
    if (!roleFilter.empty()) count += dot + utf8(roleFilter);
    if (userOnly) count += dot + "USER";
    return count;
}

int SoundBrowser::getNumRows() { return static_cast<int>(filtered.size()); }

void SoundBrowser::paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) {
    // A ListBox may ask for rows past the last one, and those stay blank. A valid row takes two
    // steps: row 2 gives filtered[2], say 41, and rows[41] holds the name and the USER mark.
    if (row < 0 || row >= static_cast<int>(filtered.size())) return;
    const Row& sound = rows[static_cast<std::size_t>(filtered[static_cast<std::size_t>(row)])];
    if (selected) {
        g.setColour(Light::accent.withAlpha(0.16f));
        g.fillRoundedRectangle(1, 1, static_cast<float>(width - 2), static_cast<float>(height - 2), 5);
    }
    g.setColour(selected ? Light::text : Light::darkText);
    g.setFont(makeFont(12, selected));
    // `changed` speaks of the active slot's sound, so only the selected row can carry the " *".
    g.drawFittedText(selected && changed ? sound.name + " *" : sound.name, {8, 0, width - 72, height},
                     juce::Justification::centredLeft, 1, 0.8f);
    g.setColour(Light::caption);
    g.setFont(makeFont(8, true));
    g.drawText(sound.user ? "USER" : "FACTORY", juce::Rectangle<int>(width - 64, 0, 58, height),
               juce::Justification::centredRight, true);
}

void SoundBrowser::listBoxItemClicked(int row, const juce::MouseEvent&) { loadRowSound(*this, row); }

// The role has not changed, so it is emptied to make refresh() filter again with the new flag.
// Going through read() supplies the model that refresh() needs and shows the result at once.
void SoundBrowser::toggleUserOnly() {
    userOnly = !userOnly;
    roleFilter.clear();
    read(*ctx, [this](const app::Lyrane& model) { refresh(model, false); });
}

// The chooser answers later, when this section may have been destroyed; the SafePointer is then
// null and the answer is dropped. A cancelled dialog needs no check, since an empty array imports
// nothing and warns of nothing.
void SoundBrowser::chooseImport() {
    launchChooser(chooser,
                  {"Import a preset", juce::File(), "*.json",
                   juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles |
                       juce::FileBrowserComponent::canSelectMultipleItems},
                  [self = juce::Component::SafePointer<SoundBrowser>(this)](const juce::Array<juce::File>& chosen) {
                      if (self != nullptr) self->importFiles(chosen);
                  });
}

// Each file's text gets its own call into the model, and the failures of the whole batch come back
// as one text, so at most one warning box appears.
void SoundBrowser::importFiles(const juce::Array<juce::File>& files) {
    const juce::String failed = importPresetFiles(files, [this](const std::string& text) {
        return actUnlocked(*ctx, [&text](app::Lyrane& model) { return model.importPreset(text).ok; });
    });
    if (failed.isNotEmpty()) warn("Import", failed);
}

// Copies the sound's name out of the model before the dialog opens. createLegalFileName() drops
// characters a file name cannot hold, so a sound named "A/B" is offered as "AB.json".
void SoundBrowser::chooseExport() {
    const std::string name = read(*ctx, [](const app::Lyrane& model) {
        return model.slots[static_cast<std::size_t>(model.activeSlot)].sound.name;
    });
    const juce::File initial = juce::File::getSpecialLocation(juce::File::userDocumentsDirectory)
                                   .getChildFile(juce::File::createLegalFileName(utf8(name)) + ".json");
    launchChooser(chooser,
                  {"Export this slot's sound (an Lyrane 8 preset)", initial, "*.json",
                   juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                       juce::FileBrowserComponent::warnAboutOverwriting},
                  [self = juce::Component::SafePointer<SoundBrowser>(this)](const juce::Array<juce::File>& chosen) {
                      // Cancelling gives an empty array, so there may be no first file to take.
                      if (self != nullptr && !chosen.isEmpty()) self->exportTo(chosen.getFirst());
                  });
}

// Takes the text from the model now and writes it later, so edits made meanwhile do not reach the
// file. The shared pointer keeps the text alive after this method returns. The path gets the same
// ".json" ending that writePresetFile() gives it: "Bass.txt" becomes "Bass.json" in both places.
void SoundBrowser::exportTo(const juce::File& file) {
    auto text = std::make_shared<const std::string>(
        read(*ctx, [](const app::Lyrane& model) { return model.exportSlotSound(); }));
    // Written off the window: the chooser has closed and the keys play on.
    writeFileAction(
        *ctx, file.withFileExtension("json"),
        [file, text]() -> std::optional<std::string> {
            // nullopt means success. The text returned on failure only marks it, as the box shown
            // afterwards has its own wording.
            if (writePresetFile(file, *text)) return std::nullopt;
            return "not written";
        },
        [self = juce::Component::SafePointer<SoundBrowser>(this)](const std::optional<std::string>& trouble) {
            if (self != nullptr && trouble) self->warn("Export", "The preset could not be written.");
        });
}

// The first click arms and the second deletes. The index is read from the model on each click, so
// the decision rests on the sound the slot has now and not on the last refresh().
void SoundBrowser::clearClicked() {
    const int index = read(*ctx, [](const app::Lyrane& model) { return model.slotSoundIndex(model.activeSlot); });
    if (index < library().factoryCount()) return;
    // The confirmation holds for one sound only. If CLEAR was armed for sound 41 and the slot now
    // plays 45, this click arms it for 45 and starts the 3 s anew.
    if (!armed || armedIndex != index) {
        armed = true;
        armedIndex = index;
        clearButton.setButtonText("SURE?");
        clearButton.setToggleState(true, juce::dontSendNotification);
        clearButton.repaint();
        startTimer(kClearWindowMs);
        return;
    }
    // Disarms before deleting, so the next click on CLEAR starts again with a question.
    stopTimer();
    timerCallback();
    actUnlocked(*ctx, [index](app::Lyrane& model) { return model.deleteUserSound(index); });
}

// Also called directly to disarm early. A JUCE timer repeats until it is stopped; armedIndex can
// keep its old value because `armed` is tested first.
void SoundBrowser::timerCallback() {
    stopTimer();
    armed = false;
    clearButton.setButtonText("");
    clearButton.setToggleState(false, juce::dontSendNotification);
    clearButton.repaint();
}

}  // namespace lr8::gui

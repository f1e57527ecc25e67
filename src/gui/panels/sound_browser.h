#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/kit/buttons/btn.h"
#include "gui/kit/section.h"
#include "gui/kit/slot_sound_watch.h"

namespace lr8::gui {

// The library's sounds that fit the active slot's role, marked FACTORY or
// USER; a click loads one into the slot, whose own sound is selected (with
// " *" when changed). IMPORT and EXPORT move presets through files, CLEAR
// deletes the selected user sound on a second click within 3 s, USER shows
// only the user's own sounds. Message thread.
class SoundBrowser : public Section, public juce::ListBoxModel, public juce::Timer {
public:
    struct Row {
        juce::String name;
        bool user = false;
    };

    explicit SoundBrowser(ViewContext* context);

    void refresh(const app::Lyrane& model, bool dirty) override;
    int preferredHeight(int) override { return 246; }
    void paint(juce::Graphics& g) override;
    void resized() override;

    int getNumRows() override;
    void paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) override;
    void listBoxItemClicked(int row, const juce::MouseEvent&) override;
    // The end of CLEAR's confirmation window: disarmed.
    void timerCallback() override;

    // "12 SOUNDS · BASS · USER": how many rows show, for which role, filtered.
    juce::String countText() const;

    // The chooser's results: what IMPORT and EXPORT do with the files picked.
    void importFiles(const juce::Array<juce::File>& files);
    void exportTo(const juce::File& file);

    // Shows an asynchronous warning box (title, text); tests listen instead.
    std::function<void(const juce::String&, const juce::String&)> warn;

    std::vector<Row> rows;
    int revisionSeen = -1;
    Btn importButton{"IMPORT"};
    Btn exportButton{"EXPORT"};
    Btn clearButton{"CLEAR"};
    bool armed = false;
    int armedIndex = -1;
    Btn userButton{"USER"};
    bool userOnly = false;
    bool changed = false;
    SlotSoundWatch soundWatch;
    std::unique_ptr<juce::FileChooser> chooser;
    std::vector<int> filtered;
    std::string roleFilter;
    juce::ListBox list{"", this};
    int selectedSeen = -2;
    int scrollSeen = 0;
    juce::String nameSeen;

private:
    void rebuildRows();
    void refilter(const std::string& role, int factoryCount);
    void toggleUserOnly();
    void chooseImport();
    void chooseExport();
    void clearClicked();
};

}  // namespace lr8::gui

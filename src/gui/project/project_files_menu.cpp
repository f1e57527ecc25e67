/*
 * Turns a chosen menu id into a project, MIDI or style action. The popup and the menu bar both
 * build through buildFileMenu and end in handleFileMenu, so an id does the same from either. Fixed
 * commands are matched first, then positions in the recent list, then positions in the style list.
 */
#include "files/style/style_file.h"
#include "files/style/style_list.h"
#include "gui/look/lyrane_light.h"
#include "gui/project/file_menu.h"
#include "gui/project/project_files.h"

// The File menu: built afresh each time it opens, its ids carried out on a
// freshly read recent list and style list.
namespace lr8::gui {

namespace {

// JUCE's macOS values each carry the MacOSX bit beside their version, so the mask matches them all
// where an equality test would not.
bool macShortcuts() { return (juce::SystemStats::getOperatingSystemType() & juce::SystemStats::MacOSX) != 0; }

}  // namespace

juce::PopupMenu ProjectFiles::buildFileMenu() {
    return makeFileMenu(loadRecentProjects(), styleList(), macShortcuts());
}

void ProjectFiles::showFileMenu(juce::Component* target) {
    juce::PopupMenu menu = buildFileMenu();
    menu.setLookAndFeel(&lightLook());
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(target), [this](int id) {
        // JUCE passes 0 when the menu is dismissed without a choice.
        if (id != 0) handleFileMenu(id);
    });
}

void ProjectFiles::handleFileMenu(int id) {
    using namespace file_menu;
    switch (id) {
        case kNew: newProject(); return;
        case kOpen: openProjectDialog(); return;
        case kSave: save(); return;
        case kSaveAs: saveAs(); return;
        case kExportMidi: exportMidiDialog(); return;
        case kImportMidi: importMidiDialog(); return;
        case kSaveStyle: saveStyleDialog(); return;
        case kShowStyles: showStylesFolder(); return;
        default: break;
    }
    if (id >= kRecentBase && id < kRecentEnd) {
        const juce::StringArray recent = loadRecentProjects();
        // The list may be shorter than the id range, and a position past its end opens nothing.
        if (id - kRecentBase < recent.size()) openProject(juce::File(recent[id - kRecentBase]), true);
        return;
    }
    if (id < kApplyStyleBase || id >= kStyleIdsEnd) return;
    const std::vector<files::Style> styles = styleList();
    // The remainder drops the action and keeps the entry: offsets 2 and kMaxStyleEntries + 2 both
    // give index 2.
    const auto index = static_cast<std::size_t>((id - kApplyStyleBase) % kMaxStyleEntries);
    if (index >= styles.size()) return;
    const files::Style& entry = styles[index];
    if (id < kOverwriteStyleBase) {
        applyStyle(entry);
    } else if (id < kRestoreStyleBase) {
        overwriteStyle(juce::String::fromUTF8(entry.name.c_str()));
    } else {
        restoreFactoryStyle(entry);
    }
}

juce::StringArray ProjectFiles::getMenuBarNames() { return {"File"}; }

juce::PopupMenu ProjectFiles::getMenuForIndex(int, const juce::String&) { return buildFileMenu(); }

void ProjectFiles::menuItemSelected(int id, int) { handleFileMenu(id); }

}  // namespace lr8::gui

/*
 * Builds the File menu afresh from the recent paths and styles it is given. It acts on nothing
 * itself: a choice comes back as an item id, and for list entries that id is a base plus the index
 * in the list passed in. Whoever reads the id must therefore use the same lists in the same order.
 */
#include "gui/project/file_menu.h"

#include "files/style/style_menu_text.h"

namespace lr8::gui {

namespace {

// The shortcut is only text shown beside the item; it makes no key work.
void addItem(juce::PopupMenu& menu, int id, const juce::String& text, const juce::String& shortcut = {}) {
    juce::PopupMenu::Item item(text);
    item.itemID = id;
    item.shortcutKeyDescription = shortcut;
    menu.addItem(std::move(item));
}

juce::PopupMenu recentMenu(const juce::StringArray& recentPaths) {
    juce::PopupMenu menu;
    for (int i = 0; i < recentPaths.size(); ++i) {
        const juce::File file(recentPaths[i]);
        // The folder is shown too, since files in different folders may share a name. The third
        // path gets kRecentBase + 2.
        addItem(menu, file_menu::kRecentBase + i,
                file.getFileNameWithoutExtension() + "   " + file.getParentDirectory().getFullPathName());
    }
    return menu;
}

juce::PopupMenu stylesMenu(const std::vector<files::Style>& styles) {
    juce::PopupMenu menu, overwrite, restore;
    // The cap bounds the offset added to each base; styles beyond it are left out of all three
    // menus.
    const int shown = std::min(static_cast<int>(styles.size()), file_menu::kMaxStyleEntries);
    bool userStylesStarted = false;
    for (int i = 0; i < shown; ++i) {
        const files::Style& style = styles[static_cast<std::size_t>(i)];
        // One separator, before the first style that is not a factory one. The grouping holds only
        // if the list has the factory styles first.
        if (!style.factory && !userStylesStarted) {
            userStylesStarted = true;
            menu.addSeparator();
        }
        const juce::String label = juce::String::fromUTF8(files::styleMenuLabel(style).c_str());
        addItem(menu, file_menu::kApplyStyleBase + i, label);
        addItem(overwrite, file_menu::kOverwriteStyleBase + i, label);
        // Numbered by the style's index and not by its place in this submenu: if only style 5 is
        // overridden, its single entry is kRestoreStyleBase + 5.
        if (style.overridden)
            addItem(restore, file_menu::kRestoreStyleBase + i, juce::String::fromUTF8(style.name.c_str()));
    }
    menu.addSeparator();
    menu.addSubMenu("Overwrite with current sounds", overwrite);
    addItem(menu, file_menu::kSaveStyle, "Save current sounds as new style...");
    const bool canRestore = restore.getNumItems() > 0;
    menu.addSubMenu("Restore factory style", restore, canRestore);
    addItem(menu, file_menu::kShowStyles, "Show styles folder");
    return menu;
}

}  // namespace

juce::PopupMenu makeFileMenu(const juce::StringArray& recentPaths, const std::vector<files::Style>& styles,
                             bool macShortcuts) {
    const juce::String ctrl = macShortcuts ? juce::String::fromUTF8("\xe2\x8c\x98") : juce::String("Ctrl+");
    const juce::String shift = macShortcuts ? juce::String::fromUTF8("\xe2\x87\xa7") : juce::String("Shift+");
    juce::PopupMenu menu;
    addItem(menu, file_menu::kNew, "New", ctrl + "N");
    addItem(menu, file_menu::kOpen, "Open...", ctrl + "O");
    // With no recent paths the submenu is empty, and JUCE shows its entry disabled.
    menu.addSubMenu("Open Recent", recentMenu(recentPaths));
    menu.addSeparator();
    addItem(menu, file_menu::kSave, "Save", ctrl + "S");
    addItem(menu, file_menu::kSaveAs, "Save As...", shift + ctrl + "S");
    menu.addSeparator();
    addItem(menu, file_menu::kExportMidi, "Export MIDI...");
    addItem(menu, file_menu::kImportMidi, "Import MIDI...");
    menu.addSeparator();
    menu.addSubMenu("Styles", stylesMenu(styles));
    return menu;
}

}  // namespace lr8::gui

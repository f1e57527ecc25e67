/*
 * Checks saving, overwriting, restoring and applying styles, through direct calls and through the
 * ids and texts of the File menu. A saved style becomes a file in the styles folder, and the menu
 * is built anew whenever it is looked at, so its items show what that folder holds at the time. A
 * saved style with a factory name stands in for the factory one until it is restored. The outcome
 * is read from the status text, which each save or apply sets.
 */
#include <gtest/gtest.h>

#include "files/style/style_file.h"
#include "files/style/style_list.h"
#include "gui/project/file_menu.h"
#include "gui/support/project_files_stage.h"

namespace lr8::gui {
namespace {

// Texts of the items of the menu's submenu `title` ("Styles", or a submenu of it).
juce::StringArray itemsOf(const juce::PopupMenu& menu, const juce::String& title) {
    // The iterator stays on one level, so the menu passed in has to hold the submenu directly. No
    // such submenu gives an empty list, just as an empty submenu does.
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) {
        const juce::PopupMenu::Item& item = it.getItem();
        if (item.text == title && item.subMenu) {
            juce::StringArray texts;
            for (juce::PopupMenu::MenuItemIterator sub(*item.subMenu); sub.next();)
                if (!sub.getItem().isSeparator) texts.add(sub.getItem().text);
            return texts;
        }
    }
    return {};
}

// The submenu is returned by value because the menu that owns it ends with this function.
juce::PopupMenu stylesOf(ProjectFiles& files) {
    const juce::PopupMenu menu = files.buildFileMenu();
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (it.getItem().text == "Styles") return *it.getItem().subMenu;
    return {};
}

TEST(ProjectFilesStyles, SavingUnderAFactoryNameOverridesItUntilItIsRestored) {
    ProjectFilesStage stage;
    ProjectFiles& files = *stage.files;
    // Index 2 of the factory list comes back below as kRestoreStyleBase + 2.
    const std::string third = files::factoryStyles().at(2).name;
    // The blanks around the name are trimmed, otherwise it would not match the factory style.
    ASSERT_TRUE(files.saveStyle("  " + juce::String(third) + " "));
    EXPECT_EQ(files.status, "style saved: " + juce::String(third));

    const juce::File file(files::styleFile(files.stylesFolder().getFullPathName().toStdString(), third).string());
    ASSERT_TRUE(file.existsAsFile());
    const juce::String text = file.loadFileAsString();
    EXPECT_TRUE(text.contains("{\r\n \"")) << "one-blank indent, CR LF line ends";

    const juce::PopupMenu styles = stylesOf(files);
    EXPECT_TRUE(itemsOf(styles, "Overwrite with current sounds").contains(juce::String(third) + "   (yours)"));
    EXPECT_EQ(itemsOf(styles, "Restore factory style"), juce::StringArray(juce::String(third)));

    // Restoring deletes the user's file, which leaves nothing to restore and so empties the
    // submenu.
    files.handleFileMenu(file_menu::kRestoreStyleBase + 2);
    EXPECT_FALSE(file.exists());
    EXPECT_TRUE(files.status.startsWith("style " + juce::String(third) + ": ")) << files.status;
    EXPECT_TRUE(itemsOf(stylesOf(files), "Restore factory style").isEmpty());
}

TEST(ProjectFilesStyles, ApplyingReportsWhatChangedAndKeepsTheTempoInRange) {
    ProjectFilesStage stage;
    files::Style fast;
    fast.name = "Fast";
    // Above the highest tempo allowed: 300 is brought down to 220. The style holds no sounds,
    // hence the count of 0 below.
    fast.tempo = 300;
    stage.files->applyStyle(fast);
    EXPECT_EQ(stage.tempo(), 220);
    EXPECT_EQ(stage.files->status, "style Fast: 0 sounds");
    EXPECT_EQ(stage.title, "Lyrane 8 - Untitled *");

    // The base id itself is entry 0, the first style.
    stage.files->handleFileMenu(file_menu::kApplyStyleBase);
    EXPECT_TRUE(stage.files->status.startsWith("style Lyrane8 Style 1: 4 sounds")) << stage.files->status;
}

TEST(ProjectFilesStyles, TheSuggestedNameSkipsNamesThatAreThereAndAnEmptyNameIsRefused) {
    ProjectFilesStage stage;
    ProjectFiles& files = *stage.files;
    EXPECT_EQ(files.suggestStyleName(), "My style 1");
    ASSERT_TRUE(files.saveStyle(files.suggestStyleName()));
    EXPECT_EQ(files.suggestStyleName(), "My style 2");
    EXPECT_TRUE(itemsOf(stylesOf(files), "Overwrite with current sounds").contains("My style 1"));

    // Blanks only are trimmed to nothing, so this counts as an empty name.
    EXPECT_FALSE(files.saveStyle("   "));
    EXPECT_EQ(files.status, "style not saved: the name is empty");

    files.overwriteStyle("My style 1");
    EXPECT_EQ(files.status, "style saved: My style 1") << "quiet: overwritten without a question";
}

// A script's style save that the disk refuses says why, where it used to
// name only the folder.
TEST(ProjectFilesStyles, ARefusedSaveSaysWhy) {
    ProjectFilesStage stage;
    ProjectFiles& files = *stage.files;
    // A file in the folder's place makes the system refuse the write, and its reason is passed on
    // in the status.
    ASSERT_TRUE(files.stylesFolder().replaceWithText("a file where the folder should be"));
    EXPECT_FALSE(files.saveStyle("Mine"));
    EXPECT_EQ(files.status, "style not saved: " + files.stylesFolder().getFullPathName() + " (Not a directory)");
}

}  // namespace
}  // namespace lr8::gui

/*
 * Applies, saves, restores and lists styles, with the stage reached through act and read. Both
 * ways of saving meet in saveStyleTo, which copies the stage into a style, passes writeFile one
 * callback that writes and one that reports, and refreshes the menu at the end. The save dialog
 * and the overwrite question use the variant that runs off the window, while quiet mode uses the
 * direct one. File paths derive from stylesFolder, and results are put into status.
 */
#include "files/style/style_file.h"
#include "files/style/style_list.h"
#include "files/style/style_menu_text.h"
#include "gui/kit/model_access.h"
#include "gui/kit/utf8.h"
#include "gui/project/project_files.h"

// The Styles submenu's actions: apply a style to the stage, save the stage as
// a style (new or over an existing one), bring a factory style back, show the
// folder. The stage is captured under the model lock; the file is written
// after it is released.
namespace lr8::gui {

namespace {

constexpr const char* kStylesFolderName = "Styles";

std::filesystem::path pathOf(const juce::File& file) { return file.getFullPathName().toStdString(); }

}  // namespace

// With recovery in /a/recovery the styles are in /a/Styles. Without a recovery folder the result
// is an empty File, which listing, saving and showing test for before they use it.
juce::File ProjectFiles::stylesFolder() const {
    return recoveryFolder == juce::File() ? juce::File() : recoveryFolder.getSiblingFile(kStylesFolderName);
}

std::vector<files::Style> ProjectFiles::styleList() const {
    if (stylesFolder() == juce::File()) return files::listStyles({}, files::factoryStyles());
    return files::listStyles(pathOf(stylesFolder()));
}

void ProjectFiles::applyStyle(const files::Style& style) {
    files::StyleApplyResult result;
    // The callback fills result by reference and the status text below reads it, so this depends
    // on act having run the callback before it returns.
    act(*context, [&style, &result](app::Lyrane& model) { result = model.applyStyle(style); });
    updateWindowTitle();
    status = juce::String::fromUTF8(files::styleAppliedStatus(style.name, result).c_str());
}

bool ProjectFiles::saveStyle(const juce::String& name) { return saveStyleTo(name, false); }

void ProjectFiles::saveStyleSoon(const juce::String& name) { saveStyleTo(name, true); }

// An empty name or a missing folder returns false before the stage is captured; after that the
// result is whatever writeFile returns. saveStyleSoon drops it, so there the box has to carry the
// news of a failure.
bool ProjectFiles::saveStyleTo(const juce::String& name, bool offTheWindow) {
    // A script hears how it went from the result; the musician, who may have
    // gone on playing meanwhile, from a box.
    const auto notSaved = [this, offTheWindow](const juce::String& why) {
        status = "style not saved: " + why;
        if (offTheWindow) tellWritten(juce::MessageBoxIconType::WarningIcon, "Style not saved", status);
    };
    const juce::String trimmed = name.trim();
    if (trimmed.isEmpty()) {
        notSaved("the name is empty");
        return false;
    }
    if (stylesFolder() == juce::File()) {
        notSaved("there is no styles folder");
        return false;
    }
    // Shared ownership lets the write callback keep the style alive after this function has
    // returned, without reading the model again.
    auto style = std::make_shared<files::Style>(
        read(*context, [&trimmed](const app::Lyrane& model) { return model.captureStyle(trimmed.toStdString()); }));
    // An overwritten factory style keeps its beat.
    if (const std::optional<files::Style> factory = files::findFactoryStyle(style->name)) {
        style->beatStyle = factory->beatStyle;
        style->beatName = factory->beatName;
    }
    const std::filesystem::path path = files::styleFile(pathOf(stylesFolder()), style->name);
    // The writing callback captures only values, including the wait worked out here, and not this,
    // so it uses no member of ProjectFiles while it writes. The reporting callback does use this,
    // for the status and the menu.
    return writeFile(
        offTheWindow, juce::File(path.string()),
        [style, path, wait = turnWait(offTheWindow)]() -> std::optional<std::string> {
            std::string why;
            if (files::writeStyleFile(*style, path, wait, &why)) return std::nullopt;
            return why;
        },
        [this, trimmed, notSaved](const std::optional<std::string>& trouble) {
            // Failure is decided by the optional being set, not by its text: a failure with an
            // empty reason still counts, and then just the folder is named, without empty
            // brackets.
            if (trouble) {
                notSaved(stylesFolder().getFullPathName() +
                         (trouble->empty() ? juce::String() : " (" + utf8(*trouble) + ")"));
            } else {
                status = "style saved: " + trimmed;
            }
            menuItemsChanged();
        });
}

void ProjectFiles::saveStyleDialog() {
    auto* window = new juce::AlertWindow("Save style",
                                         "The four slots' sounds and CHIP MODE, the drum kit and the tempo, under a "
                                         "new name (a name that is there: replaced).",
                                         juce::MessageBoxIconType::NoIcon);
    window->addTextEditor("name", suggestStyleName(), {}, false);
    window->addButton("Save", 1, juce::KeyPress(juce::KeyPress::returnKey));
    window->addButton("Cancel", 0, juce::KeyPress(juce::KeyPress::escapeKey));
    // The last argument makes JUCE delete the window once it is dismissed, after the callback has
    // run, so the callback can still read the text field and nothing here may delete it. Cancel
    // and Escape give 0 and save nothing.
    window->enterModalState(true, juce::ModalCallbackFunction::create([this, window](int result) {
                                if (result == 1) saveStyleSoon(window->getTextEditorContents("name"));
                            }),
                            true);
}

void ProjectFiles::overwriteStyle(const juce::String& name) {
    if (quiet) {
        saveStyle(name);
        return;
    }
    juce::String message =
        "Put the four slots' sounds and CHIP MODE, the drum kit and the tempo as they are now into \"" + name + "\"?";
    if (files::findFactoryStyle(name.toStdString()))
        message << "\n(The factory version can be brought back: Styles > Restore factory style.)";
    askFileQuestion(juce::MessageBoxIconType::QuestionIcon, "Overwrite style", message, {"Overwrite", "Cancel"},
                    [this, name](int answer) {
                        // The stage is captured after the answer, so changes made while the
                        // question is open go into the style.
                        if (answer == 1) saveStyleSoon(name);
                    });
}

juce::String ProjectFiles::suggestStyleName() const {
    return juce::String::fromUTF8(files::suggestStyleName(pathOf(stylesFolder())).c_str());
}

// The factory style is looked up by name, not read from the deleted file, so it can still be
// applied afterwards. Restoring therefore changes the stage as well as the menu.
void ProjectFiles::restoreFactoryStyle(const files::Style& entry) {
    juce::File(files::styleFile(pathOf(stylesFolder()), entry.name).string()).deleteFile();
    menuItemsChanged();
    if (const std::optional<files::Style> factory = files::findFactoryStyle(entry.name)) applyStyle(*factory);
}

void ProjectFiles::showStylesFolder() {
    const juce::File folder = stylesFolder();
    if (folder == juce::File()) return;
    // The folder may not exist before the first save, so it is created for the opener to have
    // something to show.
    folder.createDirectory();
    folderOpener.show(folder, [this, folder](bool shown) {
        if (shown) return;
        status = "styles folder not shown: " + folder.getFullPathName();
        tell(juce::MessageBoxIconType::WarningIcon, "Styles folder not shown",
             "No program could show the folder. The styles are in:\n" + folder.getFullPathName());
    });
}

}  // namespace lr8::gui

/*
 * Looks through the folders of a search path in order and stops at the first chooser program it
 * can run.
 */
#include "gui/kit/desktop_chooser.h"

#include <unistd.h>

namespace lr8::gui {

namespace {
// The programs the framework shows its native chooser with on Linux.
constexpr const char* kChooserPrograms[] = {"zenity", "kdialog"};
}  // namespace

bool desktopChooserOnSearchPath(const juce::String& searchPath) {
    for (const juce::String& folder : juce::StringArray::fromTokens(searchPath, ":", {})) {
        if (folder.isEmpty()) continue;
        for (const char* name : kChooserPrograms) {
            const juce::File program = juce::File(folder).getChildFile(name);
            // A folder can pass the X_OK test too, so the entry must also be a file.
            if (program.existsAsFile() && access(program.getFullPathName().toRawUTF8(), X_OK) == 0) return true;
        }
    }
    return false;
}

bool desktopChooserInstalled() {
    // Worked out on the first call; a later change of PATH is not noticed.
    static const bool installed =
        desktopChooserOnSearchPath(juce::SystemStats::getEnvironmentVariable("PATH", juce::String()));
    return installed;
}

}  // namespace lr8::gui

#include "gui/project/file_writes.h"

#include "model/storage/durable_file.h"

namespace lr8::gui {

bool replaceFileWithBytes(const juce::File& target, const std::string& bytes, juce::String& why) {
    const juce::Result folder = target.getParentDirectory().createDirectory();
    if (folder.failed()) {
        why = folder.getErrorMessage();
        return false;
    }
    std::string reason;
    if (model::replaceFileWithText(target.getFullPathName().toStdString(), bytes, &reason)) return true;
    why = juce::String(reason);
    return false;
}

}  // namespace lr8::gui

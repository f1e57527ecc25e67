#include "gui/project/project_files.h"

namespace lr8::gui {

ProjectFiles::ProjectFiles(ViewContext* viewContext, juce::File folder)
    : context(viewContext), recoveryFolder(std::move(folder)) {}

juce::File recoveryFolderFor(const juce::File& storageFile) {
    if (storageFile == juce::File()) return {};
    if (storageFile.getFileName() == "storage.json") return storageFile.getSiblingFile("Recovery");
    return storageFile.getSiblingFile(storageFile.getFileNameWithoutExtension() + ".recovery");
}

}  // namespace lr8::gui

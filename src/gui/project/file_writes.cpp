#include "gui/project/file_writes.h"

#include <filesystem>
#include <system_error>

#include "model/storage/durable_file.h"

namespace lr8::gui {

bool replaceFileWithBytes(const juce::File& target, const std::string& bytes, juce::String& why,
                          std::chrono::milliseconds wait) {
    const std::string path = target.getFullPathName().toStdString();
    // The system's own reason when the folder cannot be made ("Not a
    // directory" for a file on its way), which the musician is shown.
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    if (error) {
        why = juce::String(error.message());
        return false;
    }
    std::string reason;
    if (model::replaceFileWithText(path, bytes, &reason, wait)) return true;
    why = juce::String(reason);
    return false;
}

}  // namespace lr8::gui

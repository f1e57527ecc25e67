/*
 * Reads a project file's text under the size bound and words the refusal; the megabytes named are
 * computed from the constant itself: 134,217,728 / 1,048,576 = 128.
 */
#include "files/project/project_file.h"

#include "files/limited_file.h"

namespace lr8::files {

std::string projectSizeLimitText() {
    return "larger than " + std::to_string(kMaxProjectFileBytes / (1024u * 1024u)) + " MB";
}

bool readProjectFileText(const std::filesystem::path& path, std::string& text, std::string& error) {
    return readFileText(path, kMaxProjectFileBytes,
                        "the file is " + projectSizeLimitText() + ", too large to be a project", text, error);
}

}  // namespace lr8::files

#include "files/project/project_file.h"

#include "files/limited_file.h"

namespace lr8::files {

bool readProjectFileText(const std::filesystem::path& path, std::string& text, std::string& error) {
    return readFileText(path, kMaxProjectFileBytes, "the file is larger than 16 MB, too large to be a project", text,
                        error);
}

}  // namespace lr8::files

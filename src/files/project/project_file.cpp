#include "files/project/project_file.h"

#include "files/limited_file.h"

namespace lr8::files {

bool readProjectFileText(const std::filesystem::path& path, std::string& text, std::string& error) {
    switch (readLimitedFile(path, kMaxProjectFileBytes, text)) {
        case FileRead::Ok: return true;
        case FileRead::TooLarge: error = "the file is larger than 64 MB, too large to be a project"; break;
        case FileRead::Unreadable: error = "the file could not be read"; break;
    }
    text.clear();
    return false;
}

}  // namespace lr8::files

#pragma once

#include <string>

namespace lr8::files {

// The project document's meta record, kept by the application object between
// opening and saving a project.
struct ProjectMeta {
    std::string name = "Untitled";
    std::string created;
    std::string modified;
    std::string app;
    std::string migratedFrom;
    int drums = 1;
    int seq = 1;
};

}  // namespace lr8::files

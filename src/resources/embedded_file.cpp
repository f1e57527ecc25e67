/*
 * Finds a compiled-in file by comparing names exactly, one after another, and returns a view of
 * its bytes, not a copy.
 */
#include "resources/embedded_file.h"

namespace lr8::resources {

std::string_view embeddedFile(std::string_view name) {
    for (const EmbeddedFile& file : embeddedFiles()) {
        if (name == file.name) {
            return {reinterpret_cast<const char*>(file.bytes), file.size};
        }
    }
    return {};
}

}  // namespace lr8::resources

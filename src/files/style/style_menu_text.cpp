/*
 * Builds the label, status line and suggested name for styles; only the name suggestion looks at
 * the disk.
 */
#include "files/style/style_menu_text.h"

#include <system_error>

#include "files/style/style_file.h"

namespace lr8::files {

std::string styleMenuLabel(const Style& style) {
    return style.overridden ? style.name + "   (yours)" : style.name;
}

std::string styleAppliedStatus(const std::string& styleName, const StyleApplyResult& result) {
    std::string status = "style " + styleName + ": " + std::to_string(result.soundsLoaded) + " sounds";
    if (result.chipOff > 0) status += ", CHIP off in " + std::to_string(result.chipOff);
    if (result.chipOn > 0) status += ", CHIP on in " + std::to_string(result.chipOn);
    // A written beat takes precedence should both flags be set.
    if (result.beatWritten) {
        status += ", beat";
    } else if (result.beatSkipped) {
        status += ", beat skipped (drums already written)";
    }
    return status;
}

std::string suggestStyleName(const std::filesystem::path& folder) {
    for (int n = 1;; ++n) {
        const std::string name = "My style " + std::to_string(n);
        std::error_code ec;
        // Goes by the file path, so with files for 1 and 3 the answer is 2. A failed check counts
        // as not existing, which ends the search without throwing.
        if (!std::filesystem::exists(styleFile(folder, name), ec)) return name;
    }
}

}  // namespace lr8::files

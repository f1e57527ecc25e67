#pragma once

#include <filesystem>
#include <string>

#include "files/style/style.h"

// The words the File menu's Styles actions show, kept beside the styles so the
// menu stays a thin layer.
namespace lr8::files {

// The entry's label: its name, with "   (yours)" when a user file overrides
// the factory style of that name.
std::string styleMenuLabel(const Style& style);

// The status after applying a style: "style <name>: <n> sounds", then the
// CHIP counts that are above 0, then ", beat" or ", beat skipped (drums
// already written)".
std::string styleAppliedStatus(const std::string& styleName, const StyleApplyResult& result);

// "My style <n>" for the smallest n from 1 whose style file is not in the
// folder.
std::string suggestStyleName(const std::filesystem::path& folder);

}  // namespace lr8::files

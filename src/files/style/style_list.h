#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "files/sound/sound.h"
#include "files/style/style.h"

// The factory styles and the merged list the Styles menu shows.
namespace lr8::files {

// The eight factory styles, built once on first use from the built-in table:
// each slot gets the first library sound (factory first) of the row's sound
// name; a name that is not found leaves the slot without a sound.
const std::vector<Style>& factoryStyles();

// The factory styles of the table with their sounds looked up in `library`.
std::vector<Style> buildFactoryStyles(const std::vector<Sound>& library);

// The factory style of exactly this name (case counts), or none.
std::optional<Style> findFactoryStyle(const std::string& name);

// Every "*.json" file directly in the folder that reads as a style, in path
// order; refused files are skipped, a missing folder gives none.
std::vector<Style> readUserStyles(const std::filesystem::path& folder);

// The factory styles in table order, each replaced (and marked overridden) by
// the first user style of exactly its name, then the other user styles.
std::vector<Style> listStyles(const std::filesystem::path& folder);
std::vector<Style> listStyles(std::vector<Style> userStyles, const std::vector<Style>& factory);

}  // namespace lr8::files

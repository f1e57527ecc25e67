#pragma once

#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "files/style/style.h"

namespace lr8::gui {

// The File menu's item ids.
namespace file_menu {
inline constexpr int kNew = 1;
inline constexpr int kOpen = 2;
inline constexpr int kSave = 3;
inline constexpr int kSaveAs = 4;
inline constexpr int kExportMidi = 5;
inline constexpr int kImportMidi = 6;
inline constexpr int kSaveStyle = 7;
inline constexpr int kShowStyles = 8;
inline constexpr int kRecentBase = 100;  // + entry of the recent list
inline constexpr int kRecentEnd = 200;
inline constexpr int kApplyStyleBase = 200;      // + entry of the style list
inline constexpr int kOverwriteStyleBase = 500;  // + entry
inline constexpr int kRestoreStyleBase = 800;    // + entry of an overridden factory style
inline constexpr int kStyleIdsEnd = 1100;
inline constexpr int kMaxStyleEntries = 300;
}  // namespace file_menu

// The File menu over the recent paths (newest first) and the merged style
// list (at most its first 300 entries are shown). Shortcut texts use "⌘" and
// "⇧" when macShortcuts is set.
juce::PopupMenu makeFileMenu(const juce::StringArray& recentPaths, const std::vector<files::Style>& styles,
                             bool macShortcuts);

}  // namespace lr8::gui

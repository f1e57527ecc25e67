#pragma once

namespace lr8::app {

// Settings the storage file keeps that say nothing of the musician's work:
// a copy of the file newer only in them is no newer work (model/storage/
// key_value_storage.h). Named without the storage file's prefix.
inline constexpr const char* kRecentProjectsSetting = "lyrane.v1.recentProjects";
inline constexpr const char* kKeyboardOctaveSetting = "lyrane.v1.kbOctave";

}  // namespace lr8::app

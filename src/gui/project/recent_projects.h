#pragma once

#include <juce_core/juce_core.h>

#include "model/storage/key_value_storage.h"
#include "session/settings_apart_from_work.h"

namespace lr8::gui {

// The recent projects: full paths, newest first, kept in the settings store
// as a compact JSON array of strings.
inline constexpr int kMaxRecentProjects = 8;
using app::kRecentProjectsSetting;

// The stored list; the string elements of a stored JSON array in order, none
// for anything else.
juce::StringArray readRecentProjects(const model::KeyValueStorage& storage);

// Moves the path to the front (exact matches removed), keeps the newest
// eight and stores the list.
void storeRecentProject(model::KeyValueStorage& storage, const juce::String& path);

}  // namespace lr8::gui

#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "files/sound/sound.h"
#include "files/sound/sound_library.h"
#include "model/storage/write_turn.h"

// The user preset folder: one preset file per user sound, sub-folders allowed.
namespace lr8::files {

// The user sounds of the folder in path order; a sound in a sub-folder gets
// the top sub-folder's name as a tag when it is a role word. Files that do
// not read are skipped. An empty or missing folder gives no sounds.
std::vector<Sound> loadUserSounds(const std::string& folder);

// Empties the library's user list and fills it from the folder (a later file
// of the same engine and name replaces an earlier one), then rebuilds.
void reloadUserSounds(SoundLibrary& library, const std::string& folder);

// The file name of a user preset: the name with / \ : * ? " < > | and control
// bytes replaced by "_", then ".json". A name that would give an empty or
// hidden file name gets "_" in place of the leading dots.
std::string presetFileName(const Sound& sound);
std::string presetFileName(const std::string& name);

// A saved sound: the outcome, and the sound as the library stored it.
struct SavedSound {
    KeepResult result;
    Sound stored;
};

// Writes the sound into the folder (when one is set) under presetFileName,
// moving on to "<name> 2.json", "<name> 3.json", ... only past readable
// presets of another engine, then stores it in the library. A failed write
// changes nothing and gives "could not write into <folder>".
SavedSound saveUserSound(SoundLibrary& library, const std::string& folder, const Sound& sound);

// The same save in three steps, for an owner that guards the library with a
// lock it should not hold across file I/O: the sound named as the library
// will store it (reads the library), the preset file written (touches no
// library), and the sound stored (changes the library).
Sound nameForLibrary(const SoundLibrary& library, const Sound& sound);
// The write holds the file's turn (model/storage/write_turn.h), waited for
// no longer than `wait`.
KeepResult writeUserPreset(const std::string& folder, const Sound& named,
                           std::chrono::milliseconds wait = model::kLongestTurnWait);
SavedSound storeUserSound(SoundLibrary& library, const Sound& sound);

// Removes user sound `index` (an index into all()) from the library and every
// preset file inside the folder of its engine named like it (also without a
// trailing " (user)"). False, changing nothing, for a factory sound's index or
// one past the end.
bool deleteUserSound(SoundLibrary& library, const std::string& folder, int index);

// The user sound `index` of the library, when the index is one (a copy, to
// outlive changes of the library), and the file step of the deletion above,
// touching no library.
std::optional<Sound> userSoundAt(const SoundLibrary& library, int index);
void removeUserPresetFiles(const std::string& folder, const Sound& target);

// The name KEEP stores a sound under: the name (or "Preset") without a
// trailing " <digits>", then " 2", " 3", ... until no sound of `sounds` has
// it and no name of `pending` (taken by KEEPs whose sounds are not stored
// yet, their files perhaps not begun) gives the same preset file name.
std::string keepPresetName(const std::string& name, const std::vector<Sound>& sounds,
                           const std::vector<std::string>& pending = {});

// IMPORT: reads a preset text; an empty name becomes "Imported". On a refusal
// the result carries the reader's reason.
bool readImportedPreset(const std::string& text, Sound& sound, KeepResult& refusal);

}  // namespace lr8::files

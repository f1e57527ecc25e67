/*
 * Takes three paths from the panels down to model and files: the browser's rows for each slot, the
 * MIDI file made for a part, and CHIP settings carried through capture, file and applying a style.
 * A step collects its findings first and judges them at the end, with an empty string for success.
 * Where a step changes the active slot or the CHIP settings, it notes them beforehand and sets
 * them back before it returns.
 */
#include "selftest/steps/panels/sound_style_midi_steps.h"

#include <set>
#include <vector>

#include "files/midi/midi_file_reader.h"
#include "files/midi/midi_import_file.h"
#include "files/sound/sound_library.h"
#include "files/style/style_file.h"
#include "files/style/style_list.h"
#include "gui/kit/utf8.h"
#include "gui/page/lyrane_view.h"
#include "gui/project/slot_midi_file.h"
#include "selftest/steps/step_support.h"
#include "selftest/tools/synthetic_input.h"

namespace lr8::gui::steps {

namespace {
// Lies beyond the drums' part, so makeSlotMidiFile has to answer it with an empty File.
constexpr int kNoSuchPart = 7;
constexpr int kChipSlot = 1;
constexpr int kChipWave = 3;
constexpr int kChipArp = 1;

// The browser's rows with slot `slot` made active; `failure` takes what is
// wrong with them.
std::vector<int> rowsOfSlot(SelfTestRunner& runner, int slot, juce::String& failure) {
    SoundBrowser& browser = runner.getView().getSoundBrowser();
    withModel(runner, [slot](app::Lyrane& model) { model.setActiveSlot(slot); });
    // The refresh has to come between the slot change and the reading of `filtered`, or the rows
    // could still be those of the slot before.
    refreshSection(runner, browser);
    const std::vector<int> rows = browser.filtered;
    withModel(runner, [&](app::Lyrane& model) {
        const std::string& role = model.slots[static_cast<std::size_t>(slot)].role;
        const auto& sounds = files::SoundLibrary::instance().all();
        // The rows hold indices into the sound library, not positions in the list. A later finding
        // overwrites an earlier one, so the text names the last misfit.
        for (int index : rows)
            if (!sounds[static_cast<std::size_t>(index)].fitsRole(role))
                failure = utf8(role) + " lists " + utf8(sounds[static_cast<std::size_t>(index)].name);
        if (browser.getNumRows() != static_cast<int>(rows.size()) || rows.empty()) failure = utf8(role) + ": rows";
    });
    return rows;
}

// The last row picked as a click on it would, with the first slot active.
void pickLastRowIntoBass(SelfTestRunner& runner, const std::vector<int>& rows, juce::String& failure) {
    SoundBrowser& browser = runner.getView().getSoundBrowser();
    // The click takes a position in the list, while the slot reports a library index: with 12
    // rows, row 11 is clicked and slot 1 must then hold the index stored in rows[11]. The rows
    // must not be empty, since back() needs an element; the caller checks that.
    browser.listBoxItemClicked(static_cast<int>(rows.size()) - 1,
                               syntheticMouseEvent(browser, {}, {}, {}, juce::Time::getCurrentTime(), 1, false));
    if (withModel(runner, [](app::Lyrane& model) { return model.slotSoundIndex(0); }) != rows.back())
        failure = "the pick did not go into BASS";
}

// The first part 0..4 that gives a drag file, and the file (none when no
// part gives one; the part is then the drums').
std::pair<int, juce::File> firstDragFile(ProjectFiles& projectFiles) {
    for (int part = 0; part < kDrumPart; ++part)
        if (juce::File file = projectFiles.makeSlotMidiFile(part); file != juce::File()) return {part, file};
    return {kDrumPart, projectFiles.makeSlotMidiFile(kDrumPart)};
}

bool sameDrumChip(const mix::DrumChip& a, const mix::DrumChip& b) {
    // The fields are compared one by one, so a field added to DrumChip goes unchecked until it is
    // named here.
    return a.on == b.on && a.era == b.era && a.bits == b.bits && a.rate == b.rate;
}

// The CHIP settings a step looks at: the first two slots' and the drums'.
struct ChipSeen {
    std::optional<files::ChipSettings> first, second;
    std::optional<mix::DrumChip> drums;
};

// A style may lack a CHIP entry, and the optional then stays empty; a model always fills all
// three. That lets chipAsSet judge both alike.
ChipSeen chipOf(const files::Style& style) { return {style.chip[0], style.chip[kChipSlot], style.drumChip}; }
ChipSeen chipOf(const app::Lyrane& model) { return {model.slots[0].chip, model.slots[kChipSlot].chip, model.drumChip}; }

// The second slot's CHIP as set, the first slot's off, the drums' as set.
bool chipAsSet(const ChipSeen& seen, const files::ChipSettings& chip, const mix::DrumChip& drumChip) {
    // A missing entry fails just as a wrong one does. The first slot's CHIP must be present and
    // off although styleKeepsChip never sets it, so the step relies on it being off from the
    // start.
    return seen.second && *seen.second == chip && seen.first && !seen.first->on && seen.drums &&
           sameDrumChip(*seen.drums, drumChip);
}

bool readBack(const files::Style& style, const juce::File& file, files::Style& read) {
    const std::filesystem::path path = file.getFullPathName().toStdString();
    // A failed write ends the check, so an older file at the same path is not read in its place.
    return files::writeStyleFile(style, path) && files::readStyleFile(path, read);
}
}  // namespace

juce::String browserListsRoleSounds(SelfTestRunner& runner) {
    const int noted = withModel(runner, [](app::Lyrane& model) { return model.activeSlot; });
    juce::String failure;
    std::set<std::vector<int>> lists;
    for (int slot = 0; slot < app::Lyrane::kSlots; ++slot) {
        const std::vector<int> rows = rowsOfSlot(runner, slot, failure);
        if (slot == 0 && !rows.empty()) pickLastRowIntoBass(runner, rows, failure);
        // Equal lists collapse in the set, so its size reaches kSlots only when each slot has a
        // list of its own; if two of four slots shared one, the size would be 3.
        lists.insert(rows);
    }
    // The noted slot is made active again before any failure is returned.
    withModel(runner, [noted](app::Lyrane& model) { model.setActiveSlot(noted); });
    refreshSection(runner, runner.getView().getSoundBrowser());
    if (failure.isNotEmpty()) return failure;
    if (lists.size() == app::Lyrane::kSlots) return {};
    return juce::String(static_cast<int>(lists.size())) + " different lists";
}

juce::String dragMidiPart(SelfTestRunner& runner) {
    ProjectFiles& projectFiles = runner.getView().getProjectFiles();
    const auto [part, file] = firstDragFile(projectFiles);
    files::MidiFile midi;
    std::string bytes, error;
    const bool read = files::readMidiImportFile(file.getFullPathName().toStdString(), bytes, error) &&
                      files::readMidiFile(bytes, midi, error);
    // rfind from position 0 tests for a prefix, so the track name may go on after the part's name.
    const bool good = read && midi.tracks.size() == 1 && midi.tracks[0].name.rfind(midiPartName(part), 0) == 0 &&
                      !midi.tracks[0].notes.empty() && !midi.tempos.empty();
    // Copied before the next call, which could change the status, so the failure text tells of the
    // first file.
    const juce::String status = projectFiles.status;
    const bool noneForNoPart = projectFiles.makeSlotMidiFile(kNoSuchPart) == juce::File();
    if (good && noneForNoPart) return {};
    return flagText(read) + " tracks " + juce::String(static_cast<int>(midi.tracks.size())) + " " + status;
}

juce::String styleKeepsChip(SelfTestRunner& runner) {
    // Captured before any CHIP is touched, since the end of the step restores the stage from it.
    files::Style was = withModel(runner, [](app::Lyrane& model) { return model.captureStyle("was"); });
    files::ChipSettings chip = was.chip[kChipSlot].value_or(files::ChipSettings{});
    chip.on = true;
    chip.wave = kChipWave;
    chip.arp = kChipArp;
    mix::DrumChip drumChip = was.drumChip.value_or(mix::DrumChip{});
    drumChip.on = true;
    withModel(runner, [&](app::Lyrane& model) {
        model.setSlotChip(kChipSlot, chip);
        model.setDrumChip(drumChip);
    });

    const files::Style retro = withModel(runner, [](app::Lyrane& model) { return model.captureStyle("Retro"); });
    files::Style read;
    const bool roundtrip = readBack(retro, runner.getFolder().getChildFile("style_chip.json"), read) &&
                           chipAsSet(chipOf(read), chip, drumChip);

    // Both CHIPs go off in the model before the style is applied, so finding them on afterwards
    // can only come from the style. What is applied is the copy read from the file, not the
    // captured one.
    files::ChipSettings chipOff = chip;
    chipOff.on = false;
    mix::DrumChip drumChipOff = drumChip;
    drumChipOff.on = false;
    withModel(runner, [&](app::Lyrane& model) {
        model.setSlotChip(kChipSlot, chipOff);
        model.setDrumChip(drumChipOff);
    });
    ProjectFiles& projectFiles = runner.getView().getProjectFiles();
    projectFiles.applyStyle(read);
    const bool on = withModel(runner, [&](app::Lyrane& model) { return chipAsSet(chipOf(model), chip, drumChip); });
    projectFiles.applyStyle(files::factoryStyles().front());
    const bool off = withModel(runner, [](app::Lyrane& model) {
        const files::ChipSettings& second = model.slots[kChipSlot].chip;
        // The wave must still be 3: a factory style turns the CHIP off but leaves its other
        // settings alone.
        return !second.on && !model.drumChip.on && second.wave == kChipWave;
    });
    // Without a beat style, applying the old stage writes no beat over the drums.
    was.beatStyle.clear();
    withModel(runner, [&was](app::Lyrane& model) { model.applyStyle(was); });
    if (roundtrip && on && off) return {};
    return "roundtrip " + flagText(roundtrip) + " on " + flagText(on) + " off " + flagText(off) + " " +
           projectFiles.status;
}

}  // namespace lr8::gui::steps

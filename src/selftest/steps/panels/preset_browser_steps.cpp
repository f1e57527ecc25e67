/*
 * Takes the sound browser through import, export, KEEP and CLEAR, partly by calls on the model and
 * partly by clicks, and judges the rows, pads, flags and preset files that result. The steps work
 * on the one shared sound library and the user's preset folder, so each first makes slot 1 active
 * and holds its sound and the number of user sounds. After a change on the model a section is
 * refreshed before it is read. A step that runs to its end removes its test sounds, reloads the
 * held sound and checks the number again.
 */
#include "selftest/steps/panels/preset_browser_steps.h"

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "files/limited_file.h"
#include "files/sound/pad_params.h"
#include "files/sound/preset_folder_walk.h"
#include "files/sound/sound_library.h"
#include "files/sound/sound_preset.h"
#include "files/sound/user_presets.h"
#include "gui/kit/utf8.h"
#include "gui/page/lyrane_view.h"
#include "selftest/steps/step_support.h"
#include "selftest/tools/synthetic_input.h"

namespace lr8::gui::steps {

namespace {
constexpr const char* kTestSoundName = "Selftest Lead";
constexpr const char* kTestSoundTag = "lead";
constexpr double kLiveToneX = 0.55;
constexpr int kThirdSlot = 2;
// Where KEEP stores the four pads: TONE, SPACE, MOTION, SHAPE, each (x, y).
constexpr std::array<std::array<double, 2>, 4> kKeptPads = {{{0.7, -0.3}, {-0.6, 0.5}, {0.25, 0.9}, {-0.8, -0.45}}};
constexpr double kPadTolerance = 1e-9;
// A pad counts as moved only beyond this distance, which is wider than the one allowed for a pad
// in its place, so rounding can't pass for a move.
constexpr double kMovedTolerance = 1e-6;

files::SoundLibrary& library() { return files::SoundLibrary::instance(); }

SoundBrowser& browser(SelfTestRunner& runner) { return runner.getView().getSoundBrowser(); }

// What a step starts from and puts back: slot 1 active with its sound, and
// how many user sounds there are.
struct SlotOne {
    files::Sound sound;
    int users = 0;
};

SlotOne holdSlotOne(SelfTestRunner& runner) {
    return withModel(runner, [](app::Lyrane& model) {
        // Slot 1 has index 0. It is made active before anything else, because the steps then keep,
        // load and import through the active slot.
        model.setActiveSlot(0);
        return SlotOne{model.captureSlotSound(0), library().userCount()};
    });
}

// Model lock held: slot 1 active again, playing its own sound with its voice.
void putBackSlotOne(app::Lyrane& model, const SlotOne& held) {
    model.setActiveSlot(0);
    model.loadSoundIntoSlot(0, held.sound, true);
}

int userCount(SelfTestRunner& runner) {
    return withModel(runner, [](app::Lyrane&) { return library().userCount(); });
}

// Model lock held: CLEAR of the first user sound of that name, file and all.
void deleteUserSoundNamed(app::Lyrane& model, const std::string& name) {
    const auto& all = library().all();
    // User sounds follow the factory sounds in the library, so starting here keeps a factory sound
    // of the same name out of reach.
    for (int i = library().factoryCount(); i < static_cast<int>(all.size()); ++i) {
        if (all[static_cast<std::size_t>(i)].name == name) {
            model.deleteUserSound(i);
            // Stops at the first match: the deletion changes the list being walked, and a later
            // sound of the same name is to stay.
            return;
        }
    }
}

std::string keepSound(SelfTestRunner& runner) {
    // Returns the name the model gave the new preset, by which the steps find its row and its file
    // again.
    return withModel(runner, [](app::Lyrane& model) { return model.keepSoundAsPreset().name; });
}

// The last row the browser shows whose sound matches, or -1.
int lastRowWhere(const SoundBrowser& shown, const std::function<bool(const SoundBrowser::Row&)>& matches) {
    // A shown row is an index into `filtered`, whose entry is in turn an index into `rows`: with
    // filtered = {3, 7}, shown row 1 is rows[7]. The result is the shown row, the number a click
    // on the list needs.
    for (int row = static_cast<int>(shown.filtered.size()) - 1; row >= 0; --row)
        if (matches(shown.rows[static_cast<std::size_t>(shown.filtered[static_cast<std::size_t>(row)])])) return row;
    return -1;
}

int lastRowNamed(const SoundBrowser& shown, const std::string& name) {
    return lastRowWhere(shown, [text = utf8(name)](const SoundBrowser::Row& row) { return row.name == text; });
}

// A row picked as the list reports a click on it.
void pickRow(SoundBrowser& shown, int row) {
    const juce::Point<float> origin;
    shown.listBoxItemClicked(row, syntheticMouseEvent(shown, origin, juce::ModifierKeys::leftButtonModifier, origin,
                                                      juce::Time::getCurrentTime(), 1, false));
}

// Whether a preset file directly in the folder holds the name as a JSON text.
bool presetFileNamed(const juce::File& folder, const std::string& name) {
    // The quotes make the whole text match: "Lead" in quotes isn't found in a file that holds
    // "Lead 2".
    const juce::String quoted = "\"" + utf8(name) + "\"";
    for (const juce::File& file : folder.findChildFiles(juce::File::findFiles, false, "*.json")) {
        std::string text;
        // A file that can't be read or is over the size limit is passed over, and the search goes
        // on with the next.
        if (files::readLimitedFile(file.getFullPathName().toStdString(), files::kMaxPresetFileBytes, text) ==
                files::FileRead::Ok &&
            utf8(text).contains(quoted))
            return true;
    }
    return false;
}

juce::String padDots(const PadCard& card) {
    juce::String dots;
    for (const auto& pad : card.pads) dots += "(" + juce::String(pad->x, 2) + "," + juce::String(pad->y, 2) + ") ";
    return dots;
}

bool padsWhereKept(const PadCard& card) {
    for (std::size_t i = 0; i < kKeptPads.size(); ++i) {
        // Each axis is checked by itself; one that is off by more than the tolerance is enough to
        // fail.
        if (std::abs(card.pads[i]->x - kKeptPads[i][0]) > kPadTolerance ||
            std::abs(card.pads[i]->y - kKeptPads[i][1]) > kPadTolerance)
            return false;
    }
    return true;
}
}  // namespace

juce::String presetsImportExport(SelfTestRunner& runner) {
    LyraneView& view = runner.getView();
    SoundBrowser& shown = browser(runner);
    PlayerSection& player = view.getPlayerSection();
    const juce::Rectangle<int> importBounds = shown.importButton.getBounds();
    const bool buttons = shown.importButton.isVisible() && shown.exportButton.isVisible() &&
                         shown.userButton.isVisible() && importBounds.getHeight() > 10 &&
                         importBounds.getBottom() <= shown.getHeight();

    const SlotOne held = holdSlotOne(runner);
    // A copy of the slot's sound under its own name and tag, so the held sound stays fit for
    // putting back.
    files::Sound test = held.sound;
    test.name = kTestSoundName;
    test.tags = {kTestSoundTag};
    const std::string text = files::soundPresetText(test);

    const bool imported = withModel(runner, [&text](app::Lyrane& model) { return model.importPreset(text).ok; });
    // Finding the test name in the active slot's export shows that the import also loaded the
    // sound into the slot.
    const bool exported = withModel(
        runner, [](app::Lyrane& model) { return model.exportSlotSound().find(kTestSoundName) != std::string::npos; });
    refreshSection(runner, shown);
    refreshSection(runner, player);
    // Right after the import neither the browser nor the player's sound line may mark the sound as
    // changed.
    const bool clean = !shown.changed && !player.getSoundLine().endsWith("*");

    // Moves the x of the first pad by hand, after which both places must show the sound as
    // changed.
    withModel(runner, [](app::Lyrane& model) { model.setParam(files::padParamId(0, 0), kLiveToneX); });
    refreshSection(runner, shown);
    refreshSection(runner, player);
    const bool star = shown.changed && player.getSoundLine() == juce::String(kTestSoundName) + " *";

    // The user sound must be listed while another slot is active as well.
    withModel(runner, [](app::Lyrane& model) { model.setActiveSlot(kThirdSlot); });
    refreshSection(runner, shown);
    const bool listed =
        lastRowWhere(shown, [](const SoundBrowser::Row& row) { return row.user && row.name == kTestSoundName; }) >= 0;
    const std::size_t rows = shown.filtered.size();

    press(shown.userButton);
    const int factoryCount = library().factoryCount();
    // Starts as false for an empty list, since the loop below would otherwise let a filter that
    // shows nothing pass.
    bool userOnly = !shown.filtered.empty();
    for (int index : shown.filtered) userOnly = userOnly && index >= factoryCount;
    // The list must become shorter, so a button that lights up without filtering fails.
    const bool userOn = shown.filtered.size() < rows && shown.userButton.getToggleState();
    // The second press takes the filter off again, and the row count must return to what it was.
    press(shown.userButton);
    const std::size_t rowsAfter = shown.filtered.size();

    withModel(runner, [&held, &test](app::Lyrane& model) {
        putBackSlotOne(model, held);
        // The file goes before the reload, which would otherwise read the test sound back into the
        // library. With no preset folder set there is no path to delete from.
        if (!model.userPresetFolder.empty())
            juce::File(utf8(model.userPresetFolder)).getChildFile(utf8(files::presetFileName(test))).deleteFile();
        files::reloadUserSounds(library(), model.userPresetFolder);
    });
    refreshSection(runner, shown);
    refreshSection(runner, player);
    const bool restored = withModel(runner, [&held](app::Lyrane& model) {
        return library().userCount() == held.users && !model.isSlotSoundChanged(0);
    });

    if (buttons && imported && exported && clean && star && listed && userOnly && userOn && rows == rowsAfter &&
        restored)
        return {};
    return "buttons " + flagText(buttons) + " import " + flagText(imported) + " export " + flagText(exported) +
           " clean " + flagText(clean) + " star " + flagText(star) + " listed " + flagText(listed) + " user " +
           flagText(userOnly) + flagText(userOn) + flagText(rows == rowsAfter) + " restored " + flagText(restored);
}

juce::String presetsKeepPads(SelfTestRunner& runner) {
    LyraneView& view = runner.getView();
    SoundBrowser& shown = browser(runner);
    PadCard& card = view.getPadCard();
    const SlotOne held = holdSlotOne(runner);

    withModel(runner, [](app::Lyrane& model) {
        // Sets all eight values, x and y of each of the four pads, so KEEP has a position of its
        // own to store for every one.
        for (int pad = 0; pad < static_cast<int>(kKeptPads.size()); ++pad)
            for (int axis = 0; axis < 2; ++axis)
                model.setParam(files::padParamId(pad, axis),
                               kKeptPads[static_cast<std::size_t>(pad)][static_cast<std::size_t>(axis)]);
    });
    const std::string kept = keepSound(runner);

    refreshSection(runner, shown);
    const int keptRow = lastRowNamed(shown, kept);
    // Any row but the kept one will do: row 0, or row 1 when the kept sound is itself in row 0.
    pickRow(shown, keptRow == 0 ? 1 : 0);
    refreshSection(runner, card);
    // Without this check the pads could pass below simply because they never left the kept
    // positions.
    const bool moved = std::abs(card.pads[0]->x - kKeptPads[0][0]) > kMovedTolerance;

    pickRow(shown, keptRow);
    refreshSection(runner, card);
    refreshSection(runner, shown);
    const juce::String dots = padDots(card);
    // If the kept sound wasn't listed, keptRow is -1 and the step fails wherever the pads are.
    const bool dotsRight = keptRow >= 0 && padsWhereKept(card);
    const bool star = shown.changed;
    runner.snapshot("presets_keep_pads.png", view);

    // The result was read above, so the kept sound can go and slot 1 can get its own sound back
    // before the verdict.
    withModel(runner, [&held, &kept](app::Lyrane& model) {
        deleteUserSoundNamed(model, kept);
        putBackSlotOne(model, held);
    });
    const bool restored = userCount(runner) == held.users;

    if (dotsRight && moved && !star && restored) return {};
    return "dots " + dots + " other sound moved them " + flagText(moved) + " no * " + flagText(!star) + " restored " +
           flagText(restored);
}

juce::String presetsClearUserSound(SelfTestRunner& runner) {
    LyraneView& view = runner.getView();
    SoundBrowser& shown = browser(runner);
    const SlotOne held = holdSlotOne(runner);

    // The first two factory sounds that suit slot 1's role, as library indices. Two different ones
    // are needed for the two presets kept below.
    const std::vector<int> fitting = withModel(runner, [](app::Lyrane& model) {
        std::vector<int> first;
        const auto& all = library().all();
        for (int i = 0; i < library().factoryCount() && first.size() < 2; ++i)
            if (all[static_cast<std::size_t>(i)].fitsRole(model.slots[0].role)) first.push_back(i);
        return first;
    });
    if (fitting.size() < 2) return "fewer than two factory sounds for slot 0's role";

    withModel(runner, [&fitting](app::Lyrane& model) { model.loadLibrarySound(fitting[0]); });
    refreshSection(runner, shown);
    const juce::Rectangle<int> clear = shown.clearButton.getBounds(), exportBounds = shown.exportButton.getBounds();
    const bool placed = shown.clearButton.isVisible() && clear.getX() > exportBounds.getRight() &&
                        clear.getY() == exportBounds.getY() && clear.getRight() <= shown.getWidth();

    const bool dimmed = !shown.clearButton.isEnabled();
    clickMiddleOf(shown.clearButton);
    // The click on the dimmed button must do nothing at all: no sound removed, the same sound in
    // the slot and no question armed.
    const bool untouched = withModel(runner, [&](app::Lyrane& model) {
        return library().userCount() == held.users && model.slotSoundIndex(0) == fitting[0] && !shown.armed;
    });

    const std::string keptA = keepSound(runner);
    withModel(runner, [&fitting](app::Lyrane& model) { model.loadLibrarySound(fitting[1]); });
    // Two sounds are kept so that CLEAR can be seen to remove only one: B, the last kept, has to
    // go while A stays.
    const std::string keptB = keepSound(runner);
    refreshSection(runner, shown);
    const bool lit = shown.clearButton.isEnabled();

    const std::string folderPath = withModel(runner, [](app::Lyrane& model) { return model.userPresetFolder; });
    const juce::File folder(utf8(folderPath));
    // Without a preset folder there are no files to look for, so the check passes.
    const bool files = folderPath.empty() || (presetFileNamed(folder, keptA) && presetFileNamed(folder, keptB));

    press(shown.clearButton);
    // The first press only asks: the button reads SURE? and both kept sounds are still counted.
    const bool sure =
        shown.armed && shown.clearButton.getButtonText() == "SURE?" && userCount(runner) == held.users + 2;
    runner.snapshot("presets_clear_sure.png", view);

    // The second press, while the question is armed, does the clearing.
    press(shown.clearButton);
    refreshSection(runner, shown);
    // With 3 user sounds at the start there are 5 after both KEEPs, 4 here and 3 again at the end.
    const int after = userCount(runner);
    const bool listedB = lastRowNamed(shown, keptB) >= 0;
    const bool listedA = lastRowNamed(shown, keptA) >= 0;
    const bool file = folderPath.empty() || (!presetFileNamed(folder, keptB) && presetFileNamed(folder, keptA));
    const bool settled = !shown.clearButton.isEnabled() && !shown.armed;

    // A is the only test sound left once CLEAR has worked. If B is still there, the final count is
    // too high and the step fails.
    withModel(runner, [&held, &keptA](app::Lyrane& model) {
        deleteUserSoundNamed(model, keptA);
        putBackSlotOne(model, held);
    });
    refreshSection(runner, shown);
    const int final = userCount(runner);

    if (placed && dimmed && untouched && lit && files && sure && after == held.users + 1 && !listedB && listedA &&
        file && settled && final == held.users)
        return {};
    return "placed " + flagText(placed) + " factory dimmed " + flagText(dimmed) + flagText(untouched) + " user lit " +
           flagText(lit) + " files " + flagText(files) + " sure " + flagText(sure) + " gone " +
           flagText(after == held.users + 1) + " list " + flagText(!listedB) + flagText(listedA) + " file " +
           flagText(file) + " after " + flagText(settled) + " restored " + flagText(final == held.users);
}

}  // namespace lr8::gui::steps

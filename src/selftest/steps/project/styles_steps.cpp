#include "selftest/steps/project/styles_steps.h"

#include <cmath>
#include <filesystem>
#include <system_error>
#include <vector>

#include "files/sound/sound_preset.h"
#include "files/style/style_file.h"
#include "files/style/style_list.h"
#include "gui/page/lyrane_view.h"
#include "model/player/step_player.h"
#include "selftest/steps/step_support.h"

namespace lr8::gui::steps {

namespace {
constexpr const char* kStyleTestFile = "style_test.json";
constexpr const char* kFirstFactoryName = "Lyrane8 Style 1";
constexpr int kStylesStepsChipSlot = 2;
constexpr std::size_t kOverwrittenRow = 2;
constexpr double kStyleTempoTolerance = 0.01;
constexpr double kReadBackTolerance = 1e-9;

using DrumLanes = decltype(model::Pattern::drums);

std::filesystem::path pathOf(const juce::File& file) { return file.getFullPathName().toStdString(); }

// The drum lanes of each selected pattern of slot 1's ORIGINAL set, in
// selection order; `visit` gets the pattern and its place in that order.
template <typename Visit>
void forSelectedDrumPatterns(app::Lyrane& model, Visit&& visit) {
    const std::vector<double> selected = model.selectedPatternNumbers();
    for (std::size_t k = 0; k < selected.size(); ++k)
        if (model::Pattern* pattern = model::patternAt(model.slots[0].original, selected[k])) visit(*pattern, k);
}

int soundCount(const std::vector<files::Style>& styles) {
    int count = 0;
    for (const files::Style& style : styles)
        for (bool has : style.hasSound) count += has ? 1 : 0;
    return count;
}

// The slots carry the style's sounds, its tempo and its kit. Model lock held.
bool stageHolds(const app::Lyrane& model, const files::Style& style) {
    for (int k = 0; k < files::kStyleSlots; ++k)
        if (model.slots[static_cast<std::size_t>(k)].sound.name != style.sounds[static_cast<std::size_t>(k)].name)
            return false;
    return std::abs(model.bpm - style.tempo) < kStyleTempoTolerance && model.drumKitName == style.kit;
}

// The style written as a file and read back into a fresh one says the same.
bool readsBackTheSame(const files::Style& written, const std::filesystem::path& file) {
    files::Style read;
    if (!files::writeStyleFile(written, file) || !files::readStyleFile(file, read)) return false;
    if (read.name != written.name || std::abs(read.tempo - written.tempo) >= kReadBackTolerance ||
        read.kit != written.kit)
        return false;
    for (std::size_t k = 0; k < files::kStyleSlots; ++k) {
        if (read.hasSound[k] != written.hasSound[k]) return false;
        if (files::soundPresetText(read.sounds[k]) != files::soundPresetText(written.sounds[k])) return false;
    }
    return true;
}

// The first drum lane of the pattern gets one hit, on its first step.
void writeOneKick(model::Pattern& pattern) {
    model::DrumLaneSteps& kick = pattern.drums[0];
    kick.on.fill(false);
    kick.on[0] = true;
    kick.velocity.fill(1.0);
    kick.used = true;
}

// Nothing without a styles folder (never a file of the working folder).
void removeUserStyle(const ProjectFiles& files, const std::string& name) {
    if (files.stylesFolder() == juce::File()) return;
    std::error_code ignored;
    std::filesystem::remove(files::styleFile(pathOf(files.stylesFolder()), name), ignored);
}
}  // namespace

juce::String stylesRoundTrip(SelfTestRunner& runner) {
    ProjectFiles& files = runner.getView().getProjectFiles();
    const std::vector<files::Style>& factory = files::factoryStyles();

    files::Style was = withModel(runner, [](app::Lyrane& model) { return model.captureStyle("was"); });
    const std::vector<DrumLanes> recorded = withModel(runner, [](app::Lyrane& model) {
        std::vector<DrumLanes> drums;
        forSelectedDrumPatterns(model,
                                [&drums](model::Pattern& pattern, std::size_t) { drums.push_back(pattern.drums); });
        return drums;
    });
    const int found = soundCount(factory);

    // A factory style switches a slot's CHIP MODE off even where it was on.
    const files::ChipSettings keptChip =
        withModel(runner, [](app::Lyrane& model) { return model.slots[kStylesStepsChipSlot].chip; });
    withModel(runner, [&keptChip](app::Lyrane& model) {
        files::ChipSettings on = keptChip;
        on.on = true;
        model.setSlotChip(kStylesStepsChipSlot, on);
    });
    files.applyStyle(factory[0]);
    const juce::String applied = files.status;
    const bool chipOn = withModel(runner, [](app::Lyrane& model) { return model.slots[kStylesStepsChipSlot].chip.on; });
    withModel(runner, [&keptChip](app::Lyrane& model) { model.setSlotChip(kStylesStepsChipSlot, keptChip); });
    const bool fills = withModel(runner, [&factory](app::Lyrane& model) { return stageHolds(model, factory[0]); });

    const files::Style mine = withModel(runner, [](app::Lyrane& model) { return model.captureStyle("Mine"); });
    const bool roundtrip = readsBackTheSame(mine, pathOf(runner.getFolder().getChildFile(kStyleTestFile)));

    // Drums the user wrote keep the next style's beat out.
    withModel(runner, [](app::Lyrane& model) {
        forSelectedDrumPatterns(model, [](model::Pattern& pattern, std::size_t k) {
            if (k == 0) writeOneKick(pattern);
        });
    });
    files.applyStyle(factory[1]);
    const bool skip = files.status.contains("beat skipped");

    // A factory style overwritten by name keeps its row and beat, marked; the
    // user file gone, the factory row is back.
    const std::string overwritten = factory[kOverwrittenRow].name;
    removeUserStyle(files, overwritten);
    withModel(runner, [&factory](app::Lyrane& model) { model.loadSoundIntoSlot(0, factory[0].sounds[0], true); });
    const bool saved = files.saveStyle(juce::String::fromUTF8(overwritten.c_str()));
    std::vector<files::Style> list = files.styleList();
    const bool over = saved && list.size() >= factory.size() && list[kOverwrittenRow].name == overwritten &&
                      list[kOverwrittenRow].factory && list[kOverwrittenRow].overridden &&
                      list[kOverwrittenRow].sounds[0].name == factory[0].sounds[0].name &&
                      list[kOverwrittenRow].beatStyle == factory[kOverwrittenRow].beatStyle;
    removeUserStyle(files, overwritten);
    list = files.styleList();
    const bool restored = list.size() > kOverwrittenRow && !list[kOverwrittenRow].overridden &&
                          list[kOverwrittenRow].sounds[0].name == factory[kOverwrittenRow].sounds[0].name;

    // The stage as it was, with no beat written and the drums as recorded.
    was.beatStyle.clear();
    withModel(runner, [&was, &recorded](app::Lyrane& model) {
        model.applyStyle(was);
        forSelectedDrumPatterns(model, [&recorded](model::Pattern& pattern, std::size_t k) {
            if (k < recorded.size()) pattern.drums = recorded[k];
        });
    });

    if (found == files::kStyleSlots * static_cast<int>(factory.size()) && fills && !chipOn && roundtrip && skip &&
        over && restored && factory[0].name == kFirstFactoryName)
        return {};
    return "chip off " + flagText(!chipOn) + " over " + flagText(over) + " restored " + flagText(restored) + " found " +
           juce::String(found) + " slots " + flagText(fills) + " roundtrip " + flagText(roundtrip) + " skip " +
           flagText(skip) + " " + applied;
}

}  // namespace lr8::gui::steps

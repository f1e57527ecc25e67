/*
 * Checks how a sound travels from the preset library into a slot and on to the synth engine, and
 * how slot sounds are kept, imported, exported and deleted. The fixture puts real slot synths
 * behind the recording engine, so a test can read the parameter values that arrived as well as the
 * hook log. Voice, chip and pad settings shape what is pushed, while the sound held in the slot
 * stays separate from the chip's version. The sound library is a single shared instance whose user
 * list follows the folder given to the session, so that folder has to be set before a test and
 * reset after it.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "files/sound/delay_sync.h"
#include "files/sound/pad_params.h"
#include "files/sound/preset_folder_walk.h"
#include "files/sound/sound_library.h"
#include "files/sound/sound_preset.h"
#include "files/sound/voice_settings.h"
#include "model/storage/key_value_storage.h"
#include "session/lyrane.h"
#include "session/runtime/runtime_host.h"
#include "support/full_disk.h"
#include "support/recording_engine_io.h"
#include "support/recording_ui_hooks.h"
#include "support/temp_folder.h"
#include "synths/slot/slot_synth.h"

namespace lr8::app {
namespace {

// The recording engine with a real slot host behind every slot.
class SynthEngineIo : public test::RecordingEngineIo {
public:
    // The base class gets the clock and goes on recording; what is added is one synth per slot at
    // 48000 samples a second.
    explicit SynthEngineIo(const TimerQueue* clock) : RecordingEngineIo(clock) {
        for (auto& synth : synths) synth = std::make_unique<synths::SlotSynth>(48000.0);
    }
    // Hands out a plain pointer while the array keeps ownership, so the pointer is good for as
    // long as this object lives. Slots outside 0 to 3 give null.
    synths::SlotSynth* slotSynth(int slot) override {
        return slot >= 0 && slot < 4 ? synths[static_cast<std::size_t>(slot)].get() : nullptr;
    }
    std::array<std::unique_ptr<synths::SlotSynth>, 4> synths;
};

class SlotSoundsTest : public ::testing::Test {
protected:
    SlotSoundsTest() {
        app = std::make_unique<Lyrane>(&io, &queue, &storage, &hooks);
        app->setUserPresetFolder(folder.path().string());
    }
    // The library instance outlives the fixture, so the folder is reset here; otherwise the next
    // test could start with this one's user sounds.
    ~SlotSoundsTest() override { app->setUserPresetFolder(""); }

    // Looks the engine up by the id of the sound now in the slot, so after a sound for another
    // engine is loaded the same call returns a different object.
    synths::SynthEngine& engine(int slot) {
        const std::string& id = app->slots[slot].sound.engine;
        return *io.synths[slot]->engines()[files::engineIndexOf(id)];
    }
    // A value no push would write: a push of the slot's sound replaces it.
    void plantSentinel(int slot) { engine(slot).queueParam("env_r", 0.123); }
    // bobbySound sets env_r to 0.4, so a push of the whole sound turns the planted 0.123 into 0.4.
    // Finding 0.123 still there proves that no such push took place.
    bool sentinelKept(int slot) { return engine(slot).paramValue("env_r") == 0.123; }

    // Leaves the engine id at its default. The unison and dly_ entries are the ones that also
    // appear in a slot's VoiceSettings, which the loading tests rely on.
    static files::Sound bobbySound(const std::string& name) {
        files::Sound sound;
        sound.name = name;
        sound.params = {{"vcf_freq", 0.5}, {"env_r", 0.4},  {"unison", 0.0},     {"dly_on", 0.0},
                        {"dly_time", 0.2}, {"dly_fb", 0.3}, {"dly_stereo", 0.4}, {"dly_mix", 0.5}};
        return sound;
    }

    // The order of these members matters: io takes the address of queue, and app holds pointers to
    // the others. Being declared last, app is destroyed first, while what it points to still
    // exists.
    test::TempFolder folder;
    TimerQueue queue;
    model::KeyValueStorage storage{""};
    SynthEngineIo io{&queue};
    test::RecordingUiHooks hooks;
    std::unique_ptr<Lyrane> app;
};

TEST_F(SlotSoundsTest, ANewObjectHoldsTheDefaultSoundForEachRole) {
    // The first factory sound, in name order, tagged with the role's first word.
    const std::array<const char*, Lyrane::kSlots> names = {"Amber Bassline", "Airy Flute", "Acid Hook", "Amber Drift"};
    for (int k = 0; k < Lyrane::kSlots; ++k) {
        EXPECT_EQ(app->slots[k].sound.name, names[k]);
        EXPECT_TRUE(app->slots[k].sound.fitsRole(app->slots[k].role));
    }
    // Four pads with two axes give eight parameters, the same eight that are reported when the
    // active slot's sound changes.
    for (int pad = 0; pad < 4; ++pad) {
        for (int axis = 0; axis < 2; ++axis) {
            const Param* param = app->findParam(files::padParamId(pad, axis));
            ASSERT_NE(param, nullptr);
            EXPECT_EQ(param->min, -1.0);
            EXPECT_EQ(param->max, 1.0);
            EXPECT_EQ(param->format(-0.5), "-50%");
        }
    }
}

TEST_F(SlotSoundsTest, LoadingTakesVoiceSettingsButKeepsTheSyncedDelay) {
    files::VoiceSettings synced;
    synced.sync = true;
    synced.div = 8;
    app->setSlotVoice(0, synced);
    // The tempo is set after the voice, so the load itself has to work out the delay time for 100
    // bpm; neither the earlier time nor the preset's dly_time of 0.2 may remain.
    app->bpm = 100;
    files::Sound sound = bobbySound("Loaded");
    sound.params["unison"] = 1.0;
    sound.pads[0] = {0.25, -0.5};
    hooks.log.clear();
    app->loadSoundIntoSlot(0, sound, true);

    const files::VoiceSettings& voice = app->slots[0].voice;
    EXPECT_TRUE(voice.unison);
    EXPECT_TRUE(voice.sync);
    EXPECT_EQ(voice.div, 8);
    EXPECT_EQ(voice.time, files::delayTimeForSync(100, 8));
    EXPECT_EQ(voice.mix, 0.5);
    EXPECT_EQ(app->findParam("knobPadToneX")->value, 0.25);
    EXPECT_EQ(app->findParam("knobPadToneY")->value, -0.5);
    EXPECT_EQ(hooks.calls("paramChanged").size(), 8u);
    EXPECT_EQ(hooks.log.back(), "slotSoundChanged 0");
    // The first pad's x axis moves vcf_freq by up to 0.3, so a position of 0.25 gives 0.5 + 0.075
    // = 0.575.
    EXPECT_DOUBLE_EQ(engine(0).paramValue("vcf_freq"), 0.5 + 0.25 * 0.3);

    // Another slot's sound leaves the pad parameters alone.
    hooks.log.clear();
    // With false as the last argument the slot keeps its voice settings, although the loaded sound
    // brings dly_ values of its own.
    const files::VoiceSettings before = app->slots[2].voice;
    app->loadSoundIntoSlot(2, bobbySound("Other"), false);
    EXPECT_TRUE(hooks.calls("paramChanged").empty());
    EXPECT_EQ(app->slots[2].voice, before);
}

TEST_F(SlotSoundsTest, ChipModePushesAFoldedCopyOnly) {
    app->loadSoundIntoSlot(0, bobbySound("Chip"), true);
    files::ChipSettings chip;
    chip.on = true;
    chip.wave = 3;
    app->setSlotChip(0, chip);
    // The chip version lowers vcf_freq from 0.5 to 0.3 and adds vcf_kybd, which the sound does not
    // have. Neither may show in the slot's sound or in a capture, or keeping the sound would store
    // the chip version as the preset.
    EXPECT_EQ(engine(0).paramValue("vcf_freq"), 0.3);
    EXPECT_EQ(engine(0).paramValue("vcf_kybd"), 1.0);
    EXPECT_EQ(engine(0).paramValue("dco_pwm"), 0.0);
    EXPECT_EQ(app->slots[0].sound.params.at("vcf_freq"), 0.5);
    EXPECT_EQ(app->captureSlotSound(0).params.count("vcf_kybd"), 0u);
}

TEST_F(SlotSoundsTest, SettersPushOnlyOnAChange) {
    app->loadSoundIntoSlot(0, bobbySound("Setters"), true);
    const files::VoiceSettings voice = app->slots[0].voice;
    const files::ChipSettings chip = app->slots[0].chip;
    const files::ReverbSettings reverb = app->slots[0].reverb;

    // Setting the values the slot already has must not reach the engine.
    plantSentinel(0);
    app->setSlotVoice(0, voice);
    app->setSlotChip(0, chip);
    app->setSlotReverb(0, reverb);
    EXPECT_TRUE(sentinelKept(0));

    files::ReverbSettings wetter = reverb;
    wetter.on = true;
    wetter.mix = 0.9;
    app->setSlotReverb(0, wetter);
    EXPECT_EQ(app->slots[0].reverb, wetter);
    EXPECT_TRUE(sentinelKept(0));  // the reverb never re-queues engine parameters

    files::VoiceSettings louder = voice;
    louder.mix = 0.8;
    app->setSlotVoice(0, louder);
    EXPECT_FALSE(sentinelKept(0));
    EXPECT_DOUBLE_EQ(engine(0).paramValue("dly_mix"), 0.8);

    // With sync on, the time comes from the note value: a new time alone is no change.
    files::VoiceSettings synced = louder;
    synced.sync = true;
    // Turning sync on replaces the time by the one computed from tempo and div. That push also
    // overwrites the sentinel, so it is planted again before the next check.
    app->setSlotVoice(0, synced);
    EXPECT_EQ(app->slots[0].voice.time, files::delayTimeForSync(app->bpm, synced.div));
    plantSentinel(0);
    synced.time = 0.9;
    app->setSlotVoice(0, synced);
    EXPECT_TRUE(sentinelKept(0));

    files::ChipSettings chipOn = chip;
    chipOn.on = true;
    app->setSlotChip(0, chipOn);
    EXPECT_FALSE(sentinelKept(0));
}

TEST_F(SlotSoundsTest, TempoChangesSendOnlyTheSyncedDelayTime) {
    app->loadSoundIntoSlot(1, bobbySound("Synced"), true);
    files::VoiceSettings synced = app->slots[1].voice;
    synced.sync = true;
    synced.div = 5;
    app->setSlotVoice(1, synced);
    plantSentinel(1);
    plantSentinel(0);
    // Writing bpm is a plain assignment; the call after it brings the delay into line. The
    // sentinels show that this goes out as a single parameter for slot 1, not as a push of its
    // whole sound, and that slot 0 is left alone.
    app->bpm = 90;
    app->syncDelayTimes();
    EXPECT_EQ(app->slots[1].voice.time, files::delayTimeForSync(90, 5));
    EXPECT_EQ(engine(1).paramValue("dly_time"), app->slots[1].voice.time);
    EXPECT_TRUE(sentinelKept(1));
    EXPECT_TRUE(sentinelKept(0));
}

TEST_F(SlotSoundsTest, PadPositionsAreClampedAndPushedOnlyOnAChange) {
    app->loadSoundIntoSlot(0, bobbySound("Pads"), true);
    // 2.0 is cut to 1.0, the end of the axis, which gives 0.5 + 0.3 = 0.8.
    app->setPadPosition(0, 0, 0, 2.0);
    EXPECT_EQ(app->slots[0].sound.pads[0].x, 1.0);
    EXPECT_DOUBLE_EQ(engine(0).paramValue("vcf_freq"), 0.8);
    plantSentinel(0);
    app->setPadPosition(0, 0, 0, 1.0);
    // A hair above 1.0 is cut back to the same 1.0, so it counts as no change.
    app->setPadPosition(0, 0, 0, 1.0 + 1e-13);
    EXPECT_TRUE(sentinelKept(0));

    // Back at the centre the plain values return.
    app->setPadPosition(0, 0, 0, 0.0);
    EXPECT_DOUBLE_EQ(engine(0).paramValue("vcf_freq"), 0.5);

    // The parameters move the active slot.
    app->setActiveSlot(1);
    app->setParam("knobPadShapeY", -0.5);
    EXPECT_EQ(app->slots[1].sound.pads[3].y, -0.5);
    EXPECT_EQ(app->slots[0].sound.pads[3].y, 0.0);
}

TEST_F(SlotSoundsTest, PadsWithoutTargetsAreReported) {
    files::Sound brown;
    brown.name = "Brown";
    brown.engine = "brown";
    app->loadSoundIntoSlot(0, brown, true);
    EXPECT_TRUE(app->padHasTargets(0));
    EXPECT_FALSE(app->padHasTargets(1));
    // The key {1, 0} means pad 1, axis 0. One override on one axis is enough for the pad to count
    // as having a target.
    brown.padOverrides[{1, 0}] = files::PadDirection{false, {{"distortion", 0.5}}};
    app->loadSoundIntoSlot(0, brown, true);
    EXPECT_TRUE(app->padHasTargets(1));
}

TEST_F(SlotSoundsTest, AnUnknownEngineIdPlaysOnBobby) {
    files::Sound odd = bobbySound("Odd");
    odd.engine = "organ";
    app->loadSoundIntoSlot(0, odd, true);
    // Reads engine 0 directly, because the fixture's engine() would look up the unknown id
    // "organ".
    EXPECT_EQ(io.synths[0]->engines()[0]->paramValue("vcf_freq"), 0.5);
}

TEST_F(SlotSoundsTest, ChangedTestComparesWithTheLibrarySound) {
    const files::KeepResult kept = app->saveUserSound(bobbySound("Mine"));
    ASSERT_TRUE(kept.ok) << kept.error;
    EXPECT_EQ(app->slots[0].sound.name, "Mine");
    EXPECT_FALSE(app->isSlotSoundChanged(0));

    files::ChipSettings chip;
    chip.on = true;
    app->setSlotChip(0, chip);
    // Chip settings are not part of the comparison, so a sound played through the chip still
    // counts as unchanged.
    EXPECT_FALSE(app->isSlotSoundChanged(0));

    files::VoiceSettings voice = app->slots[0].voice;
    voice.unison = true;
    app->setSlotVoice(0, voice);
    EXPECT_TRUE(app->isSlotSoundChanged(0));
    // unison goes back to the library's value, which leaves sync as the sole difference for the
    // next check.
    voice.unison = false;
    voice.sync = true;  // the synced time differs from the preset's
    app->setSlotVoice(0, voice);
    EXPECT_TRUE(app->isSlotSoundChanged(0));

    app->loadSoundIntoSlot(1, bobbySound("Not in the library"), true);
    // Without a library sound to compare with, the answer is false rather than "changed".
    EXPECT_FALSE(app->isSlotSoundChanged(1));
}

TEST_F(SlotSoundsTest, ExportWritesTheCapturedSound) {
    app->loadSoundIntoSlot(0, bobbySound("Out"), true);
    files::VoiceSettings voice = app->slots[0].voice;
    voice.delay = true;
    app->setSlotVoice(0, voice);
    files::Sound exported;
    ASSERT_TRUE(files::readSoundPreset(app->exportSlotSound(), exported));
    // The sound was loaded with dly_on 0.0, so the 1.0 can only come from the slot's voice
    // settings: the export merges them in.
    EXPECT_EQ(exported.params.at("dly_on"), 1.0);
    EXPECT_EQ(exported.name, "Out");
}

// KEEP on a disk that fills up before the preset is whole, or at once: "Not
// kept" and nothing left in the folder, neither an empty preset nor a cut
// one nor a temporary; once the disk has room, KEEP keeps it whole.
TEST_F(SlotSoundsTest, KeepOnAFullDiskLeavesNoPresetFile) {
    const files::SoundLibrary& library = files::SoundLibrary::instance();
    app->loadSoundIntoSlot(0, bobbySound("Amber Bassline"), true);
    const int users = library.userCount();
    // 0 bytes makes the very first write fail, while 64 lets the file begin and then cuts it off.
    for (const std::uintmax_t room : {std::uintmax_t{0}, std::uintmax_t{64}}) {
        files::KeepResult kept;
        {
            // The disk is full just for this inner block, so the checks after it run under normal
            // conditions. kept is declared outside so that the result outlives the block.
            const test::FullDisk full(room);
            kept = app->keepSoundAsPreset();
        }
        EXPECT_FALSE(kept.ok) << room << " bytes free";
        EXPECT_EQ(kept.error, "could not write into " + folder.path().string() + " (File too large)");
        // GoogleTest evaluates the streamed message only when the check fails, that is, when the
        // folder holds something. On an empty folder there would be no first entry to read.
        EXPECT_TRUE(std::filesystem::is_empty(folder.path()))
            << room << " bytes free: " << std::filesystem::directory_iterator(folder.path())->path();
        EXPECT_EQ(library.userCount(), users);
        EXPECT_EQ(app->slots[0].sound.name, "Amber Bassline");
    }
    const files::KeepResult kept = app->keepSoundAsPreset();
    ASSERT_TRUE(kept.ok) << kept.error;
    files::Sound read;
    ASSERT_TRUE(files::readPresetFile(folder.path() / (kept.name + ".json"), read));
    EXPECT_EQ(read.name, kept.name);
}

TEST_F(SlotSoundsTest, KeepImportDeleteAndLoadGoThroughTheLibrary) {
    const files::SoundLibrary& library = files::SoundLibrary::instance();
    app->loadSoundIntoSlot(0, bobbySound("Lead 7"), true);
    // The number at the end of "Lead 7" is dropped before a free name is sought, so the first keep
    // is "Lead" and the following ones count from 2.
    EXPECT_EQ(app->keepSoundAsPreset().name, "Lead");
    EXPECT_EQ(app->keepSoundAsPreset().name, "Lead 2");
    EXPECT_EQ(app->keepSoundAsPreset().name, "Lead 3");
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "Lead 3.json"));
    EXPECT_EQ(app->slots[0].sound.name, "Lead 3");
    // User sounds come after the factory sounds, in name order: "Lead", "Lead 2" and "Lead 3"
    // stand at factoryCount() + 0, 1 and 2.
    EXPECT_EQ(app->slotSoundIndex(0), library.factoryCount() + 2);

    const files::KeepResult refused = app->importPreset("{}");
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error, "not an Lyrane 8 sound preset");
    // An empty name in an otherwise valid preset is replaced by "Imported", and the imported sound
    // goes straight into the slot.
    const files::KeepResult imported =
        app->importPreset(R"({"format": "lyrane8.sound", "version": 1, "name": "", "engine": "millie"})");
    EXPECT_EQ(imported.name, "Imported");
    EXPECT_EQ(app->slots[0].sound.engine, "millie");

    const int revision = library.revision();
    hooks.log.clear();
    EXPECT_TRUE(app->deleteUserSound(library.factoryCount()));  // "Imported" sorts first
    EXPECT_GT(library.revision(), revision);
    EXPECT_EQ(hooks.log, (std::vector<std::string>{"slotSoundChanged 0"}));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "Imported.json"));
    EXPECT_FALSE(app->deleteUserSound(-1));
    EXPECT_EQ(app->slotSoundIndex(0), -1);  // the deleted sound stays in the slot

    app->loadLibrarySound(library.factoryCount());
    EXPECT_EQ(app->slots[0].sound.name, "Lead");
    app->loadLibrarySound(999);
    EXPECT_EQ(app->slots[0].sound.name, "Lead");

    // A new folder replaces the user list with what it holds.
    test::TempFolder other;
    // The subfolder's name becomes the tag in lower case: "Pad" gives "pad".
    other.write("Pad/Soft.json", files::soundPresetText(bobbySound("Soft")));
    app->setUserPresetFolder(other.path().string());
    ASSERT_EQ(library.userCount(), 1);
    EXPECT_EQ(library.userSounds()[0].tags, (std::vector<std::string>{"pad"}));
}

// KEEP takes its name when pressed: two KEEPs before the first is stored
// (its file slow to write) make two presets, each with the sound of its
// press. A KEEP that fails frees its own name, none another took.
TEST_F(SlotSoundsTest, EachKeepTakesANameOfItsOwnWhenPressed) {
    app->loadSoundIntoSlot(0, bobbySound("Amber Bassline"), true);
    // KEEP is taken apart here: soundToKeep reserves a name and copies the sound, writeKeptSound
    // writes the file, and storeKeptSound enters it in the library.
    const Lyrane::SoundToKeep first = app->soundToKeep();
    files::Sound changed = bobbySound("Amber Bassline");
    changed.params["vcf_freq"] = 0.9;
    app->loadSoundIntoSlot(0, changed, true);
    const Lyrane::SoundToKeep second = app->soundToKeep();
    // The factory library already has an "Amber Bassline", so numbering starts at 2.
    EXPECT_EQ(first.sound.name, "Amber Bassline 2");
    EXPECT_EQ(second.sound.name, "Amber Bassline 3");
    // If both copies held the same value, the file checks in the loop below could not tell one
    // sound from the other.
    ASSERT_NE(first.sound.params.at("vcf_freq"), second.sound.params.at("vcf_freq"));

    app->keepNotStored(second);  // its write failed
    const Lyrane::SoundToKeep third = app->soundToKeep();
    EXPECT_EQ(third.sound.name, "Amber Bassline 3") << "the failed KEEP's name is free again, the first's is not";
    // The later keep is written and stored before the earlier one, so the names must not depend on
    // the order of finishing.
    for (const Lyrane::SoundToKeep* keep : {&third, &first}) {
        ASSERT_TRUE(Lyrane::writeKeptSound(*keep).ok);
        EXPECT_EQ(app->storeKeptSound(*keep).name, keep->sound.name);
        files::Sound read;
        ASSERT_TRUE(files::readPresetFile(folder.path() / (keep->sound.name + ".json"), read)) << keep->sound.name;
        EXPECT_EQ(read.params.at("vcf_freq"), keep->sound.params.at("vcf_freq")) << keep->sound.name;
    }
    EXPECT_EQ(app->keepSoundAsPreset().name, "Amber Bassline 4");
}

// The library may change while the files of a deleted sound go: the sound
// deleted is the one chosen, found again by its name, not whatever has come
// to stand at its index.
TEST_F(SlotSoundsTest, DeleteRemovesTheChosenSoundWhenTheLibraryChangedMeanwhile) {
    const files::SoundLibrary& library = files::SoundLibrary::instance();
    for (const char* name : {"Lead", "Pad"}) {
        app->loadSoundIntoSlot(0, bobbySound(name), true);
        app->keepSoundAsPreset();
    }
    const int pad = library.factoryCount() + 1;
    ASSERT_EQ(library.all()[static_cast<std::size_t>(pad)].name, "Pad");
    // The callback does its work when told that the lock has been released, which puts a new sound
    // into the library in the middle of the deletion. "Bass" at the front moves "Lead" from
    // factoryCount() to the index held in pad.
    app->whileUnlocked = [this](bool released) {
        if (!released) return;
        app->loadSoundIntoSlot(0, bobbySound("Bass"), true);
        app->keepSoundAsPreset();  // sorts first: "Lead" moves to the index "Pad" had
    };
    EXPECT_TRUE(app->deleteUserSound(pad));
    // Cleared so that later calls, such as the one in the fixture's destructor, do not keep "Bass"
    // again.
    app->whileUnlocked = nullptr;
    std::vector<std::string> names;
    for (const files::Sound& sound : library.userSounds()) names.push_back(sound.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Bass", "Lead"}));
}

TEST(SlotSoundsHostTest, PresetsBesideTheStorageFileReachTheRealSlotHost) {
    test::TempFolder folder;
    files::Sound glass;
    glass.name = "Glass";
    glass.engine = "millie";
    glass.params = {{"vcf_cutoff", 0.25}};
    // The file is in place before the host is created, since the host is expected to find the
    // presets folder beside its storage file by itself.
    folder.write("presets/Keys/Glass.json", files::soundPresetText(glass));
    {
        RuntimeHost host(std::make_shared<mix::AudioEngine>(48000.0, 120.0), (folder.path() / "storage.json").string(),
                         nullptr);
        host.start();
        // Declared after host, the guard is destroyed before it, so the lock is free again when
        // the host shuts down.
        std::lock_guard<ModelLock> model(host.app->lock);
        const files::SoundLibrary& library = files::SoundLibrary::instance();
        const int index = files::indexOfSound(library.all(), "millie", "Glass");
        ASSERT_GE(index, 0);
        EXPECT_EQ(library.all()[index].tags, (std::vector<std::string>{"keys"}));

        host.app->loadLibrarySound(index);
        synths::SlotSynth* synth = host.app->io->slotSynth(host.app->activeSlot);
        ASSERT_NE(synth, nullptr);
        // "millie" is engine 1 of the slot synth; the value is read there to show that the preset
        // reached the real engine, not just the slot.
        EXPECT_EQ(synth->engines()[1]->paramValue("vcf_cutoff"), 0.25);
        EXPECT_EQ(host.app->slotSoundIndex(host.app->activeSlot), index);
        // This test has no fixture to reset the shared library, so it does so itself while the
        // host still exists.
        host.app->setUserPresetFolder("");
    }
}

}  // namespace
}  // namespace lr8::app

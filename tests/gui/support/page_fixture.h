#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "gui/dirty_hooks.h"
#include "gui/page/lyrane_view.h"
#include "gui/support/juce_for_tests.h"
#include "mix/audio_engine.h"
#include "session/runtime/runtime_host.h"

// The whole page for headless tests of its keys, its refresh pass, layout and
// paint.
namespace lr8::gui {

// The program's hooks, counting the held-key notifications the model sends.
struct CountingHooks : DirtyHooks {
    void keyHeld(int note, bool down) override { (down ? presses : releases).push_back(note); }
    std::vector<int> presses, releases;
};

// The page on a runtime host that is never started (no timers, no audio, no
// storage file unless `storagePath` names one) with computer keys that are
// down while the test says so.
struct PageFixture {
    explicit PageFixture(std::optional<std::string> storedOctave = std::nullopt, const std::string& storagePath = {}) {
        initialiseJuceForTests();
        host =
            std::make_unique<app::RuntimeHost>(std::make_shared<mix::AudioEngine>(48000.0, 120.0), storagePath, &hooks);
        if (storedOctave) host->storage->set(octaveKey(), *storedOctave);
        view = std::make_unique<LyraneView>(
            host.get(), &hooks, nullptr, [] { return 0.0; }, [] { return 0.0f; }, [] { return juce::String(); });
        view->isKeyDown = [this](int code) { return down.count(code) != 0; };
        view->readDisplayKeys = [this] {
            ++displayReads;
            return KeyTest([this](int code) { return down.count(code) != 0 && upOnDisplay.count(code) == 0; });
        };
    }

    static std::string octaveKey() { return app::Lyrane::settingKey("lyrane.v1.kbOctave"); }

    app::Lyrane& model() { return *host->app; }
    std::set<int> held() {
        const std::lock_guard<app::ModelLock> lock(model().lock);
        return model().heldNotes;
    }

    bool press(juce::juce_wchar character, juce::ModifierKeys mods = {}) {
        const int code = static_cast<int>(juce::CharacterFunctions::toUpperCase(character));
        down.insert(code);
        return view->keyPressed(juce::KeyPress(code, mods, character));
    }
    bool release(juce::juce_wchar character) {
        down.erase(static_cast<int>(juce::CharacterFunctions::toUpperCase(character)));
        return view->keyStateChanged(false);
    }

    CountingHooks hooks;
    std::unique_ptr<app::RuntimeHost> host;
    std::unique_ptr<LyraneView> view;
    std::set<int> down;
    // Keys let go while another program held the keyboard: up on the
    // display, while the page heard no release.
    std::set<int> upOnDisplay;
    int displayReads = 0;
};

}  // namespace lr8::gui

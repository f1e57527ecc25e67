#include "gui/support/view_fixture.h"

#include "mix/audio_engine.h"
#include "selftest/tools/snapshot.h"

namespace lr8::gui {

namespace {
constexpr double kSampleRate = 48000.0;
constexpr double kBpm = 120.0;

// JUCE stays up until the process ends: shut down at exit, it would go before
// the static objects of the tests that still hold its pieces. Held here, at
// namespace scope, the leak checker counts it as held, not lost.
juce::ScopedJuceInitialiser_GUI* juceForTests = nullptr;
}  // namespace

void initialiseJuceForTests() {
    if (juceForTests == nullptr) juceForTests = new juce::ScopedJuceInitialiser_GUI();
}

ViewFixture::ViewFixture(const std::string& storagePath) {
    initialiseJuceForTests();
    host =
        std::make_unique<app::RuntimeHost>(std::make_shared<mix::AudioEngine>(kSampleRate, kBpm), storagePath, &hooks);
    ctx.core = host.get();
    ctx.hooks = &hooks;
    ctx.cpuLoad = [] { return 0.0; };
    ctx.takePeak = [] { return 0.0f; };
    ctx.lastMidiText = [] { return juce::String(); };
}

ViewFixture::~ViewFixture() = default;

void ViewFixture::refresh(Section& section) {
    const bool dirty = hooks.dirty.exchange(false);
    const std::lock_guard<app::ModelLock> lock(model().lock);
    section.refresh(model(), dirty);
}

juce::Image ViewFixture::snapshot(juce::Component& component, const juce::String& name, juce::Rectangle<int> area) {
    const juce::Image image = snapshotImage(component, area);
    writePng(image, outputFolder().getChildFile(name + ".png"));
    return image;
}

juce::File ViewFixture::outputFolder() { return juce::File(LR8_TEST_OUTPUT_DIR).getChildFile("gui"); }

}  // namespace lr8::gui

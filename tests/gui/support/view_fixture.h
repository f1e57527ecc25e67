#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/dirty_hooks.h"
#include "gui/kit/model_access.h"
#include "gui/kit/section.h"
#include "gui/support/juce_for_tests.h"
#include "gui/view_context.h"
#include "session/runtime/runtime_host.h"

namespace lr8::gui {

// A headless stage for one view: the framework's GUI side up, a runtime host
// on a fresh engine that is never started (no timers, no audio, no file
// unless a storage path is given), the program's dirty hooks and a filled
// view context. Views are built on `ctx` and driven with the self-test's
// synthetic input.
class ViewFixture {
public:
    explicit ViewFixture(const std::string& storagePath = {});
    ~ViewFixture();

    app::Lyrane& model() { return *host->app; }

    // Reads the model under its lock, as a refresh pass does.
    template <typename Read>
    auto read(Read&& reading) {
        const std::lock_guard<app::ModelLock> lock(model().lock);
        return std::forward<Read>(reading)(model());
    }
    // Changes the model the way a view does: lock, one call, dirty flag.
    template <typename Call>
    void act(Call&& call) {
        gui::act(ctx, std::forward<Call>(call));
    }

    // One refresh pass of the page for one section: takes the dirty flag
    // down and calls refresh with the lock held.
    void refresh(Section& section);

    // Renders `area` of the component (all of it when empty) and writes it as
    // <test output>/gui/<name>.png, for tests to probe and people to look at.
    juce::Image snapshot(juce::Component& component, const juce::String& name, juce::Rectangle<int> area = {});

    static juce::File outputFolder();

    DirtyHooks hooks;
    std::unique_ptr<app::RuntimeHost> host;
    ViewContext ctx;
};

}  // namespace lr8::gui

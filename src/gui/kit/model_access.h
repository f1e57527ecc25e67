#pragma once

#include <mutex>
#include <utility>

#include "gui/view_context.h"
#include "session/lyrane.h"
#include "session/runtime_host.h"

namespace lr8::gui {

// The only road from a view into the model: take the model lock, make one
// call of the application object, raise the dirty flag, release the lock.
// The hold is reported to the timing monitor ("GUI holds lock").
// Message thread only. Never open a dialog, chooser or file inside `call`.
template <typename Call>
void act(const ViewContext& ctx, Call&& call) {
    app::RuntimeHost& core = *ctx.core;
    app::Lyrane& model = *core.app;
    {
        const std::lock_guard<std::recursive_mutex> lock(model.lock);
        const double start = core.elapsedMs();
        std::forward<Call>(call)(model);
        app::RuntimeHost::raise(core.maxUiLockHold, core.elapsedMs() - start);
    }
    ctx.hooks->dirty.exchange(true);
}

// The lane for the few operations of the application object that take the
// model lock themselves around their steps on the model and release it for
// file I/O, reading or long work on a copy (saving or deleting a user sound,
// opening a project, importing MIDI, GENERATE, FORM): calls one without
// holding the lock, then raises the dirty flag. Message thread only.
template <typename Call>
auto actUnlocked(const ViewContext& ctx, Call&& call) {
    struct RaiseDirty {
        const ViewContext& ctx;
        ~RaiseDirty() { ctx.hooks->dirty.exchange(true); }
    } raise{ctx};
    return std::forward<Call>(call)(*ctx.core->app);
}

}  // namespace lr8::gui

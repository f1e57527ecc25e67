#pragma once

#include <mutex>
#include <utility>

#include "gui/view_context.h"
#include "session/lyrane.h"
#include "session/runtime/runtime_host.h"

namespace lr8::gui {

// Holds the model lock for one call of the road and reports the hold to the
// timing monitor ("GUI holds lock") when the call ends.
class ModelHold {
public:
    explicit ModelHold(app::RuntimeHost& host) : core(host), lock(host.app->lock), start(host.elapsedMs()) {}
    ~ModelHold() { app::RuntimeHost::raise(core.maxUiLockHold, core.elapsedMs() - start); }
    ModelHold(const ModelHold&) = delete;
    ModelHold& operator=(const ModelHold&) = delete;

private:
    app::RuntimeHost& core;
    const std::lock_guard<app::ModelLock> lock;
    const double start;
};

// The only road from a view into the model, in two lanes.
//
// act, for writes: take the model lock, make one call of the application
// object, raise the dirty flag and the edit count, release the lock.
// Message thread only. Never open a dialog, chooser or file inside `call`.
template <typename Call>
void act(const ViewContext& ctx, Call&& call) {
    {
        const ModelHold hold(*ctx.core);
        std::forward<Call>(call)(*ctx.core->app);
        // Under the lock: no pass sees the edit before its count.
        ctx.hooks->edited();
    }
}

// read, for what a view needs outside the page's refresh pass (the ticks of a
// menu, a name for a chooser): take the model lock, hand the application
// object read-only, return what `reading` returns. Marks nothing changed, so
// no full refresh pass follows. Message thread only. Copy what a menu, dialog
// or chooser needs and show it after read returns, never inside `reading`.
template <typename Read>
auto read(const ViewContext& ctx, Read&& reading) {
    const ModelHold hold(*ctx.core);
    return std::forward<Read>(reading)(std::as_const(*ctx.core->app));
}

// The lane for the few operations of the application object that take the
// model lock themselves around their steps on the model and release it for
// file I/O, reading or long work on a copy (saving or deleting a user sound,
// opening a project, importing MIDI, GENERATE, FORM): calls one without
// holding the lock, then raises the dirty flag and the edit count. Message
// thread only.
template <typename Call>
auto actUnlocked(const ViewContext& ctx, Call&& call) {
    struct RaiseDirty {
        const ViewContext& ctx;
        ~RaiseDirty() { ctx.hooks->edited(); }
    } raise{ctx};
    return std::forward<Call>(call)(*ctx.core->app);
}

}  // namespace lr8::gui

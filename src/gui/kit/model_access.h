#pragma once

#include <mutex>
#include <utility>

#include "gui/view_context.h"
#include "session/lyrane.h"
#include "session/runtime_host.h"

namespace lr8::gui {

// The only road from a view into the model: take the model lock, make one
// call of the application object, raise the dirty flag, release the lock.
// Message thread only. Never open a dialog, chooser or file inside `call`.
template <typename Call>
void act(const ViewContext& ctx, Call&& call) {
    app::Lyrane& model = *ctx.core->app;
    const std::lock_guard<std::recursive_mutex> lock(model.lock);
    std::forward<Call>(call)(model);
    ctx.hooks->dirty.exchange(true);
}

// The lane for the few operations of the application object that take the
// model lock themselves around their steps on the model and do their file I/O
// or reading with it released (saving or deleting a user sound, opening a
// project, importing MIDI): calls one without holding the lock, then raises
// the dirty flag. Message thread only.
template <typename Call>
auto actAroundFiles(const ViewContext& ctx, Call&& call) {
    struct RaiseDirty {
        const ViewContext& ctx;
        ~RaiseDirty() { ctx.hooks->dirty.exchange(true); }
    } raise{ctx};
    return std::forward<Call>(call)(*ctx.core->app);
}

}  // namespace lr8::gui

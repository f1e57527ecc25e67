#pragma once

#include "session/lyrane.h"

namespace lr8::app {

// Gives back one hold of the model lock by this thread for the length of the
// scope and takes it again at its end: long work on a copy of the session
// runs in it while the sequencer's clock goes on. Tells the object's
// `whileUnlocked` probe (true after releasing, false before taking it back).
// A caller that held the lock around the whole operation still holds it
// inside, which stays correct.
class UnlockedScope {
public:
    explicit UnlockedScope(Lyrane& app) : app_(app) {
        app_.lock.unlock();
        if (app_.whileUnlocked) app_.whileUnlocked(true);
    }
    ~UnlockedScope() {
        if (app_.whileUnlocked) app_.whileUnlocked(false);
        app_.lock.lock();
    }
    UnlockedScope(const UnlockedScope&) = delete;
    UnlockedScope& operator=(const UnlockedScope&) = delete;

private:
    Lyrane& app_;
};

}  // namespace lr8::app

/*
 * Checks the two ways to reach the model, read and act, for the lock they hold and the dirty flag
 * they leave, with a second thread probing the lock.
 */
#include "gui/kit/model_access.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <type_traits>

#include "gui/support/view_fixture.h"

namespace lr8::gui {
namespace {

// Whether another thread could take the model lock at this moment.
bool modelLockFree(app::Lyrane& model) {
    // The probe needs its own thread: try_lock by the thread that holds the lock would succeed on
    // a recursive mutex and is undefined on a plain one.
    return std::async(std::launch::async, [&model] {
               if (!model.lock.try_lock()) return false;
               model.lock.unlock();
               return true;
           }).get();
}

TEST(ModelAccess, TheReadLaneHoldsTheLockHandsTheModelReadOnlyAndMarksNothing) {
    ViewFixture stage;
    stage.act([](app::Lyrane& model) { model.drumKitName = "Tin"; });
    // Clears the flag after the setup, so that a set flag further down can only come from the
    // read.
    stage.hooks.dirty.exchange(false);

    bool heldDuringRead = false;
    const std::string kit = read(stage.ctx, [&](auto& model) {
        static_assert(std::is_const_v<std::remove_reference_t<decltype(model)>>, "a read hands a const model");
        heldDuringRead = !modelLockFree(stage.model());
        return model.drumKitName;
    });
    EXPECT_EQ(kit, "Tin");
    EXPECT_TRUE(heldDuringRead);
    EXPECT_TRUE(modelLockFree(stage.model())) << "released when the read returns";
    EXPECT_FALSE(stage.hooks.dirty.load()) << "a read asks for no full refresh pass";

    bool heldDuringAct = false;
    act(stage.ctx, [&](app::Lyrane&) { heldDuringAct = !modelLockFree(stage.model()); });
    EXPECT_TRUE(heldDuringAct);
    EXPECT_TRUE(stage.hooks.dirty.load()) << "a write does";
}

}  // namespace
}  // namespace lr8::gui

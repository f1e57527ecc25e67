#pragma once

#include "selftest/self_test_runner.h"

namespace lr8::gui {

// Fills the runner with the whole script in running order: every step's title,
// wait and check. Steps whose panel or group is not built yet defer.
void addSelfTestSteps(SelfTestRunner& runner);

}  // namespace lr8::gui

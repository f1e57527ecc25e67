#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "session/runtime/standard_error.h"

namespace lr8::test {

// What the session says on standard error while `act` runs (its saver thread
// writes the lines; here they are written at once, what earlier work left
// waiting first, outside the capture).
inline std::string standardErrorOf(const std::function<void()>& act) {
    app::writeStandardErrorLines();
    testing::internal::CaptureStderr();
    act();
    app::writeStandardErrorLines();
    return testing::internal::GetCapturedStderr();
}

}  // namespace lr8::test

/*
 * Holds the single definition of the flag, false at start.
 */
#include "gui/self_test_flag.h"

namespace lr8::gui {

std::atomic<bool> selfTestRunning{false};

}  // namespace lr8::gui

#pragma once

#include <optional>
#include <string>

#include "session/lyrane.h"

// What the automation steps and the lane steps share.
namespace lr8::gui::steps {

inline constexpr const char* kPitchBendParam = "knobPitchBend";
inline constexpr const char* kToneXParam = "knobPadToneX";
// The step column the lane clicks land in (the third).
inline constexpr int kThirdStep = 2;

// The x of the middle of step column `column` (0..15) in a lanes view
// `width` wide.
float laneColumnX(int width, int column);

// The position in the model's lane list of the last lane of `id`, -1 when
// there is none. Model lock held.
int lastLaneIndex(const app::Lyrane& model, const std::string& id);

// Whether the model has a lane of `id`. Model lock held.
bool hasLane(const app::Lyrane& model, const std::string& id);

// The value at step `index` (0..15) of the lane of `id` in pattern `number`
// of the active slot's pattern list in view; none when the pattern, the lane
// or that step's value is missing. Model lock held.
std::optional<double> laneStepValue(const app::Lyrane& model, double number, const std::string& id, int index);

}  // namespace lr8::gui::steps

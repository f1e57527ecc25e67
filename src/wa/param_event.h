#pragma once

namespace lr8::wa {

// One scheduled change on an AudioParam's automation timeline.
struct ParamEvent {
    enum class Kind : int { SetValue = 0, LinearRamp = 1, ExponentialRamp = 2, SetTarget = 3 };

    Kind kind = Kind::SetValue;
    // The value to set, the value a ramp ends at, or setTarget's target.
    float value = 0.0f;
    // Seconds on the graph clock; for a ramp, when it reaches its value.
    double time = 0.0;
    // Ramps: the parameter's intrinsic value when the ramp was scheduled.
    float initialValue = 0.0f;
    // setTarget only.
    double timeConstant = 0.0;
    // Set at insertion; the first computation after it raises a past time to
    // the start of the quantum being computed.
    bool needsTimeClamp = true;

    bool isRamp() const { return kind == Kind::LinearRamp || kind == Kind::ExponentialRamp; }
};

}  // namespace lr8::wa

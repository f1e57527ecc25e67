#pragma once

namespace lr8::mix {

// The output stage of chip sound hardware: a one-pole high-pass at about
// 20 Hz that takes the DC offset off the chip drum lanes, so a hit sits
// around 0 and ends there instead of stepping to it.
class DcBlocker {
public:
    static constexpr double kCornerHz = 20.0;

    explicit DcBlocker(double sampleRate);

    // Filters in place. Costs a scan of the input once the filter has
    // settled and its input is silent.
    void process(float* samples, int frames);

private:
    double pole_;
    double lastInput_ = 0.0;
    double lastOutput_ = 0.0;
};

}  // namespace lr8::mix

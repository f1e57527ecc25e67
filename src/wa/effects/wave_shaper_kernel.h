#pragma once

#include <memory>
#include <vector>

#include "wa/effects/down_sampler.h"
#include "wa/effects/up_sampler.h"

namespace lr8::wa {

// Oversampling settings of the wave shaper, in their stored int values.
enum OverSampleType : int { kOverSampleNone = 0, kOverSample2x = 1, kOverSample4x = 2 };

// One channel of the wave shaper: the curve at 1x, 2x or 4x the sample rate.
// The samplers are created on first use of oversampling and kept.
class WaveShaperKernel {
public:
    // Allocates the samplers unless they exist: control side only.
    void createSamplers();
    bool hasSamplers() const { return up2x_ != nullptr; }
    // Silences the histories of all four samplers / of the 4x pair only.
    void clearSamplers();
    void clear4xSamplers();

    // One quantum of frameCount (128) samples; in and out must not overlap.
    // A mode above none needs the samplers; without them the input passes.
    void process(const float* curve, int curveLength, int mode, const float* in, float* out, int frameCount);

private:
    std::vector<float> tmp2x_;
    std::vector<float> tmp4x_;
    std::unique_ptr<UpSampler> up2x_;
    std::unique_ptr<DownSampler> down2x_;
    std::unique_ptr<UpSampler> up4x_;
    std::unique_ptr<DownSampler> down4x_;
};

}  // namespace lr8::wa

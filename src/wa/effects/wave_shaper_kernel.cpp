/*
 * Applies a shaping curve at the input rate or at two or four times it, which leaves room to
 * filter out harmonics before the rate comes down again. Oversampling needs createSamplers()
 * first; until then process() copies the input through unshaped. The samplers keep history between
 * quanta until cleared.
 */
#include "wa/effects/wave_shaper_kernel.h"

#include <algorithm>

#include "wa/audio_bus.h"
#include "wa/effects/wave_shaper_curve.h"

namespace lr8::wa {

void WaveShaperKernel::createSamplers() {
    if (hasSamplers()) return;
    tmp2x_.assign(2 * kQuantumFrames, 0.0f);
    tmp4x_.assign(4 * kQuantumFrames, 0.0f);
    up2x_ = std::make_unique<UpSampler>(kQuantumFrames);
    down2x_ = std::make_unique<DownSampler>(2 * kQuantumFrames);
    // The 4x stage nests inside the 2x stage, so its block is the already doubled quantum.
    up4x_ = std::make_unique<UpSampler>(2 * kQuantumFrames);
    down4x_ = std::make_unique<DownSampler>(4 * kQuantumFrames);
}

void WaveShaperKernel::clearSamplers() {
    if (!hasSamplers()) return;
    up2x_->reset();
    down2x_->reset();
    clear4xSamplers();
}

// Resets the inner stage alone, leaving the 2x history that both oversampled modes use.
void WaveShaperKernel::clear4xSamplers() {
    if (!hasSamplers()) return;
    up4x_->reset();
    down4x_->reset();
}

void WaveShaperKernel::process(const float* curve, int curveLength, int mode, const float* in, float* out,
                               int frameCount) {
    if (curveLength == 0 || (mode != kOverSampleNone && !hasSamplers())) {
        std::copy(in, in + frameCount, out);
        return;
    }
    switch (mode) {
        case kOverSample2x:
            // Sampler block sizes are fixed at creation, so oversampling needs frameCount equal to
            // kQuantumFrames.
            up2x_->process(in, tmp2x_.data());
            applyCurve(curve, curveLength, tmp2x_.data(), tmp2x_.data(), 2 * frameCount);
            down2x_->process(tmp2x_.data(), out);
            return;
        case kOverSample4x:
            up2x_->process(in, tmp2x_.data());
            up4x_->process(tmp2x_.data(), tmp4x_.data());
            applyCurve(curve, curveLength, tmp4x_.data(), tmp4x_.data(), 4 * frameCount);
            // tmp2x_ can be reused here because up4x_ has already consumed it.
            down4x_->process(tmp4x_.data(), tmp2x_.data());
            down2x_->process(tmp2x_.data(), out);
            return;
        default: applyCurve(curve, curveLength, in, out, frameCount); return;
    }
}

}  // namespace lr8::wa

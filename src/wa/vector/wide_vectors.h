#pragma once

namespace lr8::wa {

// Whether kernels that have a wide (AVX2) form use it. Only when the processor
// has AVX2, and not while the baseline (SSE2) forms are forced: by tests that
// check both forms play the same, or for a whole run by the environment
// variable LR8_BASELINE_VECTORS=1. Both forms give the same samples, so the
// choice only changes speed. Cheap enough for every quantum.
bool wideVectors();

// Forces (true) or releases (false) the baseline forms.
void forceBaselineVectors(bool force);

}  // namespace lr8::wa

#include "wa/sources/wave_table_render.h"

#include <immintrin.h>
#include <bit>
#include <cmath>
#include <optional>

#include "wa/sources/periodic_wave_interpolation.h"
#include "wa/render_quantum.h"
#include "wa/vector/wide_vectors.h"

namespace lr8::wa {

// x reduced modulo size into [0, size).
double wrapPhase(double x, double size) {
    if (x >= size) {
        x -= size;
    } else if (x < 0.0) {
        x += size;
    }
    if (x >= size || x < 0.0) x -= std::floor(x / size) * size;
    return x;
}

namespace {

// Tables mixed ahead of time come as one table twice with a factor of 0:
// (1 - 0) * h + 0 * l is h, so reading h alone gives the same samples (but
// for the sign of a zero).
bool readsOneTable(const PeriodicWave::WaveData& data) { return data.higher == data.lower && data.factor == 0.0f; }

// waveSample<kind> at each phase.
template <WaveInterpolation kind>
void readPhases(const PeriodicWave::WaveData& data, int mask, const double* phases, float* out, int count) {
    for (int j = 0; j < count; ++j) out[j] = waveSample<kind>(data, mask, phases[j]);
}

// The samples at i and i + 1 of four indices, from a table followed by a
// copy of its first sample: one 64-bit load per index, no wrapping.
struct SamplePairs {
    __m128 at;
    __m128 next;
};
inline SamplePairs loadPairs(const float* table, const int* i) {
    const __m128 pairs01 = _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(table + i[0])),
                                        reinterpret_cast<const __m64*>(table + i[1]));
    const __m128 pairs23 = _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(table + i[2])),
                                        reinterpret_cast<const __m64*>(table + i[3]));
    return {_mm_shuffle_ps(pairs01, pairs23, _MM_SHUFFLE(2, 0, 2, 0)),
            _mm_shuffle_ps(pairs01, pairs23, _MM_SHUFFLE(3, 1, 3, 1))};
}

// Where four phases fall: the table index of each (before the mask) and
// how far past it, as waveSample<Linear> works them out.
struct FourPositions {
    __m128i i;
    __m128 t;
};
inline FourPositions positionsOfFour(const double* phases) {
    const __m128d x01 = _mm_loadu_pd(phases);
    const __m128d x23 = _mm_loadu_pd(phases + 2);
    const __m128i i = _mm_unpacklo_epi64(_mm_cvttpd_epi32(x01), _mm_cvttpd_epi32(x23));
    return {i, _mm_sub_ps(_mm_movelh_ps(_mm_cvtpd_ps(x01), _mm_cvtpd_ps(x23)), _mm_cvtepi32_ps(i))};
}
// The sample between a pair at fraction t.
inline __m128 between(const SamplePairs& p, __m128 t) {
    return _mm_add_ps(p.at, _mm_mul_ps(t, _mm_sub_ps(p.next, p.at)));
}
// The richer table's sample h with `factor` of the poorer one's l mixed in.
inline __m128 crossfade(__m128 h, __m128 l, __m128 factor) {
    return _mm_add_ps(_mm_mul_ps(_mm_sub_ps(_mm_set1_ps(1.0f), factor), h), _mm_mul_ps(factor, l));
}

// Linear reads four frames at a time, with the very float operations of
// waveSample<Linear> in the same order, so every sample is the same.
template <>
void readPhases<WaveInterpolation::Linear>(const PeriodicWave::WaveData& data, int mask, const double* phases,
                                           float* out, int count) {
    const bool oneTable = readsOneTable(data);
    const __m128 factor = _mm_set1_ps(data.factor);
    const __m128i mask4 = _mm_set1_epi32(mask);
    int j = 0;
    for (; j + 4 <= count; j += 4) {
        const FourPositions at = positionsOfFour(phases + j);
        alignas(16) int index[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(index), _mm_and_si128(at.i, mask4));
        const __m128 h = between(loadPairs(data.higher, index), at.t);
        _mm_storeu_ps(out + j, oneTable ? h : crossfade(h, between(loadPairs(data.lower, index), at.t), factor));
    }
    for (; j < count; ++j) out[j] = waveSample<WaveInterpolation::Linear>(data, mask, phases[j]);
}

// The same reads eight frames at a time with AVX2: each index's sample pair
// is gathered as one 64-bit element, then the pairs are split into the
// samples at i and at i + 1 in frame order.
struct WideSamplePairs {
    __m256 at;
    __m256 next;
};
[[gnu::target("avx2")]] inline WideSamplePairs gatherPairs(const float* table, __m256i index) {
    const auto* base = reinterpret_cast<const long long*>(table);
    const __m256 pairs0123 = _mm256_castsi256_ps(_mm256_i32gather_epi64(base, _mm256_castsi256_si128(index), 4));
    const __m256 pairs4567 = _mm256_castsi256_ps(_mm256_i32gather_epi64(base, _mm256_extracti128_si256(index, 1), 4));
    // Within each 128-bit half: samples of frames 0 1 4 5 | 2 3 6 7.
    const __m256 at = _mm256_shuffle_ps(pairs0123, pairs4567, _MM_SHUFFLE(2, 0, 2, 0));
    const __m256 next = _mm256_shuffle_ps(pairs0123, pairs4567, _MM_SHUFFLE(3, 1, 3, 1));
    constexpr int kFrameOrder = _MM_SHUFFLE(3, 1, 2, 0);
    return {_mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(at), kFrameOrder)),
            _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(next), kFrameOrder))};
}

// positionsOfFour, between and crossfade for eight frames.
struct EightPositions {
    __m256i i;
    __m256 t;
};
[[gnu::target("avx2")]] inline EightPositions positionsOfEight(__m256d x0123, __m256d x4567) {
    const __m256i i = _mm256_set_m128i(_mm256_cvttpd_epi32(x4567), _mm256_cvttpd_epi32(x0123));
    const __m256 x = _mm256_set_m128(_mm256_cvtpd_ps(x4567), _mm256_cvtpd_ps(x0123));
    return {i, _mm256_sub_ps(x, _mm256_cvtepi32_ps(i))};
}
[[gnu::target("avx2")]] inline __m256 between(const WideSamplePairs& p, __m256 t) {
    return _mm256_add_ps(p.at, _mm256_mul_ps(t, _mm256_sub_ps(p.next, p.at)));
}
[[gnu::target("avx2")]] inline __m256 crossfade(__m256 h, __m256 l, __m256 factor) {
    return _mm256_add_ps(_mm256_mul_ps(_mm256_sub_ps(_mm256_set1_ps(1.0f), factor), h), _mm256_mul_ps(factor, l));
}

// Linear reads of eight frames at the phases x0123 and x4567.
struct WideLinearRead {
    const float* higher;
    const float* lower;
    bool oneTable;
    __m256 factor;
    __m256i mask;
};
[[gnu::target("avx2")]] inline WideLinearRead wideLinearRead(const PeriodicWave::WaveData& data, int mask) {
    return {data.higher, data.lower, readsOneTable(data), _mm256_set1_ps(data.factor), _mm256_set1_epi32(mask)};
}
[[gnu::target("avx2")]] inline void readEight(const WideLinearRead& r, __m256d x0123, __m256d x4567, float* out) {
    const EightPositions at = positionsOfEight(x0123, x4567);
    const __m256i index = _mm256_and_si256(at.i, r.mask);
    const __m256 h = between(gatherPairs(r.higher, index), at.t);
    _mm256_storeu_ps(out, r.oneTable ? h : crossfade(h, between(gatherPairs(r.lower, index), at.t), r.factor));
}

[[gnu::target("avx2")]] void readLinearPhasesWide(const PeriodicWave::WaveData& data, int mask, const double* phases,
                                                  float* out, int count) {
    const WideLinearRead read = wideLinearRead(data, mask);
    int j = 0;
    for (; j + 8 <= count; j += 8)
        readEight(read, _mm256_loadu_pd(phases + j), _mm256_loadu_pd(phases + j + 4), out + j);
    if (j < count) readPhases<WaveInterpolation::Linear>(data, mask, phases + j, out + j, count - j);
}

[[gnu::target("avx2")]] inline __m256i offsetBy(__m256i index, const int* offsets) {
    return _mm256_add_epi32(index, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(offsets)));
}

// Glide reads eight frames at a time with AVX2, as readLinearAcrossTables.
[[gnu::target("avx2")]] void readLinearAcrossTablesWide(const float* tables, int mask, const double* phases,
                                                        const int* higherOffsets, const int* lowerOffsets,
                                                        const float* factors, float* out, int count) {
    const __m256i mask8 = _mm256_set1_epi32(mask);
    int j = 0;
    for (; j + 8 <= count; j += 8) {
        const EightPositions at = positionsOfEight(_mm256_loadu_pd(phases + j), _mm256_loadu_pd(phases + j + 4));
        const __m256i index = _mm256_and_si256(at.i, mask8);
        const __m256 h = between(gatherPairs(tables, offsetBy(index, higherOffsets + j)), at.t);
        const __m256 l = between(gatherPairs(tables, offsetBy(index, lowerOffsets + j)), at.t);
        _mm256_storeu_ps(out + j, crossfade(h, l, _mm256_loadu_ps(factors + j)));
    }
    if (j < count) {
        readLinearAcrossTables(tables, mask, phases + j, higherOffsets + j, lowerOffsets + j, factors + j, out + j,
                               count - j);
    }
}

// A phase and its step counted in units of q, the spacing of doubles in
// [size, 2 * size), when both are whole numbers of them: the phases
// (x0 + j * step) mod 2^52 units are then exact (see layOutPhases).
struct PhaseGrid {
    long long x0;
    long long step;
    long long sizeBits;
    double size;
};
constexpr long long kUnitMask = (1LL << 52) - 1;

std::optional<PhaseGrid> phaseGrid(double x, double increment, double size) {
    const double unitsPerSample = 0x1p52 / size;
    const double xUnits = x * unitsPerSample;
    const double incrementUnits = increment * unitsPerSample;
    if (xUnits != std::floor(xUnits) || incrementUnits != std::floor(incrementUnits)) return std::nullopt;
    return PhaseGrid{static_cast<long long>(xUnits), static_cast<long long>(incrementUnits),
                     std::bit_cast<long long>(size), size};
}

// The phase of frame j: setting the units on size's bit pattern and
// subtracting size gives the phase.
double gridPhase(const PhaseGrid& grid, long long j) {
    return std::bit_cast<double>(((grid.x0 + j * grid.step) & kUnitMask) | grid.sizeBits) - grid.size;
}

// The grid's phases of frames first .. first + 3, stepped on by `stride`
// frames at a time.
struct WideGridPhases {
    __m256i units;
    __m256i fourSteps;
    __m256i mask;
    __m256i bits;
    __m256d size;
};
[[gnu::target("avx2")]] inline WideGridPhases wideGridPhases(const PhaseGrid& grid, long long first, int stride) {
    const long long x = grid.x0 + first * grid.step;
    const __m256i offsets = _mm256_set_epi64x(3 * grid.step, 2 * grid.step, grid.step, 0);
    const __m256i mask = _mm256_set1_epi64x(kUnitMask);
    return {_mm256_and_si256(_mm256_add_epi64(_mm256_set1_epi64x(x), offsets), mask),
            _mm256_set1_epi64x(stride * grid.step), mask, _mm256_set1_epi64x(grid.sizeBits), _mm256_set1_pd(grid.size)};
}
[[gnu::target("avx2")]] inline __m256d takeFour(WideGridPhases& g) {
    const __m256d phases = _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(g.units, g.bits)), g.size);
    g.units = _mm256_and_si256(_mm256_add_epi64(g.units, g.fourSteps), g.mask);
    return phases;
}

// The grid's phases of frames 0, 1, ... four at a time with AVX2, as
// layOutPhases lays them out; returns how many it wrote (a multiple of four).
[[gnu::target("avx2")]] int layOutGridPhasesWide(const PhaseGrid& grid, double* phases, int count) {
    WideGridPhases g = wideGridPhases(grid, 0, 4);
    int j = 0;
    for (; j + 4 <= count; j += 4) _mm256_storeu_pd(phases + j, takeFour(g));
    return j;
}

// Linear reads at the grid's phases eight frames at a time with AVX2,
// without storing the phases; returns how many frames it read (a multiple
// of eight).
[[gnu::target("avx2")]] int readLinearGridWide(const PeriodicWave::WaveData& data, int mask, const PhaseGrid& grid,
                                               float* out, int count) {
    const WideLinearRead read = wideLinearRead(data, mask);
    WideGridPhases low = wideGridPhases(grid, 0, 8);
    WideGridPhases high = wideGridPhases(grid, 4, 8);
    int j = 0;
    for (; j + 8 <= count; j += 8) {
        const __m256d x0123 = takeFour(low);
        readEight(read, x0123, takeFour(high), out + j);
    }
    return j;
}

// Writes the phases x, x + increment, ... (each wrapped by one exact
// subtraction of size) and returns the next one; 0 <= increment <= size / 2.
// When x and increment are both whole multiples of q, the spacing of doubles
// in [size, 2 * size), every sum stays a multiple of q below 2 * size and is
// therefore exact: the phases are then (x + j * increment) mod size, counted
// in units of q in 64-bit integers, two frames at a time and without the
// chain of dependent additions (four at a time when wide). Otherwise (until
// the first wrap rounds x onto that grid) they are added one by one.
double layOutPhases(double x, double increment, double size, double* phases, int count, bool wide) {
    const std::optional<PhaseGrid> grid = count < 4 ? std::nullopt : phaseGrid(x, increment, size);
    if (!grid) {
        for (int j = 0; j < count; ++j) {
            phases[j] = x;
            x += increment;
            if (x >= size) x -= size;
        }
        return x;
    }
    const __m128i mask2 = _mm_set1_epi64x(kUnitMask);
    const __m128i bits2 = _mm_set1_epi64x(grid->sizeBits);
    const __m128i step2 = _mm_set1_epi64x(2 * grid->step);
    const __m128d size2 = _mm_set1_pd(size);
    int j = wide ? layOutGridPhasesWide(*grid, phases, count) : 0;
    __m128i units =
        _mm_set_epi64x((grid->x0 + (j + 1) * grid->step) & kUnitMask, (grid->x0 + j * grid->step) & kUnitMask);
    for (; j + 2 <= count; j += 2) {
        _mm_store_pd(phases + j, _mm_sub_pd(_mm_castsi128_pd(_mm_or_si128(units, bits2)), size2));
        units = _mm_and_si128(_mm_add_epi64(units, step2), mask2);
    }
    if (j < count) {
        phases[j] = gridPhase(*grid, j);
        ++j;
    }
    return gridPhase(*grid, j);
}

template <WaveInterpolation kind>
double renderFixedStep(const PeriodicWave::WaveData& data, int mask, double x, double increment, float* out,
                       int count) {
    const double size = mask + 1;
    if (increment >= 0.0 && increment <= 0.5 * size) {
        // The usual forward step (at most Nyquist) from a wrapped phase:
        // x + increment stays below 1.5 * size, so one exact subtraction is
        // all wrapPhase would do. The phases are laid out first: the table
        // reads then no longer wait on the running phase and overlap freely.
        // Linear reads on the grid take their phases as they go.
        const bool wide = wideVectors();
        int done = 0;
        if (kind == WaveInterpolation::Linear && wide) {
            if (const std::optional<PhaseGrid> grid = phaseGrid(x, increment, size)) {
                done = readLinearGridWide(data, mask, *grid, out, count);
                x = gridPhase(*grid, done);
            }
        }
        alignas(16) double phases[kQuantumFrames];
        x = layOutPhases(x, increment, size, phases, count - done, wide);
        if (kind == WaveInterpolation::Linear && wide) {
            readLinearPhasesWide(data, mask, phases, out + done, count - done);
        } else {
            readPhases<kind>(data, mask, phases, out + done, count - done);
        }
        return x;
    }
    for (int j = 0; j < count; ++j) {
        out[j] = waveSample<kind>(data, mask, x);
        x = wrapPhase(x + increment, size);
    }
    return x;
}

}  // namespace

void readLinearAcrossTables(const float* tables, int mask, const double* phases, const int* higherOffsets,
                            const int* lowerOffsets, const float* factors, float* out, int count) {
    if (wideVectors() && count >= 8) {
        readLinearAcrossTablesWide(tables, mask, phases, higherOffsets, lowerOffsets, factors, out, count);
        return;
    }
    const __m128i mask4 = _mm_set1_epi32(mask);
    int j = 0;
    for (; j + 4 <= count; j += 4) {
        const FourPositions at = positionsOfFour(phases + j);
        const __m128i index = _mm_and_si128(at.i, mask4);
        alignas(16) int higher[4];
        alignas(16) int lower[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(higher),
                        _mm_add_epi32(index, _mm_loadu_si128(reinterpret_cast<const __m128i*>(higherOffsets + j))));
        _mm_store_si128(reinterpret_cast<__m128i*>(lower),
                        _mm_add_epi32(index, _mm_loadu_si128(reinterpret_cast<const __m128i*>(lowerOffsets + j))));
        const __m128 h = between(loadPairs(tables, higher), at.t);
        const __m128 l = between(loadPairs(tables, lower), at.t);
        _mm_storeu_ps(out + j, crossfade(h, l, _mm_loadu_ps(factors + j)));
    }
    for (; j < count; ++j) {
        const PeriodicWave::WaveData data{tables + lowerOffsets[j], tables + higherOffsets[j], factors[j]};
        out[j] = waveSample<WaveInterpolation::Linear>(data, mask, phases[j]);
    }
}

double renderWaveAtFixedStep(const PeriodicWave::WaveData& data, int mask, double x, float increment, float* out,
                             int count) {
    switch (interpolationFor(std::fabs(increment))) {
        case WaveInterpolation::Linear:
            return renderFixedStep<WaveInterpolation::Linear>(data, mask, x, increment, out, count);
        case WaveInterpolation::ThreePoint:
            return renderFixedStep<WaveInterpolation::ThreePoint>(data, mask, x, increment, out, count);
        case WaveInterpolation::FivePoint:
            return renderFixedStep<WaveInterpolation::FivePoint>(data, mask, x, increment, out, count);
    }
    return x;
}

}  // namespace lr8::wa

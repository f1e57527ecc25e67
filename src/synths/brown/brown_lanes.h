#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lr8::synths {

// Several voices' filters run side by side, one voice per lane: every lane
// does exactly the arithmetic of the one-voice code, in the same order, so
// each voice's output is the same to the bit. One lane is a plain double.
template <int N>
struct BrownLaneTypes {
    // typedef: GCC drops a vector attribute from a dependent alias declaration.
    typedef double Value __attribute__((vector_size(N * sizeof(double))));
    typedef std::uint64_t Bits __attribute__((vector_size(N * sizeof(double))));
    typedef std::int64_t Mask __attribute__((vector_size(N * sizeof(double))));
};

template <>
struct BrownLaneTypes<1> {
    using Value = double;
    using Bits = std::uint64_t;
    using Mask = bool;
};

template <int N>
using BrownLanes = typename BrownLaneTypes<N>::Value;

// How many voices' filters one vector holds.
inline constexpr int kBrownFilterLanes = 4;

namespace brown_lanes {

template <int N>
[[gnu::always_inline]] inline BrownLanes<N> load(const double* from) {
    BrownLanes<N> v;
    std::memcpy(&v, from, sizeof v);
    return v;
}

template <int N>
[[gnu::always_inline]] inline void store(BrownLanes<N> v, double* to) {
    std::memcpy(to, &v, sizeof v);
}

// The vector of lane(i) in lane i, put together in registers: a vector
// written lane by lane goes through memory and stalls its next full read.
template <int N, class Lane>
[[gnu::always_inline]] inline BrownLanes<N> build(Lane lane) {
    if constexpr (N == 1) {
        return lane(0);
    } else {
        return [&]<std::size_t... I>(std::index_sequence<I...>) {
            return BrownLanes<N>{lane(static_cast<int>(I))...};
        }(std::make_index_sequence<N>{});
    }
}

template <int N>
[[gnu::always_inline]] inline BrownLanes<N> splat(double x) {
    if constexpr (N == 1) {
        return x;
    } else {
        return BrownLanes<N>{} + x;
    }
}

template <int N>
[[gnu::always_inline]] inline typename BrownLaneTypes<N>::Bits bits(BrownLanes<N> v) {
    return std::bit_cast<typename BrownLaneTypes<N>::Bits>(v);
}

template <int N>
[[gnu::always_inline]] inline BrownLanes<N> fromBits(typename BrownLaneTypes<N>::Bits b) {
    return std::bit_cast<BrownLanes<N>>(b);
}

template <int N>
[[gnu::always_inline]] inline BrownLanes<N> abs(BrownLanes<N> v) {
    if constexpr (N == 1) {
        return std::fabs(v);
    } else {
        return fromBits<N>(bits<N>(v) & 0x7fffffffffffffffULL);
    }
}

template <int N>
[[gnu::always_inline]] inline BrownLanes<N> sqrt(BrownLanes<N> v) {
    if constexpr (N == 1) {
        return std::sqrt(v);
    } else {
#if defined(__SSE2__)
        BrownLanes<N> r;
        for (int i = 0; i < N; i += 2) {
            __m128d pair;
            std::memcpy(&pair, reinterpret_cast<const double*>(&v) + i, sizeof pair);
            pair = _mm_sqrt_pd(pair);
            std::memcpy(reinterpret_cast<double*>(&r) + i, &pair, sizeof pair);
        }
        return r;
#else
        for (int i = 0; i < N; ++i) v[i] = std::sqrt(v[i]);
        return v;
#endif
    }
}

// Lane-wise a < b and a <= b (false for NaN). Written out for SSE2 in pairs
// of lanes: wider compares are otherwise split into single lanes.
template <int N, class Pairwise, class Plain>
[[gnu::always_inline]] inline typename BrownLaneTypes<N>::Mask compare(BrownLanes<N> a, BrownLanes<N> b, Pairwise pairwise, Plain plain) {
    if constexpr (N == 1) {
        return plain(a, b);
    } else {
#if defined(__SSE2__)
        typename BrownLaneTypes<N>::Mask r;
        for (int i = 0; i < N; i += 2) {
            __m128d x, y;
            std::memcpy(&x, reinterpret_cast<const double*>(&a) + i, sizeof x);
            std::memcpy(&y, reinterpret_cast<const double*>(&b) + i, sizeof y);
            const __m128d m = pairwise(x, y);
            std::memcpy(reinterpret_cast<double*>(&r) + i, &m, sizeof m);
        }
        return r;
#else
        return plain(a, b);
#endif
    }
}

template <int N>
[[gnu::always_inline]] inline typename BrownLaneTypes<N>::Mask less(BrownLanes<N> a, BrownLanes<N> b) {
    return compare<N>(
        a, b, [](auto x, auto y) { return _mm_cmplt_pd(x, y); }, [](auto x, auto y) { return x < y; });
}

template <int N>
[[gnu::always_inline]] inline typename BrownLaneTypes<N>::Mask lessEqual(BrownLanes<N> a, BrownLanes<N> b) {
    return compare<N>(
        a, b, [](auto x, auto y) { return _mm_cmple_pd(x, y); }, [](auto x, auto y) { return x <= y; });
}

// Whether any lane of the mask is set.
template <int N>
[[gnu::always_inline]] inline bool any(typename BrownLaneTypes<N>::Mask m) {
    if constexpr (N == 1) {
        return m;
    } else {
        std::int64_t all = 0;
        for (int i = 0; i < N; ++i) all |= m[i];
        return all != 0;
    }
}

// `whenTrue` in the lanes where `mask` is set, else `whenFalse`.
template <int N>
[[gnu::always_inline]] inline BrownLanes<N> select(typename BrownLaneTypes<N>::Mask mask, BrownLanes<N> whenTrue, BrownLanes<N> whenFalse) {
    if constexpr (N == 1) {
        return mask ? whenTrue : whenFalse;
    } else {
        const auto m = std::bit_cast<typename BrownLaneTypes<N>::Bits>(mask);
        return fromBits<N>((bits<N>(whenTrue) & m) | (bits<N>(whenFalse) & ~m));
    }
}

}  // namespace brown_lanes

}  // namespace lr8::synths

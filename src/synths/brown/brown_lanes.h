#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lr8::synths {

// Several voices' filters run side by side, one voice per lane: every lane
// does exactly the arithmetic of the one-voice code, in the same order, so
// each voice's output is the same to the bit. One lane is a plain double, two
// a native vector; four are two pairs (a four-wide vector without AVX would
// change how it is passed between functions).
template <class Pair>
struct BrownTwin {
    Pair lo, hi;

    static constexpr int kHalf = static_cast<int>(sizeof(Pair) / sizeof(lo[0]));
    auto operator[](int i) const { return i < kHalf ? lo[i] : hi[i - kHalf]; }
};

// A pair's element type: scalars are converted to it before they meet a pair.
template <class P>
using BrownPairElement = std::remove_cvref_t<decltype(std::declval<P>()[0])>;

// Always inlined: a pair of pairs returned from a call goes through memory.
#define LR8_BROWN_TWIN_OPERATOR(op)                                                                        \
    template <class P>                                                                                     \
    [[gnu::always_inline]] inline BrownTwin<P> operator op(const BrownTwin<P>& a, const BrownTwin<P>& b) { \
        return {a.lo op b.lo, a.hi op b.hi};                                                               \
    }                                                                                                      \
    template <class P, class S>                                                                            \
    requires std::is_arithmetic_v<S>                                                                       \
    [[gnu::always_inline]] inline BrownTwin<P> operator op(const BrownTwin<P>& a, S b) {                   \
        return {a.lo op BrownPairElement<P>(b), a.hi op BrownPairElement<P>(b)};                           \
    }                                                                                                      \
    template <class P, class S>                                                                            \
    requires std::is_arithmetic_v<S>                                                                       \
    [[gnu::always_inline]] inline BrownTwin<P> operator op(S a, const BrownTwin<P>& b) {                   \
        return {BrownPairElement<P>(a) op b.lo, BrownPairElement<P>(a) op b.hi};                           \
    }                                                                                                      \
    template <class P, class B>                                                                            \
    [[gnu::always_inline]] inline BrownTwin<P>& operator op##=(BrownTwin<P>& a, const B& b) {              \
        return a = a op b;                                                                                 \
    }

LR8_BROWN_TWIN_OPERATOR(+)
LR8_BROWN_TWIN_OPERATOR(-)
LR8_BROWN_TWIN_OPERATOR(*)
LR8_BROWN_TWIN_OPERATOR(/)
LR8_BROWN_TWIN_OPERATOR(&)
LR8_BROWN_TWIN_OPERATOR(|)
LR8_BROWN_TWIN_OPERATOR(<<)
LR8_BROWN_TWIN_OPERATOR(>>)
#undef LR8_BROWN_TWIN_OPERATOR

template <class P>
[[gnu::always_inline]] inline BrownTwin<P> operator~(const BrownTwin<P>& a) {
    return {~a.lo, ~a.hi};
}

template <int N>
struct BrownLaneTypes {
    static_assert(N == 2);
    // typedef: GCC drops a vector attribute from a dependent alias declaration.
    typedef double Value __attribute__((vector_size(N * sizeof(double))));
    typedef std::uint64_t Bits __attribute__((vector_size(N * sizeof(double))));
    typedef std::int64_t Mask __attribute__((vector_size(N * sizeof(double))));
};

template <>
struct BrownLaneTypes<4> {
    using Value = BrownTwin<BrownLaneTypes<2>::Value>;
    using Bits = BrownTwin<BrownLaneTypes<2>::Bits>;
    using Mask = BrownTwin<BrownLaneTypes<2>::Mask>;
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
    } else if constexpr (N == 2) {
        return BrownLanes<N>{lane(0), lane(1)};
    } else {
        return BrownLanes<N>{build<N / 2>(lane), build<N / 2>([&](int i) { return lane(i + N / 2); })};
    }
}

// Lane i of v.
template <int N>
[[gnu::always_inline]] inline double get(BrownLanes<N> v, int i) {
    if constexpr (N == 1) {
        return v;
    } else {
        return v[i];
    }
}

// Lane i of v set to x.
template <int N>
[[gnu::always_inline]] inline void put(BrownLanes<N>& v, int i, double x) {
    if constexpr (N == 1) {
        v = x;
    } else if constexpr (N == 2) {
        v[i] = x;
    } else {
        put<N / 2>(i < N / 2 ? v.lo : v.hi, i % (N / 2), x);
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
        return fromBits<N>(bits<N>(v) & std::uint64_t{0x7fffffffffffffff});
    }
}

template <int N>
[[gnu::always_inline]] inline BrownLanes<N> sqrt(BrownLanes<N> v) {
    if constexpr (N == 1) {
        return std::sqrt(v);
    } else if constexpr (N == 2) {
#if defined(__SSE2__)
        return _mm_sqrt_pd(v);
#else
        return BrownLanes<N>{std::sqrt(v[0]), std::sqrt(v[1])};
#endif
    } else {
        return {sqrt<N / 2>(v.lo), sqrt<N / 2>(v.hi)};
    }
}

// Lane-wise a < b and a <= b (false for NaN).
template <int N>
[[gnu::always_inline]] inline typename BrownLaneTypes<N>::Mask less(BrownLanes<N> a, BrownLanes<N> b) {
    if constexpr (N <= 2) {
        return a < b;
    } else {
        return {less<N / 2>(a.lo, b.lo), less<N / 2>(a.hi, b.hi)};
    }
}

template <int N>
[[gnu::always_inline]] inline typename BrownLaneTypes<N>::Mask lessEqual(BrownLanes<N> a, BrownLanes<N> b) {
    if constexpr (N <= 2) {
        return a <= b;
    } else {
        return {lessEqual<N / 2>(a.lo, b.lo), lessEqual<N / 2>(a.hi, b.hi)};
    }
}

// `whenTrue` in the lanes where `mask` is set, else `whenFalse`.
template <int N>
[[gnu::always_inline]] inline BrownLanes<N> select(typename BrownLaneTypes<N>::Mask mask, BrownLanes<N> whenTrue,
                                                   BrownLanes<N> whenFalse) {
    if constexpr (N == 1) {
        return mask ? whenTrue : whenFalse;
    } else {
        const auto m = std::bit_cast<typename BrownLaneTypes<N>::Bits>(mask);
        return fromBits<N>((bits<N>(whenTrue) & m) | (bits<N>(whenFalse) & ~m));
    }
}

}  // namespace brown_lanes

}  // namespace lr8::synths

#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#if defined(__AVX__)
#include <immintrin.h>
#elif defined(__SSE2__)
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
};

template <>
struct BrownLaneTypes<4> {
    using Value = BrownTwin<BrownLaneTypes<2>::Value>;
};

template <>
struct BrownLaneTypes<1> {
    using Value = double;
};

template <int N>
using BrownLanes = typename BrownLaneTypes<N>::Value;

// What the lane helpers need of a lane type V: a plain double (one lane), a
// native vector of doubles (two lanes, or four where the wide kernels are
// compiled for AVX2), or a pair of pairs.
template <class V>
struct BrownLaneTraits {
    static constexpr int kCount = static_cast<int>(sizeof(V) / sizeof(double));
    typedef std::uint64_t Bits __attribute__((vector_size(sizeof(V))));
    typedef std::int64_t Mask __attribute__((vector_size(sizeof(V))));
};

template <>
struct BrownLaneTraits<double> {
    static constexpr int kCount = 1;
    using Bits = std::uint64_t;
    using Mask = bool;
};

template <class P>
struct BrownLaneTraits<BrownTwin<P>> {
    static constexpr int kCount = 2 * BrownLaneTraits<P>::kCount;
    using Bits = BrownTwin<typename BrownLaneTraits<P>::Bits>;
    using Mask = BrownTwin<typename BrownLaneTraits<P>::Mask>;
};

template <class V>
inline constexpr bool kBrownIsTwin = false;
template <class P>
inline constexpr bool kBrownIsTwin<BrownTwin<P>> = true;

// How many voices' filters one vector holds.
inline constexpr int kBrownFilterLanes = 4;

namespace brown_lanes {

template <class V>
inline constexpr int kCount = BrownLaneTraits<V>::kCount;

template <class V>
[[gnu::always_inline]] inline V load(const double* from) {
    V v;
    std::memcpy(&v, from, sizeof v);
    return v;
}

template <class V>
[[gnu::always_inline]] inline void store(V v, double* to) {
    std::memcpy(to, &v, sizeof v);
}

// The vector of lane(i) in lane i, put together in registers: a vector
// written lane by lane goes through memory and stalls its next full read.
template <class V, class Lane>
[[gnu::always_inline]] inline V build(Lane lane) {
    if constexpr (kCount<V> == 1) {
        return lane(0);
    } else if constexpr (kBrownIsTwin<V>) {
        using Half = decltype(V{}.lo);
        return V{build<Half>(lane), build<Half>([&](int i) { return lane(i + kCount<Half>); })};
    } else if constexpr (kCount<V> == 2) {
        return V{lane(0), lane(1)};
    } else {
        static_assert(kCount<V> == 4);
        return V{lane(0), lane(1), lane(2), lane(3)};
    }
}

// Lane i of v.
template <class V>
[[gnu::always_inline]] inline double get(V v, int i) {
    if constexpr (kCount<V> == 1) {
        return v;
    } else {
        return v[i];
    }
}

// Lane i of v set to x.
template <class V>
[[gnu::always_inline]] inline void put(V& v, int i, double x) {
    if constexpr (kCount<V> == 1) {
        v = x;
    } else if constexpr (kBrownIsTwin<V>) {
        constexpr int kHalf = kCount<V> / 2;
        put(i < kHalf ? v.lo : v.hi, i % kHalf, x);
    } else {
        v[i] = x;
    }
}

template <class V>
[[gnu::always_inline]] inline V splat(double x) {
    if constexpr (kCount<V> == 1) {
        return x;
    } else {
        return V{} + x;
    }
}

template <class V>
[[gnu::always_inline]] inline typename BrownLaneTraits<V>::Bits bits(V v) {
    return std::bit_cast<typename BrownLaneTraits<V>::Bits>(v);
}

template <class V>
[[gnu::always_inline]] inline V fromBits(typename BrownLaneTraits<V>::Bits b) {
    return std::bit_cast<V>(b);
}

template <class V>
[[gnu::always_inline]] inline V abs(V v) {
    if constexpr (kCount<V> == 1) {
        return std::fabs(v);
    } else {
        return fromBits<V>(bits(v) & std::uint64_t{0x7fffffffffffffff});
    }
}

template <class V>
[[gnu::always_inline]] inline V sqrt(V v) {
    if constexpr (kCount<V> == 1) {
        return std::sqrt(v);
    } else if constexpr (kBrownIsTwin<V>) {
        return {sqrt(v.lo), sqrt(v.hi)};
    } else if constexpr (kCount<V> == 2) {
#if defined(__SSE2__)
        return _mm_sqrt_pd(v);
#else
        return V{std::sqrt(v[0]), std::sqrt(v[1])};
#endif
    } else {
#if defined(__AVX__)
        return _mm256_sqrt_pd(v);
#else
        static_assert(kCount<V> != 4, "a native four-wide vector is only for units compiled for AVX");
#endif
    }
}

// Lane-wise a < b and a <= b (false for NaN).
template <class V>
[[gnu::always_inline]] inline typename BrownLaneTraits<V>::Mask less(V a, V b) {
    if constexpr (kBrownIsTwin<V>) {
        return {less(a.lo, b.lo), less(a.hi, b.hi)};
    } else {
        return a < b;
    }
}

template <class V>
[[gnu::always_inline]] inline typename BrownLaneTraits<V>::Mask lessEqual(V a, V b) {
    if constexpr (kBrownIsTwin<V>) {
        return {lessEqual(a.lo, b.lo), lessEqual(a.hi, b.hi)};
    } else {
        return a <= b;
    }
}

// `whenTrue` in the lanes where `mask` is set, else `whenFalse`.
template <class V>
[[gnu::always_inline]] inline V select(typename BrownLaneTraits<V>::Mask mask, V whenTrue, V whenFalse) {
    if constexpr (kCount<V> == 1) {
        return mask ? whenTrue : whenFalse;
    } else {
        const auto m = std::bit_cast<typename BrownLaneTraits<V>::Bits>(mask);
        return fromBits<V>((bits(whenTrue) & m) | (bits(whenFalse) & ~m));
    }
}

}  // namespace brown_lanes

}  // namespace lr8::synths

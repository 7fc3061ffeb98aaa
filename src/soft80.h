// soft80: the x87 80-bit extended format in software.
//
// The format: a sign, a 15-bit biased exponent (bias 16383) and a 64-bit
// significand whose top bit is the integer bit, stored explicitly. Normal
// numbers have exponents 1 to 32766 (unbiased -16382 to 16383) and the
// integer bit set; exponent 0 holds zero and the denormals, whose value is
// significand * 2^-16445; exponent 32767 holds the infinities (significand
// 2^63) and the NaNs (bit 62 set for a quiet NaN).
//
// Every operation gives what the x87 unit gives with precision control at
// 64 bits, rounding to nearest even and all exceptions masked, bit for bit:
//
// - Ties: + - * / are rounded once from the exact result to 64 bits; an
//   exact halfway case goes to the even significand. Conversion to double
//   rounds once, from all 64 bits straight to 53, the same way.
// - Underflow: a result below 2^-16382 is denormalized and rounded once at
//   the precision left to it (gradual underflow); it may round to zero or up
//   to the smallest normal. A result below half the double range becomes a
//   double subnormal, again with one rounding.
// - Overflow: a result beyond the largest finite value after rounding is an
//   infinity of its sign, in the format and on conversion to double.
// - Signed zero: x + (-x) and x - x are +0; -0 + -0 is -0; a product or
//   quotient carries the exclusive or of the signs, also when it underflows
//   to zero.
// - NaN: 0/0, inf/inf, 0*inf and inf-inf give the default NaN (sign set,
//   quiet, significand 0xC000000000000000). A NaN operand comes through
//   quieted; of two NaNs, the one with the larger significand, and on equal
//   significands the positive one. Conversion to double keeps the sign and
//   the top 51 payload bits and is quiet. Comparisons with a NaN are false,
//   except !=.
// - Conversion to int truncates toward zero; NaN, infinities and values
//   whose truncation is outside the int range give INT_MIN, as the x87
//   store does. Conversions from double and from integers up to 64 bits are
//   exact.
//
// Why: the program evaluates every intermediate in this format and rounds
// to double only where a value is stored, so that its printed digits are
// the same on every machine. Where long double is not this format (IEEE
// quad on AArch64 Linux, plain double on macOS arm64 and MSVC), or where a
// build must not use the x87 unit at all, soft80 stands in for long double
// with the same expressions. It therefore never uses long double itself.
//
// The usual case (finite, normal operands and result) is inline and short;
// special values, denormals, underflow and overflow go to out-of-line code.
// Needs a 64-bit target with unsigned __int128 (GCC, Clang).
#pragma once

#include <bit>
#include <climits>
#include <concepts>
#include <cstdint>
#include <type_traits>

#if !defined(__SIZEOF_INT128__)
static_assert(false, "soft80 needs unsigned __int128: build it with GCC or Clang for a 64-bit "
                     "target (x86-64, AArch64)");
#endif

#if defined(__GNUC__)
#define TABFUNC_SOFT80_COLD [[gnu::cold, gnu::noinline]]
#else
#define TABFUNC_SOFT80_COLD
#endif

namespace tabfunc {

class soft80 {
    __extension__ typedef unsigned __int128 u128;
    __extension__ typedef __int128 i128;
    using u64 = std::uint64_t;
    using u32 = std::uint32_t;

    static constexpr u32 sign_bit = 0x8000;
    static constexpr u32 exp_mask = 0x7fff;
    static constexpr int bias = 16383;
    static constexpr u64 int_bit = 1ULL << 63;
    static constexpr u64 quiet_bit = 1ULL << 62;

  public:
    // Indeterminate, as a long double is.
    soft80() = default;

    constexpr soft80(double d) noexcept {
        const u64 b = std::bit_cast<u64>(d);
        const u32 e = static_cast<u32>(b >> 52) & 0x7ff;
        if (e - 1 < 0x7fe) [[likely]] {
            sig_ = (b << 11) | int_bit;
            se_ = (static_cast<u32>(b >> 48) & sign_bit) | (e + (bias - 1023));
        } else {
            *this = from_double_special(b);
        }
    }

    template <std::integral I>
    requires(!std::same_as<I, bool> && sizeof(I) <= 8) constexpr soft80(I v) noexcept {
        u64 mag = static_cast<u64>(v);
        u32 sign = 0;
        if constexpr (std::is_signed_v<I>) {
            if (v < 0) {
                mag = 0 - mag;
                sign = sign_bit;
            }
        }
        if (mag == 0) {
            sig_ = 0;
            se_ = sign;
            return;
        }
        const int lz = std::countl_zero(mag);
        sig_ = mag << lz;
        se_ = sign | static_cast<u32>(bias + 63 - lz);
    }

    // long double converts to double silently; in code written for either
    // type that would lose the extended precision without a word.
    soft80(long double) = delete;

    // From the raw fields, as the x87 unit stores them in memory (bit 15 of
    // sign_exponent is the sign). Encodings the unit no longer accepts as
    // operands (an unnormal: exponent 1 to 32766 without the integer bit; a
    // pseudo-infinity or pseudo-NaN: exponent 32767 without it) are kept as
    // one such encoding and give the default NaN in every operation, as
    // they do on the unit. A pseudo-denormal (exponent 0 with the integer
    // bit) is read as the unit reads it, as the normal number of the same
    // value.
    static constexpr soft80 from_bits(std::uint16_t sign_exponent, std::uint64_t significand) {
        u32 se = sign_exponent;
        const u32 e = se & exp_mask;
        if (e == 0 && (significand & int_bit) != 0)
            se |= 1;
        else if (e != 0 && (significand & int_bit) == 0)
            se |= exp_mask;
        return make(se, significand);
    }
    constexpr std::uint16_t sign_exponent() const noexcept {
        return static_cast<std::uint16_t>(se_);
    }
    constexpr std::uint64_t significand() const noexcept { return sig_; }

    explicit constexpr operator double() const noexcept {
        const u32 e = se_ & exp_mask;
        // Exponents that stay normal in double: one rounding at bit 11,
        // whose carry may run into the exponent and on to infinity.
        if (e - (bias - 1022) < 2046) [[likely]] {
            const u64 rest = sig_ & 0x7ff;
            const u64 up = (rest + 0x3ff + ((sig_ >> 11) & 1)) >> 11;
            const u64 bits = (static_cast<u64>(e - (bias - 1022)) << 52) + (sig_ >> 11) + up;
            return std::bit_cast<double>(bits | (static_cast<u64>(se_ & sign_bit) << 48));
        }
        return to_double_special(*this);
    }

    explicit constexpr operator int() const noexcept {
        const u32 e = se_ & exp_mask;
        if (e < bias)
            return 0;
        if (e <= bias + 30) {
            const int mag = static_cast<int>(sig_ >> (63 - (e - bias)));
            return (se_ & sign_bit) != 0 ? -mag : mag;
        }
        return INT_MIN;
    }

    friend constexpr soft80 operator+(soft80 a) noexcept { return a; }
    friend constexpr soft80 operator-(soft80 a) noexcept {
        a.se_ ^= sign_bit;
        return a;
    }

    friend constexpr soft80 operator+(soft80 a, soft80 b) noexcept { return add(a, b, 0); }
    friend constexpr soft80 operator-(soft80 a, soft80 b) noexcept { return add(a, b, sign_bit); }

    friend constexpr soft80 operator*(soft80 a, soft80 b) noexcept {
        const u32 ea = a.se_ & exp_mask, eb = b.se_ & exp_mask;
        if (ea - 1 < exp_mask - 1 && eb - 1 < exp_mask - 1) [[likely]]
            return mul_core((a.se_ ^ b.se_) & sign_bit, static_cast<int>(ea), a.sig_,
                            static_cast<int>(eb), b.sig_);
        return mul_slow(a, b);
    }

    friend constexpr soft80 operator/(soft80 a, soft80 b) noexcept {
        const u32 ea = a.se_ & exp_mask, eb = b.se_ & exp_mask;
        if (ea - 1 < exp_mask - 1 && eb - 1 < exp_mask - 1) [[likely]]
            return div_core((a.se_ ^ b.se_) & sign_bit, static_cast<int>(ea), a.sig_,
                            static_cast<int>(eb), b.sig_);
        return div_slow(a, b);
    }

    constexpr soft80 &operator+=(soft80 b) noexcept { return *this = *this + b; }
    constexpr soft80 &operator-=(soft80 b) noexcept { return *this = *this - b; }
    constexpr soft80 &operator*=(soft80 b) noexcept { return *this = *this * b; }
    constexpr soft80 &operator/=(soft80 b) noexcept { return *this = *this / b; }

    friend constexpr bool operator==(soft80 a, soft80 b) noexcept {
        return !a.unordered() && !b.unordered() && a.key() == b.key();
    }
    friend constexpr bool operator<(soft80 a, soft80 b) noexcept {
        return !a.unordered() && !b.unordered() && a.key() < b.key();
    }
    friend constexpr bool operator<=(soft80 a, soft80 b) noexcept {
        return !a.unordered() && !b.unordered() && a.key() <= b.key();
    }
    friend constexpr bool operator>(soft80 a, soft80 b) noexcept { return b < a; }
    friend constexpr bool operator>=(soft80 a, soft80 b) noexcept { return b <= a; }

  private:
    u64 sig_;
    u32 se_; // sign in bit 15, biased exponent below it

    static constexpr soft80 make(u32 se, u64 sig) noexcept {
        soft80 r;
        r.sig_ = sig;
        r.se_ = se;
        return r;
    }
    static constexpr soft80 default_nan() noexcept {
        return make(sign_bit | exp_mask, int_bit | quiet_bit);
    }
    static constexpr soft80 infinity(u32 sign) noexcept { return make(sign | exp_mask, int_bit); }

    // A NaN, or an encoding the unit refuses: everything at exponent 32767
    // but the infinities.
    constexpr bool unordered() const noexcept {
        return (se_ & exp_mask) == exp_mask && sig_ != int_bit;
    }
    // Orders like the value: the magnitude bits read as one number, negated
    // for a negative sign, so that -0 and +0 meet at 0.
    constexpr i128 key() const noexcept {
        const i128 mag = static_cast<i128>((static_cast<u128>(se_ & exp_mask) << 64) | sig_);
        return (se_ & sign_bit) != 0 ? -mag : mag;
    }

    // Rounds hi:lo (hi with its top bit set, lo the bits below it) to 64
    // bits at biased exponent e and packs it; anything that could leave the
    // normal range goes to the careful version.
    static constexpr soft80 finish(u32 sign, int e, u64 hi, u64 lo) noexcept {
        if (static_cast<u32>(e - 1) < exp_mask - 2) [[likely]] {
            const u64 up = (lo >> 63) & (static_cast<u64>((lo << 1) != 0) | hi);
            hi += up;
            const u64 carry = hi == 0;
            return make(sign | static_cast<u32>(e + static_cast<int>(carry)), hi | (carry << 63));
        }
        return round_slow(sign, e, hi, lo);
    }

    TABFUNC_SOFT80_COLD static constexpr soft80 round_slow(u32 sign, int e, u64 hi,
                                                           u64 lo) noexcept {
        if (e >= 1) {
            hi += (lo >> 63) & (static_cast<u64>((lo << 1) != 0) | hi);
            if (hi == 0) {
                hi = int_bit;
                ++e;
            }
            if (e >= static_cast<int>(exp_mask))
                return infinity(sign);
            return make(sign | static_cast<u32>(e), hi);
        }
        // Below the normal range the significand keeps only the bits at or
        // above 2^-16445: one rounding at that position. A carry into bit
        // 63 makes the smallest normal, whose exponent is that bit.
        const u128 s = (static_cast<u128>(hi) << 64) | lo;
        const int shift = 65 - e;
        u64 m = 0;
        if (shift < 128) {
            m = static_cast<u64>(s >> shift);
            const u128 rest = s & ((static_cast<u128>(1) << shift) - 1);
            const u128 half = static_cast<u128>(1) << (shift - 1);
            if (rest > half || (rest == half && (m & 1) != 0))
                ++m;
        } else if (shift == 128 && s > static_cast<u128>(int_bit) << 64) {
            m = 1;
        }
        return make(sign | static_cast<u32>(m >> 63), m);
    }

    // The cores take finite nonzero operands with the integer bit set; a
    // denormal comes in shifted up, with an exponent of 0 or below.
    static constexpr soft80 add_core(u32 sa, int ea, u64 ma, u32 sb, int eb, u64 mb) noexcept {
        if (ea < eb || (ea == eb && ma < mb)) {
            const u32 s = sa;
            sa = sb;
            sb = s;
            const int e = ea;
            ea = eb;
            eb = e;
            const u64 m = ma;
            ma = mb;
            mb = m;
        }
        // The larger operand sits at bits 126..63. The smaller one, shifted
        // into place, keeps any bits that fall off the bottom as a 1 in bit
        // 0: far below the rounding position, that is all they can change.
        // Beyond a distance of 126 it is that bit alone.
        const int d = ea - eb < 126 ? ea - eb : 126;
        const u128 big = static_cast<u128>(ma) << 63;
        u128 small;
        if (d < 64)
            small = static_cast<u128>(mb) << (63 - d);
        else
            small = (mb >> (d - 63)) | static_cast<u64>((mb << (127 - d)) != 0);
        const u128 s = sa == sb ? big + small : big - small;
        u64 hi = static_cast<u64>(s >> 64), lo = static_cast<u64>(s);
        int e = ea + 1;
        if (hi == 0) [[unlikely]] {
            // More than 62 bits cancelled: the operands were within one
            // exponent of each other, so nothing was lost and the result is
            // exact.
            if (lo == 0)
                return make(0, 0);
            hi = lo;
            lo = 0;
            e -= 64;
        }
        const int lz = std::countl_zero(hi);
        hi = (hi << lz) | ((lo >> 1) >> (63 - lz));
        lo <<= lz;
        return finish(sa, e - lz, hi, lo);
    }

    static constexpr soft80 mul_core(u32 sign, int ea, u64 ma, int eb, u64 mb) noexcept {
        const u128 p = static_cast<u128>(ma) * mb;
        u64 hi = static_cast<u64>(p >> 64), lo = static_cast<u64>(p);
        // The product of two significands in [2^63, 2^64) has its top bit
        // at 127 or 126; in the second case move it up one.
        const u64 top = hi >> 63, low = top ^ 1;
        hi = (hi << low) | ((lo >> 63) & low);
        lo <<= low;
        return finish(sign, ea + eb - bias + static_cast<int>(top), hi, lo);
    }

    // Divides hi:lo by d, given hi < d: the quotient fits in 64 bits.
    static constexpr u64 div128(u64 hi, u64 lo, u64 d, u64 &rem) noexcept {
#if defined(__x86_64__)
        if (!std::is_constant_evaluated()) {
            u64 q, r;
            __asm__("divq %4" : "=a"(q), "=d"(r) : "a"(lo), "d"(hi), "rm"(d) : "cc");
            rem = r;
            return q;
        }
#endif
        const u128 n = (static_cast<u128>(hi) << 64) | lo;
        const u64 q = static_cast<u64>(n / d);
        rem = lo - q * d;
        return q;
    }

    static constexpr soft80 div_core(u32 sign, int ea, u64 ma, int eb, u64 mb) noexcept {
        // Scale the dividend so that the quotient has exactly 64 bits.
        const u64 ge = ma >= mb;
        u64 r = 0;
        const u64 q = div128(ge != 0 ? ma >> 1 : ma, ge != 0 ? ma << 63 : 0, mb, r);
        // The remainder tells the bits below the quotient: at least a half
        // when 2r >= mb, exactly a half when 2r == mb, something when r != 0.
        const u64 half_up = r >= mb - r, exact_half = r == mb - r;
        const u64 lo = (half_up << 63) | (static_cast<u64>(r != 0) & (exact_half ^ 1));
        return finish(sign, ea - eb + bias - 1 + static_cast<int>(ge), q, lo);
    }

    static constexpr soft80 add(soft80 a, soft80 b, u32 flip) noexcept {
        const u32 ea = a.se_ & exp_mask, eb = b.se_ & exp_mask;
        if (ea - 1 < exp_mask - 1 && eb - 1 < exp_mask - 1) [[likely]]
            return add_core(a.se_ & sign_bit, static_cast<int>(ea), a.sig_,
                            (b.se_ ^ flip) & sign_bit, static_cast<int>(eb), b.sig_);
        return add_slow(a, b, flip);
    }

    // A NaN result from operands of which at least one is a NaN.
    static constexpr soft80 pick_nan(soft80 a, soft80 b) noexcept {
        const bool na = a.unordered(), nb = b.unordered();
        if ((na && (a.sig_ & int_bit) == 0) || (nb && (b.sig_ & int_bit) == 0))
            return default_nan();
        soft80 r = na ? a : b;
        if (na && nb) {
            if (a.sig_ != b.sig_)
                r = a.sig_ > b.sig_ ? a : b;
            else
                r = (a.se_ & sign_bit) != 0 ? b : a;
        }
        r.sig_ |= quiet_bit;
        return r;
    }

    // Brings a denormal's significand up to the integer bit; its exponent
    // goes to 0 or below.
    static constexpr void unpack(u32 se, u64 &m, int &e) noexcept {
        e = static_cast<int>(se & exp_mask);
        if (e == 0) {
            const int lz = std::countl_zero(m);
            m <<= lz;
            e = 1 - lz;
        }
    }

    TABFUNC_SOFT80_COLD static constexpr soft80 add_slow(soft80 a, soft80 b, u32 flip) noexcept {
        const u32 ea = a.se_ & exp_mask, eb = b.se_ & exp_mask;
        const u32 sa = a.se_ & sign_bit, sb = (b.se_ ^ flip) & sign_bit;
        if (a.unordered() || b.unordered())
            return pick_nan(a, b);
        if (ea == exp_mask)
            return eb == exp_mask && sa != sb ? default_nan() : a;
        if (eb == exp_mask)
            return infinity(sb);
        if (b.sig_ == 0)
            return a.sig_ == 0 ? make(sa & sb, 0) : a;
        if (a.sig_ == 0)
            return make(sb | eb, b.sig_);
        u64 ma = a.sig_, mb = b.sig_;
        int xa = 0, xb = 0;
        unpack(a.se_, ma, xa);
        unpack(b.se_, mb, xb);
        return add_core(sa, xa, ma, sb, xb, mb);
    }

    TABFUNC_SOFT80_COLD static constexpr soft80 mul_slow(soft80 a, soft80 b) noexcept {
        const u32 ea = a.se_ & exp_mask, eb = b.se_ & exp_mask;
        const u32 sign = (a.se_ ^ b.se_) & sign_bit;
        if (a.unordered() || b.unordered())
            return pick_nan(a, b);
        if (ea == exp_mask || eb == exp_mask)
            return a.sig_ == 0 || b.sig_ == 0 ? default_nan() : infinity(sign);
        if (a.sig_ == 0 || b.sig_ == 0)
            return make(sign, 0);
        u64 ma = a.sig_, mb = b.sig_;
        int xa = 0, xb = 0;
        unpack(a.se_, ma, xa);
        unpack(b.se_, mb, xb);
        return mul_core(sign, xa, ma, xb, mb);
    }

    TABFUNC_SOFT80_COLD static constexpr soft80 div_slow(soft80 a, soft80 b) noexcept {
        const u32 ea = a.se_ & exp_mask, eb = b.se_ & exp_mask;
        const u32 sign = (a.se_ ^ b.se_) & sign_bit;
        if (a.unordered() || b.unordered())
            return pick_nan(a, b);
        if (ea == exp_mask)
            return eb == exp_mask ? default_nan() : infinity(sign);
        if (eb == exp_mask)
            return make(sign, 0);
        if (b.sig_ == 0)
            return a.sig_ == 0 ? default_nan() : infinity(sign);
        if (a.sig_ == 0)
            return make(sign, 0);
        u64 ma = a.sig_, mb = b.sig_;
        int xa = 0, xb = 0;
        unpack(a.se_, ma, xa);
        unpack(b.se_, mb, xb);
        return div_core(sign, xa, ma, xb, mb);
    }

    // Zero, a double subnormal, an infinity or a NaN (made quiet, as the
    // unit loads a signalling one).
    TABFUNC_SOFT80_COLD static constexpr soft80 from_double_special(u64 b) noexcept {
        const u32 sign = static_cast<u32>(b >> 48) & sign_bit;
        const u64 f = b & ((1ULL << 52) - 1);
        if ((b & (0x7ffULL << 52)) != 0)
            return f == 0 ? infinity(sign) : make(sign | exp_mask, int_bit | quiet_bit | (f << 11));
        if (f == 0)
            return make(sign, 0);
        // f * 2^-1074 with f below 2^52.
        const int lz = std::countl_zero(f);
        return make(sign | static_cast<u32>(bias + 63 - 1074 - lz), f << lz);
    }

    TABFUNC_SOFT80_COLD static constexpr double to_double_special(soft80 x) noexcept {
        const u64 sign = static_cast<u64>(x.se_ & sign_bit) << 48;
        const u32 e = x.se_ & exp_mask;
        u64 bits = 0;
        if (e == exp_mask) {
            if (x.sig_ == int_bit)
                bits = 0x7ffULL << 52;
            else if ((x.sig_ & int_bit) == 0)
                return std::bit_cast<double>(0xfff8ULL << 48);
            else
                bits = (0x7ff8ULL << 48) | ((x.sig_ >> 11) & ((1ULL << 52) - 1));
        } else if (e >= bias + 1024) {
            bits = 0x7ffULL << 52;
        } else if (e >= bias - 1022 - 53 && x.sig_ != 0) {
            // A double subnormal: the significand keeps the bits at or above
            // 2^-1074, rounded once there (a carry gives the smallest normal).
            const int shift = 11 + (bias - 1022) - static_cast<int>(e);
            if (shift < 64) {
                const u64 m = x.sig_ >> shift;
                const u64 rest = x.sig_ & ((1ULL << shift) - 1);
                const u64 half = 1ULL << (shift - 1);
                bits = m + (rest > half || (rest == half && (m & 1) != 0));
            } else {
                bits = x.sig_ > int_bit;
            }
        }
        return std::bit_cast<double>(bits | sign);
    }
};

} // namespace tabfunc

#undef TABFUNC_SOFT80_COLD

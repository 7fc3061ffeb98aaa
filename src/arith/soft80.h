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
//   to the smallest normal. On conversion to double, a value below 2^-1022
//   becomes a double subnormal or zero, again with one rounding.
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
//   except !=. A double operand is converted first, as C++ converts it to
//   long double, which quiets a signalling NaN; an x87 instruction that
//   takes the double from memory compares it unquieted instead, which only
//   a signalling NaN double, never the result of arithmetic, can show.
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
// Needs unsigned __int128, which GCC and Clang give on 64-bit targets and
// Clang on wasm32 (the web page) too; 32-bit x86 has the x87 format itself.
#pragma once

#include "compat/std_compat.h"

#include <bit>
#include <climits>
#include <concepts>
#include <cstdint>
#include <type_traits>

#if !defined(__SIZEOF_INT128__)
static_assert(false, "soft80 needs unsigned __int128: build it with GCC or Clang for a "
                     "target that has it (x86-64, AArch64, wasm32)");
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
    static constexpr u32 max_exp = 0x7fff;
    static constexpr int bias = 16383;
    static constexpr u64 int_bit = 1ULL << 63;
    static constexpr u64 quiet_bit = 1ULL << 62;

  public:
    // Indeterminate, as a long double is: a trivial type.
    // cppcheck-suppress uninitMemberVar
    soft80() = default;

    // Implicit, as double converts to long double.
    // cppcheck-suppress noExplicitConstructor
    constexpr soft80(double d) noexcept {
        const u64 b = tabfunc::bit_cast<u64>(d);
        const u32 e = static_cast<u32>(b >> 52) & 0x7ff;
        if (e - 1 < 0x7fe) [[likely]] {
            sig_ = (b << 11) | int_bit;
            exp_ = e + (bias - 1023);
            sign_ = static_cast<u32>(b >> 48) & sign_bit;
        } else {
            *this = from_double_special(b);
        }
    }

    // Implicit, as an integer converts to long double; exact up to 64 bits.
    template <std::integral I>
    // cppcheck-suppress noExplicitConstructor
    requires(!std::same_as<I, bool> && sizeof(I) <= 8) constexpr soft80(I v) noexcept {
        u64 mag = static_cast<u64>(v);
        sign_ = 0;
        if constexpr (std::is_signed_v<I>) {
            if (v < 0) {
                mag = 0 - mag;
                sign_ = sign_bit;
            }
        }
        const int lz = std::countl_zero(mag);
        sig_ = mag == 0 ? 0 : mag << lz;
        exp_ = mag == 0 ? 0 : static_cast<u32>(bias + 63 - lz);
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
        u32 e = sign_exponent & max_exp;
        if (e == 0 && (significand & int_bit) != 0)
            e = 1;
        else if (e != 0 && (significand & int_bit) == 0)
            e = max_exp;
        return make(sign_exponent & sign_bit, e, significand);
    }
    constexpr std::uint16_t sign_exponent() const noexcept {
        return static_cast<std::uint16_t>(sign_ | exp_);
    }
    constexpr std::uint64_t significand() const noexcept { return sig_; }

    explicit constexpr operator double() const noexcept {
        // Exponents that stay normal in double: one rounding at bit 11,
        // whose carry may run into the exponent and on to infinity.
        if (exp_ - (bias - 1022) < 2046) [[likely]] {
            const u64 up = ((sig_ & 0x7ff) + 0x3ff + ((sig_ >> 11) & 1)) >> 11;
            const u64 bits = (static_cast<u64>(exp_ - (bias - 1022)) << 52) + (sig_ >> 11) + up;
            return tabfunc::bit_cast<double>(bits | (static_cast<u64>(sign_) << 48));
        }
        return to_double_special(*this);
    }

    explicit constexpr operator int() const noexcept {
        if (exp_ < bias)
            return 0;
        if (exp_ <= bias + 30) {
            const int mag = static_cast<int>(sig_ >> (63 - (exp_ - bias)));
            return sign_ != 0 ? -mag : mag;
        }
        return INT_MIN;
    }

    friend constexpr soft80 operator+(soft80 a) noexcept { return a; }
    friend constexpr soft80 operator-(soft80 a) noexcept {
        a.sign_ ^= static_cast<std::uint16_t>(sign_bit);
        return a;
    }

    friend constexpr soft80 operator+(soft80 a, soft80 b) noexcept { return add(a, b, 0); }
    friend constexpr soft80 operator-(soft80 a, soft80 b) noexcept { return add(a, b, sign_bit); }

    friend constexpr soft80 operator*(soft80 a, soft80 b) noexcept {
        if (a.exp_ - 1 < max_exp - 1 && b.exp_ - 1 < max_exp - 1) [[likely]]
            return mul_core(a.sign_ ^ b.sign_, static_cast<int>(a.exp_), a.sig_,
                            static_cast<int>(b.exp_), b.sig_);
        return mul_slow(a, b);
    }

    friend constexpr soft80 operator/(soft80 a, soft80 b) noexcept {
        if (a.exp_ - 1 < max_exp - 1 && b.exp_ - 1 < max_exp - 1) [[likely]]
            return div_core(a.sign_ ^ b.sign_, static_cast<int>(a.exp_), a.sig_,
                            static_cast<int>(b.exp_), b.sig_);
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
    // Sign and exponent apart, so that the compiler can follow the
    // exponent's range from one operation into the next and drop checks;
    // of different widths, or GCC packs the pair into a vector register
    // and takes it apart again on every operation.
    u64 sig_;
    u32 exp_;            // biased, 0 to 32767
    std::uint16_t sign_; // 0 or sign_bit

    static constexpr soft80 make(u32 sign, u32 exp, u64 sig) noexcept {
        soft80 r;
        r.sig_ = sig;
        r.exp_ = exp;
        r.sign_ = static_cast<std::uint16_t>(sign);
        return r;
    }
    static constexpr soft80 default_nan() noexcept {
        return make(sign_bit, max_exp, int_bit | quiet_bit);
    }
    static constexpr soft80 infinity(u32 sign) noexcept { return make(sign, max_exp, int_bit); }

    // A NaN, or an encoding the unit refuses: everything at exponent 32767
    // but the infinities.
    constexpr bool unordered() const noexcept { return exp_ == max_exp && sig_ != int_bit; }
    // Orders like the value: the magnitude bits read as one number, negated
    // for a negative sign, so that -0 and +0 meet at 0.
    constexpr i128 key() const noexcept {
        const i128 mag = static_cast<i128>((static_cast<u128>(exp_) << 64) | sig_);
        return sign_ != 0 ? -mag : mag;
    }

    // Rounds hi:lo (hi with its top bit set, lo the bits below it) to 64
    // bits at biased exponent e and packs it; anything that could leave the
    // normal range goes to the careful version. lo + 2^63 - 1 + (hi & 1)
    // carries exactly when lo is above half, or at half with hi odd.
    static constexpr soft80 finish(u32 sign, int e, u64 hi, u64 lo) noexcept {
        if (static_cast<u32>(e - 1) < max_exp - 2) [[likely]] {
            const u64 up = lo + ((int_bit - 1) + (hi & 1)) < lo;
            const u64 m = hi + up;
            const u64 carry = m < hi;
            return make(sign, static_cast<u32>(e) + static_cast<u32>(carry), m | (carry << 63));
        }
        return round_slow(sign, e, hi, lo);
    }

    TABFUNC_SOFT80_COLD static constexpr soft80 round_slow(u32 sign, int e, u64 hi,
                                                           u64 lo) noexcept {
        if (e >= 1) {
            hi += lo + ((int_bit - 1) + (hi & 1)) < lo;
            if (hi == 0) {
                hi = int_bit;
                ++e;
            }
            if (e >= static_cast<int>(max_exp))
                return infinity(sign);
            return make(sign, static_cast<u32>(e), hi);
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
        return make(sign, static_cast<u32>(m >> 63), m);
    }

    // The cores take finite nonzero operands with the integer bit set; a
    // denormal comes in shifted up, with an exponent of 0 or below.
    //
    // Sums and differences branch on the operation the signs make: in a
    // program's loops it is the same one time after time, and each path is
    // shorter than one that does both.
    static constexpr soft80 add_core(u32 sa, int ea, u64 ma, u32 sb, int eb, u64 mb) noexcept {
        if (sa == sb)
            return add_magnitudes(sa, ea, ma, eb, mb);
        return subtract_magnitudes(sa, ea, ma, sb, eb, mb);
    }

    // m * 2^-d as a fixed-point number, 64 bits above the point (hi) and
    // 64 below (lo). Bits that fall off the bottom leave a 1 in lo's bit 0:
    // far below the rounding position, that is all they can change, and
    // beyond d = 127 that bit is all that is left. With s = d mod 64, the
    // words are t and u for d < 64, and 0 and t (with u as that 1) above.
    static constexpr void align(u64 m, int d, u64 &hi, u64 &lo) noexcept {
        const int clamped = d < 127 ? d : 127;
        const int s = clamped & 63;
        const u64 t = m >> s, u = (m << 1) << (63 - s);
        // A branch the compiler turns into selections; cppcheck takes d for
        // always below 64, which it is not.
        const bool far = clamped >= 64;
        // cppcheck-suppress knownConditionTrueFalse
        hi = far ? 0 : t;
        // cppcheck-suppress knownConditionTrueFalse
        lo = far ? t | static_cast<u64>(u != 0) : u;
    }

    static constexpr soft80 add_magnitudes(u32 sign, int ea, u64 ma, int eb, u64 mb) noexcept {
        const bool swap = ea < eb;
        const int e = swap ? eb : ea;
        const u64 m1 = swap ? mb : ma, m2 = swap ? ma : mb;
        u64 hi = 0, lo = 0;
        align(m2, swap ? eb - ea : ea - eb, hi, lo);
        hi += m1;
        // A carry out of the top: one place to the right, the bit that
        // drops out of hi into lo's top. (A carry needs d < 64, where lo's
        // bottom bit is 0: nothing falls off.)
        const u64 carry = hi < m1;
        lo = carry != 0 ? (hi << 63) | (lo >> 1) : lo;
        hi = carry != 0 ? (hi >> 1) | int_bit : hi;
        return finish(sign, e + static_cast<int>(carry), hi, lo);
    }

    static constexpr soft80 subtract_magnitudes(u32 sa, int ea, u64 ma, u32 sb, int eb,
                                                u64 mb) noexcept {
        // The larger magnitude first: its sign is the result's.
        const bool swap =
            ((static_cast<i128>(ea) << 64) | ma) < ((static_cast<i128>(eb) << 64) | mb);
        const u32 sign = swap ? sb : sa;
        const int e = swap ? eb : ea;
        const u64 m1 = swap ? mb : ma, m2 = swap ? ma : mb;
        u64 small_hi = 0, small_lo = 0;
        align(m2, swap ? eb - ea : ea - eb, small_hi, small_lo);
        u64 lo = 0 - small_lo;
        u64 hi = m1 - small_hi - static_cast<u64>(small_lo != 0);
        if (hi == 0) [[unlikely]]
            return subtract_cancelled(sign, e, lo);
        // Only operands within one exponent of each other cancel more than
        // one bit, and then lo holds at most its top bit.
        const int lz = std::countl_zero(hi);
        hi = (hi << lz) | ((lo >> 1) >> (63 - lz));
        lo <<= lz;
        return finish(sign, e - lz, hi, lo);
    }

    // At least 64 bits cancelled: the operands were within one exponent of
    // each other, nothing was lost, and the result lo * 2^-64 times the
    // larger operand's scale is exact; exact zero is +0.
    TABFUNC_SOFT80_COLD static constexpr soft80 subtract_cancelled(u32 sign, int e,
                                                                   u64 lo) noexcept {
        if (lo == 0)
            return make(0, 0, 0);
        const int lz = std::countl_zero(lo);
        return finish(sign, e - 64 - lz, lo << lz, 0);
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
    // (An x86 divq would do it in one instruction; the library call the
    // compiler makes is barely slower and is the same code everywhere.)
    static constexpr u64 div128(u64 hi, u64 lo, u64 d, u64 &rem) noexcept {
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
        if (a.exp_ - 1 < max_exp - 1 && b.exp_ - 1 < max_exp - 1) [[likely]]
            return add_core(a.sign_, static_cast<int>(a.exp_), a.sig_, b.sign_ ^ flip,
                            static_cast<int>(b.exp_), b.sig_);
        // A zero beside a normal number is common (sums that start at 0, a
        // grid that starts at 0) and exact: the other operand.
        if ((b.exp_ | b.sig_) == 0 && a.exp_ - 1 < max_exp - 1)
            return a;
        if ((a.exp_ | a.sig_) == 0 && b.exp_ - 1 < max_exp - 1)
            return make(b.sign_ ^ flip, b.exp_, b.sig_);
        return add_slow(a, b, flip);
    }

    // A NaN result from operands of which at least one is a NaN (or an
    // encoding the unit refuses, which makes the default NaN).
    static constexpr soft80 pick_nan(soft80 a, soft80 b) noexcept {
        const bool na = a.unordered(), nb = b.unordered();
        if ((na && (a.sig_ & int_bit) == 0) || (nb && (b.sig_ & int_bit) == 0))
            return default_nan();
        soft80 r = na ? a : b;
        if (na && nb) {
            if (a.sig_ != b.sig_)
                r = a.sig_ > b.sig_ ? a : b;
            else
                r = a.sign_ != 0 ? b : a;
        }
        r.sig_ |= quiet_bit;
        return r;
    }

    // Brings a denormal's significand up to the integer bit; its exponent
    // goes to 0 or below.
    static constexpr void unpack(soft80 x, u64 &m, int &e) noexcept {
        m = x.sig_;
        e = static_cast<int>(x.exp_);
        if (e == 0) {
            const int lz = std::countl_zero(m);
            m <<= lz;
            e = 1 - lz;
        }
    }

    // Both operands of a slow operation unpacked.
    struct Unpacked {
        int ea;
        u64 ma;
        int eb;
        u64 mb;
    };
    static constexpr Unpacked unpack_both(soft80 a, soft80 b) noexcept {
        Unpacked u{0, 0, 0, 0};
        unpack(a, u.ma, u.ea);
        unpack(b, u.mb, u.eb);
        return u;
    }

    TABFUNC_SOFT80_COLD static constexpr soft80 add_slow(soft80 a, soft80 b, u32 flip) noexcept {
        const u32 sa = a.sign_, sb = b.sign_ ^ flip;
        if (a.unordered() || b.unordered())
            return pick_nan(a, b);
        if (a.exp_ == max_exp)
            return b.exp_ == max_exp && sa != sb ? default_nan() : a;
        if (b.exp_ == max_exp)
            return infinity(sb);
        if (b.sig_ == 0)
            return a.sig_ == 0 ? make(sa & sb, 0, 0) : a;
        if (a.sig_ == 0)
            return make(sb, b.exp_, b.sig_);
        const Unpacked u = unpack_both(a, b);
        return add_core(sa, u.ea, u.ma, sb, u.eb, u.mb);
    }

    TABFUNC_SOFT80_COLD static constexpr soft80 mul_slow(soft80 a, soft80 b) noexcept {
        const u32 sign = a.sign_ ^ b.sign_;
        if (a.unordered() || b.unordered())
            return pick_nan(a, b);
        if (a.exp_ == max_exp || b.exp_ == max_exp)
            return a.sig_ == 0 || b.sig_ == 0 ? default_nan() : infinity(sign);
        if (a.sig_ == 0 || b.sig_ == 0)
            return make(sign, 0, 0);
        const Unpacked u = unpack_both(a, b);
        return mul_core(sign, u.ea, u.ma, u.eb, u.mb);
    }

    TABFUNC_SOFT80_COLD static constexpr soft80 div_slow(soft80 a, soft80 b) noexcept {
        const u32 sign = a.sign_ ^ b.sign_;
        if (a.unordered() || b.unordered())
            return pick_nan(a, b);
        if (a.exp_ == max_exp)
            return b.exp_ == max_exp ? default_nan() : infinity(sign);
        if (b.exp_ == max_exp)
            return make(sign, 0, 0);
        if (b.sig_ == 0)
            return a.sig_ == 0 ? default_nan() : infinity(sign);
        if (a.sig_ == 0)
            return make(sign, 0, 0);
        const Unpacked u = unpack_both(a, b);
        return div_core(sign, u.ea, u.ma, u.eb, u.mb);
    }

    // Zero, a double subnormal, an infinity or a NaN (made quiet, as the
    // unit loads a signalling one).
    TABFUNC_SOFT80_COLD static constexpr soft80 from_double_special(u64 b) noexcept {
        const u32 sign = static_cast<u32>(b >> 48) & sign_bit;
        const u64 f = b & ((1ULL << 52) - 1);
        if ((b & (0x7ffULL << 52)) != 0)
            return f == 0 ? infinity(sign) : make(sign, max_exp, int_bit | quiet_bit | (f << 11));
        if (f == 0)
            return make(sign, 0, 0);
        // f * 2^-1074 with f below 2^52.
        const int lz = std::countl_zero(f);
        return make(sign, static_cast<u32>(bias + 63 - 1074 - lz), f << lz);
    }

    TABFUNC_SOFT80_COLD static constexpr double to_double_special(soft80 x) noexcept {
        const u64 sign = static_cast<u64>(x.sign_) << 48;
        const u32 e = x.exp_;
        u64 bits = 0;
        if (e == max_exp) {
            if (x.sig_ == int_bit)
                bits = 0x7ffULL << 52;
            else if ((x.sig_ & int_bit) == 0)
                return tabfunc::bit_cast<double>(0xfff8ULL << 48);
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
        return tabfunc::bit_cast<double>(bits | sign);
    }
};

} // namespace tabfunc

#undef TABFUNC_SOFT80_COLD

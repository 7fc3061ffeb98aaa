// The stand-ins of std_compat.h, and the choice between them and the
// library's own.
#include "compat/std_compat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace tabfunc {

namespace {

// Whether the text reads back as v.
bool reads_back(const char *text, double v, DecimalReader read) {
    return (read != nullptr ? read(text) : std::strtod(text, nullptr)) == v;
}

// The significand's digits of "d.ddde±x" in `digits`, its exponent in
// `exponent`; returns how many digits.
int split_scientific(const char *text, char *digits, int &exponent) {
    int n = 0;
    const char *p = text;
    for (; *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits[n++] = *p;
    exponent = std::atoi(p + 1);
    return n;
}

// The text of as many significant digits next to `text` ("d.ddde±x"),
// one unit of its last digit up (+1) or down (-1), in the same form.
void neighbour(const char *text, int step, char *out, std::size_t size) {
    char digits[24] = {};
    int exponent = 0;
    const int count = split_scientific(text, digits, exponent);
    int i = count - 1;
    const char carry = step > 0 ? '9' : '0';
    while (i >= 0 && digits[i] == carry)
        digits[i--] = step > 0 ? '0' : '9';
    if (i >= 0)
        digits[i] = static_cast<char>(digits[i] + step);
    if (step > 0 && i < 0) { // 9.99 up is 1.00 of the next power
        digits[0] = '1';
        ++exponent;
    } else if (step < 0 && digits[0] == '0') { // 1.00 down is 9.99 of the one below
        for (int j = 0; j < count; ++j)
            digits[j] = '9';
        --exponent;
    }
    char *o = out;
    *o++ = digits[0];
    if (count > 1) {
        *o++ = '.';
        for (int j = 1; j < count; ++j)
            *o++ = digits[j];
    }
    std::snprintf(o, size - static_cast<std::size_t>(o - out), "e%d", exponent);
}

// `all`, the text "d.dddde±x" of 17 significant digits of a value, rounded
// to `precision` digits after the point in `out`, in the same form; false
// where that cannot be told from the 17 digits: where what is dropped is
// exactly half a unit, the value itself may lie on either side of the tie.
// (The 17 digits are the value correctly rounded, and anything else that
// is dropped is a whole number of their units away from half a unit, so
// more than the value's distance from them.)
bool rounded(const char *all, int precision, char *out, std::size_t size) {
    char digits[24] = {};
    int exponent = 0;
    const int count = split_scientific(all, digits, exponent);
    const int kept = precision + 1;
    bool up = false;
    if (kept < count) {
        const char first = digits[kept];
        const bool rest =
            std::any_of(digits + kept + 1, digits + count, [](char d) { return d != '0'; });
        if (first == '5' && !rest)
            return false;
        up = first > '5' || (first == '5' && rest);
    }
    int i = kept - 1;
    if (up) {
        while (i >= 0 && digits[i] == '9')
            digits[i--] = '0';
        if (i >= 0) {
            ++digits[i];
        } else { // 9.99 up is 1.00 of the next power
            digits[0] = '1';
            ++exponent;
        }
    }
    char *o = out;
    *o++ = digits[0];
    if (kept > 1) {
        *o++ = '.';
        for (int j = 1; j < kept; ++j)
            *o++ = digits[j];
    }
    std::snprintf(o, size - static_cast<std::size_t>(o - out), "e%d", exponent);
    return true;
}

} // namespace

namespace compat_detail {

// to_chars_shortest's stand-in.
char *shortest(char *first, double v, DecimalReader read) {
    // Step 1: the fewest digits. Of the texts of one length that read back,
    // the nearest to v is printf's correctly rounded one or, where v's
    // neighbours lie at unequal distances (v a power of two), one unit
    // beside it.
    // The digits of |v|; the sign is written in step 2.
    // A length whose texts hold one that reads back has longer ones that
    // do too (a text with a zero appended is one of them, and the nearest
    // is no farther), so the fewest is found by halving 1 to 17 digits.
    // The texts of each length are made from one of 17 digits where they
    // can be: printf is slow where long double is software.
    const double a = std::fabs(v);
    char all[40];
    std::snprintf(all, sizeof all, "%.16e", a);
    const auto reading_back = [a, &all, read](int precision, char *best) {
        char text[40], up[40], down[40];
        if (!rounded(all, precision, text, sizeof text))
            std::snprintf(text, sizeof text, "%.*e", precision, a);
        neighbour(text, +1, up, sizeof up);
        neighbour(text, -1, down, sizeof down);
        const char *const texts[] = {text, up, down};
        const auto found =
            std::find_if(std::begin(texts), std::end(texts),
                         [a, read](const char *t) { return reads_back(t, a, read); });
        if (found == std::end(texts))
            return false;
        std::memcpy(best, *found, 40);
        return true;
    };
    // `best` holds the text of the length `hi` once a probe has found it.
    char best[40] = {};
    int lo = 0, hi = 16; // 17 digits always read back
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (reading_back(mid, best))
            hi = mid;
        else
            lo = mid + 1;
    }
    if (best[0] == '\0' && !reading_back(hi, best))
        std::snprintf(best, sizeof best, "%.16e", a);

    // Step 2: the same digits in fixed notation and in scientific, as
    // printf writes them; the shorter, fixed on a tie.
    char digits[24] = {};
    int exponent = 0;
    const int count = split_scientific(best, digits, exponent);
    char scientific[40], fixed[400];
    char *s = scientific;
    const bool negative = std::signbit(v);
    if (negative)
        *s++ = '-';
    *s++ = digits[0];
    if (count > 1) {
        *s++ = '.';
        for (int j = 1; j < count; ++j)
            *s++ = digits[j];
    }
    s += std::snprintf(s, sizeof scientific - static_cast<std::size_t>(s - scientific), "e%c%02d",
                       exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
    char *f = fixed;
    if (negative)
        *f++ = '-';
    if (exponent < 0) {
        *f++ = '0';
        *f++ = '.';
        for (int j = 0; j < -exponent - 1; ++j)
            *f++ = '0';
        for (int j = 0; j < count; ++j)
            *f++ = digits[j];
    } else if (exponent >= count - 1) {
        // A whole number: written in full, as printf's %.0f writes it, which
        // beyond 2^53 are not the shortest digits followed by zeros.
        f += std::snprintf(f, sizeof fixed - static_cast<std::size_t>(f - fixed), "%.0f", a);
    } else {
        for (int j = 0; j < count; ++j) {
            if (j == exponent + 1)
                *f++ = '.';
            *f++ = digits[j];
        }
    }
    const char *text = f - fixed <= s - scientific ? fixed : scientific;
    const std::size_t size = static_cast<std::size_t>(text == fixed ? f - fixed : s - scientific);
    std::memcpy(first, text, size);
    return first + size;
}

// to_chars_general's stand-in.
char *general(char *first, const char *last, double v, int precision) {
    return first +
           std::snprintf(first, static_cast<std::size_t>(last - first), "%.*g", precision, v);
}

} // namespace compat_detail

char *to_chars_general(char *first, char *last, double v, int precision) {
#if TABFUNC_HAVE_TO_CHARS_DOUBLE
    return std::to_chars(first, last, v, std::chars_format::general, precision).ptr;
#else
    return compat_detail::general(first, last, v, precision);
#endif
}

char *to_chars_shortest(char *first, char *last, double v, DecimalReader read) {
#if TABFUNC_HAVE_TO_CHARS_DOUBLE
    (void)read;
    return std::to_chars(first, last, v).ptr;
#else
    (void)last;
    return compat_detail::shortest(first, v, read);
#endif
}

double from_chars_nearest(const char *first, const char *last) {
#if TABFUNC_HAVE_FROM_CHARS_DOUBLE
    double v = 0;
    if (std::from_chars(first, last, v).ec == std::errc())
        return v;
        // Beyond the doubles either way, which from_chars does not tell apart.
#endif
    (void)last;
    return std::strtod(first, nullptr);
}

} // namespace tabfunc

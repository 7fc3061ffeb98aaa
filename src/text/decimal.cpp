// The reader of decimal numbers' text (decimal.h). The conversion to a
// double is correctly rounded: exactly for short numbers, otherwise by
// std::from_chars or its stand-in (compat/std_compat.h), given the number
// rewritten from what was kept, so that neither's extras (hexadecimal,
// "inf", "nan", a locale's decimal point) can come into play and a text of
// any length converts in constant memory.

#include "text/decimal.h"

#include "compat/std_compat.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace tabfunc {

namespace {

// Far beyond any exponent a double's text has; it only has to stay that
// far beyond.
constexpr long long far_exponent = 1'000'000'000'000LL;

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

bool Decimal::take(char c) {
    if (length_ == 0 && (c == '+' || c == '-')) {
        negative_ = c == '-';
    } else if (is_digit(c) && !exponent_mark_) {
        mantissa_digit_ = true;
        if (c == '0' && !started_) {
            point_position_ -= point_ ? 1 : 0; // a leading zero
        } else {
            started_ = true;
            point_position_ += point_ ? 0 : 1;
            if (c == '0') {
                ++zeros_pending_; // kept only if a nonzero digit follows
            } else if (digit_count_ + zeros_pending_ < kept_digits) {
                std::memset(digits_ + digit_count_, '0', zeros_pending_);
                digit_count_ += zeros_pending_;
                zeros_pending_ = 0;
                digits_[digit_count_++] = c;
            } else if (digit_count_ <= kept_digits) {
                // Beyond the digits kept: only that a nonzero one came.
                std::memset(digits_ + digit_count_, '0', kept_digits - digit_count_);
                digits_[kept_digits] = '1';
                digit_count_ = kept_digits + 1;
                zeros_pending_ = 0;
            }
        }
    } else if (c == '.' && !point_ && !exponent_mark_) {
        point_ = true;
    } else if ((c == 'e' || c == 'E') && !exponent_mark_ && mantissa_digit_) {
        exponent_mark_ = true;
        exponent_sign_allowed_ = true;
    } else if ((c == '+' || c == '-') && exponent_sign_allowed_) {
        exponent_negative_ = c == '-';
        exponent_sign_allowed_ = false;
    } else if (is_digit(c) && exponent_mark_) {
        exponent_digit_ = true;
        exponent_sign_allowed_ = false;
        exponent_value_ =
            exponent_value_ < far_exponent ? exponent_value_ * 10 + (c - '0') : far_exponent;
    } else {
        return false;
    }
    if (typed_size_ < kept_text)
        typed_[typed_size_++] = c;
    ++length_;
    return true;
}

bool Decimal::read(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [this](char c) { return take(c); }) && is_number();
}

long long Decimal::exponent() const {
    if (digit_count_ == 0)
        return 0;
    return point_position_ + (exponent_negative_ ? -exponent_value_ : exponent_value_);
}

bool Decimal::same_number(const Decimal &other) const {
    return negative_ == other.negative_ && digits() == other.digits() &&
           exponent() == other.exponent();
}

double Decimal::value() const {
    if (digit_count_ == 0)
        return negative_ ? -0.0 : 0.0;
    // At most 15 digits with a power of ten within 10^22 of them (every
    // number this program writes): both are exact doubles, and their one
    // product or quotient rounds once, as a correct conversion rounds.
    const long long power = exponent() - static_cast<long long>(digit_count_);
    if (digit_count_ <= 15 && power >= -22 && power <= 22) {
        static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        std::uint64_t n = 0;
        for (std::size_t i = 0; i < digit_count_; ++i)
            n = n * 10 + static_cast<std::uint64_t>(digits_[i] - '0');
        const double m = static_cast<double>(n);
        const double v = power >= 0 ? m * powers[power] : m / powers[-power];
        return negative_ ? -v : v;
    }
    // Otherwise [-]0.<digits>e<exponent>, the exponent held within a range where the
    // conversion itself gives the infinity or the zero.
    long long e = exponent();
    e = e > 100000 ? 100000 : e < -100000 ? -100000 : e;
    std::string text = negative_ ? "-0." : "0.";
    text.append(digits_, digit_count_);
    text += 'e';
    text += std::to_string(e);
    return from_chars_nearest(text.data(), text.data() + text.size());
}

} // namespace tabfunc

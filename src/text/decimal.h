// The one reader of decimal numbers' text, for the answers, the words of
// messages and tabfunc-plot's reading of the run's files: the text as a
// sign, significant digits and a decimal exponent, in constant memory
// however long the text. Of the digits only those that can decide the
// nearest double are kept (a double's exact decimal expansion has at most
// 767 significant digits), and whether any nonzero digit follows them; of
// the text as typed, its first characters and its length.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tabfunc {

class Decimal {
  public:
    // Significant digits kept; a nonzero digit beyond them is kept as one
    // more, which decides every tie.
    static constexpr int kept_digits = 800;
    // Characters of the text as typed kept for a message.
    static constexpr int kept_text = 48;

    // Takes the next character of a number, as the standard extraction of
    // a double takes them in the "C" locale (GCC's): a sign first; digits
    // with at most one point; after a digit, one 'e' or 'E' and, right
    // after it, its sign; then the exponent's digits. False, with nothing
    // taken, for the first character that does not fit: it ends the text.
    bool take(char c);

    // The whole of `text` taken: true when it is all a decimal number,
    // [+-]digits[.digits][(e|E)[+-]digits] with a digit in the mantissa.
    bool read(std::string_view text);

    // Whether what was taken is a number: a digit before any exponent, and
    // a digit in the exponent if it has one.
    bool is_number() const { return mantissa_digit_ && (!exponent_mark_ || exponent_digit_); }

    // The nearest double, ties to even: beyond the doubles' range an
    // infinity of the number's sign, below the smallest subnormal a zero of
    // its sign. For a number only.
    double value() const;

    // Whether two numbers are the same number exactly, zero's sign
    // included ("0.50" and "5e-1"; not "0" and "-0").
    bool same_number(const Decimal &other) const;

    // The text as typed: its first kept_text characters, and its length.
    std::string_view start() const { return {typed_, typed_size_}; }
    std::uint64_t length() const { return length_; }

    // The number as sign, digits and exponent: 0.<digits> 10^exponent,
    // without leading or trailing zeros ("" and 0 for zero); the digits
    // beyond kept_digits replaced by a "1" when any of them is not zero.
    bool negative() const { return negative_; }
    std::string_view digits() const { return {digits_, digit_count_}; }
    long long exponent() const;

  private:
    // Only the first digit_count_ and typed_size_ bytes are meaningful: left
    // unset, so that a reader made for each number of a long file costs
    // nothing to make.
    // cppcheck-suppress uninitMemberVarPrivate
    char digits_[kept_digits + 1];
    std::size_t digit_count_ = 0;
    std::size_t zeros_pending_ = 0; // zeros after the last nonzero digit kept
    long long point_position_ = 0;  // digits of the number before its point
    long long exponent_value_ = 0;  // saturated far beyond any double's
    bool negative_ = false, exponent_negative_ = false;
    bool started_ = false, point_ = false, mantissa_digit_ = false;
    bool exponent_mark_ = false, exponent_sign_allowed_ = false, exponent_digit_ = false;
    // cppcheck-suppress uninitMemberVarPrivate
    char typed_[kept_text];
    std::size_t typed_size_ = 0;
    std::uint64_t length_ = 0;
};

} // namespace tabfunc

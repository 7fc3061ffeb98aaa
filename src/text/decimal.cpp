// Reading a decimal number's text. The conversion is correctly rounded
// either way: std::from_chars where the C++ library has it for double,
// the C library's strtod elsewhere (libc++ before version 20, on glibc or
// macOS, whose strtod rounds correctly). The text is checked to be a plain
// decimal number first, so that neither's extras (hexadecimal, "inf",
// "nan", a locale's decimal point) can come into play.

#include "text/numtext.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

#if TABFUNC_HAVE_FROM_CHARS_DOUBLE
#include <charconv>
#endif

namespace tabfunc {

namespace {

// True when `text` is [+-]digits[.digits][(e|E)[+-]digits] with a digit in
// the mantissa.
bool plain_decimal(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    bool digits = false;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i, digits = true;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i, digits = true;
    }
    if (!digits)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        bool exponent = false;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i, exponent = true;
        if (!exponent)
            return false;
    }
    return i == text.size();
}

double by_strtod(std::string_view text) {
    const std::string copy(text);
    return std::strtod(copy.c_str(), nullptr);
}

} // namespace

bool decimal_value(std::string_view text, double &value) {
    if (!plain_decimal(text))
        return false;
#if TABFUNC_HAVE_FROM_CHARS_DOUBLE
    // from_chars takes no plus sign, and says only "out of range" beyond
    // the doubles either way: strtod tells which.
    const std::string_view digits = text[0] == '+' ? text.substr(1) : text;
    double v = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    value = error == std::errc() ? v : by_strtod(text);
    (void)end;
#else
    value = by_strtod(text);
#endif
    return true;
}

} // namespace tabfunc

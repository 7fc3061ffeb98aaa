#include "io/message_text.h"

#include "text/numtext.h"

#include <cstdio>
#include <string>

namespace tabfunc {

namespace {

// A decimal text as sign, significant digits and exponent: the number is
// 0.<digits> times ten to the exponent, the digits without leading or
// trailing zeros (none for zero, whose exponent is then 0).
struct Decimal {
    bool negative = false;
    std::string digits;
    long long exponent = 0;
    bool operator==(const Decimal &) const = default;
};

// False when `text` is not wholly a decimal number.
bool parse_decimal(std::string_view text, Decimal &d) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        d.negative = text[i++] == '-';
    bool point = false;
    bool any_digit = false;
    long long position = 0; // digits of the number before its point
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            any_digit = true;
            if (d.digits.empty() && c == '0') {
                if (point)
                    --position;
                continue;
            }
            d.digits.push_back(c);
            if (!point)
                ++position;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!any_digit)
        return false;
    long long power = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negative_power = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            negative_power = text[i++] == '-';
        const std::size_t first = i;
        // Far beyond any exponent a double's text has; it only has to stay
        // that far beyond.
        constexpr long long far = 1'000'000'000'000LL;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
            power = power < far ? power * 10 + (text[i] - '0') : far;
        if (i == first)
            return false;
        if (negative_power)
            power = -power;
    }
    if (i != text.size())
        return false;
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    d.exponent = d.digits.empty() ? 0 : position + power;
    return true;
}

} // namespace

std::string escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    return out;
}

std::string quoted(std::string_view text) {
    // Cut first, so that an escape is never split.
    constexpr std::size_t longest = 40;
    constexpr std::size_t kept = 32;
    if (text.size() <= longest)
        return escaped(text);
    return escaped(text.substr(0, kept)) + "... (" + std::to_string(text.size()) + " characters)";
}

std::string points_text(long long n) {
    return std::to_string(n) + (n == 1 ? " point" : " points");
}

bool same_decimal(std::string_view a, std::string_view b) {
    Decimal x, y;
    return parse_decimal(a, x) && parse_decimal(b, y) && x == y;
}

std::string as_typed(double value, std::string_view typed) {
    std::string text = shortest_text(value);
    if (typed.empty() || same_decimal(typed, text))
        return text;
    return quoted(typed) + " (read as " + text + ")";
}

std::string answer_is(std::string_view what, double value, std::string_view typed) {
    const std::string text = shortest_text(value);
    if (typed.empty() || same_decimal(typed, text))
        return std::string(what) + " is " + text;
    return std::string(what) + ", " + quoted(typed) + ", reads as " + text;
}

} // namespace tabfunc

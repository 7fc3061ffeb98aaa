/*
 * Builds the pieces of one-line messages from values and from text that comes from outside. Quoted
 * text is cut by its length first and escaped afterwards. A number is named by its shortest text,
 * and what was typed joins it only when the two differ as decimal numbers.
 */
#include "io/message_text.h"

#include "text/numtext.h"

#include <cstdio>
#include <string>

namespace tabfunc {

namespace {

constexpr std::size_t longest = 40;
constexpr std::size_t kept = 32;

// `length` is the full length and decides the cut; `start` must hold the whole text up to 40
// bytes, and at least the first 32 beyond that.
std::string cut(std::string_view start, std::uint64_t length) {
    // Cut first, so that an escape is never split.
    if (length <= longest)
        return escaped(start);
    return escaped(start.substr(0, kept)) + "... (" + std::to_string(length) + " characters)";
}

// Whether the number typed is another number than the value's shortest
// text reads as.
bool other_number(double value, const Decimal &typed) {
    // Compared as decimals: a typed 0.1 matches the shortest text 0.1, although no double is
    // exactly 0.1.
    Decimal shown;
    shown.read(shortest_text(value));
    return !typed.same_number(shown);
}

} // namespace

std::string escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        // A byte-order mark does not show, and would make two texts look
        // the same.
        if (text.substr(i, 3) == "\xEF\xBB\xBF") {
            out += "\\xef\\xbb\\xbf";
            // The loop's own increment passes the third byte.
            i += 2;
        } else if (byte < 0x20 || byte == 0x7f) {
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
    return cut(text, text.size());
}

std::string quoted(const Decimal &typed) {
    return cut(typed.start(), typed.length());
}

std::string points_text(long long n) {
    return std::to_string(n) + (n == 1 ? " point" : " points");
}

std::string bytes_text(std::uint64_t n) {
    if (n < 1000)
        return std::to_string(n) + (n == 1 ? " byte" : " bytes");
    const char *const units[] = {"kB", "MB", "GB", "TB", "PB", "EB"};
    double v = static_cast<double>(n);
    int unit = -1;
    // The limit is 999.5 because %.3g would turn 999.6 into 1e+03; 999600 bytes go on to 0.9996
    // and print as "1 MB". With n at least 1000 the first pass always runs, so `unit` ends at 0 or
    // more.
    while (v >= 999.5 && unit < 5) {
        v /= 1000;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.3g %s", v, units[unit]);
    return text;
}

std::string as_typed(double value, const Decimal *typed) {
    std::string text = shortest_text(value);
    if (typed == nullptr || !other_number(value, *typed))
        return text;
    return quoted(*typed) + " (read as " + text + ")";
}

std::string answer_is(std::string_view what, double value, const Decimal *typed) {
    const std::string text = shortest_text(value);
    // The null test must come first, as `typed` is dereferenced after it.
    if (typed == nullptr || !other_number(value, *typed))
        return std::string(what) + " is " + text;
    return std::string(what) + ", " + quoted(*typed) + ", reads as " + text;
}

} // namespace tabfunc

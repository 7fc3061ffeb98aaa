// The number text for targets without 128-bit integers: std::to_chars
// alone, which is the definition the fast path is held to, so the text is
// the same; only slower.

#include "text/numtext.h"

#include "text/number_words.h"

#include <cstring>

namespace tabfunc {

NumberText number_text(double v) {
    char buffer[number_text_max] = {};
    const int size = static_cast<int>(write_number_reference(buffer, v) - buffer);
    NumberText text;
    std::memcpy(&text.lo, buffer, 8);
    std::memcpy(&text.hi, buffer + 8, 8);
    constexpr std::uint64_t text_bytes = (std::uint64_t{1} << 56) - 1;
    text.hi = (text.hi & text_bytes) | static_cast<std::uint64_t>(size) << 56;
    return text;
}

double shown_value(double v) {
    return shown_value_reference(v);
}

int write_number_twice(double v, char *a, char *b) {
    const NumberText text = number_text(v);
    text.put(a);
    text.put(b);
    return text.size();
}

} // namespace tabfunc

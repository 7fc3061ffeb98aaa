// Number text: the definition every path must match, and the shortest text
// for messages. The fast path of number_text is in numtext_fast.cpp, the
// portable one in numtext_portable.cpp; the build picks one.

#include "text/numtext.h"

#include "compat/std_compat.h"
#include "text/decimal.h"
#include "text/number_words.h"

#include <cmath>
#include <cstring>

namespace tabfunc {

namespace {

// printf writes at least two exponent digits; this program writes three.
char *widen_exponent(char *begin, char *end) {
    char *e = static_cast<char *>(std::memchr(begin, 'e', static_cast<std::size_t>(end - begin)));
    if (e == nullptr || end - e != 4) // "e+dd" has exactly two digits
        return end;
    e[4] = e[3];
    e[3] = e[2];
    e[2] = '0';
    return end + 1;
}

} // namespace

char *write_number_reference(char *out, double v) {
    // Special values first: to_chars would write a NaN with its sign bit as
    // "-nan", and 0/0 on x86 sets that bit.
    if (std::isnan(v)) {
        std::memcpy(out, "nan", 3);
        return out + 3;
    }
    char *end = to_chars_general(out, out + number_text_max, v, 6);
    return widen_exponent(out, end);
}

char *write_number(char *out, double v) {
    return number_text(v).put(out);
}

double shown_value_reference(double v) {
    if (!std::isfinite(v))
        return v;
    char text[number_text_max];
    Decimal d;
    d.read(std::string_view(text, static_cast<std::size_t>(write_number(text, v) - text)));
    return d.value();
}

std::string shortest_text(double v) {
    char text[64];
    // The program's own reader where the texts are tried one by one.
    const DecimalReader read = [](const char *t) {
        Decimal d;
        d.read(t);
        return d.value();
    };
    return std::string(text, to_chars_shortest(text, text + sizeof text, v, read));
}

} // namespace tabfunc

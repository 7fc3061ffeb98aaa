// What this program needs of the C++20 library and some libraries lack,
// in one place: std::bit_cast (libc++ before version 14) and std::to_chars
// and std::from_chars for double (to_chars before libc++ 14, from_chars
// before libc++ 20; the library of this emscripten is libc++ 13). Where the
// library has them, these are the library's own; elsewhere they stand in
// through the C library's printf and strtod, which round correctly on
// glibc, musl and macOS's library; MinGW-w64's misround some tiny powers of
// two, so the Windows builds take the library's own to_chars (the tests
// hold the stand-ins to the library everywhere but there).
// The build tells which through TABFUNC_HAVE_TO_CHARS_DOUBLE and
// TABFUNC_HAVE_FROM_CHARS_DOUBLE (cmake/Probes.cmake).
#pragma once

#include <bit>
#include <type_traits>

namespace tabfunc {

#if defined(__cpp_lib_bit_cast)
using std::bit_cast;
#else
template <class To, class From>
requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
         std::is_trivially_copyable_v<From>) constexpr To bit_cast(const From &from) noexcept {
    return __builtin_bit_cast(To, from);
}
#endif

// printf's "%.<precision>g" of a finite `v`, as std::to_chars writes it in
// chars_format::general; returns the end of the text. [first, last) holds
// at least 32 bytes.
char *to_chars_general(char *first, char *last, double v, int precision);

// The shortest text that reads back as a finite `v`, as std::to_chars
// writes it with no format: the fewest significant digits, the nearest to
// v of those, in fixed or scientific notation, whichever is shorter (fixed
// on a tie). [first, last) holds at least 32 bytes.
// Where the library has no to_chars, a stand-in tries texts of one length
// after another: `read`, given, is the double a nul-terminated decimal
// text is nearest to (strtod where it is null, which is slow where long
// double is software: the page's build).
using DecimalReader = double (*)(const char *text);
char *to_chars_shortest(char *first, char *last, double v, DecimalReader read = nullptr);

// The double nearest the decimal text [first, last), which is
// [-]digits[.digits][e[-]digits] and nothing else, nul-terminated at
// `last`; beyond the doubles an infinity, below them a zero, of its sign.
double from_chars_nearest(const char *first, const char *last);

// The stand-ins themselves, built everywhere, so that a test can hold them
// to the library's own where it has them.
namespace compat_detail {
char *general(char *first, const char *last, double v, int precision);
char *shortest(char *first, double v, DecimalReader read = nullptr);
} // namespace compat_detail

} // namespace tabfunc

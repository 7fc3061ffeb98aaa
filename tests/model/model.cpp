// A deliberately plain second implementation of the whole tabfunc dialogue,
// used only as the reference that the differential test compares the real
// program with. It shares no code with the program: every number goes
// through printf, every answer through std::cin (its numbers read as GCC reads them), every file
// through fopen, and every expression is written out in the 80-bit extended format the slow,
// obvious way. Keep it simple rather than fast; a clever model could share a clever bug. sin x is
// MPFR's, rounded correctly, where MPFR is here (MODEL_MPFR_SINE); elsewhere (the cross builds) it
// and x³ come from where the program takes them (the program's own correctly rounded sine, or
// the C library's where the build is configured so; the exact cube, or the C library's pow), each
// with tests of its own.

#include "arith/cube.h"
#include "arith/sine.h"
#ifdef MODEL_MPFR_SINE
#include "tools/mpfr_reference.h"
#endif

#include <cfloat>
// Boost's emulation only where long double is not the 80-bit format: a
// build for x86 (Linux, or MinGW-w64, whose 32-bit Boost configuration
// warns about its own setup) needs no Boost.
#if LDBL_MANT_DIG != 64
#include <boost/multiprecision/cpp_bin_float.hpp>
#endif

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

namespace {

// The 80-bit extended format: long double where it is that format (x86),
// elsewhere (IEEE quad, or plain double) Boost's software emulation of
// exactly that format, with the same significand, rounding and exponent
// range.
#if LDBL_MANT_DIG == 64
using ld = long double;
#else
using ld = boost::multiprecision::cpp_bin_float_double_extended;
#endif
static_assert(std::numeric_limits<ld>::digits == 64);

// printf's %g at precision 6, with at least three exponent digits, and any
// NaN (whatever its sign bit) written as plain nan.
std::string num(double v) {
    if (std::isnan(v))
        return "nan";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", v);
    std::string s = buf;
    std::string::size_type e = s.find('e');
    if (e != std::string::npos) {
        std::string mant = s.substr(0, e + 2); // up to and including the sign
        std::string digits = s.substr(e + 2);
        while (digits.size() < 3)
            digits = "0" + digits;
        s = mant + digits;
    }
    return s;
}

double sine(double x) {
#ifdef MODEL_MPFR_SINE
    return correctly_rounded_sine(x);
#else
    return tabfunc::sine(x);
#endif
}

void out(const std::string &s) {
    std::fputs(s.c_str(), stdout);
}

[[noreturn]] void refuse(const char *what) {
    std::fflush(stdout);
    std::fprintf(stderr, "tabfunc: %s\n", what);
    std::exit(1);
}

// True when nothing but blanks is left on standard input.
bool input_ended() {
    std::cin >> std::ws;
    return std::cin.peek() == std::char_traits<char>::eof();
}

// Reads one double as GCC's standard library extracts one, whatever the
// library this model is built with: the characters of a sign, digits with
// one point and an exponent are taken one by one, then strtod reads them.
// False when they are no number; beyond the range `v` is the largest
// double of the sign and the answer fails too, as the stream does it.
bool read_double(double &v) {
    std::string text;
    auto take = [&text] { text += static_cast<char>(std::cin.get()); };
    auto is = [](const char *set) {
        const int c = std::cin.peek();
        return c != std::char_traits<char>::eof() && std::strchr(set, c) != nullptr;
    };
    if (is("+-"))
        take();
    bool digit = false, point = false, exponent = false;
    for (;;) {
        if (is("0123456789")) {
            take();
            digit = true;
        } else if (is(".") && !point && !exponent) {
            take();
            point = true;
        } else if (is("eE") && digit && !exponent) {
            take();
            exponent = true;
            if (is("+-"))
                take();
        } else {
            break;
        }
    }
    v = 0;
    char *end = nullptr;
    const double read = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0')
        return false;
    if (std::isinf(read)) {
        v = read > 0 ? std::numeric_limits<double>::max() : -std::numeric_limits<double>::max();
        return false;
    }
    v = read;
    return true;
}

// Reads one double; any failure is a refusal here, since a beginning, an
// end or a step that could not be read is refused.
double read_grid_number(const char *what) {
    if (input_ended())
        refuse(what);
    double v = 0;
    if (!read_double(v))
        refuse(what);
    return v;
}

// Point count of a grid: the stored double, truncated. Negative is empty.
// Returns -1 when the count would not fit in a signed 32-bit integer.
long long grid_count(double points) {
    if (points >= 2147483648.0)
        return -1;
    if (points < 1.0)
        return 0;
    return static_cast<long long>(points);
}

struct rec {
    std::vector<double> values;
    double points = 0, begin = 0, end = 0, step = 0, newstep = 0;
    int count = 0;
};

double abscissa(int i, double step, double begin) {
    ld t = static_cast<ld>(i) * static_cast<ld>(step) + static_cast<ld>(begin);
    return static_cast<double>(t);
}

void list(const rec &r) {
    for (int i = 0; i < r.count; ++i)
        out("y(" + std::to_string(i) + ") = " + num(r.values[i]) + "\n");
}

void save(const rec &r, const char *name) {
    FILE *f = std::fopen(name, "w");
    if (f == nullptr)
        return;
    for (int i = 0; i < r.count; ++i)
        std::fprintf(f, "%d %s \n", i, num(r.values[i]).c_str());
    std::fclose(f);
}

void interpolation(rec &r, double x0, double x1, double h) {
    ld q = (static_cast<ld>(x1) - static_cast<ld>(x0)) / static_cast<ld>(h) + ld(1);
    double md = static_cast<double>(q);
    long long mm = grid_count(md);
    // The answer was checked when it was read; this cannot happen.
    if (mm < 0)
        refuse("new step gives too many points");
    int m = static_cast<int>(mm);
    std::vector<double> result(m);
    for (int i = 0; i < m; ++i) {
        double x = abscissa(i, h, x0);
        double y;
        if (r.count == 0) {
            // No old value at all to resample from.
            y = std::nan("");
        } else if (r.count == 1) {
            y = r.values[0];
        } else {
            ld kq = (static_cast<ld>(x) - static_cast<ld>(x0)) / static_cast<ld>(r.step);
            long long k = static_cast<long long>(kq);
            if (k >= r.count - 1)
                k = r.count - 2;
            double xk = static_cast<double>(static_cast<ld>(k) * static_cast<ld>(r.step) +
                                            static_cast<ld>(x0));
            double xk1 = static_cast<double>(static_cast<ld>(r.step) + static_cast<ld>(xk));
            ld v0 = r.values[k];
            ld v1 = r.values[k + 1];
            ld t = (static_cast<ld>(x) - static_cast<ld>(xk)) * (v1 - v0) /
                       (static_cast<ld>(xk1) - static_cast<ld>(xk)) +
                   v0;
            y = static_cast<double>(t);
        }
        result[i] = y;
        out("y(" + std::to_string(i) + ") = " + num(y) + "\n");
        out("\n");
        FILE *f = std::fopen("Interpol.txt", "a");
        if (f != nullptr) {
            std::fprintf(f, "%d %s \n", i, num(y).c_str());
            std::fclose(f);
        }
    }
    r.count = m;
    r.values = result;
    out("end of interpol");
}

void approximation(rec &r, double x0, double /*x1*/, double h) {
    std::vector<double> result(r.count);
    double sxy = 0, sx = 0, sy = 0, sxx = 0;
    for (int i = 0; i < r.count; ++i) {
        double x = abscissa(i, h, x0);
        ld v = r.values[i];
        ld lx = x;
        sxy = static_cast<double>(static_cast<ld>(sxy) + v * lx);
        sx = static_cast<double>(static_cast<ld>(sx) + lx);
        sy = static_cast<double>(static_cast<ld>(sy) + v);
        sxx = static_cast<double>(static_cast<ld>(sxx) + lx * lx);
    }
    double n = static_cast<double>(r.count);
    ld ln = n, lsxy = sxy, lsx = sx, lsy = sy, lsxx = sxx;
    double a = static_cast<double>((ln * lsxy - lsx * lsy) / (ln * lsxx - lsx * lsx));
    double b = static_cast<double>((lsy - static_cast<ld>(a) * lsx) / ln);
    if (b > 0)
        out("approximation " + num(a) + "*x+" + num(b) + "\n");
    else if (b < 0)
        out("approximation " + num(a) + "*x" + num(b) + "\n");
    for (int j = 0; j < r.count; ++j) {
        ld xj = static_cast<ld>(j) * static_cast<ld>(h) + static_cast<ld>(x0);
        result[j] = static_cast<double>(xj * static_cast<ld>(a) + static_cast<ld>(b));
    }
    r.values = result;
    list(r);
    save(r, "approximation.txt");
    out("end of appox");
}

rec construct(double begin, double end, double step) {
    rec r;
    r.begin = begin;
    r.end = end;
    r.step = step;
    ld q = (static_cast<ld>(end) - static_cast<ld>(begin)) / static_cast<ld>(step) + ld(1);
    r.points = static_cast<double>(q);
    r.count = static_cast<int>(grid_count(r.points));
    return r;
}

void chain(rec &l, const rec &other, int choice) {
    std::vector<double> combined(l.count);
    for (int i = 0; i < l.count; ++i) {
        ld a = l.values[i];
        ld b = other.values[i];
        ld c = 0;
        if (choice == 1)
            c = a + b;
        else if (choice == 2)
            c = a - b;
        else if (choice == 3)
            c = a / b;
        else
            c = a * b;
        combined[i] = static_cast<double>(c);
    }
    if (choice == 3)
        out(" division: \n ");
    if (choice == 4)
        out(" multiply: \n ");
    l.values = combined;
    list(l);
    save(l, "f3.txt");
    out("enter new step");
    if (input_ended())
        refuse("the new step is missing");
    double ns = 0;
    read_double(ns); // beyond the range it stores the largest double and fails
    if (!(ns > 0))
        refuse("the new step must be a number above 0");
    ld q = (static_cast<ld>(l.end) - static_cast<ld>(l.begin)) / static_cast<ld>(ns) + ld(1);
    if (grid_count(static_cast<double>(q)) < 0)
        refuse("the new step gives too many points");
    l.newstep = ns;
    out("interpolation: ");
    interpolation(l, l.begin, l.end, l.newstep);
    out(" approximation: ");
    approximation(l, l.begin, l.end, l.newstep);
}

} // namespace

int main() {
#ifdef MODEL_MPFR_SINE
    mpfr_set_emin(-1073); // subnormal sines rounded as a double's are
    mpfr_set_emax(1024);
#endif
    out(" enter the beginning of the  function ");
    std::fflush(stdout);
    double begin = read_grid_number("the beginning must be a number");
    out("\n enter the end of the  function ");
    std::fflush(stdout);
    double end = read_grid_number("the end must be a number");
    out("\n enter the step of the 1st function ");
    std::fflush(stdout);
    double step = read_grid_number("the step must be a number");
    if (!(step > 0))
        refuse("the step must be above 0");
    rec f1 = construct(begin, end, step);
    if (grid_count(f1.points) < 0)
        refuse("the grid has too many points");

    f1.values.resize(f1.count);
    for (int i = 0; i < f1.count; ++i)
        f1.values[i] = tabfunc::cube(abscissa(i, step, begin));
    out("y=x^3 \n");
    list(f1);
    out("\n ");
    save(f1, "f1.txt");

    rec f2 = construct(begin, end, step);
    f2.values.resize(f2.count);
    for (int i = 0; i < f2.count; ++i)
        f2.values[i] = sine(abscissa(i, step, begin));
    out("y=sin(x) \n");
    list(f2);
    out("\n ");
    save(f2, "f2.txt");
    out("\n");

    out(" \n \n choose 1 - sum , 2 - subtract, 3 - division, 4 - multiply \n");
    std::fflush(stdout);
    if (input_ended())
        refuse("the choice is missing");
    int choice = 0;
    std::cin >> choice; // no digits: 0; out of range: the nearest int
    if (choice >= 1 && choice <= 4)
        chain(f1, f2, choice);
    else
        out("NOOOOO");
    std::fflush(stdout);
    return 0;
}

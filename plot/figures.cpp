#include "figures.h"

#include "run_files.h"

#include "arith/extended.h"
#include "arith/sine.h"
#include "table/grid.h"
#include "text/numtext.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace tabfunc::plot {

namespace {

constexpr long double pi = 3.141592653589793238462643383279502884L;
constexpr long double nan_value = std::numeric_limits<long double>::quiet_NaN();

bool finite(long double v) {
    return std::isfinite(v);
}

// x / sin x, with its limit 1 at 0.
long double x_over_sine(long double x) {
    return x == 0 ? 1.0L : x / std::sin(x);
}

// The exact function at a point of the picture's curve, worked out as the
// dialogue works out its tables: in `ext` with the program's own sine,
// rounded to double once. Every build then draws the same points, where
// the C library's sin in long double (a format that differs between
// builds) would round some of them differently.
double drawn_exact(Operation op, double x) {
    const ext cube = ext(x) * x * x;
    const double s = sine(x);
    switch (op) {
    case Operation::sum:
        return static_cast<double>(cube + s);
    case Operation::difference:
        return static_cast<double>(cube - s);
    case Operation::quotient: // x^3 / sin x, with its limit 0 at 0
        return x == 0 ? 0.0 : static_cast<double>(cube / s);
    case Operation::product:
        return static_cast<double>(cube * s);
    }
    return std::numeric_limits<double>::quiet_NaN();
}

// The larger |f''| of two candidates; the first on a tie.
Extreme larger(const Extreme &a, const Extreme &b) {
    return b.value > a.value ? b : a;
}

// Largest |f''| on [lo, hi]: |f''| at evenly spaced points no farther
// apart than a 128th of sine's period (and at least 64 pieces), then a
// golden-section search around the best of them. Between two samples that
// close, |f''| of every operation here is a smooth hump at most, so the
// search finds its top; an end of the interval is always a sample.
Extreme sampled_maximum(Operation op, long double lo, long double hi) {
    constexpr long double spacing = pi / 64;
    constexpr long double pieces_at_most = 1 << 20;
    const long double width = hi - lo;
    const long double pieces = std::clamp(std::ceil(width / spacing), 64.0L, pieces_at_most);
    const long double piece = width / pieces;
    const int n = static_cast<int>(pieces);

    auto at = [&](int j) { return j == n ? hi : lo + piece * j; };
    auto size = [&](long double x) { return std::fabs(second_derivative(op, x)); };

    Extreme best{size(lo), lo, false};
    int best_j = 0;
    for (int j = 1; j <= n; ++j) {
        const long double x = at(j);
        const long double v = size(x);
        if (v > best.value || std::isnan(v)) {
            best = {v, x, false};
            best_j = j;
            if (std::isnan(v))
                return best; // f'' cannot be evaluated: say so
        }
    }

    // Golden section on the two pieces around the best sample.
    long double a = at(std::max(best_j - 1, 0));
    long double b = at(std::min(best_j + 1, n));
    const long double ratio = (std::sqrt(5.0L) - 1) / 2;
    long double c = b - ratio * (b - a);
    long double d = a + ratio * (b - a);
    long double fc = size(c);
    long double fd = size(d);
    for (int step = 0; step < 200 && c < d; ++step) {
        if (fc >= fd) {
            b = d;
            d = c;
            fd = fc;
            c = b - ratio * (b - a);
            fc = size(c);
        } else {
            a = c;
            c = d;
            fc = fd;
            d = a + ratio * (b - a);
            fd = size(d);
        }
    }
    best = larger(best, Extreme{fc, c, false});
    return larger(best, Extreme{fd, d, false});
}

} // namespace

namespace {

// The words of each operation, in the menu's order: the formula in plain
// text and in UTF-8, and the operation's name.
struct Words {
    std::string_view plain, utf8, name;
};
constexpr Words words[] = {{"x^3 + sin x", "x³ + sin x", "sum"},
                           {"x^3 - sin x", "x³ − sin x", "difference"},
                           {"x^3 / sin x", "x³ / sin x", "quotient"},
                           {"x^3 * sin x", "x³ · sin x", "product"}};

const Words &words_of(Operation op) {
    return words[static_cast<int>(op) - 1];
}

} // namespace

std::string_view formula(Operation op) {
    return words_of(op).plain;
}

std::string_view formula_utf8(Operation op) {
    return words_of(op).utf8;
}

std::string_view operation_name(Operation op) {
    return words_of(op).name;
}

long double exact(Operation op, long double x) {
    const long double cube = x * x * x;
    switch (op) {
    case Operation::sum:
        return cube + std::sin(x);
    case Operation::difference:
        return cube - std::sin(x);
    case Operation::quotient:
        return x * x * x_over_sine(x);
    case Operation::product:
        return cube * std::sin(x);
    }
    return nan_value;
}

long double second_derivative(Operation op, long double x) {
    switch (op) {
    case Operation::sum:
        return 6 * x - std::sin(x);
    case Operation::difference:
        return 6 * x + std::sin(x);
    case Operation::product: {
        // (x³ sin x)'' = 6x sin x + 6x² cos x - x³ sin x
        const long double s = std::sin(x);
        return 6 * x * s + 6 * x * x * std::cos(x) - x * x * x * s;
    }
    case Operation::quotient: {
        // With u = x³, v = sin x: (u/v)'' = u''/v - 2u'v'/v² - u v''/v² +
        // 2u v'²/v³. Written with t = x / sin x, that is
        //   6t - 6t² cos x + x² t + 2t³ cos² x,
        // every term of which stays bounded as x goes to 0 (t goes to 1):
        // the singularity of x³ / sin x at 0 is removable, f''(0) = 6 - 6 +
        // 0 + 2 = 2, and the formula loses no more than a few roundings
        // near 0, where finite differences of x³ / sin x would lose half
        // the digits. At the other multiples of pi it has its poles.
        const long double t = x_over_sine(x);
        const long double c = std::cos(x);
        return 6 * t - 6 * t * t * c + x * x * t + 2 * t * t * t * c * c;
    }
    }
    return nan_value;
}

Drawn exact_curve(Operation op, double lo, double hi, int samples) {
    Drawn curve;
    const ext width = ext(hi) - lo;
    long double previous_turn = 0;
    bool gap = false;
    for (int j = 0; j <= samples; ++j) {
        const double x = j == samples ? hi : static_cast<double>(lo + width * j / samples);
        // Which stretch between multiples of pi x is in; passing any
        // multiple but 0 is passing a pole of the quotient.
        const long double turn = std::floor(x / pi);
        if (op == Operation::quotient && j > 0 && turn != previous_turn &&
            !(previous_turn == -1 && turn == 0))
            gap = true;
        previous_turn = turn;
        const double y = drawn_exact(op, x);
        if (!std::isfinite(y)) {
            ++curve.left_out;
            gap = true;
            continue;
        }
        curve.points.push_back({x, y, gap});
        gap = false;
    }
    return curve;
}

Extreme largest_second_derivative(Operation op, double a, double b) {
    const long double lo = a;
    const long double hi = b;
    if (op == Operation::quotient) {
        // A multiple of pi other than 0 in [lo, hi] is a pole of the
        // quotient and of its second derivative.
        const long double first = std::ceil(lo / pi);
        const long double last = std::floor(hi / pi);
        if (first <= last && !(first == 0 && last == 0)) {
            const long double k = first != 0 ? first : 1;
            return {std::numeric_limits<long double>::infinity(), k * pi, true};
        }
    }
    // Over a long interval only its two ends are searched, each a stretch
    // of many periods of sine:
    // - 6x -/+ sin x is monotonic (its derivative 6 -/+ cos x is positive);
    // - the quotient has a pole in any interval longer than 2 pi;
    // - the product's f'' = (6x - x³) sin x + 6x² cos x swings within the
    //   amplitude sqrt((6x - x³)² + 36x⁴) = |x| sqrt((x² + 12)² - 108),
    //   which grows with |x|, and reaches it (nearly) within every period:
    //   its largest value is in the stretch at the end of larger |x|.
    constexpr long double window = (1 << 19) * (pi / 64); // 2^19 samples pi/64 apart
    if (hi - lo <= 2 * window)
        return sampled_maximum(op, lo, hi);
    return larger(sampled_maximum(op, lo, lo + window), sampled_maximum(op, hi - window, hi));
}

long double file_rounding(double v) {
    if (!std::isfinite(v) || v == 0)
        return 0;
    // A value written with six significant digits as d.ddddd * 10^e.
    const long double e = std::floor(std::log10(std::fabs(static_cast<long double>(v))));
    return 0.5L * std::pow(10.0L, e - 5);
}

ResamplingFigures resampling_figures(const RunAnswers &answers, const Values &resampled) {
    const Operation op = answers.op;
    ResamplingFigures r;
    r.points = answers.new_points;
    const int old_points = answers.points;
    r.last_old_x =
        old_points > 0 ? abscissa(answers.begin, answers.step, old_points - 1) : answers.begin;
    // The largest error is worked out in long double, as the report has it
    // in every build, but only at the few points that can hold it:
    // 1. every point's error in double, from the exact function as the
    //    picture draws it (the program's extended cube and its correctly
    //    rounded sine, rounded to double), which is off from the long
    //    double one by at most `slack` = 2^-50 (|e| + |x|^3 + 1) (a few
    //    roundings of a double, of the cube or of sin x, whichever the
    //    operation has);
    // 2. a point stays a candidate while its error plus its slack reaches
    //    the largest error less its slack seen so far: the point of the
    //    largest long double error always does;
    // 3. the candidates, in order, in long double, the first largest kept.
    // A point whose exact value overflows double but not long double (|x|
    // beyond about 5.6e102) is a candidate with its long double error.
    struct Candidate {
        int i;
        double reach; // error + slack
    };
    std::vector<Candidate> candidates;
    double floor_seen = -1; // the largest error less its slack so far
    // The rounding grows with the value: the largest value decides it.
    double largest_compared = 0;
    for (int i = 0; i < r.points; ++i) {
        const double x = abscissa(answers.begin, answers.new_step, i);
        if (x > r.last_old_x)
            ++r.past_last;
        const double y = shown_value(resampled(i));
        if (!finite(y))
            continue;
        const double e = drawn_exact(op, x);
        double error, slack;
        if (finite(e)) {
            error = std::fabs(y - e);
            slack = 0x1p-50 * (std::fabs(e) + std::fabs(x * x * x) + 1);
        } else {
            const long double exact_value = exact(op, x);
            if (!finite(exact_value))
                continue;
            error = static_cast<double>(std::fabs(y - exact_value));
            slack = 0x1p-50 * error;
        }
        ++r.compared;
        largest_compared = std::max(largest_compared, std::fabs(y));
        if (error - slack > floor_seen) {
            floor_seen = error - slack;
            std::erase_if(candidates, [&](const Candidate &c) { return c.reach < floor_seen; });
        }
        if (error + slack >= floor_seen)
            candidates.push_back({i, error + slack});
    }
    r.largest_error = -1;
    for (const Candidate &c : candidates) {
        const double x = abscissa(answers.begin, answers.new_step, c.i);
        const double y = shown_value(resampled(c.i));
        const long double e = exact(op, x);
        const long double error = std::fabs(y - e);
        if (error > r.largest_error) {
            r.largest_error = error;
            r.at_x = x;
            r.resampled = y;
            r.exact_value = e;
        }
    }
    if (r.compared == 0)
        r.largest_error = nan_value;
    r.rounding = file_rounding(largest_compared);

    // Linear interpolation between points h apart is off by at most
    // h^2 / 8 * max |f''| between them; a one-point table is not
    // interpolated at all.
    r.bound_applies = old_points >= 2;
    r.second = largest_second_derivative(op, answers.begin, answers.end);
    const long double h = answers.step;
    r.bound = h * h / 8 * r.second.value;
    return r;
}

FitFigures fit_figures(const RunAnswers &answers, const Values &resampled, const Line &line,
                       const Values &fitted) {
    FitFigures f;
    f.slope = line.a;
    f.intercept = line.b;
    // The residuals of the resampled table against the line's values as
    // the run worked them out, over the points where both are finite.
    // Summed in the program's extended arithmetic, which every build has
    // (emulated where long double is another format), rounded to double
    // once each sum is made: the figures are shown to six digits.
    const int n = answers.new_points;
    ext sum = 0;
    int count = 0;
    for (int i = 0; i < n; ++i) {
        const double y = resampled(i);
        if (finite(y) && finite(fitted(i))) {
            sum += y;
            ++count;
        }
    }
    const ext mean = sum / count;
    ext squares = 0, spread = 0;
    for (int i = 0; i < n; ++i) {
        const double y = resampled(i);
        const double v = fitted(i);
        if (!finite(y) || !finite(v))
            continue;
        const ext r = ext(y) - v;
        squares += r * r;
        const ext d = ext(y) - mean;
        spread += d * d;
    }
    f.compared = count;
    f.rms_residual = count > 0 ? std::sqrt(static_cast<double>(squares / count)) : nan_value;
    // Undefined where the resampled values are all equal: their spread is
    // 0, whatever rounding leaves in the residuals.
    f.r_squared = count > 0 && spread > 0 ? static_cast<double>(1 - squares / spread) : nan_value;
    return f;
}

} // namespace tabfunc::plot

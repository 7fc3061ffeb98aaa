#include "report.h"

#include "io/message_text.h"
#include "text/numtext.h"

#include <cmath>
#include <cstdio>

namespace tabfunc::plot {

namespace {

// A figure of the report: six significant digits, as the files have; NaN
// as "nan" whatever its sign bit, as the program writes it everywhere.
std::string figure(long double v, int digits = 6) {
    if (std::isnan(v))
        return "nan";
    char text[64];
    std::snprintf(text, sizeof text, "%.*Lg", digits, v);
    return text;
}

} // namespace

std::string report(const RunAnswers &a, const Picture &p, const ResamplingFigures &r,
                   const FitFigures &fit, const std::string &image) {
    const std::string f(formula(a.op));
    std::string s;
    s += "tabfunc " + answers_text(a) + ": " + f + " (" + std::string(operation_name(a.op)) +
         ") from " + shortest_text(a.begin) + " to " + shortest_text(a.end) + "\n";
    s += "  grid by " + shortest_text(a.step) + ": " + points_text(a.points) + "; new grid by " +
         shortest_text(a.new_step) + ": " + points_text(a.new_points) + "\n";

    s += "Resampling (Interpol.txt) against the exact " + f + ":\n";
    if (r.compared == 0) {
        s += "  largest error:  none: no new point has a finite resampled and exact value\n";
    } else {
        // The value as the file has it, the exact value with the digits
        // that show the difference.
        s += "  largest error:  " + figure(r.largest_error) + " at x = " + figure(r.at_x, 10) +
             " (resampled " + shortest_text(static_cast<double>(r.resampled)) + ", exact " +
             figure(r.exact_value, 10) + ")";
        s += "\n";
        if (r.compared < r.points)
            s += "                  over " + std::to_string(r.compared) + " of the " +
                 std::to_string(r.points) + " new points: the others are NaN or infinite\n";
    }
    if (!r.bound_applies) {
        s += "  bound:          none: the table has one point, and every new value is its value\n";
    } else if (r.second.pole) {
        s += "  bound:          infinite: " + f + " has a pole at x = " + figure(r.second.x, 9) +
             " (sin x = 0) between " + shortest_text(a.begin) + " and " + shortest_text(a.end) +
             "\n";
    } else {
        s += "  bound:          " + figure(r.bound) +
             " = h^2/8 * max|f''| with h = " + shortest_text(a.step) +
             ", max|f''| = " + figure(r.second.value) + " at x = " + figure(r.second.x) + "\n";
    }
    if (r.bound_applies && r.past_last > 0) {
        s += "  " + std::to_string(r.past_last) + " new point" +
             (r.past_last > 1 ? "s lie" : " lies") +
             " past the old grid's last point x = " + figure(r.last_old_x, 10) +
             ", where the last segment's line is extended: the bound holds between old points\n";
    }
    if (r.compared > 0 && r.rounding > 0 && r.largest_error <= r.rounding) {
        s += "  the largest error is no larger than the rounding of the files' six digits (" +
             figure(r.rounding) + "):\n  the resampling's own error is smaller than they show\n";
    }

    s += "Fit (approximation.txt) against the resampled table:\n";
    s += "  slope:          " + figure(fit.slope) + "\n";
    s += "  intercept:      " + figure(fit.intercept) + "\n";
    if (fit.compared == 0) {
        s += "  residuals:      none: the line or the resampled table is NaN or infinite at every "
             "point\n";
    } else {
        s += "  RMS residual:   " + figure(fit.rms_residual) + "\n";
        s += std::string("  R^2:            ") +
             (fit.r_squared == fit.r_squared ? figure(fit.r_squared)
                                             : "undefined: the resampled values are all equal") +
             "\n";
    }

    std::string left;
    auto count = [&](const char *file, const Drawn &d) {
        if (d.left_out > 0)
            left +=
                (left.empty() ? "" : ", ") + std::string(file) + " " + std::to_string(d.left_out);
    };
    count("f1.txt", p.cubes.drawn);
    count("f2.txt", p.sines.drawn);
    count("f3.txt", p.combined.drawn);
    count("Interpol.txt", p.resampled.drawn);
    count("approximation.txt", p.line.drawn);
    s += "Left out of the picture (NaN or infinite): " + (left.empty() ? "none" : left) + "\n";
    s += "Picture: " + image + "\n";
    return s;
}

} // namespace tabfunc::plot

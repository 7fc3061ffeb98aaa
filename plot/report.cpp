#include "report.h"

#include "io/message_text.h"
#include "io/run_files.h"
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

// The run's answers and its two grids.
std::string heading(const RunAnswers &a, const std::string &f) {
    std::string s;
    s += "tabfunc " + answers_text(a) + ": " + f + " (" + std::string(operation_name(a.op)) +
         ") from " + shortest_text(a.begin) + " to " + shortest_text(a.end) + "\n";
    s += "  grid by " + shortest_text(a.step) + ": " + points_text(a.points) + "; new grid by " +
         shortest_text(a.new_step) + ": " + points_text(a.new_points) + "\n";
    return s;
}

// The largest error of Interpol.txt, with how many new points it was
// taken over when some are not finite.
std::string largest_error(const ResamplingFigures &r) {
    if (r.compared == 0)
        return "  largest error:  none: no new point has a finite resampled and exact value\n";
    // The value as the file has it, the exact value with the digits that
    // show the difference.
    std::string s = "  largest error:  " + figure(r.largest_error) +
                    " at x = " + figure(r.at_x, 10) + " (resampled " +
                    shortest_text(static_cast<double>(r.resampled)) + ", exact " +
                    figure(r.exact_value, 10) + ")\n";
    if (r.compared < r.points)
        s += "                  over " + std::to_string(r.compared) + " of the " +
             std::to_string(r.points) + " new points: the others are NaN or infinite\n";
    return s;
}

// The classical bound h^2/8 max|f''|, and where it does not hold or says
// nothing.
std::string bound(const RunAnswers &a, const ResamplingFigures &r, const std::string &f) {
    std::string s;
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
    return s;
}

std::string fit_lines(const FitFigures &fit) {
    std::string s = "Fit (approximation.txt) against the resampled table:\n";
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
    return s;
}

// How many points of each file the picture could not draw.
std::string left_out(const Picture &p) {
    std::string left;
    auto count = [&](const char *file, const Drawn &d) {
        if (d.left_out > 0)
            left +=
                (left.empty() ? "" : ", ") + std::string(file) + " " + std::to_string(d.left_out);
    };
    count(file_name(RunFile::cubes), p.cubes.drawn);
    count(file_name(RunFile::sines), p.sines.drawn);
    count(file_name(RunFile::combined), p.combined.drawn);
    count(file_name(RunFile::resampled), p.resampled.drawn);
    count(file_name(RunFile::line), p.line.drawn);
    return "Left out of the picture (NaN or infinite): " + (left.empty() ? "none" : left) + "\n";
}

} // namespace

std::string report(const RunAnswers &a, const Picture &p, const ResamplingFigures &r,
                   const FitFigures &fit, const std::string &image) {
    const std::string f(formula(a.op));
    return heading(a, f) + "Resampling (Interpol.txt) against the exact " + f + ":\n" +
           largest_error(r) + bound(a, r, f) + fit_lines(fit) + left_out(p) + "Picture: " + image +
           "\n";
}

} // namespace tabfunc::plot

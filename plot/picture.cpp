#include "picture.h"

#include "arith/extended.h"
#include "figures.h"
#include "io/message_text.h"
#include "io/run_files.h"
#include "tasks.h"
#include "text/numtext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <future>
#include <limits>

namespace tabfunc::plot {

namespace {

// Series with more points than this are drawn without markers: they would
// merge into a band and hide the line.
constexpr std::size_t markers_at_most = 300;

// A gnuplot string in single quotes, in which only the quote itself needs
// doubling.
std::string gnuplot_string(const std::string &text) {
    std::string q = "'";
    for (char c : text) {
        q += c;
        if (c == '\'')
            q += '\'';
    }
    return q + "'";
}

struct Range {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    void add(const Drawn &d) {
        for (const Point &p : d.points) {
            lo = std::min(lo, p.y);
            hi = std::max(hi, p.y);
        }
    }
    bool empty() const { return lo > hi; }
    double width() const { return empty() ? 0 : hi - lo; }
    // The range with a twentieth of it added at each side, or a range
    // around a single value, or [-1, 1] for no values.
    std::string text() const {
        long double a = lo, b = hi;
        if (empty()) {
            a = -1;
            b = 1;
        } else if (a == b) {
            const long double d = a != 0 ? std::fabs(a) / 2 : 1;
            a -= d;
            b += d;
        } else {
            const long double margin = (b - a) / 20;
            a -= margin;
            b += margin;
        }
        const long double top = std::numeric_limits<double>::max();
        a = std::clamp(a, -top, top);
        b = std::clamp(b, -top, top);
        std::string range = "[";
        range.append(shortest_text(static_cast<double>(a))).append(":");
        return range.append(shortest_text(static_cast<double>(b))).append("]");
    }
};

void data_block(std::string &script, const char *name, const Drawn &d) {
    script.append("$").append(name).append(" << EOD\n");
    for (const Point &p : d.points) {
        if (p.gap_before)
            script += '\n'; // a blank line: the line is not drawn across
        script.append(shortest_text(p.x)).append(" ").append(shortest_text(p.y)).append("\n");
    }
    script += "EOD\n";
}

// One entry of a plot command: the data block drawn in `style`, or, with
// no finite point to draw, only its legend entry.
std::string entry(const char *name, const Series &s, const std::string &style) {
    if (s.drawn.points.empty())
        return std::string("keyentry ")
            .append(style)
            .append(" title ")
            .append(gnuplot_string(s.title));
    std::string text = "$";
    return text.append(name)
        .append(" using 1:2 ")
        .append(style)
        .append(" title ")
        .append(gnuplot_string(s.title));
}

bool few(const Series &s) {
    return s.drawn.points.size() <= markers_at_most;
}

// "(f3.txt)", "(f3.txt; 2 left out)" for NaN and infinite values, or
// "(f3.txt; no finite value)" where nothing of it can be drawn.
std::string source(const std::string &file, const Drawn &d) {
    std::string s = "(" + file;
    if (d.points.empty() && d.left_out > 0)
        s += "; no finite value";
    else if (d.left_out > 0)
        s += "; " + std::to_string(d.left_out) + " left out";
    return s + ")";
}

// The end of a plot command: gnuplot cannot draw one whose entries are all
// legends without points, which one undefined point makes drawable.
std::string end_of_plot(std::initializer_list<const Series *> series) {
    const bool drawn = std::any_of(series.begin(), series.end(),
                                   [](const Series *s) { return !s->drawn.points.empty(); });
    return drawn ? "\n" : ", NaN notitle\n";
}

} // namespace

Picture make_picture(const RunAnswers &a, const RunTables &t) {
    const std::string f = std::string(formula_utf8(a.op));
    // The resampled table and the line are drawn on threads of their own:
    // a large run's are millions of points each.
    auto resampled = std::async(side_by_side, [&a, &t] {
        return decimate(a.begin, a.new_step, t.resampled_values, a.begin, a.end, picture_columns);
    });
    auto line = std::async(side_by_side, [&a, &t] {
        return decimate(a.begin, a.new_step, t.fitted_values, a.begin, a.end, picture_columns);
    });
    // Each residual in the program's own arithmetic: the difference of the
    // two stored values in the extended format, rounded once.
    auto residuals = std::async(side_by_side, [&a, &t] {
        return decimate(a.begin, a.new_step, a.new_points,
                        Values::difference(t.resampled_values, t.fitted_values), a.begin, a.end,
                        picture_columns);
    });

    Picture p;
    p.x_lo = a.begin;
    p.x_hi = a.end;
    p.title = "tabfunc " + answers_text(a) + ": " + f + " (" + std::string(operation_name(a.op)) +
              ") from " + shortest_text(a.begin) + " to " + shortest_text(a.end);
    p.top_title =
        "x³ and sin x on the grid by " + shortest_text(a.step) + " (" + points_text(a.points) + ")";
    p.bottom_title = f + ": its table, resampled by " + shortest_text(a.new_step) + " (" +
                     points_text(a.new_points) + "), the least-squares line";
    p.exact.drawn = exact_curve(a.op, a.begin, a.end, 2 * picture_columns);

    p.cubes.drawn = t.cubes;
    p.cubes.title = "x³ " + source(file_name(RunFile::cubes), p.cubes.drawn);
    p.sines.drawn = t.sines;
    p.sines.title = "sin x " + source(file_name(RunFile::sines), p.sines.drawn);
    p.combined.drawn = t.combined;
    p.combined.title = f + " " + source(file_name(RunFile::combined), p.combined.drawn);
    p.resampled.drawn = resampled.get();
    p.resampled.title = "resampled by " + shortest_text(a.new_step) + " " +
                        source(file_name(RunFile::resampled), p.resampled.drawn);
    p.line.drawn = line.get();
    p.line.title = "least-squares line " + source(file_name(RunFile::line), p.line.drawn);
    p.exact.title = "exact " + f;
    p.residuals_title = "residuals: the resampled table minus the least-squares line (" +
                        points_text(a.new_points) + ")";
    p.residuals.drawn = residuals.get();
    p.residuals.title = "resampled − line " + source(std::string(file_name(RunFile::resampled)) +
                                                         " − " + file_name(RunFile::line),
                                                     p.residuals.drawn);
    return p;
}

namespace {

const std::string blue = "lc rgb '#1f77b4'", red = "lc rgb '#d62728'", green = "lc rgb '#2ca02c'",
                  orange = "lc rgb '#ff7f0e'", purple = "lc rgb '#9467bd'";

// Step 1: the terminal, 1200 by 1200 pixels, writing to standard output;
// cairo draws smoother lines and text than libgd, whose terminal is the
// fallback.
std::string terminal(ImageFormat format) {
    std::string s = "set encoding utf8\n";
    if (format == ImageFormat::svg) {
        s += "set terminal svg size 1200,1200 dynamic font 'sans,12' noenhanced background "
             "'white'\n";
    } else {
        s += "if (strstrt(GPVAL_TERMINALS, ' pngcairo ') > 0) {\n"
             "  set terminal pngcairo size 1200,1200 font 'sans,11' noenhanced\n"
             "} else {\n"
             "  set terminal png size 1200,1200 font 'sans,11' noenhanced\n"
             "}\n";
    }
    return s + "set output\n";
}

// Step 2: the page: its title, the panels' shared edges (so that their x
// axes line up), the legends below them where long file names fit, and
// the x range with a fiftieth of the interval more at each side, so that
// no marker at an end is cut in half by the border.
std::string page(const Picture &p) {
    std::string s = "set multiplot layout 3,1 title " + gnuplot_string(p.title) + " font ',14'\n";
    s += "set lmargin at screen 0.08\n"
         "set rmargin at screen 0.92\n"
         "set key below center horizontal Left reverse maxcols 2 width 2 spacing 1.2 samplen "
         "3\n"
         "set grid\n"
         "set xlabel 'x'\n";
    const long double a = p.x_lo, b = p.x_hi;
    const long double d = a < b ? (b - a) / 50 : (a != 0 ? std::fabs(a) / 2 : 1);
    const long double top = std::numeric_limits<double>::max();
    return s + "set xrange [" + shortest_text(static_cast<double>(std::max(a - d, -top))) + ":" +
           shortest_text(static_cast<double>(std::min(b + d, top))) + "]\n";
}

// Step 3, the top panel: x³ and sin x on one axis, unless one of them
// would look flat there: then sin x on the right axis, each axis in its
// table's colour.
std::string top_panel(const Picture &p) {
    Range cubes, sines, both;
    cubes.add(p.cubes.drawn);
    sines.add(p.sines.drawn);
    both.add(p.cubes.drawn);
    both.add(p.sines.drawn);
    const bool right_axis = sines_on_right_axis(p);
    std::string s = "set title " + gnuplot_string(p.top_title) + "\n";
    if (right_axis) {
        s += "set yrange " + cubes.text() + "\nset y2range " + sines.text() + "\n";
        s += "set ytics nomirror tc rgb '#1f77b4'\nset y2tics tc rgb '#d62728'\n"
             "set ylabel 'x³' tc rgb '#1f77b4'\nset y2label 'sin x' tc rgb '#d62728'\n";
    } else {
        s += "set yrange " + both.text() + "\n";
    }
    const std::string cube_style =
        few(p.cubes) ? "with linespoints pt 7 ps 0.9 lw 1.5 " + blue : "with lines lw 1.5 " + blue;
    const std::string sine_style =
        few(p.sines) ? "with linespoints pt 5 ps 0.9 lw 1.5 " + red : "with lines lw 1.5 " + red;
    Series sines_entry = p.sines;
    if (right_axis)
        sines_entry.title += ", right axis";
    return s + "plot " + entry("cubes", p.cubes, cube_style) + ", \\\n     " +
           entry("sines", sines_entry, (right_axis ? "axes x1y2 " : "") + sine_style) +
           end_of_plot({&p.cubes, &p.sines});
}

// Step 4, the bottom panel: the tables on one axis, whose range is
// theirs; the exact curve is cut off where it leaves it (near a pole of
// the quotient).
std::string bottom_panel(const Picture &p) {
    std::string s = "unset y2tics\nunset y2label\nset ytics mirror tc default\n"
                    "set ylabel '' tc default\n";
    Range tables;
    tables.add(p.combined.drawn);
    tables.add(p.resampled.drawn);
    tables.add(p.line.drawn);
    if (tables.empty())
        tables.add(p.exact.drawn);
    s += "set title " + gnuplot_string(p.bottom_title) + "\n";
    s += "set yrange " + tables.text() + "\n";
    const std::string combined_style =
        few(p.combined) ? "with points pt 7 ps 1.4 " + green : "with points pt 7 ps 0.3 " + green;
    const std::string resampled_style = few(p.resampled)
                                            ? "with linespoints pt 6 ps 1.3 lw 1.5 " + orange
                                            : "with lines lw 1.5 " + orange;
    return s + "plot " + entry("combined", p.combined, combined_style) + ", \\\n     " +
           entry("resampled", p.resampled, resampled_style) + ", \\\n     " +
           entry("line", p.line, "with lines lw 2 " + purple) + ", \\\n     " +
           entry("exact", p.exact, "with lines dt 2 lw 1 lc rgb 'black'") +
           end_of_plot({&p.combined, &p.resampled, &p.line, &p.exact});
}

// Step 5, the residuals' panel: around zero, which a line marks.
std::string residuals_panel(const Picture &p) {
    Range residuals;
    residuals.add(p.residuals.drawn);
    std::string s = "set title " + gnuplot_string(p.residuals_title) + "\n";
    s += "set yrange " + residuals.text() + "\nset xzeroaxis lt -1\n";
    const std::string style = few(p.residuals) ? "with linespoints pt 6 ps 1.1 lw 1.5 " + orange
                                               : "with lines lw 1 " + orange;
    return s + "plot " + entry("residuals", p.residuals, style) + end_of_plot({&p.residuals});
}

} // namespace

bool sines_on_right_axis(const Picture &p) {
    Range cubes, sines, both;
    cubes.add(p.cubes.drawn);
    sines.add(p.sines.drawn);
    both.add(p.cubes.drawn);
    both.add(p.sines.drawn);
    return std::min(cubes.width(), sines.width()) > 0 &&
           both.width() > 10 * std::min(cubes.width(), sines.width());
}

std::string gnuplot_script(const Picture &p, ImageFormat format) {
    std::string s = terminal(format);
    s.reserve(64 * 1024);
    data_block(s, "cubes", p.cubes.drawn);
    data_block(s, "sines", p.sines.drawn);
    data_block(s, "combined", p.combined.drawn);
    data_block(s, "resampled", p.resampled.drawn);
    data_block(s, "line", p.line.drawn);
    data_block(s, "exact", p.exact.drawn);
    data_block(s, "residuals", p.residuals.drawn);
    s += page(p);
    s += top_panel(p);
    s += bottom_panel(p);
    s += residuals_panel(p);
    return s + "unset multiplot\n";
}

namespace {

// A JSON string: UTF-8 as it is, quotes, backslashes and control
// characters escaped.
std::string json_string(const std::string &text) {
    std::string q = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            q += '\\';
            q += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            q += escape;
        } else {
            q += c;
        }
    }
    return q + "\"";
}

// {"title": ..., "left_out": n, "points": [[x, y], null, [x, y], ...]}
std::string json_series(const Series &series) {
    std::string s = "{\"title\": " + json_string(series.title) +
                    ", \"left_out\": " + std::to_string(series.drawn.left_out) + ", \"points\": [";
    bool first = true;
    for (const Point &point : series.drawn.points) {
        if (!first)
            s += ", ";
        if (point.gap_before && !first)
            s += "null, ";
        first = false;
        s.append("[").append(shortest_text(point.x)).append(", ");
        s.append(shortest_text(point.y)).append("]");
    }
    return s + "]}";
}

} // namespace

std::string picture_json(const Picture &p) {
    std::string s = "{\"title\": " + json_string(p.title) + ",\n";
    s += " \"x\": [" + shortest_text(p.x_lo) + ", " + shortest_text(p.x_hi) + "],\n";
    s += " \"top\": {\"title\": " + json_string(p.top_title) +
         ", \"sines_on_right_axis\": " + (sines_on_right_axis(p) ? "true" : "false") + ",\n";
    s += "  \"cubes\": " + json_series(p.cubes) + ",\n";
    s += "  \"sines\": " + json_series(p.sines) + "},\n";
    s += " \"bottom\": {\"title\": " + json_string(p.bottom_title) + ",\n";
    s += "  \"combined\": " + json_series(p.combined) + ",\n";
    s += "  \"resampled\": " + json_series(p.resampled) + ",\n";
    s += "  \"line\": " + json_series(p.line) + ",\n";
    s += "  \"exact\": " + json_series(p.exact) + "},\n";
    s += " \"residuals\": {\"title\": " + json_string(p.residuals_title) + ",\n";
    s += "  \"residuals\": " + json_series(p.residuals) + "}}\n";
    return s;
}

} // namespace tabfunc::plot

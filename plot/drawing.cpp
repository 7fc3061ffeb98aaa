#include "drawing.h"

#include "errors.h"
#include "platform.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace tabfunc::plot {

namespace {

// Series with more points than this are drawn without markers: they would
// merge into a band and hide the line.
constexpr std::size_t markers_at_most = 300;

// The shortest text that reads back as v: exact and short.
std::string number(double v) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, v).ptr;
    return std::string(text, end);
}

// A gnuplot string in single quotes, in which only the quote itself needs
// doubling.
std::string quoted(const std::string &text) {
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
        range.append(number(static_cast<double>(a))).append(":");
        return range.append(number(static_cast<double>(b))).append("]");
    }
};

void data_block(std::string &script, const char *name, const Drawn &d) {
    script.append("$").append(name).append(" << EOD\n");
    for (const Point &p : d.points) {
        if (p.gap_before)
            script += '\n'; // a blank line: the line is not drawn across
        script.append(number(p.x)).append(" ").append(number(p.y)).append("\n");
    }
    script += "EOD\n";
}

// One entry of a plot command: the data block drawn in `style`, or, with
// no finite point to draw, only its legend entry.
std::string entry(const char *name, const Series &s, const std::string &style) {
    if (s.drawn.points.empty())
        return std::string("keyentry ").append(style).append(" title ").append(quoted(s.title));
    std::string text = "$";
    return text.append(name)
        .append(" using 1:2 ")
        .append(style)
        .append(" title ")
        .append(quoted(s.title));
}

bool few(const Series &s) {
    return s.drawn.points.size() <= markers_at_most;
}

} // namespace

std::string gnuplot_script(const Picture &p, ImageFormat format) {
    std::string s;
    s.reserve(64 * 1024);
    s += "set encoding utf8\n";
    // 1200 by 900 pixels; cairo draws smoother lines and text than libgd,
    // whose terminal is the fallback.
    if (format == ImageFormat::svg) {
        s += "set terminal svg size 1200,900 dynamic font 'sans,12' noenhanced background "
             "'white'\n";
    } else {
        s += "if (strstrt(GPVAL_TERMINALS, ' pngcairo ') > 0) {\n"
             "  set terminal pngcairo size 1200,900 font 'sans,11' noenhanced\n"
             "} else {\n"
             "  set terminal png size 1200,900 font 'sans,11' noenhanced\n"
             "}\n";
    }
    s += "set output\n"; // standard output

    data_block(s, "cubes", p.cubes.drawn);
    data_block(s, "sines", p.sines.drawn);
    data_block(s, "combined", p.combined.drawn);
    data_block(s, "resampled", p.resampled.drawn);
    data_block(s, "line", p.line.drawn);
    data_block(s, "exact", p.exact.drawn);

    s += "set multiplot layout 2,1 title " + quoted(p.title) + " font ',14'\n";
    // Both panels share their left and right edges, so that their x axes
    // line up; the legends go below them, where long file names fit.
    s += "set lmargin at screen 0.08\n"
         "set rmargin at screen 0.92\n"
         "set key below center horizontal Left reverse maxcols 2 width 2 spacing 1.2 samplen "
         "3\n"
         "set grid\n"
         "set xlabel 'x'\n";
    // A fiftieth of the interval more at each side: no marker at an end
    // is cut in half by the border.
    {
        const long double a = p.x_lo, b = p.x_hi;
        const long double d = a < b ? (b - a) / 50 : (a != 0 ? std::fabs(a) / 2 : 1);
        const long double top = std::numeric_limits<double>::max();
        s += "set xrange [" + number(static_cast<double>(std::max(a - d, -top))) + ":" +
             number(static_cast<double>(std::min(b + d, top))) + "]\n";
    }

    const std::string blue = "lc rgb '#1f77b4'", red = "lc rgb '#d62728'",
                      green = "lc rgb '#2ca02c'", orange = "lc rgb '#ff7f0e'",
                      purple = "lc rgb '#9467bd'";

    // Top: x³ and sin x on one axis, unless one of them would look flat
    // there: then sin x on the right axis, each axis in its table's colour.
    Range cubes, sines, both;
    cubes.add(p.cubes.drawn);
    sines.add(p.sines.drawn);
    both.add(p.cubes.drawn);
    both.add(p.sines.drawn);
    const bool right_axis = std::min(cubes.width(), sines.width()) > 0 &&
                            both.width() > 10 * std::min(cubes.width(), sines.width());
    s += "set title " + quoted(p.top_title) + "\n";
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
    s += "plot " + entry("cubes", p.cubes, cube_style) + ", \\\n     " +
         entry("sines", sines_entry, (right_axis ? "axes x1y2 " : "") + sine_style) + "\n";

    // Bottom: the tables on one axis, whose range is theirs; the exact
    // curve is cut off where it leaves it (near a pole of the quotient).
    s += "unset y2tics\nunset y2label\nset ytics mirror tc default\n"
         "set ylabel '' tc default\n";
    Range tables;
    tables.add(p.combined.drawn);
    tables.add(p.resampled.drawn);
    tables.add(p.line.drawn);
    if (tables.empty())
        tables.add(p.exact.drawn);
    s += "set title " + quoted(p.bottom_title) + "\n";
    s += "set yrange " + tables.text() + "\n";
    const std::string combined_style =
        few(p.combined) ? "with points pt 7 ps 1.4 " + green : "with points pt 7 ps 0.3 " + green;
    const std::string resampled_style = few(p.resampled)
                                            ? "with linespoints pt 6 ps 1.3 lw 1.5 " + orange
                                            : "with lines lw 1.5 " + orange;
    s += "plot " + entry("combined", p.combined, combined_style) + ", \\\n     " +
         entry("resampled", p.resampled, resampled_style) + ", \\\n     " +
         entry("line", p.line, "with lines lw 2 " + purple) + ", \\\n     " +
         entry("exact", p.exact, "with lines dt 2 lw 1 lc rgb 'black'") + "\n";
    s += "unset multiplot\n";
    return s;
}

std::string first_error_line(const std::string &errors) {
    // gnuplot repeats the failing command and puts a caret under it before
    // the line that says what went wrong: "<file>" line <n>: <what>.
    std::string first_text;
    std::size_t at = 0;
    while (at < errors.size()) {
        std::size_t end = errors.find('\n', at);
        if (end == std::string::npos)
            end = errors.size();
        std::string line = errors.substr(at, end - at);
        at = end + 1;
        const std::size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos)
            continue;
        line = line.substr(start, line.find_last_not_of(" \t\r") + 1 - start);
        const std::size_t mark = line.find("line ");
        if (mark != std::string::npos && mark + 5 < line.size() &&
            std::isdigit(static_cast<unsigned char>(line[mark + 5])) &&
            line.find(':', mark) != std::string::npos)
            return line.substr(mark);
        if (first_text.empty())
            first_text = line;
    }
    return first_text;
}

void draw_with_gnuplot(const std::string &script, const std::string &output) {
    std::string partial;
    int error = 0;
    const int fd = platform::create_file_beside(output, partial, error);
    if (fd < 0) {
        throw Refusal("cannot write the image " + output + ": " + platform::error_text(error) +
                      "; expected a directory where files can be made");
    }
    // The script is read as a file, so that gnuplot stops at its first
    // error and tells the line.
    const platform::ProgramRun run =
        platform::run_found_on_path({"gnuplot", "/dev/stdin"}, script, fd);
    const int closed = platform::close_file(fd);

    std::string failure;
    if (!run.found) {
        failure = "gnuplot was not found; install it (Debian: gnuplot-nox)";
    } else if (run.start_error != 0) {
        failure = "gnuplot could not be run: " + platform::error_text(run.start_error);
    } else if (run.signal != 0) {
        failure =
            "gnuplot was ended by signal " + std::to_string(run.signal) + "; no image was written";
    } else if (run.status != 0) {
        const std::string line = first_error_line(run.errors);
        failure = "gnuplot failed (exit status " + std::to_string(run.status) + ")" +
                  (line.empty() ? std::string() : ": " + line) + "; no image was written";
    } else if (closed != 0) {
        failure = "cannot write the image " + output + ": " + platform::error_text(closed);
    } else if (const int moved = platform::rename_file(partial.c_str(), output.c_str());
               moved != 0) {
        failure = "cannot write the image " + output + ": " + platform::error_text(moved);
    }
    if (!failure.empty()) {
        (void)platform::remove_file(partial.c_str());
        throw Refusal(failure);
    }
}

} // namespace tabfunc::plot

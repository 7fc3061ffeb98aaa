// tabfunc-plot: draws a run of tabfunc from the files it left in the
// working directory, and reports how far its resampling is from the exact
// function and how well its straight line fits.

#include "answers.h"
#include "decimate.h"
#include "drawing.h"
#include "errors.h"
#include "figures.h"
#include "func.h"
#include "numtext.h"
#include "platform.h"
#include "run_files.h"
#include "textout.h"

#include <cstdio>
#include <future>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#ifndef TABFUNC_VERSION
#error "TABFUNC_VERSION is set by the build"
#endif

namespace {

using namespace tabfunc::plot;
using tabfunc::Refusal;

const char *const help_text =
    R"(Usage: tabfunc-plot BEGIN END STEP CHOICE NEWSTEP [-o FILE]
       tabfunc-plot --help | --version

Draws a run of tabfunc and reports its errors. Give it the five answers
the run was given, in the dialogue's order: the beginning and the end of
the interval, the step, the menu choice (1 sum, 2 difference, 3 quotient,
4 product) and the new step. They are read as the dialogue reads them:

    printf '0 1 0.5 1 0.3' | tabfunc
    tabfunc-plot 0 1 0.5 1 0.3

Files read, from the working directory: f1.txt, f2.txt, f3.txt,
approximation.txt, and the last run's lines of Interpol.txt (the file is
appended to by every run: its last lines, as many as the new grid has
points). Each must hold as many points as the answers' grids have, with
their indices in order.

Output:
  the picture, drawn by gnuplot: x^3 and sin x on the grid above; the
  combined table, its resampling, the least-squares line and the exact
  combined function below. NaN and infinite values are left out of it.
  It is written to tabfunc.png, or FILE: an SVG when FILE ends in .svg,
  a PNG when it ends in .png. A failed drawing leaves no image behind.

  a report on standard output: the largest difference between a resampled
  value and the exact function, and the bound h^2/8 * max|f''| of linear
  interpolation on the old step h; the fitted line's slope and intercept,
  the RMS of the resampled table's residuals and R^2. The figures come
  from the files' values, which have six significant digits.

Options:
  -o FILE    write the picture to FILE instead of tabfunc.png
  --help     show this help and exit
  --version  show the version and exit

Exit status: 0 when the picture is written; 1 when an answer cannot be
used, a file is missing, unreadable or not of these answers, or gnuplot
is missing or fails; 2 when the command line is not understood.
)";

// A command line that is not understood: exit status 2.
class Usage : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct CommandLine {
    std::vector<std::string> answers;
    std::string output = "tabfunc.png";
    bool output_given = false;
    bool help = false;
    bool version = false;
};

bool ends_with(const std::string &text, const char *tail) {
    const std::string t = tail;
    if (text.size() < t.size())
        return false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char c = text[text.size() - t.size() + i];
        if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != t[i])
            return false;
    }
    return true;
}

CommandLine parse_command_line(int argc, char **argv) {
    CommandLine line;
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A negative number is an answer, not an option.
        const bool option =
            !options_end && arg.size() >= 2 && arg[0] == '-' &&
            (arg[1] == '-' || (arg[1] >= 'a' && arg[1] <= 'z') || (arg[1] >= 'A' && arg[1] <= 'Z'));
        if (!option) {
            line.answers.push_back(arg);
        } else if (arg == "--") {
            options_end = true;
        } else if (arg == "--help") {
            line.help = true;
        } else if (arg == "--version") {
            line.version = true;
        } else if (arg == "-o") {
            if (i + 1 == argc)
                throw Usage("-o needs a file name; expected -o FILE");
            if (line.output_given)
                throw Usage("-o is given twice; expected one image name");
            line.output = argv[++i];
            line.output_given = true;
        } else {
            throw Usage("unknown option " + arg + "; expected -o FILE, --help or --version");
        }
    }
    return line;
}

// The answers, read from the arguments as the dialogue reads its standard
// input, and refused where and as the dialogue refuses them.
Answers read_answers(const std::vector<std::string> &words) {
    std::string text;
    for (const std::string &w : words)
        text.append(w).append(" ");
    std::istringstream in(text);
    tabfunc::set_answers(&in);
    Answers a;
    const tabfunc::Answer begin = tabfunc::read_number("the beginning of the function");
    const tabfunc::Answer end = tabfunc::read_number("the end of the function");
    const tabfunc::Answer step = tabfunc::read_step();
    a.begin = begin.value;
    a.end = end.value;
    a.step = step.value;
    tabfunc::grid_size(a.begin, a.end, a.step, {begin.text, end.text, step.text});
    const int choice = tabfunc::read_choice();
    if (choice < 1 || choice > 4) {
        throw Refusal("the menu choice is " + std::to_string(choice) +
                      ": the dialogue answers it with NOOOOO and makes no combined table; "
                      "expected 1, 2, 3 or 4");
    }
    a.op = static_cast<Operation>(choice);
    const tabfunc::Answer new_step = tabfunc::read_new_step();
    a.new_step = new_step.value;
    tabfunc::new_grid_size(a.begin, a.end, a.new_step, {.step = new_step.text});
    tabfunc::set_answers(nullptr);
    return a;
}

// A figure of the report: six significant digits, as the files have.
std::string figure(long double v, int digits = 6) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*Lg", digits, v);
    return text;
}

// An answer as the messages of the library write it: exactly, shortest.
std::string number(double v) {
    return tabfunc::shortest_text(v);
}

std::string points_text(int n) {
    return std::to_string(n) + (n == 1 ? " point" : " points");
}

// "(f3.txt)" or "(f3.txt; 2 left out)": NaN and infinite values.
std::string source(const char *file, const Drawn &d) {
    std::string s = std::string("(") + file;
    if (d.left_out > 0)
        s += "; " + std::to_string(d.left_out) + " left out";
    return s + ")";
}

std::string answers_text(const Answers &a) {
    return tabfunc::shortest_text(a.begin) + " " + tabfunc::shortest_text(a.end) + " " +
           tabfunc::shortest_text(a.step) + " " + std::to_string(static_cast<int>(a.op)) + " " +
           tabfunc::shortest_text(a.new_step);
}

Picture make_picture(const Answers &a, const RunTables &t, int points, int new_points) {
    const tabfunc::func old_grid(a.begin, a.end, a.step);
    const tabfunc::func new_grid(a.begin, a.end, a.new_step);
    const std::string f = std::string(formula_utf8(a.op));
    // Each series is decimated on its own thread: a large run's are
    // millions of points each.
    auto drawn = [&](const tabfunc::func &grid, const std::vector<double> &v) {
        return std::async(std::launch::async, [&grid, &v, &a] {
            return decimate(grid, v, a.begin, a.end, picture_columns);
        });
    };
    auto cubes = drawn(old_grid, t.cubes);
    auto sines = drawn(old_grid, t.sines);
    auto combined = drawn(old_grid, t.combined);
    auto resampled = drawn(new_grid, t.resampled);
    auto line = drawn(new_grid, t.line);

    Picture p;
    p.x_lo = a.begin;
    p.x_hi = a.end;
    p.title = "tabfunc " + answers_text(a) + ": " + f + " (" + std::string(operation_name(a.op)) +
              ") from " + number(a.begin) + " to " + number(a.end);
    p.top_title =
        "x³ and sin x on the grid by " + number(a.step) + " (" + points_text(points) + ")";
    p.bottom_title = f + ": its table, resampled by " + number(a.new_step) + " (" +
                     points_text(new_points) + "), the least-squares line";
    p.exact.drawn = exact_curve(a.op, a.begin, a.end, 2 * picture_columns);

    p.cubes.drawn = cubes.get();
    p.cubes.title = "x³ " + source("f1.txt", p.cubes.drawn);
    p.sines.drawn = sines.get();
    p.sines.title = "sin x " + source("f2.txt", p.sines.drawn);
    p.combined.drawn = combined.get();
    p.combined.title = f + " " + source("f3.txt", p.combined.drawn);
    p.resampled.drawn = resampled.get();
    p.resampled.title =
        "resampled by " + number(a.new_step) + " " + source("Interpol.txt", p.resampled.drawn);
    p.line.drawn = line.get();
    p.line.title = "least-squares line " + source("approximation.txt", p.line.drawn);
    p.exact.title = "exact " + f;
    return p;
}

std::string report(const Answers &a, const Picture &p, const ResamplingFigures &r,
                   const FitFigures &fit, int points, int new_points, const std::string &image) {
    const std::string f(formula(a.op));
    std::string s;
    s += "tabfunc " + answers_text(a) + ": " + f + " (" + std::string(operation_name(a.op)) +
         ") from " + number(a.begin) + " to " + number(a.end) + "\n";
    s += "  grid by " + number(a.step) + ": " + points_text(points) + "; new grid by " +
         number(a.new_step) + ": " + points_text(new_points) + "\n";

    s += "Resampling (Interpol.txt) against the exact " + f + ":\n";
    if (r.compared == 0) {
        s += "  largest error:  none: no new point has a finite resampled and exact value\n";
    } else {
        // The value as the file has it, the exact value with the digits
        // that show the difference.
        s += "  largest error:  " + figure(r.largest_error) + " at x = " + figure(r.at_x, 10) +
             " (resampled " + tabfunc::shortest_text(static_cast<double>(r.resampled)) +
             ", exact " + figure(r.exact_value, 10) + ")";
        s += "\n";
        if (r.compared < r.points)
            s += "                  over " + std::to_string(r.compared) + " of the " +
                 std::to_string(r.points) + " new points: the others are NaN or infinite\n";
    }
    if (!r.bound_applies) {
        s += "  bound:          none: the table has one point, and every new value is its value\n";
    } else if (r.second.pole) {
        s += "  bound:          infinite: " + f + " has a pole at x = " + figure(r.second.x, 9) +
             " (sin x = 0) between " + number(a.begin) + " and " + number(a.end) + "\n";
    } else {
        s += "  bound:          " + figure(r.bound) +
             " = h^2/8 * max|f''| with h = " + number(a.step) +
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

int run(int argc, char **argv) {
    const CommandLine line = parse_command_line(argc, argv);
    tabfunc::TextOut &out = tabfunc::console();
    if (line.help) {
        out.write(help_text);
        return 0;
    }
    if (line.version) {
        out.write("tabfunc-plot " TABFUNC_VERSION "\n");
        return 0;
    }
    if (line.answers.size() != 5) {
        throw Usage("expected the five answers BEGIN END STEP CHOICE NEWSTEP, got " +
                    std::to_string(line.answers.size()) + "; see tabfunc-plot --help");
    }
    ImageFormat format;
    if (ends_with(line.output, ".png"))
        format = ImageFormat::png;
    else if (ends_with(line.output, ".svg"))
        format = ImageFormat::svg;
    else
        throw Usage("the image name " + line.output +
                    " ends neither in .png nor in .svg; expected a name such as run.png or "
                    "run.svg");

    const Answers answers = read_answers(line.answers);
    const int points = tabfunc::grid_size(answers.begin, answers.end, answers.step);
    const int new_points = tabfunc::new_grid_size(answers.begin, answers.end, answers.new_step);
    if (points == 0) {
        throw Refusal("the grid from " + tabfunc::shortest_text(answers.begin) + " to " +
                      tabfunc::shortest_text(answers.end) + " by " +
                      tabfunc::shortest_text(answers.step) +
                      " has no points, so the run's tables are empty; expected an end at or "
                      "above the beginning");
    }

    const RunTables tables = read_run(answers);
    // The figures are worked out while the picture is made and drawn.
    auto resampling = std::async(std::launch::async, [&answers, &tables] {
        return resampling_figures(answers, tables.resampled);
    });
    auto fit = std::async(std::launch::async, [&answers, &tables] {
        return fit_figures(answers, tables.resampled, tables.line);
    });
    const Picture picture = make_picture(answers, tables, points, new_points);
    draw_with_gnuplot(gnuplot_script(picture, format), line.output);
    out.write(
        report(answers, picture, resampling.get(), fit.get(), points, new_points, line.output));
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    tabfunc::platform::prepare_process();
    tabfunc::set_program_name("tabfunc-plot");
    int status = 0;
    try {
        status = run(argc, argv);
    } catch (const Usage &usage) {
        tabfunc::complain(usage.what());
        status = 2;
    } catch (const Refusal &refusal) {
        tabfunc::complain(refusal.what());
    } catch (const std::bad_alloc &) {
        tabfunc::complain("not enough memory for the run's tables; expected a smaller run");
    }
    tabfunc::console().flush();
    return status != 0 ? status : tabfunc::exit_status();
}

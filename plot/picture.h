// The picture of a run: what is drawn (each series decimated to the
// picture's width, with its legend), and the gnuplot script that draws it.
#pragma once

#include "decimate.h"
#include "run_answers.h"
#include "run_files.h"

#include <string>
#include <vector>

namespace tabfunc::plot {

enum class ImageFormat { png, svg };

// Pixel columns a series is decimated to: at least the plot area's width.
inline constexpr int picture_columns = 1000;

// One series: its legend text (UTF-8, it names the series' file) and what
// is drawn of it.
struct Series {
    std::string title;
    Drawn drawn;
};

struct Picture {
    std::string title;
    double x_lo = 0;
    double x_hi = 0;
    // Top panel: x³ (left axis) and sin x (right axis).
    std::string top_title;
    Series cubes;
    Series sines;
    // Bottom panel.
    std::string bottom_title;
    Series combined;  // as points
    Series resampled; // as markers joined by a line
    Series line;      // the least-squares line
    Series exact;     // thin dashed curve
};

// The picture of the run of `answers` from its tables.
Picture make_picture(const RunAnswers &answers, const RunTables &tables);

// The gnuplot script, data included, that draws `picture` on standard
// output as a PNG (cairo's terminal when gnuplot has it) or an SVG.
std::string gnuplot_script(const Picture &picture, ImageFormat format);

} // namespace tabfunc::plot

// The picture of a run: what is drawn (each series decimated to the
// picture's width, with its legend), the gnuplot script that draws it, and
// the same series as JSON, for a page that draws them itself.
#pragma once

#include "decimate.h"
#include "run_answers.h"
#include "run_files.h"

#include <string>
#include <vector>

namespace tabfunc::plot {

enum class ImageFormat { png, svg, json };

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
    // Third panel: the resampled table minus the least-squares line.
    std::string residuals_title;
    Series residuals;
};

// The picture of the run of `answers` from its tables.
Picture make_picture(const RunAnswers &answers, const RunTables &tables);

// Whether the top panel draws sin x on an axis of its own, on the right:
// where one table would look flat on the other's axis.
bool sines_on_right_axis(const Picture &picture);

// The gnuplot script, data included, that draws `picture` on standard
// output as a PNG (cairo's terminal when gnuplot has it) or an SVG.
std::string gnuplot_script(const Picture &picture, ImageFormat format);

// The picture as JSON: its titles, its x range and, panel by panel, each
// series with its title, how many of its values are left out and its
// points, a null between two points where left-out values lie.
std::string picture_json(const Picture &picture);

} // namespace tabfunc::plot

// The words of every refusal (src/dialogue/refusals.cpp), from the kinds
// and numbers the layers below report: each answer's refusals, and each
// table's, with the answers as typed where they are other numbers than the
// values read.
#include "dialogue/refusals.h"

#include "table/grid.h"
#include "table/resources.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <limits>
#include <string>

namespace {

using tabfunc::AnswerName;
using tabfunc::AnswerProblem;
using tabfunc::refusal_text;
using tabfunc::TableProblem;

tabfunc::Answer typed(const char *text) {
    tabfunc::Answer a;
    a.typed.read(text);
    a.value = a.typed.value();
    return a;
}

TEST(Refusals, OfEachAnswer) {
    using Kind = AnswerProblem::Kind;
    const struct {
        AnswerName name;
        Kind kind;
        const char *typed;
        const char *text;
    } rows[] = {
        {AnswerName::begin, Kind::missing, "",
         "the beginning of the function is missing: the input ended; expected a number"},
        {AnswerName::end, Kind::not_a_number, "",
         "the end of the function is not a number; expected a decimal number such as 0.5 or -2e3"},
        {AnswerName::end, Kind::beyond_range, "1e999",
         "the end of the function is beyond the range of double; expected a number of magnitude "
         "below 1.8e308"},
        {AnswerName::step, Kind::not_positive, "-0.50",
         "the step of the function is -0.5; expected a positive number such as 0.1"},
        {AnswerName::step, Kind::not_positive, "1e-4950",
         "the step of the function, 1e-4950, reads as 0; expected a positive number such as 0.1"},
        {AnswerName::choice, Kind::missing, "",
         "the menu choice is missing: the input ended; expected 1, 2, 3 or 4"},
        {AnswerName::new_step, Kind::missing, "",
         "the new step is missing: the input ended; expected a positive number"},
        {AnswerName::new_step, Kind::not_a_number, "",
         "the new step is not a number; expected a positive number such as 0.25"},
        {AnswerName::new_step, Kind::beyond_range, "-1e999",
         "the new step, -1e999, is beyond the range of double and negative; expected a positive "
         "number such as 0.25"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(refusal_text(AnswerProblem(r.name, r.kind, typed(r.typed))), r.text);
    EXPECT_EQ(refusal_text(AnswerProblem(AnswerName::end, Kind::unreadable, {}, EISDIR)),
              "cannot read standard input: Is a directory");
}

// The problem a grid count throws, worded.
std::string grid_refusal(double begin, double end, double step,
                         const tabfunc::GridAnswers &as_typed = {}) {
    try {
        tabfunc::grid_size(begin, end, step);
    } catch (const TableProblem &problem) {
        return refusal_text(problem, as_typed);
    }
    return "not refused";
}

constexpr const char *at_most =
    " points; expected at most 2147483647 points: a larger step or a shorter interval";

// A count in a message is a whole number: the point count itself, the
// stored quotient truncated.
TEST(Refusals, GridsWithTooManyPointsSayAWholeCount) {
    EXPECT_EQ(grid_refusal(0, 1, 1e-12),
              std::string("the grid from 0 to 1 by 1e-12 has ") + "1000000000001" + at_most);
    // 10000000001.00003 is stored, 10000000001 points.
    EXPECT_EQ(grid_refusal(0, 1, 9.999999999997e-11),
              std::string("the grid from 0 to 1 by 9.999999999997e-11 has 10000000001") + at_most);
    // The answers quoted where typed as other numbers than read.
    const tabfunc::Answer b = typed("0.000"), e = typed("1e0"),
                          s = typed("0.00000000000010000000000000000001");
    EXPECT_EQ(grid_refusal(0, 1, 1e-12, {&b.typed, &e.typed, nullptr}),
              std::string("the grid from 0 to 1 by 1e-12 has 1000000000001") + at_most);
    EXPECT_EQ(grid_refusal(0, 1, s.value, {&b.typed, &e.typed, &s.typed}),
              std::string("the grid from 0 to 1 by 0.00000000000010000000000000000001 (read as "
                          "1e-13) has 10000000000001") +
                  at_most);
}

// The count when the quotient is beyond the double range: the stored count
// is infinity, the extended one says how far beyond. DBL_MAX / 0.99999 + 1
// is 1.79771e308, above DBL_MAX and half a unit (1.7976931348623158e308),
// so it is stored as infinity, but below 1.8e308.
TEST(Refusals, CountBeyondTheDoubleRangeIsNamedByABoundThatHolds) {
    EXPECT_EQ(grid_refusal(0, 1e308, 1e-300),
              std::string("the grid from 0 to 1e+308 by 1e-300 has more than 1.8e308") + at_most);
    EXPECT_EQ(grid_refusal(0, std::numeric_limits<double>::max(), 0.99999),
              std::string("the grid from 0 to 1.7976931348623157e+308 by 0.99999 has more than "
                          "1.79e308") +
                  at_most);
}

TEST(Refusals, TheNewGridAndWhatTheTablesNeed) {
    try {
        tabfunc::new_grid_size(0, 1, -0.5);
        ADD_FAILURE() << "not refused";
    } catch (TableProblem &problem) {
        EXPECT_EQ(refusal_text(problem),
                  "the new step is -0.5; expected a positive number such as 0.25");
        problem.typed_step = typed("-.50").typed;
        problem.step_typed = true;
        EXPECT_EQ(refusal_text(problem),
                  "the new step is -0.5; expected a positive number such as 0.25");
    }
    TableProblem memory(TableProblem::Kind::no_memory);
    memory.count = 268435457;
    EXPECT_EQ(refusal_text(memory), "not enough memory for the tables of 268435457 points; "
                                    "expected a larger step or a shorter interval");
    TableProblem disk(TableProblem::Kind::no_disk_space);
    disk.count = 2147483647;
    disk.needed = 29900000000;
    disk.available = 2530000000;
    EXPECT_EQ(refusal_text(disk),
              "not enough disk space for the files of 2147483647 points: they need at least "
              "29.9 GB where 2.53 GB are free; expected a larger step or a shorter interval");
}

} // namespace

// tabfunc-plot's problems, one row each: the kind with its figures, and
// the words. A line of a file is shown without the platform's line end.
TEST(Refusals, OfTabfuncPlot) {
#ifdef _WIN32
    static const std::string eol = "\r\n";
#else
    static const std::string eol = "\n";
#endif
    using tabfunc::PlotProblem;
    using Kind = PlotProblem::Kind;
    const auto with = [](Kind kind, const char *name, auto &&set) {
        PlotProblem p(kind, name);
        set(p);
        return p;
    };
    const auto plain = [](PlotProblem &) {};
    const struct {
        PlotProblem problem;
        bool usage;
        const char *text;
    } rows[] = {
        {with(Kind::answer_count, "", [](PlotProblem &p) { p.count = 4; }), true,
         "expected the five answers BEGIN END STEP CHOICE NEWSTEP, got 4; see tabfunc-plot --help"},
        {with(Kind::image_name, "run.gif", plain), true,
         "the image name run.gif ends neither in .png, .svg nor .json; expected a name such "
         "as run.png, run.svg or run.json"},
        {with(Kind::unknown_option, "-x", plain), true,
         "unknown option -x; expected -o FILE, --time-limit SECONDS, --help or --version"},
        {with(Kind::time_limit, "", plain), true,
         "--time-limit needs a number of seconds above 0 and below 1e6; expected --time-limit 60"},
        {with(Kind::menu_choice, "", [](PlotProblem &p) { p.count = 5; }), false,
         "the menu choice is 5: the dialogue answers it with NOOOOO and makes no combined "
         "table; expected 1, 2, 3 or 4"},
        {with(Kind::empty_grid, "",
              [](PlotProblem &p) {
                  p.begin = 1;
                  p.end = 0;
                  p.step = 0.5;
              }),
         false,
         "the grid from 1 to 0 by 0.5 has no points, so the run's tables are empty; expected an "
         "end at or above the beginning"},
        {with(Kind::ends_early, "f1.txt",
              [](PlotProblem &p) {
                  p.count = 2;
                  p.lines = 3;
              }),
         false,
         "f1.txt ends after line 2, where the run of these answers writes 3 points; were the "
         "files made with other answers?"},
        {with(Kind::goes_on, "Interpol.txt",
              [](PlotProblem &p) {
                  p.count = 4;
                  p.lines = 4;
                  p.in_last_block = true;
              }),
         false,
         "Interpol.txt goes on after line 4 of the last run's 4 points at the file's end, where "
         "the run of these answers writes 4 points; were the files made with other answers?"},
        {with(Kind::line_differs, "f2.txt",
              [](PlotProblem &p) {
                  p.count = 2;
                  p.found = "1 0.5\r" + eol;
                  p.wanted = "1 0.479426 " + eol;
              }),
         false,
         "f2.txt, line 2: \"1 0.5\\x0d\" where the run of these answers writes \"1 0.479426 \"; "
         "were the files made with other answers?"},
        {with(Kind::line_differs, "f3.txt",
              [](PlotProblem &p) {
                  p.count = 1;
                  p.found = std::string(40, '7');
                  p.goes_on = true;
                  p.wanted = "0 0 " + eol;
              }),
         false,
         "f3.txt, line 1: \"77777777777777777777777777777777...\" (the line goes on) where the "
         "run of these answers writes \"0 0 \"; were the files made with other answers?"},
        {with(Kind::too_small, "Interpol.txt",
              [](PlotProblem &p) {
                  p.size = 10;
                  p.bound = 4000000;
                  p.lines = 1000001;
                  p.appended = true;
              }),
         false,
         "Interpol.txt holds 10 bytes, fewer than the 4 MB at least of the 1000001 "
         "points that the run of these answers appends; were the files made with other answers?"},
        {with(Kind::too_few_lines, "Interpol.txt",
              [](PlotProblem &p) {
                  p.count = 1;
                  p.lines = 4;
              }),
         false,
         "Interpol.txt holds 1 line, fewer than the 4 points that the run of these answers "
         "appends; were the files made with other answers?"},
        {with(Kind::picture_not_writable, "out/run.json", [](PlotProblem &p) { p.error = EISDIR; }),
         false,
         "cannot write the picture out/run.json: Is a directory; expected the name of a "
         "regular file, or of none yet"},
        {with(Kind::gnuplot_too_slow, "run.png", [](PlotProblem &p) { p.seconds = 0.5; }), false,
         "gnuplot was still drawing after 0.5 s and was stopped; no image was written; expected a "
         "larger --time-limit on a very slow machine"},
        {with(Kind::gnuplot_failed, "run.png",
              [](PlotProblem &p) {
                  p.count = 1;
                  p.found = "line 3: undefined variable: x\x01";
              }),
         false,
         "gnuplot failed (exit status 1): line 3: undefined variable: x\\x01; no image was "
         "written"},
        {with(Kind::not_png, "run.png", [](PlotProblem &p) { p.found = "\x89PNG\r\n"; }), false,
         "gnuplot wrote no PNG image (its output begins \"\x89PNG\\x0d\\x0a\"); no image was "
         "written"},
        {with(Kind::nothing_drawn, "run.svg", plain), false,
         "gnuplot ended without writing the image; no image was written"},
    };
    for (const auto &r : rows) {
        EXPECT_EQ(refusal_text(r.problem), r.text);
        EXPECT_EQ(r.problem.of_usage(), r.usage) << r.text;
    }
}
